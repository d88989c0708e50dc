#include "theory_program.h"

#include "catalogue.h"
#include "training_types.h"

#include <iterator>
#include <set>

namespace rurez {

Json new_theory_program(const std::string &protocol_number, const std::string &requested_category,
                        const std::string &protocol_raw, const std::string &training_category,
                        const std::string &default_instructor, const Json &lessons) {
    Json program = Json::object();
    program["protocol_number"] = trim(protocol_number);
    program["requested_category"] = trim(requested_category);
    program["protocol_raw"] = trim(protocol_raw);
    program["training_category"] = trim(training_category);
    program["default_instructor"] = trim(default_instructor);
    program["lessons"] = lessons.is_array() ? lessons : Json::array();
    return program;
}

std::string training_type_of(const Json &record) {
    return record.is_object() && !record.contains("training_category")
               ? text_of(record, "inferred_training_type")
               : text_of(record, "training_category");
}

Json copy_theory_program(const Json &record) {
    const std::string training = training_type_of(record);
    return new_theory_program(
        text_of(record, "protocol_number"), text_of(record, "requested_category"),
        text_of(record, "protocol_raw"), training, text_of(record, "default_instructor"),
        record.contains("lessons") ? record["lessons"] : Json::array());
}

std::string protocol_details(const Json &program) {
    return join_non_empty({trimmed_text_of(program, "protocol_number"),
                           trimmed_text_of(program, "requested_category")},
                          " - ");
}

std::string program_label(const Json &program, int index) {
    std::string details = protocol_details(program);
    if (details.empty())
        details = trimmed_text_of(program, "training_category");
    if (details.empty())
        details = "Χωρίς πρωτόκολλο";
    return "Πρόγραμμα " + std::to_string(index + 1) + ": " + details;
}

std::vector<TheoryLesson> catalogue_lessons(const Json &catalogue, const std::string &category,
                                            const std::string &default_instructor,
                                            const Json &saved_rows) {
    std::vector<Json> items = catalogue_items(catalogue, category);
    std::vector<TheoryLesson> lessons;
    lessons.reserve(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Json &item = items[k];
        const Json *saved = nullptr;
        if (saved_rows.is_array() && k < saved_rows.size() && saved_rows[k].is_object())
            saved = &saved_rows[k];
        auto pick = [&](const char *key, std::string fallback) {
            if (saved && saved->contains(key))
                return value_text((*saved)[key]);
            return fallback;
        };
        TheoryLesson &lesson = lessons.emplace_back();
        lesson.date = pick("date", "");
        lesson.instructor = pick("instructor", default_instructor);
        lesson.kind = pick("kind", text_of(item, "kok"));
        lesson.hours = pick("hours", text_of(item, "hours"));
        lesson.start = pick("start", "");
        lesson.end = pick("end", "");
        lesson.description = pick("description", text_of(item, "desc"));
        lesson.lesson_id = item.contains("lesson") ? item["lesson"] : Json("");
    }
    return lessons;
}

std::vector<std::string> kinds_by_date(std::string_view training_type,
                                       const std::vector<std::optional<CivilDate>> &dates) {
    std::set<CivilDate> days;
    for (const std::optional<CivilDate> &date : dates)
        if (date)
            days.insert(*date);
    std::vector<std::string> kinds(dates.size());
    for (std::size_t i = 0; i < dates.size(); ++i)
        if (dates[i])
            kinds[i] = kind_for_day(
                training_type,
                static_cast<int>(std::distance(days.begin(), days.find(*dates[i]))) + 1);
    return kinds;
}

Json program_as_shown(const Json &program, const Json &catalogue) {
    std::string training = text_of(program, "training_category");
    if (!has_category(catalogue, training))
        training.clear();
    const std::string shown_type = trim(training);
    std::vector<TheoryLesson> rows;
    if (!shown_type.empty())
        rows =
            catalogue_lessons(catalogue, shown_type, trim(text_of(program, "default_instructor")),
                              program.contains("lessons") ? program["lessons"] : Json::array());
    std::vector<std::optional<CivilDate>> dates;
    dates.reserve(rows.size());
    for (const TheoryLesson &row : rows)
        dates.push_back(parse_date(row.date));
    const std::vector<std::string> kinds = kinds_by_date(shown_type, dates);
    Json lessons = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TheoryLesson &row = rows[i];
        Json lesson = Json::object();
        lesson["date"] = trim(row.date);
        lesson["instructor"] = trim(row.instructor);
        lesson["kind"] = kinds[i].empty() ? trim(row.kind) : kinds[i];
        lesson["hours"] = trim(row.hours);
        lesson["start"] = trim(row.start);
        lesson["end"] = trim(row.end);
        lesson["description"] = trim(row.description);
        lesson["lesson_id"] = row.lesson_id;
        lessons.push_back(std::move(lesson));
    }
    return new_theory_program(text_of(program, "protocol_number"),
                              text_of(program, "requested_category"),
                              text_of(program, "protocol_raw"), training,
                              text_of(program, "default_instructor"), lessons);
}

} // namespace rurez
