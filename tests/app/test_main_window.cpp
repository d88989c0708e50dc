// The main window with real widgets on the offscreen platform; questions are
// answered from a script, so no modal box ever blocks.
#include "app.h"
#include "catalogue.h"
#include "scrollable_frame.h"
#include "settings_dialogs.h"
#include "smart_time_entry.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QWheelEvent>
#include <QtTest>

using namespace rurez;

namespace {

StartupData startup(const std::string &school_name = "Σχολή Οδηγών") {
    StartupData data;
    data.settings = default_settings();
    data.settings["school_name"] = school_name;
    data.categories = load_catalogue(std::filesystem::path(RUREZ_SOURCE_DATA_DIR) /
                                     "categories.json");
    return data;
}

QLabel *hint_of(OrvikLessonsApp &window) {
    return window.lesson_scroller->inner()->findChild<QLabel *>("empty_table_hint");
}

template <typename Dialog> Dialog *open_dialog(OrvikLessonsApp &window) {
    for (int i = 0; i < 50; ++i) {
        for (Dialog *dialog : window.findChildren<Dialog *>())
            if (dialog->isVisible())
                return dialog;
        QTest::qWait(10);
    }
    return nullptr;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::ScopedDataHome> home_;

private slots:
    void init() { home_ = std::make_unique<testing::ScopedDataHome>(); }
    void cleanup() { home_.reset(); }

    void start_up_state() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QString("Rurez Uvoveve Zeduvid — 1.0.2"));
        QCOMPARE(window.size(), QSize(1500, 900));
        QCOMPARE(window.minimumSize(), QSize(1100, 700));
        QCOMPARE(window.program_selector_combo->count(), 1);
        QCOMPARE(window.program_selector_combo->currentText(),
                 QString("Πρόγραμμα 1: Χωρίς πρωτόκολλο"));
        QCOMPARE(window.category_combo->count(), 6);
        QCOMPARE(window.category_combo->currentIndex(), -1);
        QVERIFY(hint_of(window) != nullptr);
        QCOMPARE(hint_of(window)->text(),
                 QString("Ανοίξτε ένα PDF ΔΕΕ και επιλέξτε είδος εκπαίδευσης."));
        QCOMPARE(window.status_label->text(), QString("Έτοιμο. Επιλέξτε πιστοποιημένο PDF ΔΕΕ."));
        QCOMPARE(window.total_label->text(),
                 QString("Άθροισμα των συνολικών ωρών εκπαίδευσης: 0"));
        QVERIFY(!window.source_pdf_button->isEnabled());
        QVERIFY(!window.multi_category_label->isVisible());
        QVERIFY(!window.theory_help_frame->isVisible());
        QCOMPARE(window.student_field("document_code") != nullptr, true);
        // The header row stands over the hint, seven columns.
        QGridLayout *grid = window.lesson_scroller->grid();
        auto *first = qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget());
        auto *last = qobject_cast<QLabel *>(grid->itemAtPosition(0, 6)->widget());
        QVERIFY(first && last);
        QCOMPARE(first->text(), QString("ΗΜΕΡΟΜΗΝΙΑ"));
        QCOMPARE(last->text(), QString("ΠΕΡΙΓΡΑΦΗ ΕΚΠΑΙΔΕΥΤΙΚΗΣ ΕΝΟΤΗΤΑΣ"));
        QCOMPARE(ui.messages.size(), std::size_t{0});

        // A picture of the window for people to look at.
        QTest::qWait(50);
        QByteArray dir = qgetenv("RUREZ_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(window.grab().save(QString(dir) + "/main-window.png"));
        }
    }

    void choosing_a_type_builds_rows_and_new_clears_them() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.student_field("last_name")->setText("Παπαδόπουλος");
        QCOMPARE(window.state().student_var("last_name").get(), std::string("Παπαδόπουλος"));
        window.category_combo->setCurrentIndex(1);
        emit window.category_combo->activated(1);
        QCOMPARE(window.state().rows.size(), std::size_t{11});
        QCOMPARE(window.status_label->text(), QString("Δημιουργήθηκαν 11 γραμμές για: ΜΟΤΟ."));
        QVERIFY(hint_of(window) == nullptr || !hint_of(window)->isVisible());

        // Rebuilding while a time field of the old table has the focus and a
        // half-typed time must neither crash nor keep the old rows.
        auto *time = window.lesson_scroller->inner()->findChild<SmartTimeEntry *>();
        QVERIFY(time != nullptr);
        window.activateWindow();
        time->setFocus();
        QTest::keyClicks(time, "83");
        window.category_combo->setCurrentIndex(0);
        emit window.category_combo->activated(0);
        QCOMPARE(window.state().rows.size(), std::size_t{21});
        QCOMPARE(window.state().rows[0]->start.get(), std::string());
        window.category_combo->setCurrentIndex(1);
        emit window.category_combo->activated(1);

        // "Νέο" answered no: everything stays.
        window.toolbar_button("Νέο")->click();
        QCOMPARE(ui.messages.back().title, std::string("Νέο"));
        QCOMPARE(window.student_field("last_name")->text(), QString("Παπαδόπουλος"));
        QCOMPARE(window.state().rows.size(), std::size_t{11});

        // Answered yes: fields, rows and type are cleared, the hint is back.
        ui.yes_no_answers.push_back(true);
        window.toolbar_button("Νέο")->click();
        QCOMPARE(window.student_field("last_name")->text(), QString());
        QCOMPARE(window.category_combo->currentIndex(), -1);
        QVERIFY(window.state().rows.empty());
        QTest::qWait(0);
        QVERIFY(hint_of(window) != nullptr);
        QCOMPARE(window.status_label->text(), QString("Νέο κενό έργο."));
        QCOMPARE(window.program_selector_combo->count(), 1);
    }

    void help_toggle_changes_caption_and_panel() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        QPushButton *toggle = window.theory_help_button;
        QCOMPARE(toggle->text(), QString("Οδηγίες θεωρητικών ▼"));
        toggle->click();
        QCOMPARE(toggle->text(), QString("Απόκρυψη οδηγιών θεωρητικών ▲"));
        QVERIFY(window.theory_help_frame->isVisible());
        QVERIFY(window.theory_help_frame->mapTo(&window, QPoint(0, 0)).y() <
                window.main_paned->mapTo(&window, QPoint(0, 0)).y());
        toggle->click();
        QCOMPARE(toggle->text(), QString("Οδηγίες θεωρητικών ▼"));
        QVERIFY(!window.theory_help_frame->isVisible());
    }

    void first_run_prompt_opens_the_school_dialog_once() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup("   "), &ui);
        window.show();
        QCOMPARE(ui.messages.size(), std::size_t{0}); // not before 250 ms
        auto *dialog = open_dialog<SchoolSettingsDialog>(window);
        QVERIFY(dialog != nullptr);
        QCOMPARE(ui.messages.size(), std::size_t{1});
        QCOMPARE(ui.messages[0].title, std::string("Αρχική ρύθμιση"));
        QCOMPARE(ui.messages[0].text, std::string("Συμπληρώστε τα στοιχεία της σχολής που θα "
                                                  "εμφανίζονται στα PDF και Excel."));
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QString("Ρυθμίσεις σχολής"));

        // An empty name is refused and nothing is written.
        dialog->field("school_name")->setText("   ");
        dialog->save();
        QCOMPARE(ui.messages.back().kind, std::string("warning"));
        QCOMPARE(ui.messages.back().text,
                 std::string("Η επωνυμία της σχολής δεν μπορεί να είναι κενή."));
        QVERIFY(dialog->isVisible());
        QVERIFY(!std::filesystem::exists(settings_path()));

        // A name is saved trimmed, with the stamp lines trimmed at both ends only.
        dialog->field("school_name")->setText("  Σχολή Οδηγών Α  ");
        dialog->stamp_area()->setPlainText("\n  Γραμμή 1\nΓραμμή 2  \n");
        dialog->save();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(window.status_label->text(),
                 QString("Οι ρυθμίσεις της σχολής αποθηκεύτηκαν τοπικά."));
        Json stored = load_settings();
        QCOMPARE(stored["school_name"].get<std::string>(), std::string("Σχολή Οδηγών Α"));
        QCOMPARE(stored["school_stamp_extra"].get<std::string>(),
                 std::string("Γραμμή 1\nΓραμμή 2"));
        QTest::qWait(300);
        QCOMPARE(ui.messages.size(), std::size_t{2}); // the prompt comes once
    }

    void instructors_dialog_updates_every_list() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.category_combo->setCurrentIndex(0);
        emit window.category_combo->activated(0);
        window.edit_instructors();
        auto *dialog = open_dialog<InstructorDialog>(window);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QString("Διδάσκοντες"));
        dialog->text_area()->setPlainText(" Κ1 / Νίκος \n\nΚ2 / Μαρία\nΚ1 / Νίκος\n");
        dialog->save();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(window.instructor_combo->count(), 2);
        QCOMPARE(window.instructor_combo->itemText(1), QString("Κ2 / Μαρία"));
        auto combos = window.lesson_scroller->inner()->findChildren<QComboBox *>();
        int with_list = 0;
        for (QComboBox *combo : combos)
            if (combo->findText("Κ2 / Μαρία") >= 0)
                ++with_list;
        QCOMPARE(with_list, 21);
        QCOMPARE(window.status_label->text(),
                 QString("Η λίστα διδασκόντων αποθηκεύτηκε τοπικά."));
    }

    void scrollable_frame_stretches_and_scrolls_by_wheel_units() {
        QWidget host;
        host.resize(400, 200);
        auto *frame = new ScrollableFrame(&host);
        frame->setGeometry(0, 0, 400, 200);
        auto *narrow = new QLabel("x", frame->inner());
        frame->grid()->addWidget(narrow, 0, 0);
        for (int r = 1; r < 40; ++r)
            frame->grid()->addWidget(new QLabel(QString::number(r), frame->inner()), r, 0);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        frame->fit_content();
        QCOMPARE(frame->inner()->width(), frame->viewport()->width());

        QCOMPARE(ScrollableFrame::wheel_units(120), -1);
        QCOMPARE(ScrollableFrame::wheel_units(240), -2);
        QCOMPARE(ScrollableFrame::wheel_units(-360), 3);
        QCOMPARE(ScrollableFrame::wheel_units(60), 0);

        // A turn over a child scrolls the container, and a small delta does nothing.
        QScrollBar *bar = frame->verticalScrollBar();
        auto wheel = [&](int delta) {
            QPoint pos(5, 5);
            QWheelEvent event(pos, narrow->mapToGlobal(pos), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(narrow, &event);
        };
        wheel(-240);
        QCOMPARE(bar->value(), 2 * bar->singleStep());
        wheel(60);
        QCOMPARE(bar->value(), 2 * bar->singleStep());
        wheel(120);
        QCOMPARE(bar->value(), bar->singleStep());

        // Content wider than the canvas keeps its width and scrolls sideways.
        auto *wide = new QLabel(frame->inner());
        wide->setMinimumWidth(900);
        frame->grid()->addWidget(wide, 0, 1);
        QTest::qWait(20); // widgets added to a shown parent appear on the next turn
        QVERIFY(frame->inner()->width() >= 900);
        QVERIFY(frame->horizontalScrollBar()->maximum() > 0);
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    _configure_style(application);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
