// The practice window with real widgets on the offscreen platform, opened from
// the main window as a user would; questions are answered from a script.
#include "app.h"
#include "auto_plan_dialog.h"
#include "dates.h"
#include "gui_test_support.h"
#include "practice_ui.h"
#include "project_document.h"
#include "scrollable_frame.h"
#include "settings_dialogs.h"
#include "smart_time_entry.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace rurez;
using rurez::testing::answer_when_open;
using rurez::testing::retype;
using rurez::testing::wait_for_dialog;

namespace {

const char *const kInstructors[] = {"Κ1 / Νίκος Παπάς", "Κ2 / Μαρία Ιωάννου"};

StartupData startup() {
    StartupData data;
    data.settings = default_settings();
    data.settings["school_name"] = "Σχολή Οδηγών";
    data.settings["instructors"] = Json::array({kInstructors[0], kInstructors[1]});
    data.settings["vehicles"] = Json::parse(R"([
        {"plate": "ΙΡΧ-1234", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"plate": "ΙΒΧ-55", "category": "ΜΟΤΟ A1"}
    ])");
    data.categories = rurez::testing::shipped_catalogue();
    return data;
}

Json programs_of(const char *first_code, const char *second_code = nullptr) {
    auto program = [](const char *number, const char *code) {
        const bool moto = std::string(code).starts_with("A");
        return Json{{"protocol_number", number},
                    {"requested_category", code},
                    {"training_category", moto ? "ΜΟΤΟ" : "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}};
    };
    Json programs = Json::array({program("11/2025", first_code)});
    if (second_code)
        programs.push_back(program("12/2025", second_code));
    return programs;
}

template <typename Widget> Widget *named(const QWidget &parent, const char *name) {
    auto *widget = parent.findChild<Widget *>(name);
    if (widget == nullptr)
        qFatal("no widget named %s", name);
    return widget;
}

// The open practice window; nothing when none is open.
PracticeLessonsWindow *practice_of(const OrvikLessonsApp &window) {
    for (auto *practice : window.findChildren<PracticeLessonsWindow *>())
        if (practice->isVisible())
            return practice;
    return nullptr;
}

PracticeLessonsWindow *open_practice(OrvikLessonsApp &window) {
    named<QPushButton>(window, "open_practice_lessons")->click();
    return practice_of(window);
}

// The widgets named `name` of the rows in the table, in table order.
template <typename Widget>
QList<Widget *> row_cells(const PracticeLessonsWindow &practice, const char *name) {
    QList<Widget *> shown;
    auto *inner = named<ScrollableFrame>(practice, "practice_scroller")->inner();
    for (Widget *widget : inner->findChildren<Widget *>(name))
        if (widget->isVisibleTo(inner))
            shown.push_back(widget);
    // Some cells sit in a holder of their own: ordered by their place in the table.
    std::stable_sort(shown.begin(), shown.end(), [inner](QWidget *a, QWidget *b) {
        return a->mapTo(inner, QPoint()).y() < b->mapTo(inner, QPoint()).y();
    });
    return shown;
}

// An editable list opens by its arrow; the entry at `index` is taken with Return.
[[nodiscard]] bool pick_from_open_list(QComboBox *combo, int index) {
    combo->showPopup();
    if (!QTest::qWaitFor([combo] { return combo->view()->isVisible(); }))
        return false;
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    return QTest::qWaitFor([combo] { return !combo->view()->isVisible(); });
}

// What every drop-down list of the window shows, `except` left out.
QStringList list_texts(const QWidget &window, const QComboBox *except) {
    QStringList texts;
    for (const QComboBox *combo : window.findChildren<QComboBox *>())
        if (combo != except)
            texts << combo->objectName() + "=" + combo->currentText();
    return texts;
}

// The window open on one program of `code`, with two rows, active.
PracticeLessonsWindow *two_rows(OrvikLessonsApp &window, const char *code) {
    window.show();
    window.state().set_theory_programs(theory_programs_from_records(programs_of(code)));
    PracticeLessonsWindow *practice = open_practice(window);
    if (practice == nullptr)
        return nullptr;
    named<QPushButton>(*practice, "add_row")->click();
    practice->activateWindow();
    return QTest::qWaitForWindowActive(practice) ? practice : nullptr;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(0);
}

} // namespace

class PracticeWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::ScopedDataHome> home_;
    // Each test starts with no remembered windows or projects.
    std::unique_ptr<testing::ScopedUserSettings> settings_;

private slots:
    void init() {
        home_ = std::make_unique<testing::ScopedDataHome>();
        settings_ = std::make_unique<testing::ScopedUserSettings>();
    }
    void cleanup() {
        settings_.reset();
        home_.reset();
    }

    void opens_raises_and_keeps_its_rows_when_reopened() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B", "A1")));
        window.state().student_var("last_name").set("ΠΑΠΑΔΟΠΟΥΛΟΣ");
        window.state().student_var("first_name").set("ΓΙΑΝΝΗΣ");

        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QCOMPARE(practice->windowTitle(), QString("Πρακτικά Μαθήματα Οδήγησης"));
        QCOMPARE(practice->size(), QSize(1450, 850));
        QCOMPARE(practice->minimumSize(), QSize(1050, 680));
        QVERIFY(named<QLabel>(*practice, "candidate_line")
                    ->text()
                    .startsWith("Υποψήφιος: ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΙΑΝΝΗΣ | Πατέρας:"));
        auto *selector = named<QComboBox>(*practice, "program_selector");
        QCOMPARE(selector->count(), 2);
        QCOMPARE(selector->itemText(1), QString("Πρακτικά 2: 12/2025 - A1"));
        QCOMPARE(row_cells<QComboBox>(*practice, "category").size(), 1);
        QCOMPARE(named<QLabel>(*practice, "summary_var")->text(),
                 QString("Πρακτικά 1: 11/2025 - B: 0,00 ώρες | Συνολικές ώρες όλων των "
                         "πρωτοκόλλων: 0,00"));

        // Two rows and a changed default category in the second program.
        selector->setCurrentIndex(1);
        named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(row_cells<QComboBox>(*practice, "category").size(), 2);
        QCOMPARE(row_cells<QComboBox>(*practice, "category")[1]->currentText(), QString("ΜΟΤΟ A1"));
        row_cells<SmartTimeEntry>(*practice, "start")[0]->setText("0830");
        row_cells<SmartTimeEntry>(*practice, "start")[0]->commit();
        QCOMPARE(row_cells<SmartTimeEntry>(*practice, "end")[0]->text(), QString("09:15"));
        named<QComboBox>(*practice, "default_category_var")->setCurrentText("ΜΟΤΟ A2");
        named<QComboBox>(*practice, "default_vehicle_var")->setCurrentText("ΙΒΧ-55");

        // A second press raises the same window.
        QCOMPARE(open_practice(window), practice);
        QCOMPARE(window.findChildren<PracticeLessonsWindow *>().size(), 1);
        QCOMPARE(row_cells<QComboBox>(*practice, "category").size(), 2);

        // Closing hands back; reopening shows the same programs, rows and defaults.
        QPointer<PracticeLessonsWindow> closed = practice;
        named<QPushButton>(*practice, "close_window")->click();
        settle();
        QVERIFY(closed.isNull());
        QVERIFY(window.state().practice_window == nullptr);
        QCOMPARE(window.state().practice_lessons.size(), std::size_t{3});

        practice = open_practice(window);
        QVERIFY(practice != nullptr && practice != closed);
        selector = named<QComboBox>(*practice, "program_selector");
        selector->setCurrentIndex(1);
        QCOMPARE(row_cells<QComboBox>(*practice, "category").size(), 2);
        QCOMPARE(row_cells<SmartTimeEntry>(*practice, "start")[0]->text(), QString("08:30"));
        QCOMPARE(named<QComboBox>(*practice, "default_category_var")->currentText(),
                 QString("ΜΟΤΟ A2"));
        QCOMPARE(named<QComboBox>(*practice, "default_vehicle_var")->currentText(), QString());

        // The window manager's close box hands back too.
        closed = practice;
        practice->close();
        settle();
        QVERIFY(closed.isNull());
        QVERIFY(window.state().practice_window == nullptr);
        QCOMPARE(ui.messages.size(), std::size_t{0});
    }

    void keys_add_a_row_and_show_the_help() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B", "A1")));
        PracticeLessonsWindow *practice = open_practice(window);
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        const std::size_t rows = practice->state().rows().size();
        QTest::keyClick(practice, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(practice->state().rows().size(), rows + 1);
        QTest::keyClick(practice, Qt::Key_F1);
        QVERIFY(named<QGroupBox>(*practice, "practice_help_frame")->isVisible());
    }

    void banner_only_for_b_with_a_motorcycle_protocol_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("banner");
        QTest::newRow("B and A1") << "B"
                                  << "A1" << true;
        QTest::newRow("B alone") << "B"
                                 << "" << false;
        QTest::newRow("A2 alone") << "A2"
                                  << "" << false;
    }
    void banner_only_for_b_with_a_motorcycle_protocol() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, banner);
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        const std::string a = first.toStdString(), b = second.toStdString();
        window.state().set_theory_programs(
            theory_programs_from_records(programs_of(a.c_str(), b.empty() ? nullptr : b.c_str())));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        auto *label = practice->findChild<QLabel *>("practice_banner");
        QCOMPARE(label != nullptr && label->isVisible(), banner);
        if (banner) {
            QCOMPARE(label->text(), QString("ΔΕΕ ΜΕ 2 ΚΑΤΗΓΟΡΙΕΣ: ΕΡΑΣΙΤΕΧΝΙΚΗ Β + ΜΟΤΟ"));
            // The help panel opens between the candidate line and the banner.
            auto *toggle = named<QPushButton>(*practice, "toggle_practice_help");
            QCOMPARE(toggle->text(), QString("Οδηγίες πρακτικών ▼"));
            toggle->click();
            QCOMPARE(toggle->text(), QString("Απόκρυψη οδηγιών πρακτικών ▲"));
            auto *help = named<QGroupBox>(*practice, "practice_help_frame");
            QVERIFY(help->isVisible());
            auto y = [practice](QWidget *w) { return w->mapTo(practice, QPoint(0, 0)).y(); };
            QVERIFY(y(named<QLabel>(*practice, "candidate_line")) < y(help));
            QVERIFY(y(help) < y(label));
            toggle->click();
            QVERIFY(!help->isVisible());
        }
    }

    void chosen_vehicle_and_instructor_reach_the_rows_per_check_box() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        practice->activateWindow();
        auto *add = named<QPushButton>(*practice, "add_row");
        add->click();
        add->click();
        auto vehicles = row_cells<QComboBox>(*practice, "vehicle");
        auto instructors = row_cells<QComboBox>(*practice, "instructor");
        auto categories = row_cells<QComboBox>(*practice, "category");
        QCOMPARE(vehicles.size(), 3);

        // Same vehicle on: a pick in one row reaches every row, with its category.
        QVERIFY(pick_from_open_list(vehicles[1], 1));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(vehicles[i]->currentText(), QString("ΙΒΧ-55"));
            QCOMPARE(categories[i]->currentText(), QString("ΜΟΤΟ A1"));
        }
        // Same instructor off: a pick stays in its row.
        named<QCheckBox>(*practice, "same_instructor")->click();
        QVERIFY(!window.state().practice_window->same_instructor);
        QVERIFY(pick_from_open_list(instructors[2], 1));
        QCOMPARE(instructors[2]->currentText(), QString(kInstructors[1]));
        QCOMPARE(instructors[0]->currentText(), QString());
        // Back on: the next pick reaches every row.
        named<QCheckBox>(*practice, "same_instructor")->click();
        QVERIFY(pick_from_open_list(instructors[0], 0));
        for (auto *instructor : instructors)
            QCOMPARE(instructor->currentText(), QString(kInstructors[0]));

        // The quick-fill vehicle, picked with same vehicle on, reaches every row.
        QVERIFY(pick_from_open_list(named<QComboBox>(*practice, "default_vehicle_var"), 0));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(vehicles[i]->currentText(), QString("ΙΡΧ-1234"));
            QCOMPARE(categories[i]->currentText(), QString("ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));
        }
        // With same vehicle off, a row's pick stays in its row.
        named<QCheckBox>(*practice, "same_vehicle")->click();
        QVERIFY(pick_from_open_list(vehicles[0], 1));
        QCOMPARE(vehicles[0]->currentText(), QString("ΙΒΧ-55"));
        QCOMPARE(vehicles[1]->currentText(), QString("ΙΡΧ-1234"));

        // "✖" on the first row leaves the other two in order.
        row_cells<QPushButton>(*practice, "delete_row")[0]->click();
        QCOMPARE(row_cells<QComboBox>(*practice, "vehicle").size(), 2);
        QCOMPARE(row_cells<QComboBox>(*practice, "vehicle")[0]->currentText(), QString("ΙΡΧ-1234"));
    }

    void leaving_a_typed_vehicle_applies_it() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "A1");
        QVERIFY(practice != nullptr);
        const auto vehicles = row_cells<QComboBox>(*practice, "vehicle");
        const auto categories = row_cells<QComboBox>(*practice, "category");
        QCOMPARE(categories[0]->currentText(), QString("ΜΟΤΟ A1"));

        // A listed plate typed in lower case gives its category on leaving,
        // to every row with the same-vehicle box on; the plate stays as typed.
        QVERIFY(retype(vehicles[0], "ιρχ-1234"));
        // Its own list opening is no leaving.
        QTest::keyClick(vehicles[0], Qt::Key_Down);
        QTRY_VERIFY(vehicles[0]->view()->isVisible());
        QCOMPARE(vehicles[1]->currentText(), QString());
        QTest::keyClick(vehicles[0]->view(), Qt::Key_Escape);
        QTRY_VERIFY(vehicles[0]->hasFocus());
        QCOMPARE(categories[0]->currentText(), QString("ΜΟΤΟ A1"));
        QTest::keyClick(vehicles[0], Qt::Key_Tab);
        QVERIFY(!vehicles[0]->hasFocus());
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(vehicles[i]->currentText(), QString("ιρχ-1234"));
            QCOMPARE(categories[i]->currentText(), QString("ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));
        }

        // Cleared in one row and left: every row loses its vehicle and takes this row's category.
        QVERIFY(retype(categories[1], "ΜΟΤΟ A2"));
        QVERIFY(retype(vehicles[1], ""));
        QTest::keyClick(vehicles[1], Qt::Key_Tab);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(vehicles[i]->currentText(), QString());
            QCOMPARE(categories[i]->currentText(), QString("ΜΟΤΟ A2"));
        }
    }

    // Only a pick from an open list is a choice: text typed into any list,
    // then Tab or Return, stays as typed and changes nothing else.
    void typing_into_a_list_chooses_nothing_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("row"); // −1: the quick-fill list of that name
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        const QString instructor = kInstructors[1];
        QTest::newRow("quick-fill vehicle, Tab")
            << "default_vehicle_var" << -1 << "ιβ" << int(Qt::Key_Tab);
        QTest::newRow("quick-fill vehicle, Return on an entry")
            << "default_vehicle_var" << -1 << "ΙΒΧ-55" << int(Qt::Key_Return);
        QTest::newRow("quick-fill category, Tab")
            << "default_category_var" << -1 << "μοτο" << int(Qt::Key_Tab);
        QTest::newRow("quick-fill instructor, Return")
            << "default_instructor_var" << -1 << "Κ2" << int(Qt::Key_Return);
        QTest::newRow("row instructor, Tab") << "instructor" << 0 << "Κ2" << int(Qt::Key_Tab);
        QTest::newRow("row instructor, Return on an entry")
            << "instructor" << 1 << instructor << int(Qt::Key_Return);
        QTest::newRow("row category, Tab") << "category" << 0 << "μοτο" << int(Qt::Key_Tab);
    }
    void typing_into_a_list_chooses_nothing() {
        QFETCH(QString, list);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(int, key);
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        const QByteArray name = list.toUtf8();
        QComboBox *target = row < 0 ? named<QComboBox>(*practice, name.constData())
                                    : row_cells<QComboBox>(*practice, name.constData())[row];
        const QStringList others = list_texts(*practice, target);
        QVERIFY(retype(target, typed));
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(target->currentText(), typed);
        QCOMPARE(list_texts(*practice, target), others);
    }

    // Its boxes stand over the practice window, not over the main one.
    void the_export_check_shows_over_the_practice_window() {
        OrvikLessonsApp window(startup()); // real message boxes
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        row_cells<QLineEdit>(*practice, "date")[0]->setText("31/02/2025");
        QString title;
        QWidget *over = nullptr;
        answer_when_open<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            over = box->parentWidget();
            box->buttons().constFirst()->click();
        });
        named<QPushButton>(*practice, "export_pdf")->click();
        QTRY_COMPARE(title, QString("Έλεγχος πρακτικών"));
        QCOMPARE(over, practice);
    }

    void saved_vehicles_reach_every_plate_list() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        named<QPushButton>(*practice, "add_row")->click();
        row_cells<QComboBox>(*practice, "vehicle")[1]->setCurrentText("ΙΡΧ-1234");

        named<QPushButton>(*practice, "edit_vehicles")->click();
        QPointer<VehicleDialog> dialog = wait_for_dialog<VehicleDialog>(*practice);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QString("Οχήματα"));
        QCOMPARE(dialog->text_area()->toPlainText(),
                 QString("ΙΡΧ-1234 | ΕΡΑΣΙΤΕΧΝΙΚΗ Β\nΙΒΧ-55 | ΜΟΤΟ A1"));
        QStringList captions;
        for (auto *button : dialog->findChildren<QPushButton *>())
            captions << button->text();
        captions.sort();
        QCOMPARE(captions, QStringList({"Ακύρωση", "Αποθήκευση"}));
        dialog->text_area()->setPlainText(
            "ΝΕΑ-1 | ΜΟΤΟ A2\n | χωρίς πινακίδα\nνεα-1 | διπλή\nΙΡΧ-1234");
        dialog->save();
        settle();
        QVERIFY(dialog.isNull()); // closed and gone

        const QStringList plates({"ΝΕΑ-1", "ΙΡΧ-1234"});
        auto items = [](QComboBox *combo) {
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            return texts;
        };
        QCOMPARE(items(named<QComboBox>(*practice, "default_vehicle_var")), plates);
        for (QComboBox *vehicle : row_cells<QComboBox>(*practice, "vehicle"))
            QCOMPARE(items(vehicle), plates);
        // Values in the rows stay as they were.
        QCOMPARE(row_cells<QComboBox>(*practice, "vehicle")[1]->currentText(), QString("ΙΡΧ-1234"));
        QCOMPARE(window.state().settings["vehicles"].size(), std::size_t{2});
        QCOMPARE(load_settings()["vehicles"][0]["category"].get<std::string>(),
                 std::string("ΜΟΤΟ A2"));
        // A row made later offers the new plates too.
        named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(items(row_cells<QComboBox>(*practice, "vehicle")[2]), plates);
    }

    void new_discards_the_window_without_handing_back() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        window.state().practice_lessons =
            practice_lessons_from_records(Json::array({Json{{"date", "01/03/2025"}}}));
        QPointer<PracticeLessonsWindow> practice = open_practice(window);
        QVERIFY(practice);
        named<QPushButton>(*practice, "add_row")->click();

        ui.yes_no_answers.push_back(true);
        named<QPushButton>(window, "clear_all")->click();
        settle();
        QVERIFY(practice.isNull());
        QVERIFY(window.state().practice_window == nullptr);
        QVERIFY(window.state().practice_lessons.empty());
        QVERIFY(window.state().practice_programs.empty());
        // A new window starts from nothing.
        practice = open_practice(window);
        QVERIFY(practice);
        QCOMPARE(row_cells<QLineEdit>(*practice, "date").size(), 1);
        QCOMPARE(row_cells<QLineEdit>(*practice, "date")[0]->text(), QString());
    }

    void a_long_program_gets_every_row_once_idle() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        Json lessons = Json::array();
        for (int k = 0; k < 70; ++k)
            lessons.push_back({{"date", format_date({2025, 3, 1 + k % 28})},
                               {"start", k % 2 ? "10:00" : "08:00"}});
        window.state().practice_programs = practice_programs_from_records(
            Json::array({{{"protocol_number", "11/2025"}, {"lessons", lessons}}}));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QVERIFY(!practice->table_complete());
        // The last row, asked for before its turn, gets its widgets at once.
        auto &state = *window.state().practice_window;
        state.apply_date(state.rows().back()->serial, "31/03/2025", 2);
        QVERIFY(QTest::qWaitFor([practice] { return practice->table_complete(); }));
        const auto dates = row_cells<QLineEdit>(*practice, "date");
        QCOMPARE(dates.size(), 70);
        QCOMPARE(dates[27]->text(), QString("28/03/2025"));
        QCOMPARE(dates[69]->text(), QString("31/03/2025"));
        QCOMPARE(row_cells<SmartTimeEntry>(*practice, "end")[69]->text(), QString("11:30"));
        QCOMPARE(row_cells<SmartTimeEntry>(*practice, "start")[68]->text(), QString("08:00"));
    }

    void exports_are_refused_while_the_check_fails() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        row_cells<QLineEdit>(*practice, "date")[0]->setText("31/02/2025");
        for (const char *name : {"export_pdf", "export_excel"}) {
            named<QPushButton>(*practice, name)->click();
            QCOMPARE(ui.messages.back().kind, std::string("error"));
            QCOMPARE(ui.messages.back().title, std::string("Έλεγχος πρακτικών"));
            QVERIFY(ui.messages.back().text.starts_with("• "));
        }
        QVERIFY(ui.file_questions.empty());
    }

    // A quick fill undone from the practice window's button, and redone with
    // the key in the main window: one history for both.
    void undoing_a_quick_fill_in_either_window() {
        ScriptedUserPort ui;
        testing::TempDir files;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        named<QPushButton>(*practice, "add_row")->click();
        ui.file_answers.push_back(files.path() / "p.orvik.json");
        named<QPushButton>(*practice, "save_project_action")->click();
        QVERIFY(!window.windowTitle().endsWith(" *"));

        auto vehicles = [&] {
            QStringList shown;
            for (auto *combo : row_cells<QComboBox>(*practice, "vehicle"))
                shown << combo->currentText();
            return shown;
        };
        QCOMPARE(vehicles(), QStringList({"", ""}));
        QVERIFY(pick_from_open_list(named<QComboBox>(*practice, "default_vehicle_var"), 0));
        QCOMPARE(vehicles(), QStringList({"ΙΡΧ-1234", "ΙΡΧ-1234"}));
        QVERIFY(window.windowTitle().endsWith(" *"));
        auto *undo = named<QPushButton>(*practice, "undo");
        QVERIFY(undo->isEnabled());
        QVERIFY(undo->toolTip().startsWith("Αναίρεση: Γρήγορη συμπλήρωση ("));
        const QByteArray dir = qgetenv("RUREZ_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(practice->grab().save(QString(dir) + "/undo-before.png"));
        }

        undo->click();
        QCOMPARE(vehicles(), QStringList({"", ""}));
        QVERIFY2(!window.windowTitle().endsWith(" *"), "back at the saved project");
        QVERIFY(named<QPushButton>(window, "redo")->isEnabled());
        if (!dir.isEmpty())
            QVERIFY(practice->grab().save(QString(dir) + "/undo-after.png"));

        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(vehicles(), QStringList({"ΙΡΧ-1234", "ΙΡΧ-1234"}));
        QVERIFY(window.windowTitle().endsWith(" *"));
        QVERIFY(!named<QPushButton>(*practice, "redo")->isEnabled());
    }

    // The quick-fill box plans the shown program: rows added up to 4 hours,
    // two hours a day around Easter 2026, one step undone in the window.
    void planning_the_practice_in_one_go() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B", "A1")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QCOMPARE(row_cells<QLineEdit>(*practice, "date").size(), 1);

        named<QPushButton>(*practice, "auto_plan")->click();
        AutoPlanDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = practice->findChild<AutoPlanDialog *>();
            return dialog != nullptr && dialog->isVisible();
        }));
        QCOMPARE(named<QComboBox>(*dialog, "plan_programs")->itemText(0),
                 QString("Τρέχον πρόγραμμα: Πρακτικά 1: 11/2025 - B"));
        QCOMPARE(named<QComboBox>(*dialog, "plan_vehicle")->currentText(), QString("ΙΡΧ-1234"));
        named<QDateEdit>(*dialog, "plan_first_day")->setDate(QDate(2026, 4, 8));
        named<QSpinBox>(*dialog, "plan_practice_hours")->setValue(4);
        QCOMPARE(dialog->preview_text(),
                 QString("3 μαθήματα σε 3 ημέρες, 08/04/2026 – 14/04/2026"));
        const QByteArray dir = qgetenv("RUREZ_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(dialog->grab().save(QString(dir) + "/auto-plan-practice-dialog.png"));
        QTest::mouseClick(named<QPushButton>(*dialog, "plan_apply"), Qt::LeftButton);
        QVERIFY(
            QTest::qWaitFor([&] { return practice->findChild<AutoPlanDialog *>() == nullptr; }));

        auto dates = [&] {
            QStringList shown;
            for (auto *date : row_cells<QLineEdit>(*practice, "date"))
                shown << date->text();
            return shown;
        };
        QCOMPARE(dates(), QStringList({"08/04/2026", "09/04/2026", "14/04/2026"}));
        QCOMPARE(row_cells<SmartTimeEntry>(*practice, "end").at(1)->text(), QString("09:30"));
        QCOMPARE(row_cells<QComboBox>(*practice, "vehicle").at(2)->currentText(),
                 QString("ΙΡΧ-1234"));
        if (!dir.isEmpty()) {
            settle();
            QVERIFY(practice->grab().save(QString(dir) + "/auto-planned-practice.png"));
        }
        auto *undo = named<QPushButton>(*practice, "undo");
        QVERIFY(undo->toolTip().startsWith("Αναίρεση: Αυτόματος προγραμματισμός"));
        undo->click();
        QCOMPARE(dates(), QStringList({""}));
        QVERIFY(named<QPushButton>(*practice, "redo")->isEnabled());
    }

    void screenshot() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B", "A1")));
        window.state().student_var("last_name").set("ΠΑΠΑΔΟΠΟΥΛΟΣ");
        window.state().student_var("first_name").set("ΓΙΑΝΝΗΣ");
        window.state().student_var("father_name").set("ΓΕΩΡΓΙΟΣ");
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(practice));
        named<QPushButton>(*practice, "add_row")->click();
        QVERIFY(pick_from_open_list(row_cells<QComboBox>(*practice, "vehicle")[0], 0));
        row_cells<QLineEdit>(*practice, "date")[0]->setText("02/03/2025");
        row_cells<SmartTimeEntry>(*practice, "start")[0]->setText("0830");
        row_cells<SmartTimeEntry>(*practice, "start")[0]->commit();
        QTest::qWait(50);
        QVERIFY(!named<QLabel>(*practice, "validation_var")->text().isEmpty());
        const QByteArray dir = qgetenv("RUREZ_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(practice->grab().save(QString(dir) + "/practice-window.png"));
        }
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::configure_style(application);
    PracticeWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_practice_window.moc"
