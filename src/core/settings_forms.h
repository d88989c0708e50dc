// The text forms of the settings dialogs: what a dialog shows for a list, and
// the tidy list it hands to its save action.
#pragma once

#include "records.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rurez {

// One instructor a line, in list order.
std::string instructors_text(const Json &instructors);
// Trimmed non-empty lines, repeats (exact, case counts) dropped, first seen kept.
std::vector<std::string> parse_instructor_lines(std::string_view text);

// "plate | category", or the plate alone; entries with an empty plate are left out.
std::string vehicles_text(const Json &vehicles);
// Split at the first "|"; an empty plate drops the line; plates unique by upper case.
Json parse_vehicle_lines(std::string_view text);

// The nine single-line school fields in dialog order: (label, key).
struct SchoolField {
    const char *label;
    const char *key;
};
inline constexpr SchoolField SCHOOL_FIELDS[] = {
    {"Επωνυμία σχολής", "school_name"},
    {"Αριθμοί αδειών σχολής / εκπαιδευτή / ΚΕΘΕΥΟ", "school_licences"},
    {"Διεύθυνση", "school_address"},
    {"Τηλέφωνο", "school_phone"},
    {"Email", "school_email"},
    {"ΑΦΜ", "school_afm"},
    {"ΔΟΥ", "school_doy"},
    {"Ονοματεπώνυμο Διευθυντή Σπουδών", "study_director"},
    {"Ονοματεπώνυμο Ιδιοκτήτη της Σχολής", "school_owner"},
};

// The ten values a school-settings save hands on: each field trimmed, and the
// stamp lines trimmed at both ends only, so inner line breaks stay. The save
// is refused while `school_name` is empty.
Json school_values_from_form(const std::vector<std::pair<std::string, std::string>> &fields,
                             std::string_view stamp_lines);
inline constexpr const char *SCHOOL_NAME_REQUIRED =
    "Η επωνυμία της σχολής δεν μπορεί να είναι κενή.";

// The school's closed days, one a line, and the trimmed non-empty lines of
// such a text, as typed (the save reads them as dates).
std::string closed_days_text(const Json &closed_days);
Json closed_day_lines(std::string_view text);

// The lines of a text at its line feeds, each without a carriage return that
// ends it (a Windows line end); an empty text is one empty line.
std::vector<std::string> split_lines(std::string_view text);

} // namespace rurez
