/*
 * Turns a project's JSON into the cleaned texts, sums and rows that its exported documents show. A
 * project is first split into programs, and project_for_theory_program or
 * project_for_practice_program makes a copy narrowed to one of them, with its lessons at the top
 * level, where the totals, the completion text and the certification category look for them.
 * Stored values mostly pass through safe_text_of on the way out, so absent or mistyped members
 * read as empty. The functions share no mutable state and leave the project they are given
 * unchanged.
 */
#include "export_model.h"

#include "lesson_times.h"
#include "unicode_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace rurez {

namespace {

// A member that is a list, or an empty list when absent or of another type.
const Json &list_of(const Json &record, std::string_view key) {
    // A static empty list lets the function return a reference in every case. Otherwise the
    // reference points into `record`, so it is good only as long as that object lives and is not
    // altered.
    static const Json empty = Json::array();
    if (!record.is_object())
        return empty;
    const auto it = record.find(key);
    return it != record.end() && it->is_array() ? *it : empty;
}

const Json &map_of(const Json &record, std::string_view key) {
    static const Json empty = Json::object();
    if (!record.is_object())
        return empty;
    const auto it = record.find(key);
    return it != record.end() && it->is_object() ? *it : empty;
}

bool is_line_break(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x1C || c == 0x1D ||
           c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// A linear search instead of a map keeps the keys in the order they were first met, which is the
// order the summary lists them in.
void add_to(std::vector<std::pair<std::string, double>> &sums, const std::string &key,
            double value) {
    for (auto &[existing, sum] : sums)
        if (existing == key) {
            sum += value;
            return;
        }
    sums.emplace_back(key, value);
}

void add_distinct(std::vector<std::string> &items, std::string item) {
    for (const auto &existing : items)
        if (existing == item)
            return;
    items.push_back(std::move(item));
}

// Works on a copy of the student and replaces the protocol list with exactly one entry, the
// program's own. When the program names neither number nor category that entry is blank, and
// export_protocol_entries skips it.
Json narrowed_student(const Json &project, const Json &program) {
    Json student = map_of(project, "student");
    const std::string number = text_of(program, "protocol_number");
    const std::string category = text_of(program, "requested_category");
    student["protocol_number"] = number;
    student["requested_category"] = category;
    Json entry = Json::object();
    entry["protocol_number"] = number;
    entry["requested_category"] = category;
    student["protocol_entries"] = Json::array({std::move(entry)});
    return student;
}

bool is_noncharacter(char32_t c) {
    // The mask catches the last two code points of every plane: U+1FFFF & 0xFFFE is 0xFFFE, as is
    // U+FFFE itself.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Every member but the program lists, which would make each program's copy
// as large as the project and a workbook's cost grow with the square of its
// programs. The theory list stays only where the protocol summary falls back
// on it: a program that names neither number nor category.
Json narrowed_project(const Json &project, const Json &program) {
    Json copy = Json::object();
    if (project.is_object())
        for (const auto &[key, value] : project.items())
            if (key != "theory_programs" && key != "practice_programs")
                copy[key] = value;
    // The same condition under which the single entry written by narrowed_student is blank.
    // export_protocol_entries then finds nothing under the student and reads the theory list, so
    // the two must change together.
    if (trimmed_text_of(program, "protocol_number").empty() &&
        trimmed_text_of(program, "requested_category").empty() &&
        project.contains("theory_programs"))
        copy["theory_programs"] = project["theory_programs"];
    // Must follow the copying loop, since it replaces the project-wide student and training
    // category with the program's.
    copy["student"] = narrowed_student(project, program);
    copy["training_category"] = text_of(program, "training_category");
    return copy;
}

} // namespace

// Drops noncharacters and turns control characters other than tab and line feed into blanks, so
// words on either side of one stay apart. A carriage return becomes a blank too, so text to be
// split into lines must be split before it is cleaned.
std::string clean_text(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = next_code_point(text, i);
        if (is_noncharacter(c))
            continue;
        if (c < 0x20 && c != U'\t' && c != U'\n')
            clean += ' ';
        else
            clean.append(text.substr(start, i - start));
    }
    return clean;
}

std::string safe_text(const Json &value) {
    // Trimming comes last because cleaning can itself leave a blank at an end: a control character
    // before "abc" first gives " abc".
    return trim(clean_text(value_text(value)));
}

// Start and end times are parsed and written again in one form; one that cannot be read gives an
// empty cell, which unreadable_time_warnings reports. Other keys give their cleaned text.
std::string lesson_cell_text(const Json &lesson, std::string_view key) {
    std::string text = safe_text_of(lesson, key);
    if (key == "start" || key == "end") {
        const std::optional<int> minutes = time_to_minutes(text);
        return minutes ? minutes_to_time(*minutes) : std::string();
    }
    return text;
}

// Uses the same reading and parsing as lesson_cell_text, so a warning appears exactly where a
// non-empty stored time leaves its cell blank. Program numbers count from 1 over the programs that
// are objects, and row numbers likewise over the lessons that are objects.
std::vector<std::string> unreadable_time_warnings(const Json &project, DocumentType type) {
    const bool theory = type == DocumentType::Theory;
    const std::vector<Json> programs =
        theory ? theory_programs_of(project) : practice_programs_of(project);
    std::vector<std::string> warnings;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::size_t row = 0;
        for (const Json &lesson : list_of(programs[p], "lessons")) {
            if (!lesson.is_object())
                continue;
            ++row;
            for (const char *key : {"start", "end"}) {
                const std::string stored = safe_text_of(lesson, key);
                if (stored.empty() || time_to_minutes(stored))
                    continue;
                warnings.push_back((theory ? "Πρόγραμμα " : "Πρακτικά ") + std::to_string(p + 1) +
                                   ", γραμμή " + std::to_string(row) + ": η ώρα " +
                                   (key == std::string_view("start") ? "έναρξης" : "λήξης") + " «" +
                                   stored +
                                   "» δεν είναι ώρα της μορφής ΩΩ:ΛΛ και το κελί της έμεινε κενό.");
            }
        }
    }
    return warnings;
}

std::string safe_text_of(const Json &record, std::string_view key) {
    if (!record.is_object())
        return {};
    const auto it = record.find(key);
    return it == record.end() ? std::string() : safe_text(*it);
}

std::vector<Json> theory_programs_of(const Json &project) {
    std::vector<Json> programs;
    for (const Json &item : list_of(project, "theory_programs"))
        if (item.is_object())
            programs.push_back(item);
    return programs;
}

std::vector<Json> practice_programs_of(const Json &project) {
    std::vector<Json> programs;
    for (const Json &item : list_of(project, "practice_programs"))
        if (item.is_object()) {
            // Edits a copy so that each returned program has a "lessons" list, empty when the
            // stored member is absent or of another type.
            Json program = item;
            program["lessons"] = list_of(item, "lessons");
            programs.push_back(std::move(program));
        }
    return programs;
}

Json project_for_theory_program(const Json &project, const Json &program) {
    Json copy = narrowed_project(project, program);
    // Top-level "lessons" is what total_teaching_hours and theory_completion_text read, so on this
    // copy they speak of one program only.
    copy["lessons"] = list_of(program, "lessons");
    return copy;
}

Json project_for_practice_program(const Json &project, const Json &program) {
    Json copy = narrowed_project(project, program);
    copy["practice_lessons"] = list_of(program, "lessons");
    // Leaves the program as the only one in the list, so practice_certification_category falls
    // back on its category and not on another program's.
    copy["practice_programs"] = Json::array({program});
    return copy;
}

// Entries keep their stored order, and one is dropped only when both number and category equal an
// earlier one's. The theory programs are read only if the student's list yields no usable entry,
// which includes a list of blank entries.
std::vector<ExportProtocolEntry> export_protocol_entries(const Json &project) {
    std::vector<ExportProtocolEntry> entries;
    auto read = [&entries](const Json &list) {
        for (const Json &item : list) {
            if (!item.is_object())
                continue;
            ExportProtocolEntry entry{safe_text_of(item, "protocol_number"),
                                      safe_text_of(item, "requested_category")};
            if (entry.protocol_number.empty() && entry.requested_category.empty())
                continue;
            bool seen = false;
            for (const auto &existing : entries)
                seen = seen || existing == entry;
            if (!seen)
                entries.push_back(std::move(entry));
        }
    };
    read(list_of(map_of(project, "student"), "protocol_entries"));
    if (entries.empty())
        read(list_of(project, "theory_programs"));
    return entries;
}

std::string protocol_summary_of(const Json &project) {
    std::vector<std::string> parts;
    for (const auto &entry : export_protocol_entries(project))
        parts.push_back(join_non_empty({entry.protocol_number, entry.requested_category}, " - "));
    return join_non_empty(parts, " | ");
}

std::vector<std::string> stamp_lines_of(const Json &project) {
    const auto value = [&project](std::string_view key) { return safe_text_of(project, key); };
    const std::string phone = value("school_phone");
    const std::string email = value("school_email");
    const std::string afm = value("school_afm");
    const std::string doy = value("school_doy");
    const std::string licences = value("school_licences");

    // The order here is the order of the lines on the stamp. Missing values become empty strings,
    // so their labels vanish with them and the last loop drops the whole line.
    std::vector<std::string> candidates = {
        value("school_name"),
        value("school_address"),
        join_non_empty(
            {phone.empty() ? "" : "ΤΗΛ: " + phone, email.empty() ? "" : "EMAIL: " + email}, " | "),
        join_non_empty({afm.empty() ? "" : "ΑΦΜ: " + afm, doy.empty() ? "" : "ΔΟΥ: " + doy}, " | "),
        licences.empty() ? "" : "ΑΡ. ΑΔΕΙΩΝ: " + licences,
    };

    // "\r\n" gives an empty piece between its two breaks, dropped as blank.
    const std::u32string extra = utf8_to_u32(text_of(project, "school_stamp_extra"));
    // Split the raw text first, because clean_text would turn breaks such as a carriage return
    // into blanks. The loop runs one step past the end to close the last piece: "a\nb" gives "a"
    // at index 1 and "b" at index 3.
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= extra.size(); ++i)
        if (i == extra.size() || is_line_break(extra[i])) {
            candidates.push_back(trim(clean_text(u32_to_utf8(extra.substr(begin, i - begin)))));
            begin = i + 1;
        }

    std::vector<std::string> lines;
    for (auto &line : candidates)
        if (!line.empty())
            lines.push_back(std::move(line));
    return lines;
}

SignatureDetails signature_details(const Json &project, DocumentType type) {
    if (type == DocumentType::Practice)
        return {"Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ", safe_text_of(project, "school_owner")};
    return {"Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ", safe_text_of(project, "study_director")};
}

// Each lesson with a date counts as one hour; its start and end times play no part.
int total_teaching_hours(const Json &project) {
    int count = 0;
    for (const Json &lesson : list_of(project, "lessons"))
        if (!safe_text_of(lesson, "date").empty())
            ++count;
    return count;
}

std::string theory_completion_text(const Json &project) {
    const Json &lessons = list_of(project, "lessons");
    // The emptiness test is needed because all_of is true for an empty list, which would declare a
    // program without lessons complete.
    const bool complete =
        !lessons.empty() && std::all_of(lessons.begin(), lessons.end(), [](const Json &lesson) {
            return !safe_text_of(lesson, "date").empty();
        });
    return std::string(complete ? COMPLETION_TEXT : THEORY_INCOMPLETE_TEXT);
}

double practice_hours_value(const Json &lesson) {
    if (!lesson.is_object())
        return 0.0;
    // "teaching_hours" wins over "hours" by being present, even when its value is blank. The raw
    // text goes to practice_hours together with the start and end times.
    std::string raw;
    if (lesson.contains("teaching_hours"))
        raw = value_text(lesson["teaching_hours"]);
    else if (lesson.contains("hours"))
        raw = value_text(lesson["hours"]);
    return practice_hours(raw, safe_text_of(lesson, "start"), safe_text_of(lesson, "end"));
}

std::string format_hours(double value) {
    char buffer[64];
    // Values within 0.0001 of a whole number print without decimals: 2.00001 gives "2" and 1.5
    // gives "1,50". Adding 0.0 below turns a negative zero into a plain one, so that it does not
    // print as "-0".
    const double whole = std::round(value);
    const bool is_whole = std::fabs(value - whole) < 0.0001;
    // to_chars, unlike printf, ignores the process locale, which Qt sets from the system.
    const auto result = is_whole ? std::to_chars(buffer, buffer + sizeof buffer, whole + 0.0,
                                                 std::chars_format::fixed, 0)
                                 : std::to_chars(buffer, buffer + sizeof buffer, value,
                                                 std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    for (char &c : text)
        if (c == '.')
            c = ',';
    return text;
}

// Lessons without a date are left out of all three figures, so the total and the sums by day and
// by category cover the same lessons.
PracticeSummary practice_summary_of(const Json &project) {
    PracticeSummary summary;
    for (const Json &lesson : list_of(project, "practice_lessons")) {
        if (!lesson.is_object())
            continue;
        const std::string date = safe_text_of(lesson, "date");
        if (date.empty())
            continue;
        // Tests the stored text before cleaning, so a lesson with no category is summed under the
        // label for that and not under an empty key.
        const std::string stored_category = text_of(lesson, "category");
        const std::string category = stored_category.empty() ? std::string(NO_CATEGORY_LABEL)
                                                             : trim(clean_text(stored_category));
        const double hours = practice_hours_value(lesson);
        summary.total += hours;
        add_to(summary.by_day, date, hours);
        add_to(summary.by_category, category, hours);
    }
    return summary;
}

std::string short_label(std::string_view category) {
    std::string collapsed;
    bool pending_space = false;
    for (std::size_t i = 0; i < category.size();) {
        const std::size_t start = i;
        const char32_t c = next_code_point(category, i);
        if (is_unicode_space(c)) {
            // A blank is only noted here and written before the next visible character, so leading
            // and trailing blanks disappear and inner runs shrink to one.
            pending_space = !collapsed.empty();
            continue;
        }
        if (pending_space)
            collapsed += ' ';
        pending_space = false;
        collapsed.append(category.substr(start, i - start));
    }

    // Each prefix ends in a blank, so a bare "ΜΟΤΟ" is no match and stays whole. "ΜΟΤΟ  A1"
    // collapses to "ΜΟΤΟ A1", loses five code points and gives "A1".
    static constexpr std::string_view PREFIXES[] = {"ΕΡΑΣΙΤΕΧΝΙΚΗ ", "ΜΟΤΟ ", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ "};
    const std::string upper = unicode_upper(collapsed);
    for (std::string_view prefix : PREFIXES) {
        if (!upper.starts_with(prefix))
            continue;
        // Skip as many code points of the original as the prefix has: its
        // letter case may differ from the prefix's, never its letter count.
        const std::size_t prefix_length = utf8_to_u32(prefix).size();
        const std::u32string letters = utf8_to_u32(collapsed);
        const std::string rest =
            prefix_length <= letters.size()
                ? trim(u32_to_utf8(std::u32string_view(letters).substr(prefix_length)))
                : std::string();
        return rest.empty() ? collapsed : rest;
    }
    return collapsed;
}

// Looks in three places and stops at the first that yields a category: the lessons, dated or not,
// then the first practice program, then the student's requested category or, failing that, the
// training category.
std::string practice_certification_category(const Json &project) {
    std::vector<std::string> categories;
    for (const Json &lesson : list_of(project, "practice_lessons")) {
        std::string category = safe_text_of(lesson, "category");
        if (!category.empty())
            add_distinct(categories, std::move(category));
    }
    if (categories.empty())
        for (const Json &program : list_of(project, "practice_programs"))
            if (program.is_object()) {
                std::string category = safe_text_of(program, "practice_category");
                if (!category.empty())
                    categories.push_back(std::move(category));
                // Ends the search at the first program that is an object, even when its category
                // is blank; later programs are not consulted.
                break;
            }
    if (categories.empty()) {
        std::string category = safe_text_of(map_of(project, "student"), "requested_category");
        if (category.empty())
            category = safe_text_of(project, "training_category");
        if (!category.empty())
            categories.push_back(std::move(category));
    }

    // Duplicates are removed again after shortening, since different texts can share a label:
    // "ΜΟΤΟ A1" and "A1" both give "A1".
    std::vector<std::string> labels;
    for (const auto &category : categories) {
        std::string label = short_label(category);
        if (!label.empty())
            add_distinct(labels, std::move(label));
    }
    if (labels.empty())
        return std::string(UNKNOWN_CERTIFICATION_CATEGORY);
    return join_non_empty(labels, " / ");
}

// Expects a project narrowed to one program, because the theory title takes its training category
// from the top level.
ProgramHeading program_heading(const Json &program_project, DocumentType type) {
    ProgramHeading heading;
    heading.school_name = safe_text_of(program_project, "school_name");
    heading.licences =
        "ΑΡ. ΑΔΕΙΑΣ ΣΧΟΛΗΣ/ΕΚΠΑΙΔΕΥΤΗ/ΚΕΘΕΥΟ: " + safe_text_of(program_project, "school_licences");
    if (type == DocumentType::Theory)
        heading.title = "ΩΡΙΑΙΟ ΤΥΠΙΚΟ ΠΡΟΓΡΑΜΜΑ ΘΕΩΡΗΤΙΚΩΝ - " +
                        safe_text_of(program_project, "training_category");
    else
        heading.title = "ΠΡΟΓΡΑΜΜΑ ΠΡΑΚΤΙΚΩΝ ΜΑΘΗΜΑΤΩΝ ΟΔΗΓΗΣΗΣ";
    return heading;
}

std::optional<std::array<std::string, PRACTICE_HEADERS.size()>>
practice_row_cells(const Json &lesson) {
    std::array<std::string, PRACTICE_HEADERS.size()> cells;
    bool listed = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The hours are computed, and even an empty lesson would show a figure there, so this
        // column has no say in whether the row is listed.
        if (i == PRACTICE_HOURS_COLUMN)
            continue;
        cells[i] = lesson_cell_text(lesson, PRACTICE_HEADERS[i].key);
        listed = listed || !cells[i].empty();
    }
    // A lesson whose other cells are all blank gives no row. Something that is not an object also
    // ends here, as each of its cells reads as empty.
    if (!listed)
        return std::nullopt;
    cells[PRACTICE_HOURS_COLUMN] = format_hours(practice_hours_value(lesson));
    return cells;
}

} // namespace rurez
