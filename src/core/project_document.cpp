#include "project_document.h"

#include "catalogue.h"
#include "theory_program.h"
#include "unicode_text.h"

#include <algorithm>

namespace rurez {

namespace {

const char *const SCHOOL_KEYS[] = {
    "school_name", "school_licences", "school_address", "school_phone",   "school_email",
    "school_afm",  "school_doy",      "school_owner",   "study_director", "school_stamp_extra"};

// The entries of the programs that name a protocol or a category.
Json protocol_entries_of(const Json &programs) {
    Json entries = Json::array();
    for (const Json &program : programs) {
        std::string number = trimmed_text_of(program, "protocol_number");
        std::string category = trimmed_text_of(program, "requested_category");
        if (number.empty() && category.empty())
            continue;
        Json entry = Json::object();
        entry["protocol_number"] = number;
        entry["requested_category"] = category;
        entry["protocol_raw"] = trimmed_text_of(program, "protocol_raw");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string joined(const Json &entries, const char *key, std::string_view separator) {
    std::vector<std::string> parts;
    for (const Json &entry : entries)
        parts.push_back(text_of(entry, key));
    return join_non_empty(parts, separator);
}

bool kept_in_filename(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0x0391 && c <= 0x03A9) || (c >= 0x03B1 && c <= 0x03C9) ||
           (c >= 0x0386 && c <= 0x03CE) || c == U'_' || c == U'-';
}

// Every run of other characters becomes one underscore.
std::string filename_part(std::string_view text) {
    return u32_to_utf8(replace_runs(utf8_to_u32(text), kept_in_filename, U'_'));
}

[[noreturn]] void refuse(const std::string &what) {
    throw ProjectFormatError("το αρχείο δεν έχει τη μορφή έργου (" + what + ").");
}

// A member that must be a list of objects when present; null counts as absent.
Json list_of_records(const Json &document, const char *key, const std::string &where) {
    if (!document.contains(key) || document[key].is_null())
        return Json::array();
    const Json &list = document[key];
    if (!list.is_array())
        refuse(where + "«" + key + "» δεν είναι λίστα");
    for (const Json &item : list)
        if (!item.is_object())
            refuse(where + "«" + key + "» περιέχει στοιχείο που δεν είναι εγγραφή");
    return list;
}

} // namespace

Json candidate_object(const std::vector<std::pair<std::string, std::string>> &holders,
                      const Json &programs) {
    Json student = Json::object();
    for (const auto &[key, text] : holders)
        student[key] = trim(text);
    Json entries = protocol_entries_of(programs);
    student["protocol_number"] = joined(entries, "protocol_number", " | ");
    student["requested_category"] = joined(entries, "requested_category", " / ");
    student["protocol_raw"] = joined(entries, "protocol_raw", "\n");
    student["protocol_entries"] = std::move(entries);
    return student;
}

Json project_document(const Json &settings, const Json &student, const Json &programs,
                      const Json &practice_programs, const Json &practice_lessons) {
    Json document = Json::object();
    document["version"] = PROJECT_VERSION;
    for (const char *key : SCHOOL_KEYS)
        document[key] = text_of(settings, key);
    if (!settings.contains("school_owner"))
        document["school_owner"] = text_of(settings, "study_director");
    const Json first = programs.empty() ? Json::object() : programs[0];
    document["training_category"] = text_of(first, "training_category");
    document["default_instructor"] = text_of(first, "default_instructor");
    document["student"] = student;
    document["lessons"] =
        first.contains("lessons") && first["lessons"].is_array() ? first["lessons"] : Json::array();
    document["theory_programs"] = programs;
    document["protocol_entries"] = student.value("protocol_entries", Json::array());
    document["practice_programs"] = practice_programs;
    document["practice_lessons"] = practice_lessons;
    return document;
}

OpenedProject read_project_document(const Json &document) {
    if (!document.is_object())
        refuse("δεν περιέχει αντικείμενο JSON");
    OpenedProject opened;
    if (document.contains("student") && !document["student"].is_null()) {
        if (!document["student"].is_object())
            refuse("το «student» δεν είναι εγγραφή");
        opened.student = document["student"];
    }
    opened.programs = list_of_records(document, "theory_programs", "το ");
    for (const Json &program : opened.programs)
        list_of_records(program, "lessons", "πρόγραμμα με ");
    if (opened.programs.empty()) {
        Json older = Json::object();
        for (const char *key : {"protocol_number", "requested_category", "protocol_raw"})
            older[key] = text_of(opened.student, key);
        older["training_category"] = text_of(document, "training_category");
        older["default_instructor"] = text_of(document, "default_instructor");
        older["lessons"] = list_of_records(document, "lessons", "το ");
        opened.programs.push_back(std::move(older));
    }
    opened.practice_programs = list_of_records(document, "practice_programs", "το ");
    opened.practice_lessons = list_of_records(document, "practice_lessons", "το ");
    // A card holds a few protocols; thousands of programs are no project, and
    // every document's cost grows with them.
    const std::size_t programs = std::max(opened.programs.size(), opened.practice_programs.size());
    if (programs > MAX_PROJECT_PROGRAMS)
        throw ProjectFormatError("το έργο έχει " + std::to_string(programs) +
                                 " προγράμματα, ενώ ένα ΔΕΕ δεν έχει ποτέ περισσότερα από " +
                                 std::to_string(MAX_PROJECT_PROGRAMS) + ".");
    return opened;
}

std::vector<std::string> unknown_training_types(const Json &programs, const Json &catalogue) {
    std::vector<std::string> unknown;
    for (const Json &program : programs) {
        const std::string training = training_type_of(program);
        if (!trim(training).empty() && !has_category(catalogue, training))
            unknown.push_back(training);
    }
    return unknown;
}

std::string _suggested_filename(std::string_view last_name, const Json &programs,
                                std::string_view extension) {
    std::string surname = filename_part(trim(last_name));
    if (surname.empty())
        surname = "Υποψηφιος";
    std::vector<std::string> categories;
    for (const Json &program : programs) {
        std::string category = trimmed_text_of(program, "requested_category");
        categories.push_back(category.empty() ? trimmed_text_of(program, "training_category")
                                              : category);
    }
    std::string category = join_non_empty(categories, "_");
    if (category.empty())
        category = "Προγραμμα";
    return surname + "_" + filename_part(category) + "." + std::string(extension);
}

} // namespace rurez
