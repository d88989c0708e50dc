/*
 * Presents the state's lesson rows as a flat table, reading and writing each cell through the
 * TextVar holder behind it. The model keeps its own list of row pointers with a watch on every
 * column's holder, so a holder that reports a change becomes a dataChanged for its one cell. An
 * edit goes into the holder first, and dates and times then pass to the state's commit handlers.
 * When the rows are replaced, table_clearing must run while the old ones still exist and
 * table_rebuilt once the new ones stand; in between the table reports itself empty.
 */
#include "theory_lesson_model.h"

#include "bindings.h"

#include <QStringList>

namespace rurez {

namespace {

struct ColumnSpec {
    const char *header;
    int width; // in characters
};
// Indexed by Column, so the entries must keep the enum's order. A missing entry would still
// compile, leaving a null header and width 0.
constexpr std::array<ColumnSpec, TheoryLessonModel::ColumnCount> kColumns = {{
    {"ΗΜΕΡΟΜΗΝΙΑ", 16},
    {"ΔΙΔΑΣΚΩΝ", 35},
    {"ΕΙΔΟΣ ΕΚΠΑΙΔΕΥΣΗΣ", 22},
    {"ΩΡΕΣ", 8},
    {"ΩΡΑ ΕΝΑΡΞΗΣ", 14},
    {"ΩΡΑ ΛΗΞΗΣ", 14},
    {"ΠΕΡΙΓΡΑΦΗ ΕΚΠΑΙΔΕΥΤΙΚΗΣ ΕΝΟΤΗΤΑΣ", 75},
}};

// Description is the default branch, so a column outside the enum would also land there; callers
// pass checked columns only.
TextVar &holder(LessonRow &row, int column) {
    switch (column) {
    case TheoryLessonModel::Date:
        return row.date;
    case TheoryLessonModel::Instructor:
        return row.instructor;
    case TheoryLessonModel::Kind:
        return row.kind;
    case TheoryLessonModel::Hours:
        return row.hours;
    case TheoryLessonModel::Start:
        return row.start;
    case TheoryLessonModel::End:
        return row.end;
    default:
        return row.description;
    }
}

} // namespace

int TheoryLessonModel::width_chars(int column) {
    return column >= 0 && column < ColumnCount ? kColumns.at(static_cast<std::size_t>(column)).width
                                               : 0;
}

TheoryLessonModel::TheoryLessonModel(OrvikLessonsState &state, QObject *parent)
    : LessonTableModel(parent), state_(state) {
    watch_rows();
}

// The watches capture this model, so they must go before it does; the state's rows must still be
// alive here.
TheoryLessonModel::~TheoryLessonModel() {
    unwatch_rows();
}

// Counts the watched rows rather than the state's, so a view never hears of a row before a reset
// has announced it.
int TheoryLessonModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || resetting_ ? 0 : static_cast<int>(watched_.size());
}

int TheoryLessonModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

LessonRow *TheoryLessonModel::row_at(int row) const {
    if (resetting_ || row < 0 || row >= static_cast<int>(watched_.size()))
        return nullptr;
    return watched_[static_cast<std::size_t>(row)].row;
}

// Matches by address, not by content; a row that is not being watched gives an invalid index.
QModelIndex TheoryLessonModel::index_of(const LessonRow &row, Column column) const {
    for (std::size_t r = 0; r < watched_.size(); ++r)
        if (watched_[r].row == &row)
            return index(static_cast<int>(r), column);
    return {};
}

QVariant TheoryLessonModel::data(const QModelIndex &index, int role) const {
    LessonRow *row = index.isValid() ? row_at(index.row()) : nullptr;
    if (row == nullptr)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return qstring_from_utf8(holder(*row, column).get());
    case Qt::TextAlignmentRole:
        if (column == Hours || column == Start || column == End)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case ChoicesRole:
        if (column == Instructor)
            return qstring_list(state_.instructors());
        if (column == Kind)
            return qstring_list(state_.kind_choices());
        return {};
    default:
        return {};
    }
}

QVariant TheoryLessonModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kColumns.at(static_cast<std::size_t>(section)).header);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags TheoryLessonModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // setData tests this same flag, so these two columns refuse programmatic writes through the
    // model too.
    if (index.column() != Hours && index.column() != Description)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TheoryLessonModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    LessonRow *row = index.isValid() ? row_at(index.row()) : nullptr;
    if (row == nullptr || (role != Qt::EditRole && role != PickedRole) ||
        !flags(index).testFlag(Qt::ItemIsEditable))
        return false;
    const std::string text = utf8_from_qstring(value.toString());
    switch (index.column()) {
    case Date:
        // The handler receives only the row, so the new text must already be in its holder.
        row->date.set(text);
        state_.on_date_committed(*row);
        break;
    case Start:
        row->start.set(text);
        state_.on_start_time_committed(*row);
        break;
    case End:
        row->end.set(text);
        state_.on_end_time_committed(*row);
        break;
    default: {
        // A typed and a picked instructor or kind alike only take their own cell.
        OrvikLessonsState::EditScope step(state_, "Επεξεργασία πεδίου");
        // Only Instructor and Kind get here, as the flags check has turned Hours and Description
        // away.
        holder(*row, index.column()).set(text);
        break;
    }
    }
    return true;
}

void TheoryLessonModel::edit_batch(const QString &name, const std::function<void()> &change) {
    // The scope lasts until change() returns, so scopes opened by edits inside it nest within this
    // one.
    OrvikLessonsState::EditScope step(state_, utf8_from_qstring(name));
    change();
}

bool TheoryLessonModel::open_picker(const QModelIndex &index) {
    LessonRow *row = index.isValid() ? row_at(index.row()) : nullptr;
    if (row == nullptr || index.column() != Date)
        return false;
    state_.open_date_picker(*row);
    return true;
}

void TheoryLessonModel::table_clearing() {
    // A repeated call must not begin a second reset, since table_rebuilt ends just one.
    if (resetting_)
        return;
    beginResetModel();
    resetting_ = true;
    unwatch_rows();
}

void TheoryLessonModel::table_rebuilt() {
    if (!resetting_) {
        beginResetModel();
        resetting_ = true;
    }
    // Does nothing after table_clearing. Without that call it still reaches into the old rows,
    // which must then not have been freed.
    unwatch_rows();
    watch_rows();
    // Cleared before the reset ends, because views ask for the row count during endResetModel and
    // would otherwise get 0.
    resetting_ = false;
    endResetModel();
}

void TheoryLessonModel::instructors_changed() {
    // With no rows the last index would be row -1, which is no valid range.
    if (!watched_.empty())
        emit dataChanged(index(0, Instructor),
                         index(static_cast<int>(watched_.size()) - 1, Instructor), {ChoicesRole});
}

void TheoryLessonModel::watch_rows() {
    watched_.reserve(state_.rows.size());
    for (const auto &row : state_.rows) {
        Watched watched{row.get(), {}};
        // The position is fixed when the watch is made: the third row keeps r = 2. Adding,
        // removing or reordering rows therefore needs a full rebuild.
        const int r = static_cast<int>(watched_.size());
        for (int c = 0; c < ColumnCount; ++c)
            watched.ids.at(static_cast<std::size_t>(c)) =
                holder(*row, c).watch([this, r, c](const std::string &) {
                    if (!resetting_) {
                        const QModelIndex cell = index(r, c);
                        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
                    }
                });
        watched_.push_back(watched);
    }
}

// Goes through the stored row pointers, so it must run before those rows are destroyed; clearing
// the list makes a second call harmless.
void TheoryLessonModel::unwatch_rows() {
    for (const Watched &watched : watched_)
        for (int c = 0; c < ColumnCount; ++c)
            holder(*watched.row, c).unwatch(watched.ids.at(static_cast<std::size_t>(c)));
    watched_.clear();
}

} // namespace rurez
