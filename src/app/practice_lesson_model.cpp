/*
 * Shows the rows held by a PracticeLessonsState as an editable table, keeping pointers to those
 * rows rather than copies of their text. Reads go through var_of to a row's field; setData writes
 * the field and then commit lets the state adjust what depends on it. A watch on each field turns
 * changes, from the table or elsewhere, into dataChanged. The state reports its row changes
 * through hooks: rows_clearing, then row_added per row, then rows_rebuilt make one model reset,
 * while row_added alone is an insertion. After detach the table is empty and edits are refused.
 */
#include "practice_lesson_model.h"

#include "bindings.h"
#include "main_state.h"
#include "style.h"
#include "training_types.h"

namespace rurez {

namespace {

// headerData indexes this by column number, so the order must follow the column enum and there
// must be an entry for each of the kColumnCount columns.
constexpr const char *kHeaders[] = {
    "ΗΜ/ΝΙΑ", "ΑΡ. ΚΥΚΛ. ΟΧΗΜΑΤΟΣ", "ΚΑΤΗΓΟΡΙΑ", "ΕΚΠΑΙΔΕΥΤΗΣ",
    "ΩΡΕΣ",   "ΩΡΑ ΑΡΧΗ",           "ΩΡΑ ΤΕΛΟΣ", "✖",
};

// The name a commit outside any action is recorded under, as the window's
// move of the focus records it.
constexpr const char *kFieldEdit = "Επεξεργασία πεδίου";

QStringList category_choices() {
    QStringList list;
    for (const char *category : PRACTICE_CATEGORY_VALUES)
        list << QString::fromUtf8(category);
    return list;
}

} // namespace

// Rows the state already holds are watched without insert signals, as no view can be attached
// during construction.
PracticeLessonModel::PracticeLessonModel(PracticeLessonsState &state, QObject *parent)
    : LessonTableModel(parent), state_(&state), plates_(qstring_list(state.vehicle_plates())),
      instructors_(qstring_list(state.instructors())) {
    rows_.reserve(state.rows().size());
    for (const auto &row : state.rows())
        watch(*row);
}

// The watches capture this model, so they must be taken off before it goes. The rows still listed
// must be alive at this point; after detach or rows_clearing the list is empty and nothing is
// touched.
PracticeLessonModel::~PracticeLessonModel() {
    unwatch_all();
}

// Lets the model outlive its state. Emptying rows_ together with clearing state_ matters: data and
// known_plate don't test state_, they rely on there being no row to ask about.
void PracticeLessonModel::detach() {
    beginResetModel();
    unwatch_all();
    state_ = nullptr;
    endResetModel();
}

// Any column not named here falls through to the end time, Delete included, so callers must rule
// out Delete first.
TextVar &PracticeLessonModel::var_of(PracticeRow &row, int column) {
    switch (column) {
    case Date:
        return row.date;
    case Vehicle:
        return row.vehicle;
    case Category:
        return row.category;
    case Instructor:
        return row.instructor;
    case Hours:
        return row.hours;
    case Start:
        return row.start;
    default:
        return row.end;
    }
}

// Appends the row and hooks its fields. The position is taken before the append, so with two rows
// listed the new one reports its changes as row 2. The row's address is kept and must stay valid
// until it is unwatched or cleared.
void PracticeLessonModel::watch(PracticeRow &row) {
    // Rows are only ever appended or all cleared, so a row keeps its place.
    const int position = static_cast<int>(rows_.size());
    Shown shown{&row, {}};
    for (int column = Date; column <= End; ++column)
        shown.watches[static_cast<std::size_t>(column)] =
            var_of(row, column).watch([this, position, column](const std::string &) {
                // Within a reset the views hold no valid cells, so changes stay silent;
                // endResetModel makes them read everything again.
                if (!resetting_) {
                    const QModelIndex cell = index(position, column);
                    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
                }
            });
    rows_.push_back(shown);
}

// Reaches through the stored row pointers, so it must run while the rows still exist.
void PracticeLessonModel::unwatch_all() {
    for (Shown &shown : rows_)
        for (int column = Date; column <= End; ++column)
            var_of(*shown.row, column).unwatch(shown.watches[static_cast<std::size_t>(column)]);
    rows_.clear();
}

// Compares addresses, not contents, so two rows with equal fields stay distinct; -1 when the row
// isn't listed.
int PracticeLessonModel::row_of(const PracticeRow &row) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].row == &row)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- the state's hooks

void PracticeLessonModel::rows_clearing() {
    // A second clearing before rows_rebuilt joins the reset already open, since begin and end
    // calls must pair up.
    if (!resetting_) {
        beginResetModel();
        resetting_ = true;
    }
    // The rows go right after this; their holders take the watches with them.
    rows_.clear();
}

void PracticeLessonModel::row_added(PracticeRow &row) {
    // The open reset covers this row, and an insertion must not be announced inside it.
    if (resetting_) {
        watch(row);
        return;
    }
    const int position = static_cast<int>(rows_.size());
    // Must come before watch, which is what raises rowCount: with 3 rows, row 3 is announced first
    // and then the count becomes 4.
    beginInsertRows({}, position, position);
    watch(row);
    endInsertRows();
}

void PracticeLessonModel::rows_rebuilt() {
    if (!resetting_)
        return;
    // Cleared before the reset ends, so that an edit made by a slot answering modelReset is
    // already reported through dataChanged.
    resetting_ = false;
    endResetModel();
}

void PracticeLessonModel::vehicle_choices_changed() {
    if (!state_)
        return;
    plates_ = qstring_list(state_->vehicle_plates());
    // The marks of plates the school lacks follow its list.
    if (!rows_.empty())
        emit dataChanged(index(0, Vehicle), index(static_cast<int>(rows_.size()) - 1, Vehicle),
                         {Qt::BackgroundRole, Qt::ToolTipRole});
}

// No signal is needed: the list is handed out through ChoicesRole when asked for, and no cell's
// look depends on it.
void PracticeLessonModel::instructor_choices_changed() {
    if (state_)
        instructors_ = qstring_list(state_->instructors());
}

// ---------------------------------------------------------------- the table

int PracticeLessonModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PracticeLessonModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PracticeLessonModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()))
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Without this the delete column would show the end time, var_of's fallback.
        if (column == Delete)
            return {};
        return qstring_from_utf8(
            var_of(*rows_[static_cast<std::size_t>(index.row())].row, column).get());
    case Qt::TextAlignmentRole:
        if (column == Start || column == End || column == Delete)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (column == Delete)
            return QStringLiteral("Διαγραφή γραμμής");
        if (column == Date)
            return QStringLiteral("Επιλογή ημερομηνίας: 📅 ή F4");
        if (column == Vehicle && !known_plate(index.row()))
            return QStringLiteral("Η πινακίδα δεν είναι στα οχήματα της σχολής.");
        return {};
    case Qt::BackgroundRole:
        if (column == Vehicle && !known_plate(index.row()))
            return QColor::fromRgb(colours::wrong);
        return {};
    case ChoicesRole:
        switch (column) {
        case Vehicle:
            return plates_;
        case Category:
            return category_choices();
        case Instructor:
            return instructors_;
        case Hours:
            return QStringList{"1", "2", "3"};
        default:
            return {};
        }
    default:
        return {};
    }
}

// True also when there is nothing to judge: a plate that is blank after trimming, or an empty
// vehicle list. Needs a valid row, and dereferences state_ once both of those tests fail.
bool PracticeLessonModel::known_plate(int row) const {
    // A school that lists no vehicles has nothing to hold a plate against.
    const std::string plate = trim(rows_[static_cast<std::size_t>(row)].row->vehicle.get());
    return plate.empty() || plates_.isEmpty() || state_->school_plate(plate).has_value();
}

Qt::ItemFlags PracticeLessonModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Neither selectable nor editable, so no editor opens here and selections leave the column
    // out.
    if (index.column() == Delete)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant PracticeLessonModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kHeaders[section]);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

// Accepts the edit role for typed text and PickedRole for a pick; both store the text, but the
// role decides what commit may spread. False means nothing was written.
bool PracticeLessonModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (state_ == nullptr || !index.isValid() || index.row() >= static_cast<int>(rows_.size()) ||
        index.column() == Delete || (role != Qt::EditRole && role != PickedRole))
        return false;
    PracticeRow &row = *rows_[static_cast<std::size_t>(index.row())].row;
    // The text is stored as given, without trimming. A pick of the plate already there still goes
    // on to commit, unlike the same plate typed.
    std::string text = utf8_from_qstring(value.toString());
    // An editor closed without a change (the window went inactive, the cell
    // was only visited) is no typed plate: nothing spreads to the other rows.
    if (index.column() == Vehicle && role == Qt::EditRole && text == row.vehicle.get())
        return true;
    // The field is set before commit, because the state's handlers receive the row and not the new
    // text.
    var_of(row, index.column()).set(std::move(text));
    commit(row, index.column(), role == PickedRole);
    return true;
}

// What the row's own field did on Return or on leaving it, or on a pick from its list.
void PracticeLessonModel::commit(PracticeRow &row, int column, bool picked) {
    // Hours and start lead to auto_end, while an edited end time goes the other way, to
    // sync_hours_from_times. Date and category have no dependants here and just become an undo
    // step.
    switch (column) {
    case Vehicle:
        state_->on_vehicle_changed(row);
        break;
    case Instructor:
        // Typed text stays in its row; only a pick from the list is a choice.
        if (picked)
            state_->on_instructor_changed(row);
        break;
    case Hours:
    case Start:
        state_->auto_end(row);
        break;
    case End:
        state_->sync_hours_from_times(row);
        break;
    default:
        break;
    }
    // A plain field is a step of its own, as when the focus leaves it; within
    // a batch the batch's step takes it.
    state_->owner().commit_edit(kFieldEdit);
}

// The scope opens before the change and closes after edit_rows returns, so the commits made by
// setData in between fall within the named step. After detach the change isn't run at all.
void PracticeLessonModel::edit_batch(const QString &name, const std::function<void()> &change) {
    if (state_ == nullptr)
        return;
    OrvikLessonsState::EditScope step(state_->owner(), utf8_from_qstring(name));
    state_->edit_rows(change);
}

bool PracticeLessonModel::remove_lesson_row(int row) {
    if (state_ == nullptr || row < 0 || row >= static_cast<int>(rows_.size()))
        return false;
    // rows_ isn't touched here; the table follows when the state calls its hooks. A row number
    // held from before the call may then mean another row.
    state_->delete_row(*rows_[static_cast<std::size_t>(row)].row);
    return true;
}

bool PracticeLessonModel::open_picker(const QModelIndex &index) {
    if (state_ == nullptr || !index.isValid() || index.column() != Date ||
        index.row() >= static_cast<int>(rows_.size()))
        return false;
    state_->open_date_picker(*rows_[static_cast<std::size_t>(index.row())].row);
    return true;
}

} // namespace rurez

#include "moc_practice_lesson_model.cpp" // NOLINT(bugprone-suspicious-include): moc output
