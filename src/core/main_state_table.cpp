// The lesson table of the current program: built from the catalogue, the
// kinds that follow the lesson days, and the running total.
#include "main_state.h"

#include "catalogue.h"
#include "dates.h"
#include "theory_program.h"
#include "training_types.h"

#include <algorithm>
#include <set>

namespace rurez {

// Fills, empties and totals the lesson rows for the chosen category. A choice or a rebuild request
// first passes the confirmation, then the rows are replaced as a whole, with the view told before
// the old ones go and again once the new set stands. Kinds are then worked out from the dates, and
// the total last. After that, each change of a row's date recounts the total through the watcher
// set when the row was made.
void OrvikLessonsState::draw_empty_table() {
    view().lesson_table_clearing();
    rows.clear();
    rows_category_.clear();
    view().lesson_table_rebuilt(true);
    update_total_hours();
}

LessonRow &OrvikLessonsState::make_row(const TheoryLesson &lesson) {
    auto row = std::make_unique<LessonRow>();
    row->date.set(lesson.date);
    row->instructor.set(lesson.instructor);
    row->kind.set(lesson.kind);
    row->hours.set(lesson.hours);
    row->start.set(lesson.start);
    row->end.set(lesson.end);
    row->description.set(lesson.description);
    row->lesson_id = lesson.lesson_id;
    row->extra = lesson.extra;
    // Watched once filled, so a table's total is counted once, when it is whole.
    row->date.watch([this](const std::string &) { update_total_hours(); });
    for (TextVar *var : {&row->date, &row->instructor, &row->kind, &row->hours, &row->start,
                         &row->end, &row->description})
        watch_edits(*var);
    // Serials keep rising across rebuilds, so the serial of a discarded row does not match a new
    // row in is_active.
    row->serial = next_row_serial_++;
    rows.push_back(std::move(row));
    // The reference points at the row itself, not at its slot in the vector, so it survives later
    // push_backs and ends when the rows are cleared.
    return *rows.back();
}

bool OrvikLessonsState::is_active(const LessonRow &row) const {
    return row_position(row.serial).has_value();
}

void OrvikLessonsState::rebuild_lessons(const std::vector<TheoryLesson> &saved_rows) {
    std::string category = trim(category_var.get());
    if (category.empty() || !has_category(categories, category)) {
        draw_empty_table();
        return;
    }
    view().lesson_table_clearing();
    rows.clear();
    rows_category_ = category;
    const std::vector<TheoryLesson> lessons =
        catalogue_lessons(categories, category, trim(default_instructor_var.get()), saved_rows);
    rows.reserve(lessons.size());
    for (const TheoryLesson &lesson : lessons)
        make_row(lesson);
    view().lesson_table_rebuilt(false);
    recalculate_kinds_by_date();
    // Filling the rows fired no date watcher, so the total has to be counted here.
    update_total_hours();
    status_var.set("Δημιουργήθηκαν " + std::to_string(rows.size()) + " γραμμές για: " + category +
                   ".");
}

bool OrvikLessonsState::confirm_rows_replaced() {
    // Any non-blank text counts, even a date that does not parse. Changes to the other fields
    // alone do not bring up the question.
    const bool typed = std::any_of(rows.begin(), rows.end(), [](const auto &row) {
        return !trim(row->date.get()).empty() || !trim(row->start.get()).empty() ||
               !trim(row->end.get()).empty();
    });
    return !typed ||
           ui_.ask_yes_no("Δημιουργία / ανανέωση γραμμών",
                          "Ο πίνακας έχει ήδη ημερομηνίες ή ώρες, που θα χαθούν αν δημιουργηθούν "
                          "ξανά οι γραμμές. Να δημιουργηθούν ξανά;");
}

void OrvikLessonsState::on_training_type_chosen() {
    EditScope step(*this, "Είδος εκπαίδευσης");
    // Choosing the same category again keeps the rows and what was typed in them; an empty table
    // is still built.
    if (!rows.empty() && trim(category_var.get()) == rows_category_)
        return;
    if (!confirm_rows_replaced()) {
        // On refusal the old rows stay, so the selection goes back to the category they were built
        // for.
        category_var.set(rows_category_);
        return;
    }
    rebuild_lessons();
}

void OrvikLessonsState::rebuild_lessons_action() {
    EditScope step(*this, "Δημιουργία / ανανέωση γραμμών");
    if (confirm_rows_replaced())
        rebuild_lessons();
}

std::string OrvikLessonsState::kind_for_day(int day) const {
    return rurez::kind_for_day(trim(category_var.get()), day);
}

void OrvikLessonsState::recalculate_kinds_by_date() {
    std::vector<std::optional<CivilDate>> dates;
    dates.reserve(rows.size());
    // Undated rows keep their place as empty entries, so kinds[i] below belongs to rows[i].
    for (const auto &row : rows)
        dates.push_back(parse_date(row->date.get()));
    const std::vector<std::string> kinds = kinds_by_date(trim(category_var.get()), dates);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!kinds[i].empty())
            rows[i]->kind.set(kinds[i]);
}

// Each row whose date parses counts as one, whatever its hours field holds. With three rows and
// two valid dates the total is 2 and the theory incomplete; an empty table is incomplete too,
// although 0 equals 0.
void OrvikLessonsState::update_total_hours() {
    int total = 0;
    for (const auto &row : rows)
        if (parse_date(row->date.get()))
            ++total;
    total_hours_var.set(std::string(TOTAL_HOURS_PREFIX) + std::to_string(total));
    const bool complete = !rows.empty() && total == static_cast<int>(rows.size());
    completion_var.set(std::string(complete ? COMPLETION_TEXT : THEORY_INCOMPLETE_TEXT));
}

} // namespace rurez
