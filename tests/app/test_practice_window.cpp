// The practice window with real widgets on the offscreen platform, opened from
// the main window as a user would; questions are answered from a script.
#include "app.h"
#include "auto_plan_dialog.h"
#include "date_picker.h"
#include "dates.h"
#include "gui_test_support.h"
#include "lesson_table_view.h"
#include "practice_lesson_model.h"
#include "practice_ui.h"
#include "project_document.h"
#include "settings_dialogs.h"
#include "smart_time_entry.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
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

using Col = PracticeLessonModel::Column;

LessonTableView *table_of(const PracticeLessonsWindow &practice) {
    return practice.lesson_view();
}

QModelIndex cell(const PracticeLessonsWindow &practice, int row, int column) {
    return practice.lesson_model()->index(row, column);
}

int row_count(const PracticeLessonsWindow &practice) {
    return practice.lesson_model()->rowCount();
}

QString text_at(const PracticeLessonsWindow &practice, int row, int column) {
    return cell(practice, row, column).data().toString();
}

// A column's texts, top to bottom.
QStringList column_texts(const PracticeLessonsWindow &practice, int column) {
    QStringList texts;
    for (int row = 0; row < row_count(practice); ++row)
        texts << text_at(practice, row, column);
    return texts;
}

// The cell's open editor: the view keeps its editors as shown children of
// its viewport and hides them once closed.
QWidget *open_editor(const PracticeLessonsWindow &practice) {
    for (auto *child : table_of(practice)->viewport()->findChildren<QWidget *>(
             QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            return child;
    return nullptr;
}

// Makes `index` the current cell alone.
void go_to(LessonTableView *view, const QModelIndex &index) {
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Makes the cell current and opens its editor; nothing when none opened.
QWidget *edit_cell(const PracticeLessonsWindow &practice, int row, int column) {
    LessonTableView *view = table_of(practice);
    // An editor closes as its window goes inactive (a list's pop-up just shut).
    view->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(view->window()))
        return nullptr;
    view->setFocus(Qt::OtherFocusReason);
    go_to(view, cell(practice, row, column));
    static_cast<QAbstractItemView *>(view)->edit(cell(practice, row, column));
    QWidget *editor = nullptr;
    if (!QTest::qWaitFor([&] { return (editor = open_editor(practice)) != nullptr; }, 500))
        return nullptr;
    const bool focused = QTest::qWaitFor([editor] { return editor->hasFocus(); }, 500);
    return focused ? editor : nullptr;
}

// Types `text` over the cell's value in its editor and leaves with `key`
// (Return, or Tab as the focus moving on). False when no editor opened.
[[nodiscard]] bool type_into(const PracticeLessonsWindow &practice, int row, int column,
                             const QString &text, Qt::Key key = Qt::Key_Return) {
    QWidget *editor = edit_cell(practice, row, column);
    if (editor == nullptr)
        return false;
    // A time field rewrites what is typed as it goes.
    if (!retype(editor, text) && qobject_cast<SmartTimeEntry *>(editor) == nullptr)
        return false;
    QTest::keyClick(editor, key);
    return QTest::qWaitFor([&] { return open_editor(practice) != editor; }, 500);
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

// The cell's drop-down editor, its entry `index` picked from the open list.
[[nodiscard]] bool pick_in_cell(const PracticeLessonsWindow &practice, int row, int column,
                                int index) {
    auto *combo = qobject_cast<QComboBox *>(edit_cell(practice, row, column));
    return combo != nullptr && pick_from_open_list(combo, index);
}

// The centre of a cell in the table's viewport.
QPoint centre_of(const PracticeLessonsWindow &practice, int row, int column) {
    return table_of(practice)->visualRect(cell(practice, row, column)).center();
}

// A click on the row's ✖, which acts once the click is handled.
void click_delete(const PracticeLessonsWindow &practice, int row) {
    QTest::mouseClick(table_of(practice)->viewport(), Qt::LeftButton, {},
                      centre_of(practice, row, PracticeLessonModel::Delete));
    QTest::qWait(1);
}

// What every drop-down list of the window shows, `except` left out.
QStringList list_texts(const QWidget &window, const QComboBox *except) {
    QStringList texts;
    const QWidget *table = window.findChild<LessonTableView *>();
    for (const QComboBox *combo : window.findChildren<QComboBox *>())
        if (combo != except && !table->isAncestorOf(combo))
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
        QCOMPARE(row_count(*practice), 1);
        QStringList headers;
        for (int c = 0; c < PracticeLessonModel::kColumnCount; ++c)
            headers << practice->lesson_model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"ΗΜ/ΝΙΑ", "ΑΡ. ΚΥΚΛ. ΟΧΗΜΑΤΟΣ", "ΚΑΤΗΓΟΡΙΑ", "ΕΚΠΑΙΔΕΥΤΗΣ",
                                       "ΩΡΕΣ", "ΩΡΑ ΑΡΧΗ", "ΩΡΑ ΤΕΛΟΣ", "✖"}));
        QCOMPARE(named<QLabel>(*practice, "summary_var")->text(),
                 QString("Πρακτικά 1: 11/2025 - B: 0,00 ώρες | Συνολικές ώρες όλων των "
                         "πρωτοκόλλων: 0,00"));

        // Two rows and a changed default category in the second program.
        selector->setCurrentIndex(1);
        named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(row_count(*practice), 2);
        QCOMPARE(text_at(*practice, 1, Col::Category), QString("ΜΟΤΟ A1"));
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        QVERIFY(type_into(*practice, 0, Col::Start, "0830"));
        QCOMPARE(text_at(*practice, 0, Col::End), QString("09:15"));
        named<QComboBox>(*practice, "default_category_var")->setCurrentText("ΜΟΤΟ A2");
        named<QComboBox>(*practice, "default_vehicle_var")->setCurrentText("ΙΒΧ-55");

        // A second press raises the same window.
        QCOMPARE(open_practice(window), practice);
        QCOMPARE(window.findChildren<PracticeLessonsWindow *>().size(), 1);
        QCOMPARE(row_count(*practice), 2);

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
        QCOMPARE(row_count(*practice), 2);
        QCOMPARE(text_at(*practice, 0, Col::Start), QString("08:30"));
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

    // A pick from a row's list is a choice: with the same-vehicle or
    // same-instructor box on it reaches every row.
    void chosen_vehicle_and_instructor_reach_the_rows_per_check_box() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(row_count(*practice), 3);

        // Same vehicle on: a pick in one row reaches every row, with its category.
        QVERIFY(pick_in_cell(*practice, 1, Col::Vehicle, 1));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(3, "ΙΒΧ-55"));
        QCOMPARE(column_texts(*practice, Col::Category), QStringList(3, "ΜΟΤΟ A1"));
        // Same instructor off: a pick stays in its row.
        named<QCheckBox>(*practice, "same_instructor")->click();
        QVERIFY(!window.state().practice_window->same_instructor);
        QVERIFY(pick_in_cell(*practice, 2, Col::Instructor, 1));
        QCOMPARE(column_texts(*practice, Col::Instructor), QStringList({"", "", kInstructors[1]}));
        // Back on: the next pick reaches every row.
        named<QCheckBox>(*practice, "same_instructor")->click();
        QVERIFY(pick_in_cell(*practice, 0, Col::Instructor, 0));
        QCOMPARE(column_texts(*practice, Col::Instructor), QStringList(3, kInstructors[0]));

        // The quick-fill vehicle, picked with same vehicle on, reaches every row.
        QVERIFY(pick_from_open_list(named<QComboBox>(*practice, "default_vehicle_var"), 0));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(3, "ΙΡΧ-1234"));
        QCOMPARE(column_texts(*practice, Col::Category), QStringList(3, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));
        // With same vehicle off, a row's pick stays in its row.
        named<QCheckBox>(*practice, "same_vehicle")->click();
        QVERIFY(pick_in_cell(*practice, 0, Col::Vehicle, 1));
        QCOMPARE(column_texts(*practice, Col::Vehicle),
                 QStringList({"ΙΒΧ-55", "ΙΡΧ-1234", "ΙΡΧ-1234"}));
        // The hours are a list of 1 to 3 only; a pick computes the end.
        QCOMPARE(cell(*practice, 0, Col::Hours).data(ChoicesRole).toStringList(),
                 QStringList({"1", "2", "3"}));
        // Return moves on one row, once.
        QVERIFY(type_into(*practice, 0, Col::Date, "01/04/2026"));
        QCOMPARE(table_of(*practice)->currentIndex(), cell(*practice, 1, Col::Date));
        QVERIFY(type_into(*practice, 0, Col::Start, "0830"));
        QCOMPARE(table_of(*practice)->currentIndex(), cell(*practice, 1, Col::Start));
        QVERIFY(pick_in_cell(*practice, 0, Col::Hours, 2));
        QCOMPARE(text_at(*practice, 0, Col::End), QString("10:45"));
        // A cell clicked while another is edited is the one that stays current.
        QVERIFY(edit_cell(*practice, 0, Col::Date) != nullptr);
        QTest::mouseClick(table_of(*practice)->viewport(), Qt::LeftButton, {},
                          centre_of(*practice, 1, Col::Category));
        QTRY_COMPARE(table_of(*practice)->currentIndex(), cell(*practice, 1, Col::Category));
    }

    // Only a pick is a choice: a typed instructor stays in its row, while a
    // typed vehicle, on leaving, applies as the row's field always did.
    void leaving_a_typed_vehicle_applies_it() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "A1");
        QVERIFY(practice != nullptr);
        QCOMPARE(text_at(*practice, 0, Col::Category), QString("ΜΟΤΟ A1"));

        // A listed plate typed in lower case gives its category on leaving,
        // to every row with the same-vehicle box on; the plate stays as typed.
        auto *vehicle = qobject_cast<QComboBox *>(edit_cell(*practice, 0, Col::Vehicle));
        QVERIFY(vehicle != nullptr);
        QVERIFY(retype(vehicle, "ιρχ-1234"));
        // Its own list opening is no leaving.
        QTest::keyClick(vehicle, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(vehicle->view()->isVisible());
        QTest::keyClick(vehicle->view(), Qt::Key_Escape);
        QTRY_VERIFY(!vehicle->view()->isVisible());
        QCOMPARE(open_editor(*practice), vehicle);
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"", ""}));
        QCOMPARE(text_at(*practice, 0, Col::Category), QString("ΜΟΤΟ A1"));
        QTest::keyClick(vehicle, Qt::Key_Tab);
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(2, "ιρχ-1234"));
        QCOMPARE(column_texts(*practice, Col::Category), QStringList(2, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));

        // Cleared in one row and left: every row loses its vehicle and takes this row's category.
        QVERIFY(type_into(*practice, 1, Col::Category, "ΜΟΤΟ A2", Qt::Key_Tab));
        QVERIFY(type_into(*practice, 1, Col::Vehicle, "", Qt::Key_Tab));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"", ""}));
        QCOMPARE(column_texts(*practice, Col::Category), QStringList(2, "ΜΟΤΟ A2"));

        // A typed instructor, even a listed one, is that row's alone.
        QVERIFY(type_into(*practice, 0, Col::Instructor, kInstructors[1], Qt::Key_Tab));
        QCOMPARE(column_texts(*practice, Col::Instructor), QStringList({kInstructors[1], ""}));
        // A picked one reaches every row.
        QVERIFY(pick_in_cell(*practice, 1, Col::Instructor, 0));
        QCOMPARE(column_texts(*practice, Col::Instructor), QStringList(2, kInstructors[0]));

        // A vehicle cell opened and left unchanged (or closed as the window
        // goes inactive) is no typed plate: the other rows keep theirs.
        named<QCheckBox>(*practice, "same_vehicle")->click();
        QVERIFY(type_into(*practice, 0, Col::Vehicle, "ΙΒΧ-55", Qt::Key_Tab));
        named<QCheckBox>(*practice, "same_vehicle")->click();
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"ΙΒΧ-55", ""}));
        QVERIFY(edit_cell(*practice, 1, Col::Vehicle) != nullptr);
        QTest::keyClick(open_editor(*practice), Qt::Key_Tab);
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"ΙΒΧ-55", ""}));
    }

    // Only a pick from an open list is a choice: text typed into any list,
    // then Tab or Return, stays as typed and changes nothing else.
    void typing_into_a_list_chooses_nothing_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("column"); // −1: the quick-fill list of that name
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
        QTest::newRow("row instructor, Tab")
            << "" << int(Col::Instructor) << "Κ2" << int(Qt::Key_Tab);
        QTest::newRow("row instructor, Return on an entry")
            << "" << int(Col::Instructor) << instructor << int(Qt::Key_Return);
        QTest::newRow("row category, Tab")
            << "" << int(Col::Category) << "μοτο" << int(Qt::Key_Tab);
    }
    void typing_into_a_list_chooses_nothing() {
        QFETCH(QString, list);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, key);
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        const QStringList lists = list_texts(*practice, nullptr);
        if (column < 0) {
            const QByteArray name = list.toUtf8();
            auto *target = named<QComboBox>(*practice, name.constData());
            const QStringList others = list_texts(*practice, target);
            QVERIFY(retype(target, typed));
            QTest::keyClick(target, Qt::Key(key));
            QCOMPARE(target->currentText(), typed);
            QCOMPARE(list_texts(*practice, target), others);
        } else {
            const QString second = text_at(*practice, 1, column);
            QVERIFY(type_into(*practice, 0, column, typed, Qt::Key(key)));
            QCOMPARE(text_at(*practice, 0, column), typed);
            QCOMPARE(text_at(*practice, 1, column), second);
            QCOMPARE(list_texts(*practice, nullptr), lists);
        }
    }

    // Its boxes stand over the practice window, not over the main one.
    void the_export_check_shows_over_the_practice_window() {
        OrvikLessonsApp window(startup()); // real message boxes
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QVERIFY(practice->lesson_model()->setData(cell(*practice, 0, Col::Date), "31/02/2025"));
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
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        named<QCheckBox>(*practice, "same_vehicle")->click();
        QVERIFY(type_into(*practice, 1, Col::Vehicle, "ΙΡΧ-1234"));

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
        for (int row = 0; row < row_count(*practice); ++row)
            QCOMPARE(cell(*practice, row, Col::Vehicle).data(ChoicesRole).toStringList(), plates);
        // The cell's list offers them; values in the rows stay as they were.
        auto *editor = qobject_cast<QComboBox *>(edit_cell(*practice, 0, Col::Vehicle));
        QVERIFY(editor != nullptr);
        QCOMPARE(items(editor), plates);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"", "ΙΡΧ-1234"}));
        QCOMPARE(window.state().settings["vehicles"].size(), std::size_t{2});
        QCOMPARE(load_settings()["vehicles"][0]["category"].get<std::string>(),
                 std::string("ΜΟΤΟ A2"));
        // A row made later offers the new plates too.
        named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(cell(*practice, 2, Col::Vehicle).data(ChoicesRole).toStringList(), plates);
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
        QCOMPARE(column_texts(*practice, Col::Date), QStringList({""}));
    }

    // A long program is whole at once; the date picker (F4, or the 📅 drawn in
    // the cell) gives its result to the row and moves on to the row's vehicle.
    void the_date_picker_fills_the_row_and_moves_to_its_vehicle() {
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
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        QCOMPARE(row_count(*practice), 70);
        QCOMPARE(text_at(*practice, 27, Col::Date), QString("28/03/2025"));
        QCOMPARE(text_at(*practice, 68, Col::Start), QString("08:00"));

        LessonTableView *view = table_of(*practice);
        view->setFocus(Qt::OtherFocusReason);
        go_to(view, cell(*practice, 69, Col::Date));
        QTest::keyClick(view, Qt::Key_F4);
        QPointer<PracticeDatePickerDialog> picker =
            wait_for_dialog<PracticeDatePickerDialog>(*practice);
        QVERIFY(picker != nullptr);
        picker->hours_var.set("2");
        picker->show_month(2025, 3);
        picker->choose_day(31);
        QTRY_VERIFY(picker.isNull() || !picker->isVisible());
        QCOMPARE(text_at(*practice, 69, Col::Date), QString("31/03/2025"));
        QCOMPARE(text_at(*practice, 69, Col::Hours), QString("2"));
        QCOMPARE(text_at(*practice, 69, Col::End), QString("11:30"));
        QTRY_COMPARE(view->currentIndex(), cell(*practice, 69, Col::Vehicle));
        QTRY_VERIFY(qobject_cast<QComboBox *>(open_editor(*practice)) != nullptr);
        QVERIFY(view->viewport()->rect().contains(centre_of(*practice, 69, Col::Vehicle)));

        // The 📅 at the cell's right end opens it too.
        QTest::keyClick(open_editor(*practice), Qt::Key_Escape);
        const QRect date_cell = view->visualRect(cell(*practice, 69, Col::Date));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          DateDelegate::calendar_rect(date_cell).center());
        picker = wait_for_dialog<PracticeDatePickerDialog>(*practice);
        QVERIFY(picker != nullptr);
        picker->reject();
    }

    void exports_are_refused_while_the_check_fails() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QVERIFY(practice->lesson_model()->setData(cell(*practice, 0, Col::Date), "31/02/2025"));
        for (const char *name : {"export_pdf", "export_excel"}) {
            named<QPushButton>(*practice, name)->click();
            QCOMPARE(ui.messages.back().kind, std::string("error"));
            QCOMPARE(ui.messages.back().title, std::string("Έλεγχος πρακτικών"));
            QVERIFY(ui.messages.back().text.starts_with("• "));
        }
        QVERIFY(ui.file_questions.empty());
    }

    // ✖ clicked, or Delete on a selected whole row: the row goes, one step undone.
    void deleting_rows_by_click_and_key_is_undoable() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        named<QPushButton>(*practice, "add_row")->click();
        auto *model = practice->lesson_model();
        for (int row = 0; row < 3; ++row)
            QVERIFY(model->setData(cell(*practice, row, Col::Date),
                                   QString("0%1/03/2025").arg(row + 1)));
        LessonTableView *view = table_of(*practice);
        auto *undo = named<QPushButton>(*practice, "undo");

        click_delete(*practice, 0);
        QCOMPARE(column_texts(*practice, Col::Date), QStringList({"02/03/2025", "03/03/2025"}));
        undo->click();
        QCOMPARE(column_texts(*practice, Col::Date),
                 QStringList({"01/03/2025", "02/03/2025", "03/03/2025"}));

        view->setFocus(Qt::OtherFocusReason);
        view->selectRow(1);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(column_texts(*practice, Col::Date), QStringList({"01/03/2025", "03/03/2025"}));
        undo->click();
        QCOMPARE(column_texts(*practice, Col::Date),
                 QStringList({"01/03/2025", "02/03/2025", "03/03/2025"}));

        // Delete on cells empties them, one step too; the row stays.
        go_to(view, cell(*practice, 2, Col::Date));
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(column_texts(*practice, Col::Date), QStringList({"01/03/2025", "02/03/2025", ""}));
        undo->click();
        QCOMPARE(text_at(*practice, 2, Col::Date), QString("03/03/2025"));

        // The only row deleted leaves one new row with the defaults.
        named<QComboBox>(*practice, "default_instructor_var")->setCurrentText(kInstructors[0]);
        for (int left = 3; left > 0; --left)
            click_delete(*practice, 0);
        QCOMPARE(row_count(*practice), 1);
        QCOMPARE(text_at(*practice, 0, Col::Date), QString());
        QCOMPARE(text_at(*practice, 0, Col::Instructor), QString(kInstructors[0]));
        QCOMPARE(text_at(*practice, 0, Col::Hours), QString("1"));
    }

    // A block from a spreadsheet lands from the current cell on through the
    // rows' own rules (times normalised, ends computed), as one step; the
    // selection copies back as the same tab-separated text.
    void a_pasted_block_is_one_step_and_copies_back() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        for (int row = 2; row < 20; ++row)
            named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(row_count(*practice), 20);
        const QString before = named<QLabel>(*practice, "summary_var")->text();
        QString block;
        for (int row = 0; row < 20; ++row)
            block += QString("%1/04/2026\tΙΒΧ-55\tΜΟΤΟ A1\t%2\r\n")
                         .arg(row + 1, 2, 10, QChar('0'))
                         .arg(row % 2 ? "930" : "0800");
        LessonTableView *view = table_of(*practice);
        view->setFocus(Qt::OtherFocusReason);
        go_to(view, cell(*practice, 0, Col::Date));
        QApplication::clipboard()->setText(block);
        // Dates, vehicles, categories into the first three columns; the times
        // two columns on, pasted apart.
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text_at(*practice, 19, Col::Date), QString("20/04/2026"));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(20, "ΙΒΧ-55"));
        QCOMPARE(text_at(*practice, 0, Col::Instructor), QString("0800"));
        auto *undo = named<QPushButton>(*practice, "undo");
        QVERIFY(undo->toolTip().startsWith("Αναίρεση: Επικόλληση"));
        undo->click();
        QCOMPARE(column_texts(*practice, Col::Date), QStringList(20, ""));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(20, ""));
        QCOMPARE(named<QLabel>(*practice, "summary_var")->text(), before);

        QString times;
        for (int row = 0; row < 20; ++row)
            times += QString(row % 2 ? "930\n" : "0800\n");
        go_to(view, cell(*practice, 0, Col::Start));
        view->paste_text(times);
        QCOMPARE(text_at(*practice, 1, Col::Start), QString("09:30"));
        QCOMPARE(text_at(*practice, 0, Col::End), QString("08:45"));
        undo->click();
        QCOMPARE(column_texts(*practice, Col::Start), QStringList(20, ""));

        go_to(view, cell(*practice, 0, Col::Hours));
        view->paste_text("2\t0800\n3\t1000\n");
        QCOMPARE(text_at(*practice, 0, Col::End), QString("09:30"));
        QCOMPARE(text_at(*practice, 1, Col::End), QString("12:15"));
        // Ctrl+C: the selected rectangle as tab-separated lines.
        view->selectionModel()->select(
            QItemSelection(cell(*practice, 0, Col::Hours), cell(*practice, 1, Col::End)),
            QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().remove('\r'),
                 QString("2\t08:00\t09:30\n3\t10:00\t12:15"));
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

        auto vehicles = [&] { return column_texts(*practice, Col::Vehicle); };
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
        QCOMPARE(row_count(*practice), 1);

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

        auto dates = [&] { return column_texts(*practice, Col::Date); };
        QCOMPARE(dates(), QStringList({"08/04/2026", "09/04/2026", "14/04/2026"}));
        QCOMPARE(text_at(*practice, 1, Col::End), QString("09:30"));
        QCOMPARE(text_at(*practice, 2, Col::Vehicle), QString("ΙΡΧ-1234"));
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
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        named<QPushButton>(*practice, "add_row")->click();
        QVERIFY(pick_in_cell(*practice, 0, Col::Vehicle, 0));
        QVERIFY(type_into(*practice, 0, Col::Date, "02/03/2025"));
        QVERIFY(type_into(*practice, 0, Col::Start, "0830"));
        table_of(*practice)->setCurrentIndex(cell(*practice, 1, Col::Date));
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
