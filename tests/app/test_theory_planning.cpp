// A user's road from a card to a planned day, with real widgets: the toolbar
// opens a generated card, the calendar dates four rows, one typed time fills
// them; and the table's spreadsheet keys over the same rules.
#include "app.h"
#include "auto_plan_dialog.h"
#include "card_generator.h"
#include "catalogue.h"
#include "date_picker.h"
#include "gui_test_support.h"
#include "lesson_table_view.h"
#include "smart_time_entry.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"
#include "theory_lesson_model.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace rurez;

namespace {

using Column = TheoryLessonModel::Column;

// Three lessons as a spreadsheet holds them, typed loosely (the hours column
// is read-only and keeps its own), and as the table then shows them.
const QString kPlan = "2025-3-5\tΚ1 / Νίκος\tΚΟΚ 1\t9\t0800\t0845\n"
                      "5/3/2025\tΚ1 / Νίκος\tΚΟΚ 1\t9\t0845\t930\n"
                      "6/3/2025\tΚ2\tΚΟΚ 2\t9\t9.00\t9.45\n";
// What the rules make of kPlan: dates padded and put day first, 930 read as 09:30, a full stop
// turned into a colon, the pasted 9 hours ignored in favour of the row's own 1. The copied text
// ends without a line break.
const QString kPlanAsShown = "05/03/2025\tΚ1 / Νίκος\tΚΟΚ 1\t1\t08:00\t08:45\n"
                             "05/03/2025\tΚ1 / Νίκος\tΚΟΚ 1\t1\t08:45\t09:30\n"
                             "06/03/2025\tΚ2\tΚΟΚ 2\t1\t09:00\t09:45";

LessonTableView *table_of(const OrvikLessonsApp &window) {
    return window.findChild<LessonTableView *>("lesson_table");
}

QModelIndex cell_of(const OrvikLessonsApp &window, int row, Column column) {
    return table_of(window)->model()->index(row, column);
}

QString text_at(const OrvikLessonsApp &window, int row, Column column) {
    return cell_of(window, row, column).data().toString();
}

// "start-end" of the row, as the table shows them.
QString times_at(const OrvikLessonsApp &window, int row) {
    // A row without times gives a bare "-", which the tests compare with as well.
    return text_at(window, row, TheoryLessonModel::Start) + "-" +
           text_at(window, row, TheoryLessonModel::End);
}

// A click on the 📅 drawn in the row's date cell.
void click_calendar(const OrvikLessonsApp &window, int row) {
    // Both rectangles are in the viewport's coordinates, so the click goes to the viewport. The
    // delegate is asked where it draws the calendar, which keeps the test free of pixel positions.
    LessonTableView *table = table_of(window);
    const QRect cell = table->visualRect(cell_of(window, row, TheoryLessonModel::Date));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      DateDelegate::calendar_rect(cell).center());
}

DatePickerDialog *shown_picker(const OrvikLessonsApp &window) {
    DatePickerDialog *picker = nullptr;
    // The dialog may appear after the click has returned, so it is looked up again at each try. On
    // a timeout the caller gets null and has to check for it.
    const bool shown = QTest::qWaitFor([&] {
        picker = window.findChild<DatePickerDialog *>();
        return picker != nullptr && picker->isVisible();
    });
    return shown ? picker : nullptr;
}

// The open editor of the cell once it has the keyboard focus, as after the date picker.
QWidget *focused_editor(const OrvikLessonsApp &window, int row, Column column) {
    QWidget *editor = nullptr;
    // Waits for the focus as well as the editor: keys sent to an editor that is not yet ready for
    // them would not show what a user gets. Null on a timeout.
    const bool focused = QTest::qWaitFor([&] {
        editor = table_of(window)->indexWidget(cell_of(window, row, column));
        return editor != nullptr && QApplication::focusWidget() == editor;
    });
    return focused ? editor : nullptr;
}

// With one instructor in the settings, entry 0 of an instructor list is known, and both the card
// test and the plan dialog can expect that name.
StartupData startup_data() {
    StartupData data;
    data.settings = default_settings();
    data.settings["school_name"] = "Σχολή Οδηγών";
    data.settings["instructors"] = Json::array({"Κ1 / Νίκος"});
    data.categories = rurez::testing::shipped_catalogue();
    return data;
}

// A shown, active window whose table holds the 21 rows of B.
struct BTable {
    // Brings up the window and builds the table as a choice of category does: the variable is set
    // first, then the handler for the choice is called by hand.
    BTable() : window(startup_data(), &ui) {
        window.resize(1500, 900);
        window.show();
        window.activateWindow();
        // Kept in a field and verified by each test that uses the fixture, so a window that never
        // became active fails in the test itself.
        active = QTest::qWaitForWindowActive(&window);
        window.state().category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
        window.state().on_training_type_chosen();
        table = table_of(window);
        table->setFocus();
    }
    // Selects the rectangle from (top, left) to (bottom, right), the first cell current.
    void select(int top, Column left, int bottom, Column right) const {
        // The current cell has to be set first. Setting it changes the selection too, so done
        // afterwards it would reduce the rectangle to a single cell.
        table->setCurrentIndex(cell_of(window, top, left));
        table->selectionModel()->select(
            QItemSelection(cell_of(window, top, left), cell_of(window, bottom, right)),
            QItemSelectionModel::ClearAndSelect);
    }
    // Members are built in this order and destroyed in reverse: the data home and the scripted
    // port exist before the window that uses them and go after it.
    testing::ScopedDataHome home;
    ScriptedUserPort ui;
    OrvikLessonsApp window;
    // Owned by the window; found after the category was chosen.
    LessonTableView *table = nullptr;
    bool active = false;
};

} // namespace

class TheoryPlanningTest : public QObject {
    Q_OBJECT

private slots:
    // The steps build on each other: the card gives the rows, the picker dates four of them, and
    // those dates decide which rows the typed time fills.
    void a_card_and_one_typed_time_fill_a_day() {
        testing::ScopedDataHome home;
        testing::TempDir files;
        const std::filesystem::path card = files.path() / "card.pdf";
        testing::write_card_pdf(card, {testing::sample_card_lines()});

        ScriptedUserPort ui;
        OrvikLessonsApp window(startup_data(), &ui);
        window.resize(1500, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Queued before the click, because the open button asks the port for a file while it is
        // being handled.
        ui.file_answers.push_back(card);
        window.findChild<QPushButton *>("open_pdf")->click();
        auto *programs = window.findChild<QComboBox *>("program_selector_var");
        // The one card holds two programs, hence the second entry and the indicator for several
        // categories.
        QCOMPARE(programs->count(), 2);
        QCOMPARE(programs->itemText(1), QString("Πρόγραμμα 2: 12346/2025 - A2"));
        QVERIFY(window.findChild<QLabel *>("multi_category_indicator")->isVisible());
        QVERIFY(window.findChild<QPushButton *>("open_saved_source_pdf")->isEnabled());
        QCOMPARE(window.findChild<QLineEdit *>("last_name")->text(), QString("ΠΑΠΑΔΟΠΟΥΛΟΣ"));
        // One turn of the event loop, so that a title update still pending is done before the
        // title is read.
        QTest::qWait(0);
        // A card just read is not unsaved work.
        QVERIFY(window.windowTitle().startsWith("ΠΑΠΑΔΟΠΟΥΛΟΣ "));
        QVERIFY(window.windowTitle().endsWith(" — Rurez Uvoveve Zeduvid"));
        QVERIFY(!window.windowTitle().contains("*"));

        // The default instructor picked from its list fills every row.
        auto *instructor = window.findChild<QComboBox *>("default_instructor_var");
        instructor->showPopup(); // the arrow of an editable list
        QVERIFY(QTest::qWaitFor([&] { return instructor->view()->isVisible(); }));
        instructor->view()->setCurrentIndex(instructor->model()->index(0, 0));
        QTest::keyClick(instructor->view(), Qt::Key_Return);
        // Row 5 stands for the rest of the table and lies outside the four rows dated later, so
        // the name did not get there through the picker.
        QCOMPARE(text_at(window, 5, TheoryLessonModel::Instructor), QString("Κ1 / Νίκος"));

        // 📅 on the first row: the picker proposes 1 hour; take 4 and the 5th of the month.
        click_calendar(window, 0);
        DatePickerDialog *picker = shown_picker(window);
        QVERIFY(picker != nullptr);
        QCOMPARE(picker->hours_var.get(), std::string("1"));
        // The choices start at 1 hour, so index 3 is 4 hours.
        picker->findChildren<QRadioButton *>().at(3)->click();
        // choose_day takes a day of the month on show, so the month has to be set first.
        picker->show_month(2025, 3);
        picker->choose_day(5);

        for (int i = 0; i < 4; ++i)
            QCOMPARE(text_at(window, i, TheoryLessonModel::Date), QString("05/03/2025"));
        // Four hours fill rows 0 to 3, one hour each; the fifth row must stay undated.
        QCOMPARE(text_at(window, 4, TheoryLessonModel::Date), QString());
        // The test clicks nothing here: closing the picker must itself open the start field of the
        // first dated row.
        QWidget *start = focused_editor(window, 0, TheoryLessonModel::Start);
        QVERIFY(qobject_cast<SmartTimeEntry *>(start) != nullptr);

        QTest::keyClicks(start, "0800");
        QTest::keyClick(start, Qt::Key_Return);
        // Lessons of 45 minutes from 08:00: the second ends at 09:30, a break of 15 minutes
        // follows, and the third starts at 09:45. The fourth follows the third at 10:30 without a
        // break.
        const QStringList expected = {"08:00-08:45", "08:45-09:30", "09:45-10:30", "10:30-11:15"};
        for (int i = 0; i < 4; ++i)
            QTRY_COMPARE(times_at(window, i), expected.at(i));
        // Counts the four dated hours, not every row of the table.
        QCOMPARE(window.findChild<QLabel *>("total_hours_var")->text(),
                 QString("Άθροισμα των συνολικών ωρών εκπαίδευσης: 4"));

        // The planned day is unsaved work: the title says so, and closing asks first.
        QVERIFY(QTest::qWaitFor([&] { return window.windowTitle().contains("*"); }));
        ui.messages.clear();
        QVERIFY(!window.close()); // no answer scripted: cancelled, the window stays
        QCOMPARE(ui.messages.size(), std::size_t{1});
        QCOMPARE(ui.messages[0].kind, std::string("unsaved"));
        QVERIFY(window.isVisible());

        if (const char *dir = std::getenv("RUREZ_SCREENSHOT_DIR")) {
            QTest::qWait(50); // the rows' layout settles on the event loop

            // The folder is created if need be, since saving a picture does not make one.
            QDir().mkpath(dir);
            QVERIFY(window.grab().save(QString(dir) + "/planned-day.png"));
        }
    }

    // path_from_utf8("Αυτόματος προγραμματισμός…"): the preview follows the inputs, Εφαρμογή
    // dates the whole table around Easter 2025, and one undo takes it all back.
    void one_click_plans_the_program_as_one_step() {
        // The plan is made from the same card as above, but with no date, time or instructor
        // entered by hand, so the whole change comes from the dialog.
        testing::ScopedDataHome home;
        testing::TempDir files;
        const std::filesystem::path card = files.path() / "card.pdf";
        testing::write_card_pdf(card, {testing::sample_card_lines()});
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup_data(), &ui);
        window.resize(1500, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui.file_answers.push_back(card);
        window.findChild<QPushButton *>("open_pdf")->click();

        window.findChild<QPushButton *>("auto_plan")->click();
        AutoPlanDialog *dialog = nullptr;
        // The pointer is set inside the wait and is used only after this check has passed.
        QVERIFY(QTest::qWaitFor([&] {
            dialog = window.findChild<AutoPlanDialog *>();
            return dialog != nullptr && dialog->isVisible();
        }));
        QCOMPARE(dialog->findChild<QComboBox *>("plan_instructor")->currentText(),
                 QString("Κ1 / Νίκος"));
        // 16 April 2025 is a Wednesday. With four lessons a day, 21 lessons need six days: the
        // 16th, 17th, 22nd, 23rd, 24th and 25th, the last with a single lesson.
        dialog->findChild<QDateEdit *>("plan_first_day")->setDate(QDate(2025, 4, 16));
        // Good Friday and Easter Monday 2025 are skipped, and so is the weekend.
        QCOMPARE(dialog->preview_text(),
                 QString("21 μαθήματα σε 6 ημέρες, 16/04/2025 – 25/04/2025"));
        auto *apply = dialog->findChild<QPushButton *>("plan_apply");
        // With no weekday left there is no plan to apply, so the preview gives the reason and the
        // button is disabled.
        for (int day = 1; day <= 7; ++day)
            dialog->findChild<QCheckBox *>(QString("plan_weekday_%1").arg(day))->setChecked(false);
        QCOMPARE(dialog->preview_text(), QString("Δεν έχει επιλεγεί καμία ημέρα διδασκαλίας."));
        QVERIFY(!apply->isEnabled());
        // Monday and Wednesday only: 16, 23, 28 and 30 April, then 5 and 7 May. Monday the 21st is
        // Easter Monday and falls out, so the sixth day is 7 May.
        dialog->findChild<QCheckBox *>("plan_weekday_1")->setChecked(true);
        dialog->findChild<QCheckBox *>("plan_weekday_3")->setChecked(true);
        QCOMPARE(dialog->preview_text(),
                 QString("21 μαθήματα σε 6 ημέρες, 16/04/2025 – 07/05/2025"));
        // Back to Monday to Friday, leaving 6 and 7 unticked, so the plan applied is the one of
        // the first preview.
        for (int day : {2, 4, 5})
            dialog->findChild<QCheckBox *>(QString("plan_weekday_%1").arg(day))->setChecked(true);
        QVERIFY(apply->isEnabled());
        if (const char *dir = std::getenv("RUREZ_SCREENSHOT_DIR"))
            QVERIFY(dialog->grab().save(QString(dir) + "/auto-plan-dialog.png"));
        QTest::mouseClick(apply, Qt::LeftButton);
        // The dialog must be gone from the window's children, not merely hidden.
        QVERIFY(QTest::qWaitFor([&] { return window.findChild<AutoPlanDialog *>() == nullptr; }));

        QCOMPARE(table_of(window)->model()->rowCount(), 21);
        QCOMPARE(text_at(window, 0, TheoryLessonModel::Date), QString("16/04/2025"));
        // Rows 0 to 3 are the 16th and 4 to 7 the 17th, so row 8 opens the third day, after the
        // long weekend.
        QCOMPARE(text_at(window, 8, TheoryLessonModel::Date), QString("22/04/2025"));
        QCOMPARE(text_at(window, 20, TheoryLessonModel::Date), QString("25/04/2025"));
        // The third lesson of a day that begins at 08:00, after the break that follows the second.
        QCOMPARE(text_at(window, 2, TheoryLessonModel::Start), QString("09:45"));
        QCOMPARE(window.findChild<QLabel *>("total_hours_var")->text(),
                 QString("Άθροισμα των συνολικών ωρών εκπαίδευσης: 21"));
        QCOMPARE(window.state().undo_name(), std::string("Αυτόματος προγραμματισμός"));
        QVERIFY(QTest::qWaitFor([&] { return window.windowTitle().contains("*"); }));
        if (const char *dir = std::getenv("RUREZ_SCREENSHOT_DIR"))
            QVERIFY(window.grab().save(QString(dir) + "/auto-planned.png"));

        window.state().undo();
        // Each row is checked, since a plan recorded in pieces would leave some of its dates after
        // one undo.
        for (int row = 0; row < 21; ++row)
            QCOMPARE(text_at(window, row, TheoryLessonModel::Date), QString());
        QVERIFY2(!window.state().can_undo(), "one step for the whole plan");
        // Undoing the plan brings back the state of the card just read, so the title loses its
        // mark of unsaved work.
        QVERIFY(QTest::qWaitFor([&] { return !window.windowTitle().contains("*"); }));
        // The last row is the one checked, being the end of the plan and alone on its day.
        window.state().redo();
        QCOMPARE(text_at(window, 20, TheoryLessonModel::Date), QString("25/04/2025"));
    }

    // Typed dates and times commit on Return through the same rules as the
    // picker: dates rewritten, kinds by day, the total, and the day's times.
    void typed_dates_and_times_commit_on_return() {
        BTable b;
        QVERIFY(b.active);
        // The order matters. Rows 0 and 1 are dated before 0800 is typed, so the time fills both.
        // Row 5 is dated while row 4 has none; row 4 then gets its start first and its date last,
        // which must fill both rows just the same.
        const struct {
            int row;
            Column column;
            QString typed;
        } steps[] = {
            {0, TheoryLessonModel::Date, "2025-3-5"},
            {1, TheoryLessonModel::Date, "5/3/2025"},
            {2, TheoryLessonModel::Date, "31/02/2025"},
            {0, TheoryLessonModel::Start, "0800"},
            {5, TheoryLessonModel::Date, "7/3/2025"},
            {4, TheoryLessonModel::Start, "0900"},
            // A start already there: the date fills the day from it.
            {4, TheoryLessonModel::Date, "7/3/2025"},
        };
        for (const auto &step : steps) {
            // Looked up anew for each step, because a model index should not be kept across
            // changes to the model.
            const QModelIndex cell = cell_of(b.window, step.row, step.column);
            b.table->setCurrentIndex(cell);
            // The first key opens the cell's field; the rest is typed there.
            QTest::keyClicks(b.table, step.typed.left(1));
            QWidget *editor = b.table->indexWidget(cell);
            QVERIFY(editor != nullptr);
            QTest::keyClicks(editor, step.typed.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
            // The editor is closed through the event loop, so its going is waited for before the
            // current cell is read.
            QTRY_VERIFY(b.table->indexWidget(cell) == nullptr);
            // Return moves down, as in a spreadsheet.
            QCOMPARE(b.table->currentIndex(), cell_of(b.window, step.row + 1, step.column));
        }
        // The impossible 31/02/2025 is kept as typed but gets no times. 7 March is the second real
        // day, so its rows turn to ΚΟΚ 2, while the undated row keeps ΚΟΚ 1.
        const struct {
            QString date, kind, times;
        } rows[] = {
            {"05/03/2025", "ΚΟΚ 1", "08:00-08:45"}, {"05/03/2025", "ΚΟΚ 1", "08:45-09:30"},
            {"31/02/2025", "ΚΟΚ 1", "-"},           {"", "ΚΟΚ 1", "-"},
            {"07/03/2025", "ΚΟΚ 2", "09:00-09:45"}, {"07/03/2025", "ΚΟΚ 2", "09:45-10:30"},
        };
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(text_at(b.window, row, TheoryLessonModel::Date), rows[row].date);
            QCOMPARE(text_at(b.window, row, TheoryLessonModel::Kind), rows[row].kind);
            QCOMPARE(times_at(b.window, row), rows[row].times);
        }
        // Rows 0, 1, 4 and 5 count; the row with the impossible date does not.
        QCOMPARE(b.window.state().total_hours_var.get(),
                 std::string("Άθροισμα των συνολικών ωρών εκπαίδευσης: 4"));
    }

    // F4 on a date opens the picker; its result moves the focus to the start.
    void f4_opens_the_picker_of_a_date_cell() {
        // Starts with a cell where F4 must do nothing, then uses the date cell of the same row.
        BTable b;
        QVERIFY(b.active);
        b.table->setCurrentIndex(cell_of(b.window, 2, TheoryLessonModel::Start));
        QTest::keyClick(b.table, Qt::Key_F4);
        // That nothing opens cannot be waited for, so the event loop gets a short while in which a
        // wrongly opened picker would appear.
        QTest::qWait(20);
        QVERIFY(b.window.findChild<DatePickerDialog *>() == nullptr);

        b.table->setCurrentIndex(cell_of(b.window, 2, TheoryLessonModel::Date));
        QTest::keyClick(b.table, Qt::Key_F4);
        DatePickerDialog *picker = shown_picker(b.window);
        QVERIFY(picker != nullptr);
        // Index 1 is 2 hours, so rows 2 and 3 are to be dated.
        picker->findChildren<QRadioButton *>().at(1)->click();
        picker->show_month(2025, 3);
        picker->choose_day(10);
        // The rows above and below stay empty: dating starts at the current row, not at the first
        // free one.
        QCOMPARE(text_at(b.window, 1, TheoryLessonModel::Date), QString());
        QCOMPARE(text_at(b.window, 2, TheoryLessonModel::Date), QString("10/03/2025"));
        QCOMPARE(text_at(b.window, 3, TheoryLessonModel::Date), QString("10/03/2025"));
        QCOMPARE(text_at(b.window, 4, TheoryLessonModel::Date), QString());

        QWidget *start = focused_editor(b.window, 2, TheoryLessonModel::Start);
        QVERIFY(start != nullptr);
        // The field already has the focus, so the time is typed with no click in between.
        QTest::keyClicks(start, "0900");
        QTest::keyClick(start, Qt::Key_Return);
        // Row 3 is the one waited for, as its time is worked out from the one typed in row 2:
        // 09:00 plus 45 minutes.
        QTRY_COMPARE(times_at(b.window, 3), QString("09:45-10:30"));
        QCOMPARE(times_at(b.window, 2), QString("09:00-09:45"));
    }

    // A block from a spreadsheet: every cell through the rules, one undo step;
    // Ctrl+C gives the cells back as the table shows them.
    void a_pasted_block_is_one_step_and_copies_back() {
        BTable b;
        QVERIFY(b.active);
        // A copy of the lessons, not a view of them, so that it still holds the old state when the
        // undo is compared with it.
        const std::vector<TheoryLesson> before = b.window.state().current_lessons();
        // The current cell is the top left corner of the pasted block.
        b.table->setCurrentIndex(cell_of(b.window, 0, TheoryLessonModel::Date));
        QApplication::clipboard()->setText(kPlan);
        QTest::keyClick(b.table, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(b.window.state().undo_name(), std::string("Επικόλληση"));
        // Three dated lessons of one hour. Had the pasted 9s been taken, the total would be 27.
        QCOMPARE(b.window.state().total_hours_var.get(),
                 std::string("Άθροισμα των συνολικών ωρών εκπαίδευσης: 3"));

        // The test selects nothing in between, so the paste itself must leave its block selected
        // for this copy to give three full rows.
        QTest::keyClick(b.table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), kPlanAsShown);

        b.window.state().undo();
        // The lessons are compared whole, which also covers what the table does not show.
        QVERIFY(b.window.state().current_lessons() == before);
        QCOMPARE(text_at(b.window, 2, TheoryLessonModel::Date), QString());
        QCOMPARE(text_at(b.window, 0, TheoryLessonModel::Start), QString());
    }

    // Clears two of three pasted rows, so one row is left to show that the deletion keeps to the
    // selection.
    void delete_empties_the_selected_cells_as_one_step() {
        BTable b;
        QVERIFY(b.active);
        b.table->setCurrentIndex(cell_of(b.window, 0, TheoryLessonModel::Date));
        // Goes straight to the table's paste and leaves the clipboard alone; Ctrl+V has its own
        // test.
        b.table->paste_text(kPlan);
        const std::vector<TheoryLesson> pasted = b.window.state().current_lessons();

        // The rectangle runs from the date to the end and so takes in the read-only hours column.
        b.select(0, TheoryLessonModel::Date, 1, TheoryLessonModel::End);
        QTest::keyClick(b.table, Qt::Key_Delete);
        QCOMPARE(b.window.state().undo_name(), std::string("Διαγραφή περιεχομένου"));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(text_at(b.window, row, TheoryLessonModel::Date), QString());
            QCOMPARE(text_at(b.window, row, TheoryLessonModel::Instructor), QString());
            QCOMPARE(times_at(b.window, row), QString("-"));
            // The hours lie inside the selection but cannot be edited, so they survive the
            // deletion.
            QCOMPARE(text_at(b.window, row, TheoryLessonModel::Hours), QString("1"));
        }
        // The third row is on another day and outside the selection, so it keeps its times.
        QCOMPARE(times_at(b.window, 2), QString("09:00-09:45"));
        // The two emptied rows have lost their dates and no longer count.
        QCOMPARE(b.window.state().total_hours_var.get(),
                 std::string("Άθροισμα των συνολικών ωρών εκπαίδευσης: 1"));

        b.window.state().undo();
        // One undo takes back the deletion alone; the paste before it is a step of its own and
        // stays.
        QVERIFY(b.window.state().current_lessons() == pasted);
        QCOMPARE(text_at(b.window, 1, TheoryLessonModel::Date), QString("05/03/2025"));
    }
};

int main(int argc, char **argv) {
    // Declared before the application, so it is in place when the application starts and is undone
    // after the application has gone.
    rurez::testing::ScopedUserSettings settings;
    QApplication application(argc, argv);
    configure_style(application);
    TheoryPlanningTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_theory_planning.moc"
