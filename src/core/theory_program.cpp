/*
 * Builds theory program records and lays out their lesson tables from the catalogue. A card entry
 * passes through the training type lookup into a program with trimmed texts. To show a program,
 * its saved rows are merged by position with the catalogue items of its training type, the merged
 * dates are numbered into days, and those numbers decide the kind of each dated row. The functions
 * share no state: each takes records by reference and returns a new value, so the caller's program
 * stays as it was.
 */
#include "theory_program.h"

#include "catalogue.h"
#include "training_types.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace rurez {

TheoryProgram
new_theory_program(const std::string &protocol_number, const std::string &requested_category,
                   const std::string &protocol_raw, const std::string &training_category,
                   const std::string &default_instructor, std::vector<TheoryLesson> lessons) {
    TheoryProgram program;
    program.protocol_number = trim(protocol_number);
    program.requested_category = trim(requested_category);
    program.protocol_raw = trim(protocol_raw);
    program.training_category = trim(training_category);
    program.default_instructor = trim(default_instructor);
    program.lessons = std::move(lessons);
    return program;
}

// The choice turns on whether the key is present, not on whether it holds text: a record with an
// empty `training_category` is still read from that key, and its inferred type is not consulted.
std::string training_type_of(const Json &record) {
    return record.is_object() && !record.contains("training_category")
               ? text_of(record, "inferred_training_type")
               : text_of(record, "training_category");
}

TheoryProgram program_of_card_entry(const Json &entry) {
    return new_theory_program(text_of(entry, "protocol_number"),
                              text_of(entry, "requested_category"), text_of(entry, "protocol_raw"),
                              training_type_of(entry), text_of(entry, "default_instructor"));
}

TheoryProgram copy_theory_program(const TheoryProgram &program) {
    TheoryProgram copy = program;
    for (std::string *text : {&copy.protocol_number, &copy.requested_category, &copy.protocol_raw,
                              &copy.training_category, &copy.default_instructor})
        *text = trim(*text);
    return copy;
}

std::string protocol_details(const TheoryProgram &program) {
    return join_non_empty({trim(program.protocol_number), trim(program.requested_category)}, " - ");
}

std::string program_label(const TheoryProgram &program, int index) {
    std::string details = protocol_details(program);
    if (details.empty())
        details = trim(program.training_category);
    if (details.empty())
        details = "Χωρίς πρωτόκολλο";
    return "Πρόγραμμα " + std::to_string(index + 1) + ": " + details;
}

std::vector<TheoryLesson> catalogue_lessons(const Json &catalogue, const std::string &category,
                                            const std::string &default_instructor,
                                            const std::vector<TheoryLesson> &saved_rows) {
    // The catalogue decides how many rows there are. With three items and five saved rows the
    // result has three rows; with five items and three saved rows the last two are filled from the
    // catalogue and the defaults.
    std::vector<Json> items = catalogue_items(catalogue, category);
    std::vector<TheoryLesson> lessons;
    lessons.reserve(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Json &item = items[k];
        const TheoryLesson *saved = k < saved_rows.size() ? &saved_rows[k] : nullptr;
        // Takes the saved member unless its key is listed in the row's `missing`. A saved empty
        // text therefore wins over the fallback, which keeps a field the user cleared from filling
        // itself again.
        auto pick = [&](const char *key, std::string TheoryLesson::*member, std::string fallback) {
            if (saved && std::find(saved->missing.begin(), saved->missing.end(), key) ==
                             saved->missing.end())
                return saved->*member;
            return fallback;
        };
        TheoryLesson &lesson = lessons.emplace_back();
        lesson.date = pick("date", &TheoryLesson::date, "");
        lesson.instructor = pick("instructor", &TheoryLesson::instructor, default_instructor);
        lesson.kind = pick("kind", &TheoryLesson::kind, text_of(item, "kok"));
        lesson.hours = pick("hours", &TheoryLesson::hours, text_of(item, "hours"));
        lesson.start = pick("start", &TheoryLesson::start, "");
        lesson.end = pick("end", &TheoryLesson::end, "");
        lesson.description = pick("description", &TheoryLesson::description, text_of(item, "desc"));
        // The id comes from the catalogue item even when a saved row exists, so it follows the
        // position in the table and not what was saved.
        lesson.lesson_id = item.contains("lesson") ? item["lesson"] : Json("");
        if (saved)
            lesson.extra = saved->extra;
    }
    return lessons;
}

std::vector<std::string> kinds_by_date(std::string_view training_type,
                                       const std::vector<std::optional<CivilDate>> &dates) {
    // The set drops repeated days and sorts the rest, so a day's place in it is its number. Rows
    // dated 5 March, 3 March and 5 March get the days 2, 1 and 2.
    std::set<CivilDate> days;
    for (const std::optional<CivilDate> &date : dates)
        if (date)
            days.insert(*date);
    std::vector<std::string> kinds(dates.size());
    // An undated row leaves its slot as an empty string. The result thus stays as long as `dates`,
    // and callers can index both by row.
    for (std::size_t i = 0; i < dates.size(); ++i)
        if (dates[i])
            kinds[i] = kind_for_day(
                training_type,
                static_cast<int>(std::distance(days.begin(), days.find(*dates[i]))) + 1);
    return kinds;
}

TheoryProgram program_as_shown(const TheoryProgram &program, const Json &catalogue) {
    std::string training = program.training_category;
    // A type the catalogue does not have is cleared, which also leaves `rows` empty: the program
    // returned then has neither a training type nor lessons.
    if (!has_category(catalogue, training))
        training.clear();
    const std::string shown_type = trim(training);
    std::vector<TheoryLesson> rows;
    if (!shown_type.empty())
        rows = catalogue_lessons(catalogue, shown_type, trim(program.default_instructor),
                                 program.lessons);
    std::vector<std::optional<CivilDate>> dates;
    dates.reserve(rows.size());
    for (const TheoryLesson &row : rows)
        dates.push_back(parse_date(row.date));
    const std::vector<std::string> kinds = kinds_by_date(shown_type, dates);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TheoryLesson &row = rows[i];
        for (std::string *text : {&row.date, &row.instructor, &row.kind, &row.hours, &row.start,
                                  &row.end, &row.description})
            *text = trim(*text);
        // The kind derived from the date replaces a saved or catalogue kind. An empty one means
        // the row is undated or its type has no day naming, and the row's own kind stands.
        if (!kinds[i].empty())
            row.kind = kinds[i];
    }
    TheoryProgram shown = new_theory_program(program.protocol_number, program.requested_category,
                                             program.protocol_raw, training,
                                             program.default_instructor, std::move(rows));
    // `new_theory_program` takes no extra data, so it has to be carried over here or it would be
    // lost when the program is written back.
    shown.extra = program.extra;
    return shown;
}

} // namespace rurez
