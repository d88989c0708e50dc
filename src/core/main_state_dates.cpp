// The date and time rules of the lesson rows: committing typed dates and
// times, the date picker's defaults and its result, the day's schedule, and
// filling the default instructor.
#include "main_state.h"

#include "lesson_times.h"
#include "time_rules.h"

#include <algorithm>

namespace rurez {

namespace {

// Keeps the lesson table's dates and times consistent when the user commits a field, returns from
// the date picker or fills the instructor column. The actions that write open an EditScope first,
// so the automatic changes that follow join the typed one in a single undo step. The commit
// handlers put the normalized text back into the row before auto_fill_day_times runs, because that
// method reads the fields rather than taking values. Text that does not parse is left as typed.
std::optional<CivilDate> row_day(const LessonRow &row) {
    return parse_date(row.date.get());
}

} // namespace

std::optional<std::size_t> OrvikLessonsState::row_position(std::uint64_t serial) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->serial == serial)
            return i;
    return std::nullopt;
}

// The result is in table order, not by start time, and auto_fill_day_times relies on that to find
// the day's first row. A blank or unreadable date matches no day. The rows stay owned by the
// table.
std::vector<LessonRow *> OrvikLessonsState::rows_of_day(const CivilDate &day) const {
    std::vector<LessonRow *> found;
    for (const auto &row : rows)
        if (row_day(*row) == day)
            found.push_back(row.get());
    return found;
}

void OrvikLessonsState::on_date_committed(LessonRow &row) {
    if (!is_active(row))
        return;
    EditScope step(*this, "Ημερομηνία μαθήματος");
    if (!trim(row.date.get()).empty())
        if (std::optional<CivilDate> day = row_day(row))
            row.date.set(format_date(*day));
    recalculate_kinds_by_date();
    update_total_hours();
    if (!trim(row.start.get()).empty())
        auto_fill_day_times(row);
}

void OrvikLessonsState::open_date_picker(const LessonRow &row) {
    if (!is_active(row))
        return;
    const std::optional<CivilDate> own = row_day(row);
    const CivilDate initial = own ? *own : today();
    int count = 0;
    // Offers as many hours as the day already has rows: two rows on that day offer 2 if the limit
    // allows it. A blank date, or a count of zero or above THEORY_DAY_LIMIT, offers 1.
    if (!trim(row.date.get()).empty())
        count = static_cast<int>(rows_of_day(initial).size());
    const int hours = count >= 1 && count <= THEORY_DAY_LIMIT ? count : 1;
    view().open_date_picker(row, initial, hours);
}

void OrvikLessonsState::apply_date_to_rows(std::uint64_t first_row, const std::string &date_value,
                                           std::optional<int> hours_given) {
    // The row comes as a serial, so a table changed since the picker opened does not shift the
    // date to another lesson.
    const std::optional<std::size_t> first = row_position(first_row);
    if (!first)
        return;
    EditScope step(*this, "Ημερομηνία μαθημάτων");
    int hours = std::clamp(hours_given.value_or(1), 1, THEORY_DAY_LIMIT);
    // At least 1, since first is a valid position. With ten rows and first at 8, a request for 3
    // hours is cut to 2 and the user is told.
    const int available = static_cast<int>(rows.size() - *first);
    if (available < hours) {
        hours = available;
        ui_.show_warning("Ημερομηνία μαθημάτων",
                         "Υπάρχουν μόνο " + std::to_string(available) +
                             " διαθέσιμες γραμμές από αυτό το σημείο. Η ημερομηνία θα "
                             "εφαρμοστεί σε αυτές.");
    }
    const auto begin = rows.begin() + static_cast<std::ptrdiff_t>(*first);
    const auto end = begin + hours;
    // The comparison is by text, so the same day written differently also asks. Nothing has been
    // written yet, and a No leaves the rows as they were.
    const bool replaces = std::any_of(begin, end, [&](const auto &row) {
        const std::string held = trim(row->date.get());
        return !held.empty() && held != date_value;
    });
    if (replaces && !ui_.ask_yes_no("Αλλαγή ημερομηνίας",
                                    "Ορισμένες από τις επόμενες γραμμές έχουν ήδη άλλη ημερομηνία. "
                                    "Να αντικατασταθούν;"))
        return;
    for (auto it = begin; it != end; ++it)
        (*it)->date.set(date_value);
    recalculate_kinds_by_date();
    update_total_hours();
    LessonRow &row = **begin;
    if (!trim(row.start.get()).empty())
        auto_fill_day_times(row);
    view().focus_row_start(row);
    status_var.set("Η ημερομηνία " + date_value + " εφαρμόστηκε σε " + std::to_string(hours) +
                   " ώρα/ώρες. Πληκτρολογήστε μόνο την πρώτη ώρα έναρξης, π.χ. 0800.");
}

// A row no longer in the table is no longer the user's and is left alone.
void OrvikLessonsState::on_start_time_committed(LessonRow &row) {
    if (!is_active(row))
        return;
    EditScope step(*this, "Ώρα έναρξης");
    std::optional<std::string> normalized = normalize_value(row.start.get(), true);
    if (!normalized)
        return;
    row.start.set(*normalized);
    auto_fill_day_times(row);
}

void OrvikLessonsState::on_end_time_committed(LessonRow &row) {
    if (!is_active(row))
        return;
    EditScope step(*this, "Ώρα λήξης");
    if (std::optional<std::string> normalized = normalize_value(row.end.get(), true))
        row.end.set(*normalized);
}

void OrvikLessonsState::auto_end_time(LessonRow &row) {
    std::optional<int> start = time_to_minutes(row.start.get());
    if (start && trim(row.end.get()).empty())
        row.end.set(minutes_to_time(*start + LESSON_MINUTES));
}

void OrvikLessonsState::auto_fill_day_times(LessonRow &row) {
    const std::optional<CivilDate> day = row_day(row);
    if (!day) {
        auto_end_time(row);
        return;
    }
    std::vector<LessonRow *> day_rows = rows_of_day(*day);
    if (day_rows.size() > THEORY_DAY_OFFSETS.size())
        day_rows.resize(THEORY_DAY_OFFSETS.size());
    // Only the day's first row in the table sets the whole schedule. A later row gets just its own
    // end, and only if that is blank, so changing the third hour leaves the others alone.
    if (day_rows.front() != &row) {
        auto_end_time(row);
        return;
    }
    const std::optional<int> first_start = time_to_minutes(row.start.get());
    if (!first_start)
        return;
    // Every start is counted from the first one, not from the row before it. Starts and ends
    // already typed in these rows are overwritten.
    for (std::size_t i = 0; i < day_rows.size(); ++i) {
        const int start = *first_start + THEORY_DAY_OFFSETS[i];
        day_rows[i]->start.set(minutes_to_time(start));
        day_rows[i]->end.set(minutes_to_time(start + LESSON_MINUTES));
    }
    status_var.set("Συμπληρώθηκαν αυτόματα " + std::to_string(day_rows.size()) + " ώρες για " +
                   row.date.get() +
                   ": με διάλειμμα 15′ μετά τις δύο πρώτες συνεχόμενες ώρες, όπου απαιτείται.");
}

void OrvikLessonsState::fill_all_instructors(bool only_empty) {
    EditScope step(*this, "Διδάσκων σε όλες τις γραμμές");
    // A blank default writes nothing, even with only_empty false, so this action does not clear
    // the column.
    const std::string instructor = trim(default_instructor_var.get());
    if (instructor.empty())
        return;
    for (const auto &row : rows)
        if (!only_empty || trim(row->instructor.get()).empty())
            row->instructor.set(instructor);
}

} // namespace rurez
