// The practice planner's pure rules over plain records: program records and
// their building, a row's starting values and its time rules, the validation
// of all practice lessons, the sums and the texts of the summary lines.
#pragma once

#include "dates.h"
#include "project_model.h"
#include "records.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rurez {

inline constexpr const char *PRACTICE_SUMMARY_START = "Συνολικές ώρες πρακτικής εκπαίδευσης: 0,00";
inline constexpr const char *PRACTICE_NO_VIOLATIONS =
    "Δεν υπάρχουν παραβιάσεις στους ελέγχους πρακτικών.";
inline constexpr const char *PRACTICE_CHECK_TITLE = "Έλεγχος πρακτικών";
// At most this many messages in the validation line and in the export's check box.
inline constexpr std::size_t PRACTICE_LINE_MESSAGES = 5;
inline constexpr std::size_t PRACTICE_CHECK_MESSAGES = 20;

// A practice program as the window keeps it: the six texts (not trimmed; the
// practice category inferred when empty), every member written, its lessons
// and unknown members kept.
PracticeProgram blank_program(PracticeProgram source = {});
// The blank program of a theory program: its protocol, type and instructor.
PracticeProgram practice_program_of(const TheoryProgram &theory);

// The practice programs when the window opens: the theory programs claim the
// saved programs (by protocol number, then by requested category), or, for a
// saved list in the older flat form, receive the flat lessons. Never empty.
std::vector<PracticeProgram> initialise_programs(const std::vector<PracticeProgram> &saved_programs,
                                                 const std::vector<PracticeLesson> &saved_lessons,
                                                 const std::vector<TheoryProgram> &theory_programs);

// The lessons of all programs in one list, each a copy with its program's
// protocol number, requested category and training type
// (`protocol_training_category`) among its `extra` members. Without
// `include_incomplete`, rows with nothing but their hours are left out.
std::vector<PracticeLesson> flatten_practice_lessons(const std::vector<PracticeProgram> &programs,
                                                     bool include_incomplete = true);

// "Πρακτικά {index + 1}: {protocol - code}", or "Πρακτικά {index + 1}".
std::string practice_program_label(const PracticeProgram &program, int index);
// The trimmed protocol number and requested category, the non-empty ones joined by " - ".
std::string practice_row_label(std::string_view protocol_number,
                               std::string_view requested_category);

// The trimmed non-empty plates of the vehicles list, in order.
std::vector<std::string> vehicle_plates(const Json &vehicles);
// The trimmed category of the first vehicle whose plate is `plate` by
// `plate_key` (case, and the letters alike in both alphabets, aside); "" when none.
std::string vehicle_category(const Json &vehicles, std::string_view plate);
// The plate as the school's vehicles list spells it (IPX-1234 typed, ΙΡΧ-1234
// stored); nothing when no vehicle of the school has it.
std::optional<std::string> school_plate(const Json &vehicles, std::string_view plate);

// The window's quick-fill values, as they stand.
struct QuickFill {
    std::string vehicle, category, instructor;
};

// The quick-fill values a program starts with when it is shown: its practice
// category (inferred when empty), its instructor or else the theory table's
// (`theory_instructor`), no vehicle.
QuickFill program_quick_fill(const PracticeProgram &program, const std::string &theory_instructor);

// A row's seven values; `hours` is stored as `teaching_hours`.
struct PracticeRowValues {
    std::string date, vehicle, category, instructor, hours, start, end;
    // The trimmed values as a lesson with every member, and `extra` beyond them.
    PracticeLesson to_lesson(Json extra = Json::object()) const;
};

// The values a new row starts with: a member present in the stored lesson
// wins, even empty; otherwise the quick-fill values (trimmed). An older
// lesson's `hours` stands for its teaching hours.
PracticeRowValues row_starting_values(const PracticeLesson *lesson, const QuickFill &defaults,
                                      const Json &vehicles);
// What a row keeps of its lesson beyond the seven values: the unknown
// members, but neither the program's members an older list put in its
// lessons (the program gives them) nor an older `hours` that the row reads
// as its teaching hours.
Json row_extra(const PracticeLesson *lesson);

// A program as the window stores it back after showing it: every lesson read
// into a row and out again (one row with the quick-fill values when it has
// none), the quick-fill category and instructor as its own. The window shows
// the first program when it opens, so that one is checked in this form.
PracticeProgram practice_program_as_shown(const PracticeProgram &program,
                                          const std::string &theory_instructor,
                                          const Json &vehicles);

// The hours text as a whole number ("2", " 3 "); nothing for anything else.
std::optional<int> whole_number(std::string_view text);

// What `auto_end` writes: the start in HH:MM, the end, and the hours text
// (the same text, or "1" when it was not a whole number).
struct AutoEnd {
    std::string start, end, hours;
};
// Nothing when the start time cannot be read.
std::optional<AutoEnd> auto_end(std::string_view start, std::string_view hours);

// "1", "2" or "3" when the two times are exactly 45, 90 or 135 minutes apart;
// nothing otherwise (the hours stay as they are).
std::optional<std::string> sync_hours_from_times(std::string_view start, std::string_view end);

// The six values that make a lesson more than a blank row; its hours do not count.
inline constexpr std::array<std::string PracticeLesson::*, 6> PRACTICE_FILLED_VALUES = {
    &PracticeLesson::date,       &PracticeLesson::vehicle, &PracticeLesson::category,
    &PracticeLesson::instructor, &PracticeLesson::start,   &PracticeLesson::end};
// Whether any of them is filled.
bool has_filled_value(const PracticeLesson &lesson);

// Total teaching hours of the dated lessons, each by `practice_hours`, as the
// documents sum them.
double sum_hours(const std::vector<PracticeLesson> &lessons);

// A date and an end time in minutes since midnight, compared date first.
struct TheoryEnd {
    CivilDate date;
    int minutes = 0;
    bool operator<(const TheoryEnd &other) const {
        if (!(date == other.date))
            return date < other.date;
        return minutes < other.minutes;
    }
};
struct TheoryEndMaps {
    std::map<std::string, TheoryEnd> by_protocol;
    std::map<std::string, TheoryEnd> by_category; // by category key
};
TheoryEndMaps last_theory_end_maps(const std::vector<TheoryProgram> &theory_programs);

// A lesson and its program's protocol keys (untrimmed), all borrowed: the
// window checks on every change without copying its lessons.
struct LessonOfProgram {
    const PracticeLesson *lesson;
    std::string_view protocol_number, requested_category;
    // The program's practice category (else its training category), and which
    // program it is; left empty and unknown for flat lessons.
    std::string_view program_category = {};
    std::size_t program = NO_PROGRAM;
    static constexpr std::size_t NO_PROGRAM = static_cast<std::size_t>(-1);
};

// The checks over the lessons of all programs in flat order (incomplete ones
// included, for the row numbers). The candidate gives the issue date (or the
// card's creation day). Messages without repeats, in rule order.
std::vector<std::string> validate_practice(const std::vector<LessonOfProgram> &lessons,
                                           const Candidate &candidate,
                                           const std::vector<TheoryProgram> &theory_programs,
                                           bool require_complete = true);
// The same over the programs' lessons, each with its program's keys.
std::vector<std::string> validate_practice(const std::vector<PracticeProgram> &programs,
                                           const Candidate &candidate,
                                           const std::vector<TheoryProgram> &theory_programs,
                                           bool require_complete = true);
// The same over flat lessons, the keys their own.
std::vector<std::string> validate_practice(const std::vector<PracticeLesson> &flat_lessons,
                                           const Candidate &candidate,
                                           const std::vector<TheoryProgram> &theory_programs,
                                           bool require_complete = true);

// "{label}: {current} ώρες | Συνολικές ώρες όλων των πρωτοκόλλων: {overall}",
// two decimals, every full stop a comma; "Τρέχον πρόγραμμα" without a label.
std::string practice_summary_text(const std::string &label, double current, double overall);
// "Προσοχή: " and the first five messages joined by " • ", or the all-clear text.
std::string practice_validation_text(const std::vector<std::string> &messages);
// The export's check box: the first twenty messages, one a line, each after "• ".
std::string practice_check_text(const std::vector<std::string> &messages);

} // namespace rurez
