/*
 * Turns the lists of the settings dialogs into editable text and the edited text back into tidy
 * JSON or string lists. Each parser cuts its text with split_lines, trims what it gets and drops
 * what is empty, while the writers put one entry on a line. A list that is not an array shows as
 * empty text, so damaged settings still open. The functions share no state.
 */
#include "settings_forms.h"

#include "unicode_text.h"

#include <algorithm>
#include <set>

namespace rurez {

// Text that ends in a line feed yields a last empty line: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // After the last line this is one past the size, which ends the loop; a start equal to the
        // size still yields the final empty line.
        start = end + 1;
    }
    return lines;
}

std::string instructors_text(const Json &instructors) {
    std::string text;
    if (!instructors.is_array())
        return text;
    for (const Json &item : instructors) {
        if (!text.empty())
            text += '\n';
        text += value_text(item);
    }
    return text;
}

std::vector<std::string> parse_instructor_lines(std::string_view text) {
    std::vector<std::string> list;
    for (const auto &line : split_lines(text)) {
        std::string name = trim(line);
        if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
    }
    return list;
}

std::string vehicles_text(const Json &vehicles) {
    std::vector<std::string> lines;
    if (vehicles.is_array())
        for (const Json &vehicle : vehicles)
            if (std::string plate = trimmed_text_of(vehicle, "plate"); !plate.empty())
                lines.push_back(
                    join_non_empty({plate, trimmed_text_of(vehicle, "category")}, " | "));
    return join_non_empty(lines, "\n");
}

// Plates are compared in upper case but kept as typed, so of "abc-1" and "ABC-1" the first stays
// and the second goes, its category with it.
Json parse_vehicle_lines(std::string_view text) {
    Json list = Json::array();
    std::set<std::string> seen;
    for (const auto &raw : split_lines(text)) {
        std::string line = trim(raw);
        if (line.empty())
            continue;
        std::string plate = line;
        std::string category;
        // Later bars belong to the category: "A | B | C" gives plate "A" and category "B | C".
        if (auto bar = line.find('|'); bar != std::string::npos) {
            plate = trim(line.substr(0, bar));
            category = trim(line.substr(bar + 1));
        }
        // The empty test comes first, so an empty plate is not entered in the set.
        if (plate.empty() || !seen.insert(unicode_upper(plate)).second)
            continue;
        list.push_back(Json{{"plate", plate}, {"category", category}});
    }
    return list;
}

// A key given twice keeps its last text, and the stamp is set after the fields, so it wins over a
// field of the same key.
Json school_values_from_form(const std::vector<std::pair<std::string, std::string>> &fields,
                             std::string_view stamp_lines) {
    Json values = Json::object();
    for (const auto &[key, text] : fields)
        values[key] = trim(text);
    values["school_stamp_extra"] = trim(stamp_lines);
    return values;
}

// Entries that are not strings are skipped.
std::string closed_days_text(const Json &closed_days) {
    std::string text;
    if (closed_days.is_array())
        for (const Json &day : closed_days)
            if (day.is_string())
                text += (text.empty() ? "" : "\n") + day.get<std::string>();
    return text;
}

// Repeats and lines that are no date pass through here unchanged.
Json closed_day_lines(std::string_view text) {
    Json lines = Json::array();
    for (const std::string &line : split_lines(text))
        if (std::string day = trim(line); !day.empty())
            lines.push_back(day);
    return lines;
}

} // namespace rurez
