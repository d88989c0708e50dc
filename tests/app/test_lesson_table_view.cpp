// The spreadsheet keys and clipboard of the lesson tables' view, over a small
// grid model that records what reached it.
#include "gui_test_support.h"
#include "lesson_table_view.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace rurez;

namespace {

// Columns: 0 a date, 1 a time, 2 a list (choices "ΑΑΑ", "ΒΒΒ"), 3 read-only.
class GridModel : public LessonTableModel {
public:
    // The last column numbers the rows from 0, so a test can tell which rows remain after a
    // deletion. The other columns start empty.
    explicit GridModel(int rows) {
        for (int r = 0; r < rows; ++r)
            cells.append(QStringList{"", "", "", QStringLiteral("μάθημα %1").arg(r)});
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        // Cells have no children, so any valid parent has 0 rows, as a flat table model must
        // report.
        return parent.isValid() ? 0 : static_cast<int>(cells.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        // Answers for any column; the tests set a choice delegate on column 2 only.
        if (role == ChoicesRole)
            return QStringList{"ΑΑΑ", "ΒΒΒ"};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return cells[index.row()][index.column()];
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Leaves column 3 without the editable flag, which the paste and delete tests depend on.
        return index.column() < 3 ? flags | Qt::ItemIsEditable : flags;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override {
        // Logs each write as "row,column=value", with " (pick)" added for PickedRole. For example
        // "0,2=ΒΒΒ (pick)" is a choice from the list and "1,2=ΑΑΑ" is typed text. The value is
        // logged as it arrived, so the log shows whether it was reformatted before the model.
        writes.append(QStringLiteral("%1,%2=%3%4")
                          .arg(index.row())
                          .arg(index.column())
                          .arg(value.toString(), role == PickedRole ? " (pick)" : ""));
        cells[index.row()][index.column()] = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    // Records the name and runs the change at once, so one entry in `batches` with several in
    // `writes` means that they were made as one step.
    void edit_batch(const QString &name, const std::function<void()> &change) override {
        batches.append(name);
        change();
    }
    bool rows_removable() const override { return removable; }
    bool remove_lesson_row(int row) override {
        // The begin and end calls must enclose the removal, so that the view and its selection can
        // adjust their indexes.
        beginRemoveRows({}, row, row);
        cells.removeAt(row);
        endRemoveRows();
        return true;
    }
    void reset_to(int rows) {
        beginResetModel();
        // Borrows the starting cells of a temporary model. The logs and `removable` are not
        // touched by the reset.
        cells = GridModel(rows).cells;
        endResetModel();
    }
    bool open_picker(const QModelIndex &index) override {
        // Only the date column has a picker. Returning false for the others leaves no entry in
        // `pickers`.
        if (index.column() != 0)
            return false;
        pickers.append(index.row());
        return true;
    }

    // Tests also fill this directly, which adds nothing to `writes` and sends no dataChanged
    // signal.
    QList<QStringList> cells;
    QStringList writes;
    QStringList batches;
    QList<int> pickers;
    bool removable = false;
};

struct Table {
    // Delegates are created with the view as their parent, so they are deleted with it.
    explicit Table(int rows) : model(rows) {
        view.setModel(&model);
        view.setItemDelegateForColumn(0, new DateDelegate(&view));
        view.setItemDelegateForColumn(1, new TimeDelegate(&view));
        view.setItemDelegateForColumn(2, new ChoiceDelegate(&view, true));
        view.resize(600, 400);
        view.show();
        view.activateWindow();
        view.setFocus();
        // Stored instead of checked, since a test macro here could not stop the test that is
        // building the table. Tests that depend on the real focus check it themselves.
        active = QTest::qWaitForWindowActive(&view);
    }
    void select(int top, int left, int bottom, int right) {
        // Setting the current cell also changes the selection, so it comes first and the rectangle
        // then replaces it.
        view.setCurrentIndex(model.index(top, left));
        view.selectionModel()->select(
            QItemSelection(model.index(top, left), model.index(bottom, right)),
            QItemSelectionModel::ClearAndSelect);
    }
    // Declared before the view, so it is destroyed after it and the view does not outlive its
    // model.
    GridModel model;
    LessonTableView view;
    bool active = false;
};

} // namespace

class TestLessonTableView : public QObject {
    Q_OBJECT

private slots:
    void splits_spreadsheet_text() {
        // The first cases fix the edges: a final line break adds no row, an empty line is a row
        // with one empty cell, a trailing tab adds an empty cell, and empty text gives no rows at
        // all. In a quoted cell, line breaks and tabs are content and a doubled quote stands for
        // one.
        const struct {
            QString text;
            QList<QStringList> cells;
        } cases[] = {
            {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
            {"a\n\nb", {{"a"}, {""}, {"b"}}},
            {"x\t\ty", {{"x", "", "y"}}},
            {"", {}},
            {"a\t", {{"a", ""}}},
            // As LibreOffice and Excel copy cells holding line breaks, tabs and quotes.
            {"\"πρώτη\nδεύτερη\"\tb\r\nc\td\r\n", {{"πρώτη\nδεύτερη", "b"}, {"c", "d"}}},
            {"\"a\tb\"\t\"λέει \"\"ναι\"\"\"\n", {{"a\tb", "λέει \"ναι\""}}},
            {"\"\"\tx", {{"", "x"}}},
            // Quotes that no spreadsheet would write stay as typed.
            {"\"ανοιχτό\tκλειστό\n", {{"\"ανοιχτό", "κλειστό"}}},
            {"5\" οθόνη\t\"x\"y", {{"5\" οθόνη", "\"x\"y"}}},
        };
        for (const auto &c : cases)
            QCOMPARE(cells_of_text(c.text), c.cells);
    }

    void copies_the_selected_rectangle_as_tab_separated_text() {
        Table table(3);
        table.model.cells[0] = {"01/03/2026", "08:00", "ΑΑΑ", "μάθημα 0"};
        table.model.cells[1] = {"02/03/2026", "09:00", "", "μάθημα 1"};
        table.select(0, 0, 1, 1);
        QTest::keyClick(&table.view, Qt::Key_C, Qt::ControlModifier);
        // Cells are joined by tabs and rows by a line break, with none after the last row.
        QCOMPARE(QApplication::clipboard()->text(), "01/03/2026\t08:00\n02/03/2026\t09:00");
    }

    void pastes_a_block_through_the_model_as_one_step_within_the_table() {
        Table table(2);
        table.view.setCurrentIndex(table.model.index(1, 1));
        // Four columns wide and two rows deep from row 1: row 2 and column 4 do
        // not exist, column 3 is read-only.
        QApplication::clipboard()->setText("0830\tΒΒΒ\tx\ty\n0900\tΑΑΑ\n");
        QTest::keyClick(&table.view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(table.model.batches, QStringList{"Επικόλληση"});
        // Pasting starts at the current cell (1,1). "0830" and "ΒΒΒ" land in columns 1 and 2, "x"
        // meets the read-only column, and "y" and the second line fall outside the table. "0830"
        // reaches the model as it is, without the reformatting that the editor does.
        QCOMPARE(table.model.writes, (QStringList{"1,1=0830", "1,2=ΒΒΒ"}));

        // One value over a selection fills every selected editable cell.
        table.model.writes.clear();
        // Two rows by three columns are selected, six cells in all. Column 3 is read-only, which
        // leaves four writes.
        table.select(0, 1, 1, 3);
        table.view.paste_text("x");
        QCOMPARE(table.model.writes.size(), 4);
        QCOMPARE(table.model.cells[1][3], "μάθημα 1");
    }

    void delete_empties_cells_or_deletes_whole_rows_in_one_step() {
        Table table(3);
        table.model.cells[0] = {"01/03/2026", "08:00", "ΑΑΑ", "μάθημα 0"};
        // The whole row is selected, but the model does not allow removal yet, so Delete only
        // empties the three editable cells, in one batch.
        table.select(0, 0, 0, 3);
        QTest::keyClick(&table.view, Qt::Key_Delete);
        QCOMPARE(table.model.batches, QStringList{"Διαγραφή περιεχομένου"});
        QCOMPARE(table.model.writes, (QStringList{"0,0=", "0,1=", "0,2="}));

        // Whole rows go only where the model lets rows go.
        table.model.removable = true;
        table.model.batches.clear();
        table.view.selectRow(1);
        QTest::keyClick(&table.view, Qt::Key_Delete);
        QCOMPARE(table.model.batches, QStringList{"Διαγραφή γραμμής"});
        QCOMPARE(table.model.rowCount(), 2);
        // After row 1 goes, the former row 2 moves up into its place, recognised by its number in
        // the last column.
        QCOMPARE(table.model.cells[1][3], "μάθημα 2");
    }

    void typing_edits_and_return_commits_and_moves_down() {
        Table table(3);
        QVERIFY(table.active);
        table.view.setCurrentIndex(table.model.index(0, 1));
        // The first key opens the editor and reaches it; the rest go to the editor.
        QTest::keyClick(&table.view, Qt::Key_0);
        // The editor opened by the first key is the widget set on that cell's index; null would
        // mean that no editor opened.
        auto *field = qobject_cast<QLineEdit *>(table.view.indexWidget(table.model.index(0, 1)));
        QVERIFY(field != nullptr);
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, "830");
        QTest::keyClick(field, Qt::Key_Return);
        // The "0" that opened the editor must not be lost: with "830" it gives 0830, written as
        // "08:30". Commit and move may finish after the key event, hence the retries.
        QTRY_COMPARE(table.model.writes, QStringList{"0,1=08:30"});
        QTRY_COMPARE(table.view.currentIndex(), table.model.index(1, 1));
        QVERIFY(table.view.hasFocus());

        // Return on a cell not being edited moves down as well; Tab moves right.
        QTest::keyClick(&table.view, Qt::Key_Return);
        QCOMPARE(table.view.currentIndex(), table.model.index(2, 1));
        QTest::keyClick(&table.view, Qt::Key_Tab);
        QCOMPARE(table.view.currentIndex(), table.model.index(2, 2));
    }

    // Each key to whatever has the focus then, as a user's keys go, and Return.
    static void type_keys(const QString &text) {
        // The focus is looked up again for each character, because the first one can open an
        // editor that then takes the focus.
        for (const QChar key : text)
            testing::type_text(QApplication::focusWidget(), QString(key));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // As in a spreadsheet: typing into a selected cell replaces what it held,
    // whether it was reached by keys or by a click; F2 edits in place.
    void typing_into_a_filled_cell_replaces_it_and_f2_edits_in_place() {
        Table table(2);
        QVERIFY(table.active);
        table.model.cells[0] = QStringList{"31/01/2026", "09:00", "ΒΒΒ", ""};
        // Row 1 is a copy of row 0 and serves as the pattern from which row 0 is restored after
        // each round.
        table.model.cells[1] = QStringList{"31/01/2026", "09:00", "ΒΒΒ", ""};
        // Each case names the column, the keys typed and the expected log entry. "1015" must come
        // out as "10:15", with nothing left of the old "09:00".
        const struct {
            int column;
            const char *typed, *written;
        } cases[] = {
            {0, "01/02/2026", "0,0=01/02/2026"}, {1, "1015", "0,1=10:15"}, {2, "ΑΑΑ", "0,2=ΑΑΑ"}};
        for (const auto &c : cases) {
            for (const bool by_click : {false, true}) {
                table.model.writes.clear();
                const QModelIndex cell = table.model.index(0, c.column);
                table.view.setCurrentIndex(cell);
                if (by_click) // a click on the cell already current
                    QTest::mouseClick(table.view.viewport(), Qt::LeftButton, {},
                                      table.view.visualRect(cell).topLeft() + QPoint(4, 4));
                // Longer than the double-click interval, so an edit that a click starts with a
                // delay would have begun before the typing, and two rounds' clicks do not join
                // into a double click.
                QTest::qWait(QApplication::doubleClickInterval() + 50);
                type_keys(c.typed);
                QTRY_COMPARE(table.model.writes, QStringList{c.written});
                table.model.cells[0] = table.model.cells[1];
            }
        }

        table.model.writes.clear();
        table.view.setCurrentIndex(table.model.index(1, 2));
        QTest::keyClick(&table.view, Qt::Key_F2);
        type_keys("Χ");
        // F2 keeps the old text with the cursor at its end, so "Χ" is appended to "ΒΒΒ". The
        // result is not one of the choices and is still written, without the pick mark.
        QTRY_COMPARE(table.model.writes, QStringList{"1,2=ΒΒΒΧ"});
    }

    void only_a_pick_from_the_list_is_a_choice() {
        Table table(2);
        table.view.setCurrentIndex(table.model.index(0, 2));
        table.view.edit(table.model.index(0, 2));
        auto *combo = qobject_cast<QComboBox *>(table.view.indexWidget(table.model.index(0, 2)));
        QVERIFY(combo != nullptr);
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        // Row 1 of the open list is the second choice, "ΒΒΒ". Return in the list's view then
        // completes the pick.
        combo->view()->setCurrentIndex(combo->model()->index(1, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_COMPARE(table.model.writes, QStringList{"0,2=ΒΒΒ (pick)"});

        // Typed text, even an entry's, is stored as typed.
        table.model.writes.clear();
        table.view.setCurrentIndex(table.model.index(1, 2));
        table.view.edit(table.model.index(1, 2));
        auto *typed = qobject_cast<QComboBox *>(table.view.indexWidget(table.model.index(1, 2)));
        QVERIFY(typed != nullptr);
        // "ΑΑΑ" equals one of the choices, yet the log entry must lack " (pick)": what counts is
        // how the value was entered, not what it is.
        testing::type_text(typed, "ΑΑΑ");
        QTest::keyClick(typed, Qt::Key_Return);
        QTRY_COMPARE(table.model.writes, QStringList{"1,2=ΑΑΑ"});
    }

    // A model reset normally drops the current index, so the view has to restore it. From row 2 of
    // three it stays at row 2, moves to row 1 when two rows remain, and becomes invalid when there
    // are none. The column is kept.
    void a_reset_model_keeps_the_current_cell_within_the_rows() {
        Table table(3);
        table.view.setCurrentIndex(table.model.index(2, 1));
        table.model.reset_to(3);
        QCOMPARE(table.view.currentIndex(), table.model.index(2, 1));
        table.model.reset_to(2);
        QCOMPARE(table.view.currentIndex(), table.model.index(1, 1));
        table.model.reset_to(0);
        QVERIFY(!table.view.currentIndex().isValid());
    }

    void f4_and_the_calendar_open_the_picker_of_a_date_only() {
        Table table(2);
        table.view.setCurrentIndex(table.model.index(1, 0));
        QTest::keyClick(&table.view, Qt::Key_F4);
        table.view.setCurrentIndex(table.model.index(1, 1));
        QTest::keyClick(&table.view, Qt::Key_F4);
        // F4 on row 1 opened the date picker. F4 in the time column added nothing, so the list
        // still has one entry.
        QCOMPARE(table.model.pickers, QList<int>{1});

        const QRect cell = table.view.visualRect(table.model.index(0, 0));
        // The current cell is (1,1), but the click on the calendar in row 0 must open the picker
        // for the clicked row. The list grows from {1} to {1, 0}.
        QTest::mouseClick(table.view.viewport(), Qt::LeftButton, {},
                          DateDelegate::calendar_rect(cell).center());
        QTRY_COMPARE(table.model.pickers, (QList<int>{1, 0}));
    }
};

QTEST_MAIN(TestLessonTableView)
#include "test_lesson_table_view.moc"
