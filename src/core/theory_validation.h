// The rules a theory plan must meet before it is exported, as pure functions
// over the candidate record and the theory program records.
#pragma once

#include "dates.h"
#include "project_model.h"
#include "records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rurez {

// A moment of the card's creation, seconds kept.
struct CreationMoment {
    CivilDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Spelled out rather than defaulted with <=>, for the same reason as CivilDate.
    bool operator==(const CreationMoment &other) const {
        return date == other.date && hour == other.hour && minute == other.minute &&
               second == other.second;
    }
    bool operator<(const CreationMoment &other) const {
        if (!(date == other.date))
            return date < other.date;
        if (hour != other.hour)
            return hour < other.hour;
        if (minute != other.minute)
            return minute < other.minute;
        return second < other.second;
    }
};

// The card's creation text read as day/month/year, year-month-day or
// day-month-year followed by hours:minutes with optional seconds. A "T" or a
// comma may stand between date and time. Nothing for a date alone or a moment
// that does not exist.
std::optional<CreationMoment> parse_orvik_datetime(std::string_view text);

// The messages of the fifteen rules, in rule order; empty when the plan is
// valid. The candidate gives the name and the card's creation moment; every
// text is read trimmed.
std::vector<std::string> validate_theory(const Candidate &candidate,
                                         const std::vector<TheoryProgram> &programs);

// The text of the message box for a non-empty list: one bulleted line per
// message, at most 18, then one line counting the rest.
std::string export_check_text(const std::vector<std::string> &messages);

inline constexpr const char *EXPORT_CHECK_TITLE = "Έλεγχος προγράμματος";
inline constexpr std::size_t EXPORT_CHECK_MAX_LINES = 18;

} // namespace rurez
