// The main window with real widgets on the offscreen platform; questions are
// answered from a script, so no modal box ever blocks.
#include "app.h"
#include "catalogue.h"
#include "gui_test_support.h"
#include "lesson_table_view.h"
#include "scrollable_frame.h"
#include "settings_dialogs.h"
#include "smart_time_entry.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"
#include "theory_lesson_model.h"
#include "theory_validation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace rurez;
using rurez::testing::answer_when_open;
using rurez::testing::FakeOpener;
using rurez::testing::pick_from_open_list;
using rurez::testing::retype;
using rurez::testing::type_text;
using rurez::testing::wait_for_dialog;
using rurez::testing::wheel_over;

namespace {

// Supplies start data for a window without reading saved settings. The default name is not blank
// on purpose: a blank one makes the window raise its first-run prompt and open a dialog, which
// would get in the way of every test not about it.
StartupData startup(const std::string &school_name = "Σχολή Οδηγών") {
    StartupData data;
    data.settings = default_settings();
    data.settings["school_name"] = school_name;
    data.categories = rurez::testing::shipped_catalogue();
    return data;
}

// The window's widget of that name; a missing one ends the run with its name.
template <typename Widget> Widget *named(const QWidget &window, const char *name) {
    // findChild searches the whole tree below the window and matches both the object name and the
    // widget class, so a widget that changes its class counts as missing too.
    auto *widget = window.findChild<Widget *>(name);
    // qFatal ends the process, so callers use the result without a null check. The price is that
    // the tests still to come do not run either.
    if (widget == nullptr)
        qFatal("no widget named %s", name);
    return widget;
}

LessonTableView *table_of(const OrvikLessonsApp &window) {
    return named<LessonTableView>(window, "lesson_table");
}

QModelIndex cell_of(const OrvikLessonsApp &window, int row, int column) {
    // The index is made anew on each call. A plain QModelIndex must not be kept across a change of
    // the model, and choosing a type replaces the rows, so tests ask again instead of storing one.
    return table_of(window)->model()->index(row, column);
}

// The cell made current and its editor opened, as Return or a double click would.
QWidget *edit_cell(const OrvikLessonsApp &window, int row, int column) {
    LessonTableView *table = table_of(window);
    const QModelIndex cell = cell_of(window, row, column);
    // The cell is made current before editing, so that keys such as Tab move on from this cell and
    // not from an earlier one.
    table->setCurrentIndex(cell);
    table->edit(cell);
    // Returns null when no editor opened. Callers cast the result to the editor class they expect
    // and check that, which catches a missing editor and a wrong kind of editor at once.
    return table->indexWidget(cell);
}

QLabel *hint_of(const OrvikLessonsApp &window) {
    return named<QLabel>(window, "empty_table_hint");
}

QComboBox *category_of(const OrvikLessonsApp &window) {
    return named<QComboBox>(window, "category_var");
}

// A training type picked as the user would: through the drop-down's activation.
void choose_type(const OrvikLessonsApp &window, int index) {
    // QComboBox emits activated only for a user's choice, never for setCurrentIndex, so the signal
    // is sent by hand after the index is set. With the shipped catalogue, index 0 gives
    // ΕΡΑΣΙΤΕΧΝΙΚΗ Β with 21 rows and index 1 gives ΜΟΤΟ with 11.
    QComboBox *combo = category_of(window);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QColor colour_at_bottom_right(QWidget *widget) {
    // grab renders the widget together with its children, so the sample shows what a user would
    // see there, not just a palette entry.
    const QImage image = widget->grab().toImage();
    // The sample lies two pixels in from the last column and row: in an image 100 wide it reads x
    // = 97, where 99 is the edge. That avoids a thin border and text that starts at the top left.
    return image.pixelColor(image.width() - 3, image.height() - 3);
}

} // namespace

// Every private slot except init and cleanup is one test, run by QtTest between those two. Most
// tests build their own window on a ScriptedUserPort, which records messages and file questions
// and hands out answers queued beforehand. The port is declared before the window, so it is
// destroyed after it and the window's pointer to it stays good. Tests share nothing but the two
// scoped guards below, so they may run in any order or singly.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init can build a fresh guard for each test, as the test object
    // itself lives through the whole run.
    std::unique_ptr<testing::ScopedDataHome> home_;
    // Each test starts with no remembered windows or projects.
    std::unique_ptr<testing::ScopedUserSettings> settings_;

private slots:
    // Both guards must stand before a test builds its window, since that window may look at stored
    // settings as soon as it is constructed.
    void init() {
        home_ = std::make_unique<testing::ScopedDataHome>();
        settings_ = std::make_unique<testing::ScopedUserSettings>();
    }
    // QtTest calls this after a failed test as well, so one failure does not leave its guards in
    // place for the next. They are undone in the reverse order of their making.
    void cleanup() {
        settings_.reset();
        home_.reset();
    }

    void start_up_state() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        // The checks below ask for visibility and size, which mean little before the window is on
        // screen: isVisible is false for every child of a window not yet shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QString("Rurez Uvoveve Zeduvid"));
        QCOMPARE(window.size(), QSize(1500, 900));
        QCOMPARE(window.minimumSize(), QSize(1100, 700));
        auto *programs = named<QComboBox>(window, "program_selector_var");
        QCOMPARE(programs->count(), 1);
        QCOMPARE(programs->currentText(), QString("Πρόγραμμα 1: Χωρίς πρωτόκολλο"));
        QCOMPARE(category_of(window)->count(), 6);
        // No type is preselected. An index of -1 is the combo box's empty choice, and it goes with
        // the empty table and the hint asking for one.
        QCOMPARE(category_of(window)->currentIndex(), -1);
        QVERIFY(hint_of(window)->isVisible());
        QCOMPARE(hint_of(window)->text(),
                 QString("Ανοίξτε ένα PDF ΔΕΕ και επιλέξτε είδος εκπαίδευσης."));
        QCOMPARE(named<QLabel>(window, "status_var")->text(),
                 QString("Έτοιμο. Επιλέξτε πιστοποιημένο PDF ΔΕΕ."));
        QCOMPARE(named<QLabel>(window, "total_hours_var")->text(),
                 QString("Άθροισμα των συνολικών ωρών εκπαίδευσης: 0"));
        // With no source PDF in the state there is nothing to open, so the button starts disabled.
        // The viewer test has to refresh it before it can click.
        QVERIFY(!named<QPushButton>(window, "open_saved_source_pdf")->isEnabled());
        QVERIFY(!named<QLabel>(window, "multi_category_indicator")->isVisible());
        QVERIFY(!named<QGroupBox>(window, "theory_help_frame")->isVisible());
        QVERIFY(window.findChild<QLineEdit *>("document_code") != nullptr);
        // The header row stands over the hint, seven columns.
        LessonTableView *table = table_of(window);
        QVERIFY(table->horizontalHeader()->isVisible());
        QCOMPARE(table->model()->columnCount(), 7);
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QString("ΗΜΕΡΟΜΗΝΙΑ"));
        QCOMPARE(table->model()->headerData(6, Qt::Horizontal).toString(),
                 QString("ΠΕΡΙΓΡΑΦΗ ΕΚΠΑΙΔΕΥΤΙΚΗΣ ΕΝΟΤΗΤΑΣ"));
        // The hint lies inside the table's viewport, and a table view keeps its header outside the
        // viewport. A top of zero or more together with that ancestry therefore shows that the
        // hint cannot cover the header.
        QVERIFY(hint_of(window)->geometry().top() >= 0);
        QVERIFY(table->viewport()->isAncestorOf(hint_of(window)));
        QCOMPARE(ui.messages.size(), std::size_t{0});

        // A picture of the window for people to look at.
        QTest::qWait(50);
        // An unset variable gives an empty array, so an ordinary run writes no picture.
        QByteArray dir = qgetenv("RUREZ_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            // mkpath also creates missing parent folders. Its result is not looked at because
            // saving into a folder that could not be made fails the check on the next line.
            QDir().mkpath(dir);
            QVERIFY(window.grab().save(QString(dir) + "/main-window.png"));
        }
    }

    // Follows one window through building, rebuilding and clearing. The steps depend on each
    // other: the name typed first is what makes the work unsaved later, and the row counts 11, 21
    // and 11 show which type is in force.
    void choosing_a_type_builds_rows_and_new_clears_them() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        auto *last_name = named<QLineEdit>(window, "last_name");
        auto *status = named<QLabel>(window, "status_var");
        auto *clear_all = named<QPushButton>(window, "clear_all");
        last_name->setText("Παπαδόπουλος");
        // The state is read directly to show that the field is bound to it, and not merely
        // displaying text.
        QCOMPARE(window.state().student_var("last_name").get(), std::string("Παπαδόπουλος"));
        choose_type(window, 1);
        QCOMPARE(window.state().rows.size(), std::size_t{11});
        QCOMPARE(status->text(), QString("Δημιουργήθηκαν 11 γραμμές για: ΜΟΤΟ."));
        QVERIFY(!hint_of(window)->isVisible());
        QCOMPARE(table_of(window)->model()->rowCount(), 11);

        // Rebuilding while a time field of the old table has the focus and a
        // half-typed time must neither crash nor keep the old rows.
        window.activateWindow();
        // Focus changes reach widgets only in an active window, and this part depends on the time
        // field losing its focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *time = qobject_cast<SmartTimeEntry *>(edit_cell(window, 0, TheoryLessonModel::Start));
        QVERIFY(time != nullptr);
        time->setFocus();
        // Two digits are not a finished time, so the field still holds uncommitted text when the
        // focus is taken away.
        QTest::keyClicks(time, "83");
        ui.yes_no_answers.push_back(true); // the time committed on leaving is given up
        // Reaching for the list takes the focus, which commits the time.
        category_of(window)->setFocus(Qt::MouseFocusReason);
        // The start time must have reached the state before the type changes. Otherwise the
        // question about losing typed data would have no reason to appear and the next checks
        // would test nothing.
        QVERIFY(!window.state().rows[0]->start.get().empty());
        choose_type(window, 0);
        // An empty queue proves that the question was really asked and used up the answer prepared
        // above.
        QVERIFY(ui.yes_no_answers.empty());
        QCOMPARE(ui.messages.back().title, std::string("Δημιουργία / ανανέωση γραμμών"));
        QCOMPARE(window.state().rows.size(), std::size_t{21});
        // The new first row must be blank in the state, and the cell below blank on screen. A late
        // commit from the old editor would show up here as a leftover time.
        QCOMPARE(window.state().rows[0]->start.get(), std::string());
        QCOMPARE(table_of(window)->model()->rowCount(), 21);
        QCOMPARE(cell_of(window, 0, TheoryLessonModel::Start).data().toString(), QString());
        // No answer is queued for this switch. The 11 rows counted after the cancelled clear show
        // that it went through.
        choose_type(window, 1);

        // «Νέο» over unsaved work, cancelled: everything stays.
        clear_all->click();
        QCOMPARE(ui.messages.back().kind, std::string("unsaved"));
        QCOMPARE(last_name->text(), QString("Παπαδόπουλος"));
        QCOMPARE(window.state().rows.size(), std::size_t{11});

        // Discarded: fields, rows and type are cleared, the hint is back.
        ui.unsaved_answers.push_back(UnsavedChoice::Discard);
        // The same button as before; only the queued Discard makes the outcome differ.
        clear_all->click();
        QCOMPARE(last_name->text(), QString());
        QCOMPARE(category_of(window)->currentIndex(), -1);
        QVERIFY(window.state().rows.empty());
        QCOMPARE(table_of(window)->model()->rowCount(), 0);
        QVERIFY(hint_of(window)->isVisible());
        QCOMPARE(status->text(), QString("Νέο κενό έργο."));
        // Clearing leaves one empty program in the selector, the same as at start-up, and never an
        // empty list.
        QCOMPARE(named<QComboBox>(window, "program_selector_var")->count(), 1);
    }

    // The arrow in the caption has to agree with the panel, so both are checked after each click.
    // Two clicks must lead back to the starting state.
    void help_toggle_changes_caption_and_panel() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        auto *toggle = named<QPushButton>(window, "toggle_theory_help");
        auto *help = named<QGroupBox>(window, "theory_help_frame");
        QCOMPARE(toggle->text(), QString("Οδηγίες θεωρητικών ▼"));
        toggle->click();
        QCOMPARE(toggle->text(), QString("Απόκρυψη οδηγιών θεωρητικών ▲"));
        QVERIFY(help->isVisible());
        // The two widgets may have different parents, so both corners are mapped into window
        // coordinates before they are compared. A smaller y means the help stands above the
        // splitter.
        QVERIFY(help->mapTo(&window, QPoint(0, 0)).y() <
                named<QSplitter>(window, "main_paned")->mapTo(&window, QPoint(0, 0)).y());
        toggle->click();
        QCOMPARE(toggle->text(), QString("Οδηγίες θεωρητικών ▼"));
        QVERIFY(!help->isVisible());
    }

    void shortcuts_press_their_buttons_and_are_named_in_tooltips() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.activateWindow();
        // Shortcuts fire only in the active window, so the key presses below would be lost without
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *help = named<QGroupBox>(window, "theory_help_frame");
        QTest::keyClick(&window, Qt::Key_F1);
        QVERIFY(help->isVisible());
        QTest::keyClick(&window, Qt::Key_F1);
        QVERIFY(!help->isVisible());

        // Building rows gives the project unsaved content, which the Ctrl+O step needs in order to
        // raise its question.
        choose_type(window, 1);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier); // cancelled at the file dialog
        // Exactly one question shows that the key pressed its button once. A shortcut bound twice
        // would either ask twice or, being ambiguous in Qt, do nothing.
        QCOMPARE(ui.file_questions.size(), std::size_t{1});
        QCOMPARE(ui.file_questions[0].title, std::string("Αποθήκευση έργου"));
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier); // the unsaved question, cancelled
        // The unsaved question comes before any file dialog for opening, so a cancel here keeps
        // the current project.
        QCOMPARE(ui.messages.back().kind, std::string("unsaved"));

        // Standard keys are used where Qt has them because their actual keys differ between
        // platforms. The tooltips must follow the same source.
        const std::pair<const char *, QKeySequence> named_keys[] = {
            {"clear_all", QKeySequence::New},
            {"save_project_action", QKeySequence::Save},
            {"save_project_as_action", QKeySequence::SaveAs},
            {"load_project_action", QKeySequence::Open},
            {"export_excel_action", QKeySequence(Qt::CTRL | Qt::Key_E)},
            {"export_pdf_action", QKeySequence::Print},
            {"toggle_theory_help", QKeySequence::HelpContents},
        };
        // NativeText spells the keys as the platform shows them, so a tooltip ends for instance
        // with (Ctrl+E). The widget's name is the failure message, since the loop would otherwise
        // hide which button failed.
        for (const auto &[name, keys] : named_keys)
            QVERIFY2(named<QPushButton>(window, name)
                         ->toolTip()
                         .endsWith("(" + keys.toString(QKeySequence::NativeText) + ")"),
                     name);
    }

    void first_run_prompt_opens_the_school_dialog_once() {
        ScriptedUserPort ui;
        // Three spaces stand for a name never filled in: blank text counts as missing, not just an
        // empty string.
        OrvikLessonsApp window(startup("   "), &ui);
        window.show();
        QCOMPARE(ui.messages.size(), std::size_t{0}); // not before 250 ms
        // Waiting runs the event loop, which lets the delayed prompt come. Its message is recorded
        // by the port, and then the real dialog opens.
        auto *dialog = wait_for_dialog<SchoolSettingsDialog>(window);
        QVERIFY(dialog != nullptr);
        QCOMPARE(ui.messages.size(), std::size_t{1});
        QCOMPARE(ui.messages[0].title, std::string("Αρχική ρύθμιση"));
        QCOMPARE(ui.messages[0].text, std::string("Συμπληρώστε τα στοιχεία της σχολής που θα "
                                                  "εμφανίζονται στα PDF και Excel."));
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QString("Ρυθμίσεις σχολής"));

        // An empty name is refused and nothing is written.
        dialog->field("school_name")->setText("   ");
        // save is called directly instead of through a button. A refusal has to leave the dialog
        // open so that the user can correct the name.
        dialog->save();
        QCOMPARE(ui.messages.back().kind, std::string("warning"));
        QCOMPARE(ui.messages.back().text,
                 std::string("Η επωνυμία της σχολής δεν μπορεί να είναι κενή."));
        QVERIFY(dialog->isVisible());
        // The settings file must not exist at all. A refused save that still wrote the other
        // fields would be caught here.
        QVERIFY(!std::filesystem::exists(settings_path()));

        // A name is saved trimmed, with the stamp lines trimmed at both ends only.
        dialog->field("school_name")->setText("  Σχολή Οδηγών Α  ");
        // The stamp text starts with a line break and two spaces and ends with two spaces and a
        // line break. All of these go, while the break between the two lines stays, giving two
        // lines.
        dialog->stamp_area()->setPlainText("\n  Γραμμή 1\nΓραμμή 2  \n");
        dialog->save();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(named<QLabel>(window, "status_var")->text(),
                 QString("Οι ρυθμίσεις της σχολής αποθηκεύτηκαν τοπικά."));
        // Reading the settings back from storage shows that they were written, not just held by
        // the window.
        Json stored = load_settings();
        QCOMPARE(stored["school_name"].get<std::string>(), std::string("Σχολή Οδηγών Α"));
        QCOMPARE(stored["school_stamp_extra"].get<std::string>(),
                 std::string("Γραμμή 1\nΓραμμή 2"));
        // Longer than the prompt's 250 ms delay, so a second prompt would have arrived by now. The
        // two messages are the prompt itself and the warning about the empty name.
        QTest::qWait(300);
        QCOMPARE(ui.messages.size(), std::size_t{2}); // the prompt comes once
    }

    void instructors_dialog_updates_every_list() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        // The rows exist before the list is edited, so the test covers updating cells already
        // drawn and not just building new ones.
        choose_type(window, 0);
        window.edit_instructors();
        auto *dialog = wait_for_dialog<InstructorDialog>(window);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QString("Διδάσκοντες"));
        // Five pieces of text come down to two names: the first is trimmed, the blank lines are
        // dropped and the repeated Κ1 / Νίκος is kept once. The order of first appearance stays,
        // so Κ2 / Μαρία lands at index 1.
        dialog->text_area()->setPlainText(" Κ1 / Νίκος \n\nΚ2 / Μαρία\nΚ1 / Νίκος\n");
        dialog->save();
        QVERIFY(!dialog->isVisible());
        auto *instructor = named<QComboBox>(window, "default_instructor_var");
        QCOMPARE(instructor->count(), 2);
        QCOMPARE(instructor->itemText(1), QString("Κ2 / Μαρία"));
        // Each row offers its choices through ChoicesRole without an editor being open, so all 21
        // rows can be counted cheaply. One row left with the old list would make the count 20.
        int with_list = 0;
        for (int row = 0; row < table_of(window)->model()->rowCount(); ++row)
            if (cell_of(window, row, TheoryLessonModel::Instructor)
                    .data(ChoicesRole)
                    .toStringList()
                    .contains("Κ2 / Μαρία"))
                ++with_list;
        QCOMPARE(with_list, 21);
        // And a row's list, once opened, offers it.
        auto *list =
            qobject_cast<QComboBox *>(edit_cell(window, 20, TheoryLessonModel::Instructor));
        // Row 20 is the last of the 21, and its editor is built from the same choices.
        QVERIFY(list != nullptr);
        QVERIFY(list->findText("Κ2 / Μαρία") >= 0);
        QCOMPARE(named<QLabel>(window, "status_var")->text(),
                 QString("Η λίστα διδασκόντων αποθηκεύτηκε τοπικά."));
    }

    // Stepping a closed list would change the training type and rebuild the rows, losing what was
    // typed. The test enters a date first, tries each way of stepping, and then shows that a real
    // pick still works.
    void one_key_on_a_closed_drop_down_keeps_the_typed_rows() {
        ScriptedUserPort ui;
        StartupData data = startup();
        // Two instructors are needed so that the instructor lists tested below have an entry to
        // step to.
        data.settings["instructors"] = Json::array({"Κ1 / Νίκος", "Κ2 / Μαρία"});
        OrvikLessonsApp window(std::move(data), &ui);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QComboBox *type = category_of(window);
        QVERIFY(pick_from_open_list(type, 1));
        QCOMPARE(type->currentText(), QString("ΜΟΤΟ"));
        QCOMPARE(window.state().rows.size(), std::size_t{11});
        // A date typed into the first row and committed.
        LessonTableView *table = table_of(window);
        table->setFocus();
        table->setCurrentIndex(cell_of(window, 0, TheoryLessonModel::Date));
        // The key goes to the table, not to an editor. The table opens the cell's editor and
        // passes the 5 on as its first character.
        QTest::keyClick(table, Qt::Key_5);
        // The editor must hold the focus as well as belong to the cell, because the keys that
        // follow are sent to this widget.
        QWidget *date = QApplication::focusWidget();
        QCOMPARE(date, table->indexWidget(cell_of(window, 0, TheoryLessonModel::Date)));
        // Together with the first key this makes 5/3/2025, which is padded to 05/03/2025 when Tab
        // commits it.
        QTest::keyClicks(date, "/3/2025");
        QTest::keyClick(date, Qt::Key_Tab);
        QTRY_COMPARE(window.state().rows[0]->date.get(), std::string("05/03/2025"));

        // The reported steps: click the list, Escape, Down.
        QTest::mouseClick(type, Qt::LeftButton);
        QTRY_VERIFY(type->view()->isVisible());
        QTest::keyClick(type->view(), Qt::Key_Escape);
        QTRY_VERIFY(!type->view()->isVisible());
        // The focus has to be back on the closed list, as this is the state in which a stray key
        // used to do harm.
        QTRY_VERIFY(type->hasFocus());
        QTest::keyClick(type, Qt::Key_Down);
        // A key may open the list instead of stepping it. Hiding it, which does nothing to a
        // closed list, makes sure that the next key meets a closed one again.
        type->hidePopup();
        // Every other key that used to step the list, a letter and the wheel alike.
        for (Qt::Key key :
             {Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) {
            QTest::keyClick(type, key);
            type->hidePopup();
        }
        // Ε is the first letter of ΕΡΑΣΙΤΕΧΝΙΚΗ Β, so an ordinary combo box's search by letter
        // would jump from ΜΟΤΟ to it.
        type_text(type, "Ε");
        wheel_over(type, -120);

        // The text shown, the state, the row count and the typed date are checked apart: a rebuild
        // with the same type would keep the first three and still lose the date.
        QCOMPARE(type->currentText(), QString("ΜΟΤΟ"));
        QCOMPARE(window.state().category_var.get(), std::string("ΜΟΤΟ"));
        QCOMPARE(window.state().rows.size(), std::size_t{11});
        QCOMPARE(window.state().rows[0]->date.get(), std::string("05/03/2025"));
        QCOMPARE(cell_of(window, 0, TheoryLessonModel::Date).data().toString(),
                 QString("05/03/2025"));

        // The other drop-downs of the window hold on the same way.
        auto *programs = named<QComboBox>(window, "program_selector_var");
        QTest::keyClick(programs, Qt::Key_Down);
        programs->hidePopup();
        wheel_over(programs, -120);
        QCOMPARE(programs->currentIndex(), 0);
        // Functions and not pointers, because a cell's editor exists only once it is opened. Each
        // is called just before use, after the previous list has been dealt with.
        const std::function<QComboBox *()> lists[] = {
            [&] { return named<QComboBox>(window, "default_instructor_var"); },
            [&] {
                return qobject_cast<QComboBox *>(
                    edit_cell(window, 0, TheoryLessonModel::Instructor));
            },
            [&] {
                return qobject_cast<QComboBox *>(edit_cell(window, 0, TheoryLessonModel::Kind));
            },
        };
        for (const auto &open : lists) {
            QComboBox *list = open();
            QVERIFY(list != nullptr);
            // The expected text is taken from the list itself, so the same steps serve lists with
            // different contents.
            const QString before = list->currentText();
            QTest::keyClick(list, Qt::Key_Down);
            list->hidePopup();
            wheel_over(list, 120);
            QCOMPARE(list->currentText(), before);
            // Escape leaves a cell's editor without committing, so the next list opens on an
            // untouched row. The two checks after the loop confirm that the first row kept its
            // values.
            QTest::keyClick(list, Qt::Key_Escape);
        }
        QCOMPARE(window.state().rows[0]->instructor.get(), std::string());
        QCOMPARE(window.state().rows[0]->kind.get(), std::string("ΜΟΤΟ 1"));

        // A deliberate pick from the open list still switches the type, once
        // the user agrees to lose the typed date.
        ui.yes_no_answers.push_back(true);
        QVERIFY(pick_from_open_list(type, 0));
        // The typed date is what makes the switch ask first. The answer was queued just above and
        // stands for the user's agreement.
        QCOMPARE(ui.messages.back().kind, std::string("question"));
        QCOMPARE(window.state().category_var.get(), std::string("ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));
        QCOMPARE(window.state().rows.size(), std::size_t{21});
        QCOMPARE(named<QLabel>(window, "status_var")->text(),
                 QString("Δημιουργήθηκαν 21 γραμμές για: ΕΡΑΣΙΤΕΧΝΙΚΗ Β."));
    }

    void typing_in_a_row_instructor_list_edits_its_text() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        choose_type(window, 1);
        // Typing on the cell opens its list's field with the first letter.
        LessonTableView *table = table_of(window);
        table->setFocus();
        table->setCurrentIndex(cell_of(window, 0, TheoryLessonModel::Instructor));
        type_text(table, "Ν");
        auto *instructor = qobject_cast<QComboBox *>(
            table->indexWidget(cell_of(window, 0, TheoryLessonModel::Instructor)));
        // The editor is fetched through its cell, as typing on the table opened it without going
        // through edit_cell.
        QVERIFY(instructor != nullptr);
        type_text(instructor, "ίκος");
        // Home must move the text cursor and not choose the first entry. Κ1 and a space are then
        // typed before Νίκος, giving Κ1 Νίκος, where a cursor left at the end would give ΝίκοςΚ1.
        QTest::keyClick(instructor, Qt::Key_Home);
        type_text(instructor, "Κ1 ");
        QCOMPARE(instructor->currentText(), QString("Κ1 Νίκος"));
        QTest::keyClick(instructor, Qt::Key_Return);
        QTRY_COMPARE(window.state().rows[0]->instructor.get(), std::string("Κ1 Νίκος"));
        // The whole entry is recorded for undo under one name, although it was typed in several
        // steps.
        QCOMPARE(window.state().undo_name(), std::string("Επεξεργασία πεδίου"));
    }

    // Only a pick from an open list is a choice: typed text stays as typed
    // and in its own row, and leaving the default instructor fills only the
    // rows without one.
    void typed_instructors_and_kinds_stay_as_typed() {
        ScriptedUserPort ui;
        StartupData data = startup();
        // Both names begin with Κ, so the short texts typed below would be replaced if a list
        // completed them or took the nearest match.
        data.settings["instructors"] = Json::array({"Κ1 / Νίκος", "Κ2 / Μαρία"});
        OrvikLessonsApp window(std::move(data), &ui);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        choose_type(window, 1);
        // A reference to the state's own list, so rows_with counts the values as they are at each
        // call. It is valid as long as the window lives.
        const auto &rows = window.state().rows;
        auto rows_with = [&rows](const std::string &instructor) {
            return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const auto &row) {
                return row->instructor.get() == instructor;
            }));
        };
        auto *instructor =
            qobject_cast<QComboBox *>(edit_cell(window, 0, TheoryLessonModel::Instructor));
        QVERIFY(retype(instructor, "Κ"));
        QTest::keyClick(instructor, Qt::Key_Tab);
        // Tab commits the name and moves on to the kind cell. Waiting for the move ensures the
        // first editor is finished before the next opens.
        QTRY_COMPARE(table_of(window)->currentIndex(), cell_of(window, 0, TheoryLessonModel::Kind));
        auto *kind = qobject_cast<QComboBox *>(edit_cell(window, 0, TheoryLessonModel::Kind));
        // Typed in lower case, so a change of case would be noticed as well as a replacement by a
        // listed kind.
        QVERIFY(retype(kind, "κοκ"));
        QTest::keyClick(kind, Qt::Key_Tab);
        QTRY_COMPARE(cell_of(window, 0, TheoryLessonModel::Kind).data().toString(), QString("κοκ"));
        QCOMPARE(cell_of(window, 0, TheoryLessonModel::Instructor).data().toString(), QString("Κ"));
        // One row holds the typed name and the other 10 of the 11 are still empty: the entry did
        // not spread.
        QCOMPARE(rows_with("Κ"), 1);
        QCOMPARE(rows_with(""), static_cast<int>(rows.size()) - 1);

        // Return on the default instructor keeps what was typed and chooses nothing.
        auto *default_instructor = named<QComboBox>(window, "default_instructor_var");
        QVERIFY(retype(default_instructor, "Κ2"));
        QTest::keyClick(default_instructor, Qt::Key_Return);
        QCOMPARE(default_instructor->currentText(), QString("Κ2"));
        // Return is no choice, so no row has been given the name yet.
        QCOMPARE(rows_with("Κ2"), 0);
        // Leaving it gives the typed name to the rows without an instructor.
        QTest::keyClick(default_instructor, Qt::Key_Tab);
        QVERIFY(!default_instructor->hasFocus());
        // The 10 empty rows take Κ2, while the first keeps its own Κ. Filling every row would give
        // 11 here and 0 in the next check.
        QCOMPARE(rows_with("Κ2"), static_cast<int>(rows.size()) - 1);
        QCOMPARE(rows_with("Κ"), 1);
    }

    // The open project's file written by another program: the window reads it
    // again on its own, and says so in the status line.
    // Its title says whose project it is, in which file, and whether saved.
    void a_project_written_elsewhere_is_read_again() {
        // Declared before the window, so the folder is removed only after the window that watches
        // a file in it is gone.
        testing::TempDir files;
        const std::filesystem::path path = files.path() / "watched.orvik.json";
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().student_var("last_name").set("ΠΡΩΤΟΣ");
        choose_type(window, 0); // 21 rows, more than the table shows
        // An empty result means success. Writing also makes this file the open project, which the
        // title and the re-reading depend on.
        QVERIFY(window.state().write_project(path) == std::nullopt);
        std::string text = testing::read_text(path);
        // The replacement counts bytes: each Greek letter takes two in UTF-8, so the six letters
        // of ΠΡΩΤΟΣ are 12 bytes. It needs the name to stand in the file as plain text, because
        // replace throws if find returns npos.
        text.replace(text.find("ΠΡΩΤΟΣ"), std::string("ΠΡΩΤΟΣ").size(), "ΔΕΥΤΕΡΟΣ");
        testing::write_text(path, text);
        // The file has already changed, but the event loop has not run since, so the title still
        // shows the old name.
        QCOMPARE(window.windowTitle(),
                 QString("ΠΡΩΤΟΣ — watched.orvik.json — Rurez Uvoveve Zeduvid"));
        window.state().student_var("first_name").set("ΝΙΚΟΣ");
        // Setting the value and then committing it is what counts as an edit, and it puts the star
        // after the file name.
        window.state().commit_edit("Επεξεργασία πεδίου");
        QCOMPARE(window.windowTitle(),
                 QString("ΠΡΩΤΟΣ ΝΙΚΟΣ — watched.orvik.json* — Rurez Uvoveve Zeduvid"));
        // Undo brings the project back to its saved content, so reading the file again discards no
        // work and needs no question. The empty message list at the end confirms that none was
        // asked.
        window.state().undo();
        // Read again, it shows its first rows, wherever the table was scrolled.
        table_of(window)->scrollToBottom();
        const int scrolled = table_of(window)->verticalScrollBar()->value();
        // The change is noticed some time after the write, so the field is polled for up to 8
        // seconds. The wait ends as soon as the new name appears.
        QTRY_COMPARE_WITH_TIMEOUT(named<QLineEdit>(window, "last_name")->text(),
                                  QString("ΔΕΥΤΕΡΟΣ"), 8000);
        QCOMPARE(window.windowTitle(),
                 QString("ΔΕΥΤΕΡΟΣ — watched.orvik.json — Rurez Uvoveve Zeduvid"));
        // Without a real scroll beforehand, the scroll bar standing at 0 afterwards would prove
        // nothing.
        QVERIFY(scrolled > 0);
        QCOMPARE(table_of(window)->verticalScrollBar()->value(), 0);
        QVERIFY(named<QLabel>(window, "status_var")->text().startsWith("Το έργο ξαναδιαβάστηκε"));
        QVERIFY(ui.messages.empty());
    }

    // Without a PDF viewer, "Προβολή ΔΕΕ" says so over the main window.
    void showing_the_card_without_a_viewer_is_told_why() {
#ifdef Q_OS_WIN
        QSKIP("Windows opens files with the shell, not xdg-open");
#endif
        testing::TempDir files;
        const std::filesystem::path card = files.path() / "card.pdf";
        // The file only has to exist under a PDF name, since no viewer ever reads it.
        testing::write_text(card, "%PDF-1.4\n");
        FakeOpener opener(3);
        OrvikLessonsApp window(startup()); // real message boxes
        window.show();
        window.state().student_var("source_pdf").set(path_to_utf8(card));
        // The button starts disabled and click does nothing on a disabled button, so it is brought
        // up to date after the path is set.
        window.state().update_source_pdf_button();
        QString title, text;
        QWidget *over = nullptr;
        // Prepared before the click, because a modal box may hold up the code after it. The
        // handler copies what it needs, as the box may be gone when the checks run.
        answer_when_open<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            over = box->parentWidget();
            // Pressing a button closes the box and lets the click return.
            box->buttons().constFirst()->click();
        });
        named<QPushButton>(window, "open_saved_source_pdf")->click();
        QTRY_COMPARE(title, QString("Προβολή ΔΕΕ"));
        QCOMPARE(text, QString("Δεν ήταν δυνατό να ανοίξει το PDF: δεν βρέθηκε εφαρμογή για την "
                               "προβολή αρχείων PDF. Εγκαταστήστε ένα πρόγραμμα προβολής PDF."));
        QCOMPARE(over, &window);
    }

    void the_hidden_indicator_takes_no_height() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *candidates = named<QGroupBox>(window, "candidate_panel");
        auto *programs = named<QGroupBox>(window, "program_panel");
        auto *indicator = named<QLabel>(window, "multi_category_indicator");
        auto *grid = qobject_cast<QGridLayout *>(candidates->layout());
        // The height without the indicator is the measure for both later checks: it must grow by
        // the indicator alone and come back exactly.
        const int hidden_height = candidates->height();
        // The program box follows the grid of fields directly, with no band between.
        const QWidget *last_field = named<QLineEdit>(window, "document_code")->parentWidget();
        // bottom() is the last row inside a rectangle, hence the extra 1. In a panel 200 high with
        // a field whose bottom is 189, 10 pixels remain below it.
        const int below_fields = candidates->height() - last_field->geometry().bottom() - 1;
        QVERIFY2(below_fields <= grid->contentsMargins().bottom() + 6,
                 qPrintable(QString::number(below_fields)));
        const int pane_spacing =
            named<QSplitter>(window, "main_paned")->widget(0)->layout()->spacing();
        // The next box starts one pixel after the panel's last row, plus the layout's spacing:
        // with a bottom of 199 and a spacing of 8 it would start at 208.
        QCOMPARE(programs->y(), candidates->geometry().bottom() + 1 + pane_spacing);

        window.multi_category_indicator_changed(true);
        QTRY_VERIFY(indicator->isVisible());
        // Polled because the layout takes up the new height only when the event loop runs.
        QTRY_COMPARE(candidates->height(), hidden_height + indicator->height());
        int row = 0, column = 0, rows = 0, columns = 0;
        // Fills in the row, the column and the two spans. The indicator must start at row 8,
        // column 0 and reach across 4 columns; its row span is not compared.
        grid->getItemPosition(grid->indexOf(indicator), &row, &column, &rows, &columns);
        QCOMPARE(QList<int>({row, column, columns}), QList<int>({8, 0, 4}));
        QVERIFY(indicator->geometry().top() > last_field->geometry().bottom());

        window.multi_category_indicator_changed(false);
        QTRY_COMPARE(candidates->height(), hidden_height);
    }

    // Uses bare Qt widgets and no application window, so the white can come only from the style
    // that main sets on the application.
    void text_areas_and_open_lists_are_white() {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *area = new QPlainTextEdit(&host);
        auto *list = new QComboBox(&host);
        list->addItems({"Α", "Β"});
        layout->addWidget(area);
        layout->addWidget(list);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The viewport is sampled and not the text area itself, whose outer pixels belong to its
        // frame.
        QCOMPARE(colour_at_bottom_right(area->viewport()), QColor("#ffffff"));
        list->showPopup();
        // The popup's view exists before it is shown, so the sample waits until it is really on
        // screen.
        QTRY_VERIFY(list->view()->isVisible());
        QCOMPARE(colour_at_bottom_right(list->view()->viewport()), QColor("#ffffff"));
        list->hidePopup();
    }

    // No widget of the window is styled by a sheet, and the looks are still there.
    void the_window_has_its_looks_without_a_style_sheet() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(qApp->styleSheet().isEmpty());
        // Qt wraps a widget's style in QStyleSheetStyle when a sheet applies to it, so this also
        // finds a sheet inherited from a parent. The check goes by class name because that class
        // is private to Qt.
        for (QWidget *widget : window.findChildren<QWidget *>())
            QVERIFY2(!widget->style()->inherits("QStyleSheetStyle"),
                     qPrintable(widget->objectName()));
        auto *table = window.findChild<QTableView *>("lesson_table");
        const std::pair<QWidget *, QColor> looks[] = {
            {window.findChild<QLabel *>("status_var"), QColor("#d9e4ef")},
            {window.findChild<QWidget *>("main_toolbar"), QColor("#edf1f5")},
            {window.findChild<QWidget *>("candidate_panel"), QColor("#ffffff")},
            {table->horizontalHeader(), QColor("#17365d")},
        };
        // Each colour is read from the rendered widget, so a palette that is set but never painted
        // would fail.
        for (const auto &[widget, colour] : looks)
            QCOMPARE(colour_at_bottom_right(widget), colour);
    }

    // The buttons reach the state's actions: an empty plan is refused by the
    // check before any file dialog opens.
    void export_buttons_check_the_plan_before_asking_for_a_file() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        for (const char *action : {"export_excel_action", "export_pdf_action"}) {
            // Cleared for each button, so the count of one belongs to that button alone.
            ui.messages.clear();
            named<QPushButton>(window, action)->click();
            QCOMPARE(ui.messages.size(), std::size_t{1});
            QCOMPARE(QString::fromStdString(ui.messages[0].title),
                     QString::fromUtf8(EXPORT_CHECK_TITLE));
        }
        // The plan was refused both times before a file name was asked for.
        QVERIFY(ui.file_questions.empty());
    }

    void redrawn_rows_leave_no_watchers_behind() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        choose_type(window, 1);
        // The reference lasts only while the state keeps these rows. Redrawing the table leaves
        // them alone, whereas choosing another type would replace them.
        LessonRow &row = *window.state().rows[0];
        // One value for each of the table's seven columns, so a watcher left behind in any column
        // is found.
        const std::vector<TextVar *> holders = {&row.date,       &row.instructor, &row.kind,
                                                &row.hours,      &row.start,      &row.end,
                                                &row.description};
        std::vector<std::size_t> before;
        before.reserve(holders.size());
        for (TextVar *holder : holders)
            before.push_back(holder->watcher_count());
        // Repeated to make a small leak plain: one watcher too many per redraw would add 100 to a
        // count.
        for (int i = 0; i < 100; ++i)
            window.lesson_table_rebuilt(false);
        for (std::size_t i = 0; i < holders.size(); ++i)
            QCOMPARE(holders[i]->watcher_count(), before[i]);
        // The last drawing still shows the rows both ways.
        QAbstractItemModel *model = table_of(window)->model();
        QCOMPARE(model->rowCount(), 11);
        // First direction: an edit through the model has to reach the row.
        QVERIFY(model->setData(cell_of(window, 0, TheoryLessonModel::Date), "01/04/2025"));
        QCOMPARE(row.date.get(), std::string("01/04/2025"));
        // The spy is set up after the edit above, so it counts only the change made on the row
        // itself.
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        row.date.set("02/04/2025");
        // Exactly one signal. A second watcher on the same value would announce the change twice,
        // even if the text on screen was right.
        QCOMPARE(changed.size(), 1);
        // The first argument of the signal is the top left cell of the changed area, which must be
        // the date cell and not the whole table.
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(),
                 cell_of(window, 0, TheoryLessonModel::Date));
        QCOMPARE(cell_of(window, 0, TheoryLessonModel::Date).data().toString(),
                 QString("02/04/2025"));
    }

    void scrollable_frame_stretches_and_scrolls_by_wheel_units() {
        QWidget host;
        host.resize(400, 200);
        auto *frame = new ScrollableFrame(&host);
        frame->setGeometry(0, 0, 400, 200);
        auto *narrow = new QLabel("x", frame->inner());
        frame->grid()->addWidget(narrow, 0, 0);
        // Makes 40 rows in all, far more than fit into 200 pixels, so there is something to scroll
        // vertically.
        for (int r = 1; r < 40; ++r)
            frame->grid()->addWidget(new QLabel(QString::number(r), frame->inner()), r, 0);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        frame->fit_content();
        // Content narrower than the frame is stretched to the visible width.
        QCOMPARE(frame->inner()->width(), frame->viewport()->width());

        // One notch is 120. The sign is turned round, since a turn away from the user scrolls up,
        // and parts of a notch are cut off: -360 gives 3 and 60 gives 0.
        QCOMPARE(ScrollableFrame::wheel_units(120), -1);
        QCOMPARE(ScrollableFrame::wheel_units(240), -2);
        QCOMPARE(ScrollableFrame::wheel_units(-360), 3);
        QCOMPARE(ScrollableFrame::wheel_units(60), 0);

        // A turn over a child scrolls the container, and a small delta does nothing.
        QScrollBar *bar = frame->verticalScrollBar();
        // The event is sent to a label inside the frame and not to the frame, so the test also
        // shows that turns over the content reach the container.
        auto wheel = [&](int delta) {
            QPoint pos(5, 5);
            QWheelEvent event(pos, narrow->mapToGlobal(pos), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(narrow, &event);
        };
        wheel(-240);
        // Two notches down move two single steps. The half notch after it changes nothing, and one
        // notch up leaves one step.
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
        // At 900 the label is wider than the 400 pixel frame, so the content must not be squeezed
        // into the viewport and the horizontal bar gets a range.
        QVERIFY(frame->inner()->width() >= 900);
        QVERIFY(frame->horizontalScrollBar()->maximum() > 0);
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    // Comes before any widget is made, so that the windows take the application's looks from the
    // start. The colour tests depend on it.
    configure_style(application);
    MainWindowTest test;
    // qExec returns 0 only when no test failed, and passing it on makes a failure visible to
    // whatever started the program.
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
