// The lesson tables as a spreadsheet: a table view over a lesson model, and
// the delegates its cells edit with (time fields, dates with the calendar,
// drop-down lists, the row's delete button).
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace rurez {

// Roles the lesson models answer beyond Qt's own.
enum LessonRole : int {
    // QStringList: what the cell's drop-down list offers.
    ChoicesRole = Qt::UserRole + 1,
    // setData with this role: the value was picked from the cell's list, not
    // typed; only a pick is a choice that may change other cells.
    PickedRole,
};

// What a lesson table's model offers the view beyond a table model: edits
// grouped as one undo step, rows deleted, the date picker. Every setData of
// the edit role commits as Return in the cell would.
class LessonTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Runs `change` (any number of setData and remove_lesson_row calls) as
    // one undoable step named `name`.
    virtual void edit_batch(const QString &name, const std::function<void()> &change) {
        (void)name;
        change();
    }
    // Whether the user may delete rows (the ✖ column and Delete on whole rows).
    virtual bool rows_removable() const { return false; }
    // Deletes the row at `row`; false when there is none or rows stay.
    virtual bool remove_lesson_row(int row) {
        (void)row;
        return false;
    }
    // Opens the date picker for the cell at `index` (the 📅 or F4); false when
    // the cell is no date.
    virtual bool open_picker(const QModelIndex &index) {
        (void)index;
        return false;
    }
};

// A QTableView that keeps its column headers while rows scroll and answers
// the keys of a spreadsheet: Tab, Shift+Tab, the arrows and Return move
// between cells (Return after an edit moves down), typing starts an edit, F4
// opens the date picker, Ctrl+C copies the selected rectangle as
// tab-separated text, Ctrl+V pastes such text from the current cell on (one
// undo step), Delete empties the selected editable cells or deletes the
// selected whole rows (one undo step).
class LessonTableView : public QTableView {
    Q_OBJECT
public:
    explicit LessonTableView(QWidget *parent = nullptr);

    LessonTableModel *lesson_model() const;
    using QTableView::edit;
    // A model that is reset (a rebuilt table, an undo) keeps the current cell
    // where it was, so the keyboard goes on from there.
    void setModel(QAbstractItemModel *model) override;

    // The clipboard actions, reachable without keys.
    void copy_selection() const;
    void paste_text(const QString &text);
    void delete_selection();

    // The selected rectangle as tab-separated lines.
    QString selection_as_text() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int kept_row_ = -1;
    int kept_column_ = -1;
};

// Splits clipboard text from a spreadsheet into rows of cells: lines by \n or
// \r\n (a last empty line dropped), cells by tabs; a cell in quotes (as the
// spreadsheets write one holding a tab, a line break or a quote) is read whole,
// its doubled quotes made one.
QList<QStringList> cells_of_text(const QString &text);

// A time of day: edited in a SmartTimeEntry, stored as it normalises.
class TimeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
};

// A date: typed in a plain field, with a 📅 drawn at the cell's right end
// that opens the model's date picker when clicked.
class DateDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the 📅 sits in a cell drawn at `cell`.
    static QRect calendar_rect(const QRect &cell);
};

// A drop-down list offering the model's ChoicesRole. `editable`: free text
// may be typed (stored as typed, no choice); otherwise only the list's
// entries. A pick from the list is stored with PickedRole and ends the edit.
class ChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChoiceDelegate(QObject *parent, bool editable);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    bool editable_;
};

// The row's ✖: drawn as a small button; a click deletes the row (one undo step).
class DeleteRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    mutable QPixmap plain_;
    mutable QPixmap hovered_;
};

} // namespace rurez
