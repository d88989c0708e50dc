/*
 * Makes the lessons table work like a spreadsheet, with block copy, paste and delete, keyboard
 * movement and an editor for each kind of cell. The view turns keys into changes on the
 * LessonTableModel and wraps each paste or deletion in one named edit_batch. The delegates create
 * the editors, fill them from the model and write the result back through setData; two of them
 * also draw a clickable icon or button. A click that opens the picker or removes a row is put off
 * until the view has finished with the mouse event. The current cell is remembered across a model
 * reset.
 */
#include "lesson_table_view.h"

#include "bindings.h"
#include "smart_time_entry.h"
#include "text_var.h"
#include "widget_kit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace rurez {

namespace {

// The text an editor shows, owned by the editor: delegates' editors are made
// and dropped by the view, and the fields that bind to a holder need one.
class HeldText : public QObject {
public:
    TextVar var;
};

// Gives `editor` its holder, so both go together (the binding, made first,
// goes first).
template <typename Editor> Editor *holding(std::unique_ptr<HeldText> held, Editor *editor) {
    // Until this line the unique_ptr owns the holder, so it is freed if making the editor throws;
    // from here on the editor deletes it as its child.
    held.release()->setParent(editor);
    return editor;
}

std::string text_of(const QModelIndex &index) {
    return utf8_from_qstring(index.data(Qt::EditRole).toString());
}

// An invalid index counts as not editable, so callers need no check of their own.
bool is_editable(const QModelIndex &index) {
    return index.isValid() && (index.flags() & Qt::ItemIsEditable);
}

// Runs `action` once the event that asked for it is handled: a delegate's
// click must not change the rows under the view that is still handling it.
void after_event(QObject *context, std::function<void()> action) {
    // If context is destroyed before the timer fires, the action does not run, so it may use
    // context freely.
    QTimer::singleShot(0, context, std::move(action));
}

// The date cell's 📅, drawn rather than written: as text it needs a colour
// emoji font, which Windows may lack and which crashed Qt's font fallback under
// Wine. Drawn like Noto's: a red band over a light leaf showing "17".
void paint_calendar(QPainter *painter, const QRect &area, const QFont &font) {
    // The icon takes 60 percent of the shorter side: an area of 20 by 20 gives 12. Below 6 it
    // would be a smudge, so nothing is drawn.
    const qreal side = std::min(area.width(), area.height()) * 0.6;
    if (side < 6)
        return;
    // QRect::center names a whole pixel; the added half moves to the middle of that pixel.
    const QRectF leaf(area.center().x() + 0.5 - side / 2, area.center().y() + 0.5 - side / 2, side,
                      side);
    const qreal band = side * 0.32;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0.8));
    painter->setBrush(QColor(0xf5, 0xf5, 0xf5));
    painter->drawRoundedRect(leaf, side * 0.12, side * 0.12);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xe5, 0x39, 0x35));
    // Leaves only the top strip open: with side 10 the band is 3.2, so the bottom edge moves up by
    // 6.8. Drawing the same rounded shape in red then keeps the round upper corners and gives the
    // band a straight lower edge.
    painter->setClipRect(leaf.adjusted(0, 0, 0, band - side));
    painter->drawRoundedRect(leaf, side * 0.12, side * 0.12);
    painter->setClipping(false);
    QFont digits = font;
    digits.setBold(true);
    digits.setPixelSize(std::max(4, qRound(side * 0.55)));
    painter->setFont(digits);
    painter->setPen(QColor(0x42, 0x42, 0x42));
    // Centred in the part below the band, not in the whole leaf.
    painter->drawText(leaf.adjusted(0, band, 0, 0), Qt::AlignCenter, QStringLiteral("17"));
    painter->restore();
}

} // namespace

// Splits clipboard text into rows at line breaks and into cells at tabs. Rows may differ in
// length. One line break at the end adds no row, an empty line in the middle gives a row with one
// empty cell, and empty text gives no rows.
QList<QStringList> cells_of_text(const QString &text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype size = normal.size();
    const QChar quote = QLatin1Char('"');
    // The end of the text is tested first, so asking about the position just past the last
    // character reads nothing.
    const auto ends_cell = [&](qsizetype at) {
        return at == size || normal[at] == QLatin1Char('\t') || normal[at] == QLatin1Char('\n');
    };
    QList<QStringList> cells;
    QStringList row;
    qsizetype i = 0;
    while (i < size) {
        QString cell;
        bool quoted = false;
        // LibreOffice and Excel quote a cell holding a tab, a line break or a
        // quote, doubling the quotes inside; any other quote is the cell's own.
        if (normal[i] == quote) {
            // Looks ahead with j and leaves i in place, so the cell can be read again as plain
            // text if the quotes turn out to be its own.
            qsizetype j = i + 1;
            QString inner;
            while (j < size) {
                if (normal[j] != quote) {
                    inner += normal[j++];
                } else if (j + 1 < size && normal[j + 1] == quote) {
                    inner += quote;
                    j += 2;
                } else {
                    // The quote closes the cell only if a tab, a line break or the end follows. So
                    // "a ""b""" becomes a "b", while "a"b keeps its quotes as plain text. A quote
                    // that is never closed is plain text too.
                    quoted = ends_cell(j + 1);
                    ++j;
                    break;
                }
            }
            if (quoted) {
                cell = inner;
                i = j;
            }
        }
        if (!quoted) {
            const qsizetype start = i;
            while (!ends_cell(i))
                ++i;
            cell = normal.mid(start, i - start);
        }
        row.append(cell);
        if (i < size && normal[i] == QLatin1Char('\t')) {
            ++i;
            // A tab at the very end still opens a cell, so "a" and a tab give two cells, the
            // second one empty.
            if (i == size)
                row.append(QString());
            continue;
        }
        cells.append(row);
        row.clear();
        if (i < size)
            ++i; // the line break
    }
    // Only a text that ends in a tab gets here with a row still open; other rows were added at
    // their line break or at the end.
    if (!row.isEmpty())
        cells.append(row);
    return cells;
}

LessonTableView::LessonTableView(QWidget *parent) : QTableView(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing, the edit key, a double-click or a click on a cell already selected opens an editor;
    // edit() then decides whether its text stays selected.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
}

// Null when there is no model or it is of another kind, so the callers test the result before they
// use it.
LessonTableModel *LessonTableView::lesson_model() const {
    return qobject_cast<LessonTableModel *>(model());
}

void LessonTableView::setModel(QAbstractItemModel *model) {
    if (model == this->model())
        return;
    // Without this, a model that is replaced and later set again would run the reset handlers
    // below twice.
    if (QAbstractItemModel *old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (model == nullptr)
        return;
    // A reset clears the current index, so its position is noted beforehand as plain numbers; -1
    // means there was none.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = currentIndex();
        kept_row_ = current.isValid() ? current.row() : -1;
        kept_column_ = current.isValid() ? current.column() : -1;
    });
    // The base class connected its own reset handling first, in setModel, so the old current index
    // is already gone when this runs.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        const int rows = this->model()->rowCount();
        // A current cell that someone else has set during the reset is kept.
        if (kept_row_ < 0 || rows == 0 || currentIndex().isValid())
            return;
        // If the table got shorter, the last row is taken: a kept row 9 with 5 rows left becomes
        // row 4. NoUpdate makes the cell current without selecting it.
        selectionModel()->setCurrentIndex(
            this->model()->index(std::min(kept_row_, rows - 1), kept_column_),
            QItemSelectionModel::NoUpdate);
    });
}

// Copies the smallest rectangle around the selected cells, as lines of cells parted by tabs. Cells
// inside it that are hidden or not selected become empty, so the others keep their places: A at
// row 0, column 0 and B at row 1, column 1 give A, tab, line break, tab, B.
QString LessonTableView::selection_as_text() const {
    const QModelIndexList selected =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
    // Without a selection the current cell alone is copied.
    if (selected.isEmpty()) {
        const QModelIndex current = currentIndex();
        return current.isValid() ? current.data(Qt::EditRole).toString() : QString();
    }
    int top = selected.first().row();
    int bottom = top;
    int left = selected.first().column();
    int right = left;
    for (const QModelIndex &index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    QStringList lines;
    lines.reserve(bottom - top + 1);
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        cells.reserve(right - left + 1);
        for (int column = left; column <= right; ++column) {
            const QModelIndex index = model()->index(row, column);
            const bool taken = selectionModel()->isSelected(index) && !isColumnHidden(column);
            cells.append(taken ? index.data(Qt::EditRole).toString() : QString());
        }
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

void LessonTableView::copy_selection() const {
    QApplication::clipboard()->setText(selection_as_text());
}

// Writes either one value into many cells or a block from a start cell onwards. Cells that are not
// editable are passed over in both cases.
void LessonTableView::paste_text(const QString &text) {
    LessonTableModel *lessons = lesson_model();
    const QList<QStringList> cells = cells_of_text(text);
    if (lessons == nullptr || cells.isEmpty())
        return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // One value over a selection fills every selected cell, as spreadsheets do.
    if (cells.size() == 1 && cells.first().size() == 1 && selected.size() > 1) {
        const QString value = cells.first().first();
        lessons->edit_batch(QStringLiteral("Επικόλληση"), [&] {
            for (const QPersistentModelIndex index : selected)
                if (is_editable(index))
                    lessons->setData(index, value, Qt::EditRole);
        });
        return;
    }
    // The block starts at the first cell in reading order among the current and the selected ones:
    // of row 3, column 2 and row 2, column 5, it takes the second.
    QModelIndex start = currentIndex();
    for (const QModelIndex &index : selected)
        if (!start.isValid() || index.row() < start.row() ||
            (index.row() == start.row() && index.column() < start.column()))
            start = index;
    if (!start.isValid())
        return;
    const int top = start.row();
    const int left = start.column();
    int bottom = top;
    int right = left;
    // The action writes bottom and right by reference and they are read right afterwards, so
    // edit_batch has to run it before it returns.
    lessons->edit_batch(QStringLiteral("Επικόλληση"), [&] {
        // Adds no rows or columns: three lines pasted at the last row but one write two lines, and
        // the third is dropped.
        for (int r = 0; r < cells.size() && top + r < lessons->rowCount(); ++r) {
            const QStringList &line = cells[r];
            for (int c = 0; c < line.size() && left + c < lessons->columnCount(); ++c) {
                const QModelIndex index = lessons->index(top + r, left + c);
                // The value meant for a locked cell is dropped with it, so the values after it
                // still land in their own columns.
                if (!is_editable(index))
                    continue;
                lessons->setData(index, line[c].trimmed(), Qt::EditRole);
                bottom = std::max(bottom, top + r);
                right = std::max(right, left + c);
            }
        }
    });
    // Selects from the start to the farthest row and column written, or just the start cell if
    // nothing could be written.
    selectionModel()->select(
        QItemSelection(lessons->index(top, left), lessons->index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
}

// Removes rows when whole rows are selected and the model allows it; otherwise it empties the
// selected cells and leaves the rows in place.
void LessonTableView::delete_selection() {
    LessonTableModel *lessons = lesson_model();
    if (lessons == nullptr)
        return;
    if (lessons->rows_removable()) {
        // Counts only rows in which all cells are selected, so a few marked cells do not remove
        // their row.
        QModelIndexList rows = selectionModel()->selectedRows();
        if (!rows.isEmpty()) {
            // The lowest row goes first, so the numbers still to come stay right. With rows 2 and
            // 5, removing 2 first would turn row 5 into row 4.
            std::sort(rows.begin(), rows.end(),
                      [](const QModelIndex &a, const QModelIndex &b) { return a.row() > b.row(); });
            lessons->edit_batch(QStringLiteral("Διαγραφή γραμμής"), [&] {
                for (const QModelIndex &index : rows)
                    lessons->remove_lesson_row(index.row());
            });
            return;
        }
    }
    // With nothing selected, the current cell is the one to clear.
    QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty() && currentIndex().isValid())
        selected.append(currentIndex());
    // Collected before the first change, as persistent indexes: clearing one cell may move or
    // remove rows, and these follow their cells or become invalid.
    std::vector<QPersistentModelIndex> cells;
    for (const QModelIndex &index : selected)
        if (is_editable(index) && !text_of(index).empty())
            cells.emplace_back(index);
    // Cells that are locked or already empty were left out, so a key press with nothing to clear
    // starts no batch.
    if (cells.empty())
        return;
    lessons->edit_batch(QStringLiteral("Διαγραφή περιεχομένου"), [&] {
        for (const QPersistentModelIndex &index : cells)
            if (index.isValid())
                lessons->setData(index, QString(), Qt::EditRole);
    });
}

// Handles copy, paste, Delete, F4 and Return itself and accepts them; other keys go to the base
// class, which moves the cursor or starts an edit.
void LessonTableView::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        copy_selection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste_text(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    // The keypad flag is ignored, so Delete and Enter on the number pad work like the main keys.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Delete) {
        delete_selection();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_F4) {
        if (LessonTableModel *lessons = lesson_model())
            lessons->open_picker(currentIndex());
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Return in an editor reaches the view too; the editor's closing moves on then.
        if (state() != EditingState) {
            // moveCursor also passes over hidden rows, which adding one to the row would not.
            const QModelIndex next = moveCursor(MoveDown, Qt::NoModifier);
            if (next.isValid())
                setCurrentIndex(next);
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Opens the editor through the base class first, then drops the text selection for the two
// triggers that mean changing the existing text.
bool LessonTableView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    if (!QTableView::edit(index, trigger, event))
        return false;
    // Every editor opens with its text selected, so a key typed into a cell
    // replaces it, as in a spreadsheet; F2 and a double-click edit in place.
    if (trigger == DoubleClicked || trigger == EditKeyPressed) {
        // The editor just opened. In an editable list the text field sits inside the combo box; a
        // list without text has none, and nothing is done.
        QWidget *editor = indexWidget(index);
        auto *combo = qobject_cast<QComboBox *>(editor);
        auto *field = combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit *>(editor);
        if (field != nullptr) {
            // Puts the cursor after the last character with nothing selected, so typing adds to
            // the text.
            field->deselect();
            field->end(false);
        }
    }
    return true;
}

// Closes the editor and moves the current cell by the hint: Return goes down, Tab to the next cell
// and Shift+Tab to the previous one. Other hints, such as the one Escape gives, leave it where it
// is. The editor's position has to be read before the base class lets the editor go.
void LessonTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    // An editor closed because another cell became current (a click, a
    // program's move) has nowhere to move on to: the new cell stays current.
    const bool moved_away = indexAt(editor->geometry().center()) != currentIndex();
    // Moving on after an edit selects the next cell; it does not edit it.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (moved_away)
        return;
    CursorAction move = MoveDown;
    switch (hint) {
    case QAbstractItemDelegate::SubmitModelCache:
        move = MoveDown;
        break;
    case QAbstractItemDelegate::EditNextItem:
        move = MoveNext;
        break;
    case QAbstractItemDelegate::EditPreviousItem:
        move = MovePrevious;
        break;
    default:
        return;
    }
    const QModelIndex next = moveCursor(move, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
    // Gives the keyboard back to the table, so the next key acts on the new current cell.
    setFocus(Qt::OtherFocusReason);
}

QWidget *TimeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem & /*option*/,
                                    const QModelIndex & /*index*/) const {
    // The holder is made first because the entry binds to its variable on construction and needs
    // it for as long as it lives.
    auto held = std::make_unique<HeldText>();
    auto *editor = new SmartTimeEntry(parent, held->var);
    editor->setAlignment(Qt::AlignCenter);
    return holding(std::move(held), editor);
}

// Goes through the bound variable and not the field's own text, so that the two do not drift
// apart.
void TimeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    if (auto *field = qobject_cast<SmartTimeEntry *>(editor))
        field->time_var.set(text_of(index));
}

void TimeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const {
    auto *field = qobject_cast<SmartTimeEntry *>(editor);
    if (field == nullptr)
        return;
    const QString typed = field->text();
    // An invalid time stays as typed; the rules behind the model judge it.
    const auto normalized = SmartTimeEntry::normalize_value(utf8_from_qstring(typed), true);
    model->setData(index, normalized ? qstring_from_utf8(*normalized) : typed, Qt::EditRole);
}

// The icon's square at the right end of the cell. Painting, the editor's geometry and the click
// test share it, so the icon is clickable just where it is drawn. A cell 24 high with its right
// edge at 99 gives a square of 20 from 78 to 97. A cell under 4 high gives an empty one.
QRect DateDelegate::calendar_rect(const QRect &cell) {
    const int side = std::max(0, cell.height() - 4);
    return {cell.right() - side - 1, cell.top() + 2, side, side};
}

void DateDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    // The base class draws into a copy that ends before the icon, so a long text cannot run under
    // it.
    QStyleOptionViewItem text_option = option;
    text_option.rect.setRight(calendar_rect(option.rect).left() - 2);
    QStyledItemDelegate::paint(painter, text_option, index);
    const QRect icon = calendar_rect(option.rect);
    paint_calendar(painter, icon, option.font);
}

// Widens the cell to fit the icon as well: a height of 20 adds 24.
QSize DateDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += size.height() + 4;
    return size;
}

QWidget *DateDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    auto *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *field = qobject_cast<QLineEdit *>(editor))
        field->setObjectName("date");
    return editor;
}

void DateDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex & /*index*/) const {
    // The 📅 stays visible and clickable beside the field.
    QRect rect = option.rect;
    rect.setRight(calendar_rect(option.rect).left() - 2);
    editor->setGeometry(rect);
}

// Takes left clicks on the icon for itself and leaves other events to the base class.
bool DateDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                               const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton ||
        !calendar_rect(option.rect).contains(mouse->position().toPoint()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The press is only used up; the picker opens on the release. Returning true for both keeps
    // the view from starting an editor on the same click.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *lessons = qobject_cast<LessonTableModel *>(model);
        if (lessons != nullptr)
            after_event(lessons, [lessons, cell = QPersistentModelIndex(index)] {
                // The call comes later, so the cell may have gone by then; a persistent index
                // notices that and also follows a cell whose row has moved.
                if (cell.isValid())
                    lessons->open_picker(cell);
            });
    }
    return true;
}

ChoiceDelegate::ChoiceDelegate(QObject *parent, bool editable)
    : QStyledItemDelegate(parent), editable_(editable) {}

QWidget *ChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem & /*option*/,
                                      const QModelIndex &index) const {
    std::vector<std::string> choices;
    // The model gives the choices cell by cell, so two rows may offer different lists.
    for (const QString &choice : index.data(ChoicesRole).toStringList())
        choices.push_back(utf8_from_qstring(choice));
    QComboBox *editor = nullptr;
    if (editable_) {
        auto held = std::make_unique<HeldText>();
        // Taken before held is moved from, because the arguments of holding() below may be
        // evaluated in either order.
        TextVar &shown = held->var;
        editor = holding(std::move(held), editable_list(parent, "choice", choices, shown));
    } else {
        editor = new QComboBox(parent);
        set_choices(editor, choices);
    }
    editor->setFrame(false);
    // Only a pick from the list is a choice: it is stored as such at once.
    on_pick(editor, [this, editor] {
        // Has to be set before commitData, which leads to setModelData, where the mark is read.
        editor->setProperty("picked", true);
        // createEditor is const, but the two signals belong to a non-const object.
        auto *self = const_cast<ChoiceDelegate *>(this);
        // Commits before it closes, since the value is read from the editor. NoHint then leaves
        // the current cell in place.
        emit self->commitData(editor);
        emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
    });
    return editor;
}

void ChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (combo == nullptr)
        return;
    // An editable list shows the value even if it is not among the choices; in the other kind
    // findText gives -1 for such a value and no item is selected.
    const QString value = index.data(Qt::EditRole).toString();
    if (combo->isEditable()) {
        combo->setEditText(value);
        // Qt selects a line edit editor's text itself, not a list's.
        combo->lineEdit()->selectAll();
    } else
        combo->setCurrentIndex(combo->findText(value));
}

// Stores the text under PickedRole after a pick from the list and under EditRole otherwise, so the
// model can tell a choice from typed text.
void ChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                  const QModelIndex &index) const {
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (combo == nullptr)
        return;
    const bool picked = combo->property("picked").toBool();
    // Cleared at once, so that a later commit from the same editor does not pass for a pick.
    combo->setProperty("picked", false);
    model->setData(index, combo->currentText(), picked ? int(PickedRole) : int(Qt::EditRole));
}

void DeleteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex & /*index*/) const {
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QSize size = option.rect.size();
    // Every row shows the same button: the style draws it once per look, not
    // once per row and repaint.
    QPixmap &cached = hovered ? hovered_ : plain_;
    // Sizes are compared in device pixels, so a move to a screen with another scale redraws the
    // picture as well as a new cell size does. A cell of 30 by 20 at ratio 2 needs 60 by 40.
    if (cached.isNull() || cached.size() != size * ratio) {
        cached = QPixmap(size * ratio);
        // Must be set before painting starts, so that the drawing below can use the cell's own
        // units.
        cached.setDevicePixelRatio(ratio);
        // Keeps the 2 pixel margin around the button clear, so the cell's background shows
        // through.
        cached.fill(Qt::transparent);
        QStyleOptionButton button;
        button.rect = QRect(QPoint(0, 0), size).adjusted(2, 2, -2, -2);
        button.text = QStringLiteral("✖");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (hovered)
            button.state |= QStyle::State_MouseOver;
        button.palette = option.palette;
        button.fontMetrics = option.fontMetrics;
        const QWidget *widget = option.widget;
        // Uses the table's own style if there is a widget, else the application's.
        QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
        QPainter onto(&cached);
        onto.setFont(option.font);
        style->drawControl(QStyle::CE_PushButton, &button, &onto, widget);
    }
    painter->drawPixmap(option.rect.topLeft(), cached);
}

// Follows the font: a text height of 16 gives a cell 32 wide and 24 high.
QSize DeleteRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex & /*index*/) const {
    const int height = option.fontMetrics.height() + 8;
    return {height + 8, height};
}

bool DeleteRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                    const QStyleOptionViewItem & /*option*/,
                                    const QModelIndex &index) {
    // A left press or double-click is used up without effect, so the view starts no edit; the row
    // goes on the release.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    auto *lessons = qobject_cast<LessonTableModel *>(model);
    // Where rows may not be removed the click is still used up, but nothing happens.
    if (lessons == nullptr || !lessons->rows_removable())
        return true;
    after_event(lessons, [lessons, cell = QPersistentModelIndex(index)] {
        if (!cell.isValid())
            return;
        // The row number is read only now, so it is right even if rows have moved since the click.
        const int row = cell.row();
        lessons->edit_batch(QStringLiteral("Διαγραφή γραμμής"),
                            [lessons, row] { lessons->remove_lesson_row(row); });
    });
    return true;
}

} // namespace rurez

#include "moc_lesson_table_view.cpp" // NOLINT(bugprone-suspicious-include): moc output
