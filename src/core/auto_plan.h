// Planning a candidate's lessons in one go: the undated theory and practice
// rows get days and times from a first day on, around the weekdays the school
// does not teach, Greek public holidays and the school's own closed days, so
// that the plan passes the project's own checks.
#pragma once

#include "dates.h"
#include "project_model.h"
#include "records.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rurez {

// Orthodox Easter Sunday of a year, on the Gregorian calendar.
CivilDate orthodox_easter(int year);
// The public holidays of a year in Greece, in calendar order: the fixed days
// and those that move with Orthodox Easter, Easter Sunday itself among them
// (no school teaches then, even one that teaches on Sundays).
std::vector<CivilDate> greek_holidays(int year);
// The settings' `closed_days`, each a dd/mm/yyyy text; what does not read is left out.
std::vector<CivilDate> closed_days_of(const Json &settings);

// Weekdays as ISO numbers, 1 Monday … 7 Sunday: entry i is day i + 1.
using Weekdays = std::array<bool, 7>;
inline constexpr Weekdays MONDAY_TO_FRIDAY = {true, true, true, true, true, false, false};
// "1-5", "1,3,5" or "1-3,6": numbers and ranges of 1 to 7, comma-separated.
std::optional<Weekdays> parse_weekdays(std::string_view text);

inline constexpr int PLAN_THEORY_PER_DAY = 4;
inline constexpr int PLAN_PRACTICE_PER_DAY = 2;

// A lesson of another candidate of the school: while it lasts, its instructor
// and its car (practice) are not free.
struct OtherLesson {
    CivilDate day;
    int start = 0, end = 0; // minutes since midnight
    std::string instructor, vehicle;
    // A classroom lesson of this kind, when not practice: a theory lesson of
    // the same kind may join it.
    bool practice = true;
    std::string kind;
};

struct PlanOptions {
    CivilDate first_day;
    Weekdays weekdays = MONDAY_TO_FRIDAY;
    int start_minutes = 8 * 60;
    int theory_per_day = PLAN_THEORY_PER_DAY;     // 1 to 4
    int practice_per_day = PLAN_PRACTICE_PER_DAY; // teaching hours, 1 to 3
    // Given to every planned row when not empty; otherwise a row keeps its
    // own, or takes its program's.
    std::string instructor;
    // Plates of the school's vehicles: each practice program's rows take the
    // first of its own category; a program that none fits keeps its rows' own
    // cars, else takes the school's first of its category. A plate the school
    // does not have, or whose category fits no program planned, is refused.
    std::vector<std::string> vehicles;
    // Replan every row; otherwise rows with a date keep it and their times.
    bool replace = false;
    // Practice rows are first added to each planned program until it holds
    // this many teaching hours (0: none added).
    int practice_hours = 0;
    std::vector<CivilDate> closed_days;
    std::vector<OtherLesson> others;
};

// Which programs to plan; every one when no position is given.
struct PlanScope {
    bool theory = true;
    bool practice = true;
    std::optional<std::size_t> theory_program;
    std::optional<std::size_t> practice_program;
};

struct PlanOutcome {
    Project project;   // the planned project; the given one when `error` is set
    std::string error; // why nothing could be planned, in Greek
    int lessons = 0;   // rows given a day
    int days = 0;      // distinct days they fall on
    std::optional<CivilDate> first, last;
};

// `catalogue` builds the rows of each theory program as its table would show
// them; `vehicles` (the settings' list) gives a planned car's category.
PlanOutcome plan_project(const Project &project, const Json &catalogue, const Json &vehicles,
                         const PlanOptions &options, const PlanScope &scope);

// "21 μαθήματα σε 6 ημέρες, 16/03/2026 – 23/03/2026", or why nothing is planned.
std::string plan_summary(const PlanOutcome &outcome);

} // namespace rurez
