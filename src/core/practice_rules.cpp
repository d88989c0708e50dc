#include "practice_rules.h"

#include "lesson_times.h"
#include "project_document.h"
#include "training_types.h"
#include "unicode_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace rurez {

namespace {

// The six values that make a lesson more than a blank row; its hours do not count.
constexpr std::array<std::string PracticeLesson::*, 6> FILLED = {
    &PracticeLesson::date,       &PracticeLesson::vehicle, &PracticeLesson::category,
    &PracticeLesson::instructor, &PracticeLesson::start,   &PracticeLesson::end};

bool has_filled_value(const PracticeLesson &lesson) {
    return std::any_of(FILLED.begin(), FILLED.end(), [&](std::string PracticeLesson::*member) {
        return !trim(lesson.*member).empty();
    });
}

bool is_missing(const std::vector<std::string> &missing, std::string_view key) {
    return std::find(missing.begin(), missing.end(), key) != missing.end();
}

// to_chars, unlike printf, ignores the process locale, which Qt sets from the
// system: under a Greek locale printf writes a decimal comma.
std::string two_decimals(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

// The program key a flat lesson's category is compared with.
std::string program_category_key(const PracticeProgram &program) {
    std::string category = trim(program.practice_category);
    if (category.empty())
        category = program.training_category;
    return normalize_category(category);
}

// A date as day first, or as year first, reading only up to the first blank.
std::optional<CivilDate> leading_date(std::string_view value) {
    const std::string text = trim(value);
    std::size_t blank = 0;
    while (blank < text.size() && text[blank] != ' ' && text[blank] != '\t' && text[blank] != '\n')
        ++blank;
    return parse_date(std::string_view(text).substr(0, blank));
}

std::string iso_date(const CivilDate &date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

struct Accepted {
    CivilDate date;
    int start = 0;
    int end = 0;
    std::size_t number = 0;
    std::size_t program = LessonOfProgram::NO_PROGRAM;
    std::string date_text, vehicle, instructor, label, protocol, category;
};

// "{label or Πρακτικά} / γραμμή {number}: ", made only for a message.
std::string row_prefix(const std::string &label, std::size_t number) {
    return (label.empty() ? std::string("Πρακτικά") : label) + " / γραμμή " +
           std::to_string(number) + ": ";
}

// Keeps messages in order and drops an exact repeat.
class MessageList {
public:
    void add(std::string message) {
        if (seen_.insert(message).second)
            list_.push_back(std::move(message));
    }
    std::vector<std::string> take() { return std::move(list_); }

private:
    std::vector<std::string> list_;
    std::unordered_set<std::string> seen_;
};

// Two different cars with two different instructors may drive at once.
bool drive_apart(const Accepted &a, const Accepted &b) {
    return !a.vehicle.empty() && !b.vehicle.empty() && a.vehicle != b.vehicle &&
           !a.instructor.empty() && !b.instructor.empty() && a.instructor != b.instructor;
}

// Lessons alike in everything an overlap message or its test reads.
struct LessonClass {
    std::vector<std::size_t> members; // positions in `accepted`, ascending
};

struct OverlapPair {
    std::size_t first, second; // positions in `accepted`, first < second
};

// The overlap message of a pair names the first lesson's date text and label
// and the second's label, so of all pairs that give one message only the
// first in (first, second) order decides where it stands. Alike lessons are
// taken as one class, and of each pair of overlapping classes only the
// earliest pair either way is kept; so many copies of one lesson cost no more
// than one. The pairs come back in (first, second) order, each message's
// first pair among them.
std::vector<OverlapPair> overlap_pairs(const std::vector<Accepted> &accepted) {
    using Key = std::tuple<const CivilDate &, int, int, const std::string &, const std::string &,
                           const std::string &, const std::string &>;
    auto key_of = [](const Accepted &row) {
        return Key{row.date,       row.start, row.end,      row.vehicle,
                   row.instructor, row.label, row.date_text};
    };
    std::vector<std::size_t> order(accepted.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return key_of(accepted[x]) < key_of(accepted[y]);
    });
    // Sorted by date, then start: each day's classes lie together in start order.
    std::vector<LessonClass> classes;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || key_of(accepted[order[k - 1]]) != key_of(accepted[order[k]]))
            classes.emplace_back();
        classes.back().members.push_back(order[k]);
    }

    std::vector<OverlapPair> pairs;
    // The earliest pair (x in a, y in b, x < y), if any.
    auto earliest = [&](const LessonClass &a, const LessonClass &b) {
        const std::size_t x = a.members.front();
        const auto y = std::upper_bound(b.members.begin(), b.members.end(), x);
        if (y != b.members.end())
            pairs.push_back({x, *y});
    };
    std::vector<std::size_t> active; // classes of the day still running
    for (std::size_t c = 0; c < classes.size(); ++c) {
        const Accepted &row = accepted[classes[c].members.front()];
        if (c > 0 && !(accepted[classes[c - 1].members.front()].date == row.date))
            active.clear();
        std::erase_if(active, [&](std::size_t other) {
            return accepted[classes[other].members.front()].end <= row.start;
        });
        for (std::size_t other : active) {
            const Accepted &earlier = accepted[classes[other].members.front()];
            if (drive_apart(earlier, row))
                continue;
            earliest(classes[other], classes[c]);
            earliest(classes[c], classes[other]);
        }
        // Copies of one lesson share their car, so they always clash.
        if (classes[c].members.size() > 1)
            pairs.push_back({classes[c].members[0], classes[c].members[1]});
        active.push_back(c);
    }
    std::sort(pairs.begin(), pairs.end(), [](const OverlapPair &x, const OverlapPair &y) {
        return std::tie(x.first, x.second) < std::tie(y.first, y.second);
    });
    return pairs;
}

// The licence family of a category text ("ΜΟΤΟ A2", "A1", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
// "C1E"…), or "" when it names none: only two known families can disagree.
std::string category_family(std::string_view category) {
    static const std::set<std::string> FAMILIES = {TRAINING_MOTO, TRAINING_B, TRAINING_C,
                                                   TRAINING_D};
    std::string key = normalize_category(category);
    if (!FAMILIES.contains(key))
        key = normalize_category(infer_practice_category(trim(category)));
    return FAMILIES.contains(key) ? key : std::string();
}

// "{label} / γραμμή {number}", or "πρακτικά / γραμμή {number}".
std::string row_name(const Accepted &row) {
    return (row.label.empty() ? std::string("πρακτικά") : row.label) + " / γραμμή " +
           std::to_string(row.number);
}

// Pairs of lessons of two different programs at overlapping times that the
// overlap rule lets pass, the earlier in list order first; a sweep per day.
std::vector<OverlapPair> two_places(const std::vector<Accepted> &accepted) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < accepted.size(); ++i)
        if (accepted[i].program != LessonOfProgram::NO_PROGRAM)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return std::tie(accepted[x].date, accepted[x].start) <
               std::tie(accepted[y].date, accepted[y].start);
    });
    std::vector<OverlapPair> pairs;
    std::vector<std::size_t> active;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Accepted &row = accepted[order[k]];
        if (k > 0 && !(accepted[order[k - 1]].date == row.date))
            active.clear();
        std::erase_if(active, [&](std::size_t other) { return accepted[other].end <= row.start; });
        for (std::size_t other : active)
            if (accepted[other].program != row.program && drive_apart(accepted[other], row))
                pairs.push_back({std::min(other, order[k]), std::max(other, order[k])});
        active.push_back(order[k]);
    }
    std::sort(pairs.begin(), pairs.end(), [](const OverlapPair &x, const OverlapPair &y) {
        return std::tie(x.first, x.second) < std::tie(y.first, y.second);
    });
    return pairs;
}

// A theory lesson of the candidate's, timed, with its program's protocol.
struct TheoryTime {
    int start, end;
    std::string protocol;
};

// The candidate's theory lessons by day.
std::map<CivilDate, std::vector<TheoryTime>>
theory_lesson_times(const std::vector<TheoryProgram> &theory_programs) {
    std::map<CivilDate, std::vector<TheoryTime>> days;
    for (const TheoryProgram &program : theory_programs) {
        const std::string protocol = trim(program.protocol_number);
        for (const TheoryLesson &lesson : program.lessons) {
            const std::optional<CivilDate> date = parse_date(trim(lesson.date));
            const std::optional<int> start = time_to_minutes(lesson.start);
            const std::optional<int> end = time_to_minutes(lesson.end);
            if (date && start && end && *end > *start)
                days[*date].push_back({*start, *end, protocol});
        }
    }
    return days;
}

} // namespace

PracticeProgram blank_program(PracticeProgram source) {
    if (source.practice_category.empty())
        source.practice_category =
            infer_practice_category(source.requested_category, source.training_category);
    source.missing.clear();
    return source;
}

PracticeProgram practice_program_of(const TheoryProgram &theory) {
    PracticeProgram program;
    program.protocol_number = theory.protocol_number;
    program.requested_category = theory.requested_category;
    program.protocol_raw = theory.protocol_raw;
    program.training_category = theory.training_category;
    program.default_instructor = theory.default_instructor;
    return blank_program(std::move(program));
}

std::vector<PracticeLesson> flatten_practice_lessons(const std::vector<PracticeProgram> &programs,
                                                     bool include_incomplete) {
    std::vector<PracticeLesson> flat;
    for (const PracticeProgram &program : programs)
        for (const PracticeLesson &lesson : program.lessons) {
            if (!include_incomplete && !has_filled_value(lesson))
                continue;
            PracticeLesson &copy = flat.emplace_back(lesson);
            copy.extra["protocol_number"] = program.protocol_number;
            copy.extra["requested_category"] = program.requested_category;
            copy.extra["protocol_training_category"] = program.training_category;
        }
    return flat;
}

std::vector<PracticeProgram>
initialise_programs(const std::vector<PracticeProgram> &saved_programs,
                    const std::vector<PracticeLesson> &saved_lessons,
                    const std::vector<TheoryProgram> &theory_programs) {
    std::vector<PracticeProgram> programs;
    const bool saved_are_programs =
        !saved_programs.empty() &&
        std::none_of(saved_programs.begin(), saved_programs.end(),
                     [](const PracticeProgram &p) { return is_missing(p.missing, "lessons"); });

    if (saved_are_programs) {
        std::vector<const PracticeProgram *> unclaimed;
        unclaimed.reserve(saved_programs.size());
        for (const PracticeProgram &saved : saved_programs)
            unclaimed.push_back(&saved);
        auto claim = [&](std::string PracticeProgram::*member, const std::string &wanted) {
            if (wanted.empty())
                return unclaimed.end();
            return std::find_if(unclaimed.begin(), unclaimed.end(), [&](const PracticeProgram *s) {
                return trim(s->*member) == wanted;
            });
        };
        for (const TheoryProgram &theory : theory_programs) {
            auto found = claim(&PracticeProgram::protocol_number, trim(theory.protocol_number));
            if (found == unclaimed.end())
                found =
                    claim(&PracticeProgram::requested_category, trim(theory.requested_category));
            if (found == unclaimed.end()) {
                programs.push_back(practice_program_of(theory));
                continue;
            }
            // The saved values win, the protocol and category keys too; what
            // the saved program lacks comes from its theory program.
            PracticeProgram merged = **found;
            const std::pair<std::string PracticeProgram::*, const std::string *> taken[] = {
                {&PracticeProgram::protocol_number, &theory.protocol_number},
                {&PracticeProgram::requested_category, &theory.requested_category},
                {&PracticeProgram::protocol_raw, &theory.protocol_raw},
                {&PracticeProgram::training_category, &theory.training_category},
                {&PracticeProgram::default_instructor, &theory.default_instructor}};
            const char *const keys[] = {"protocol_number", "requested_category", "protocol_raw",
                                        "training_category", "default_instructor"};
            for (std::size_t i = 0; i < std::size(taken); ++i)
                if (is_missing(merged.missing, keys[i]))
                    merged.*taken[i].first = *taken[i].second;
            programs.push_back(blank_program(std::move(merged)));
            unclaimed.erase(found);
        }
        for (const PracticeProgram *saved : unclaimed)
            programs.push_back(blank_program(*saved));
    } else {
        for (const TheoryProgram &theory : theory_programs)
            programs.push_back(practice_program_of(theory));
        if (programs.empty())
            programs.push_back(blank_program());
        // An older list of programs without lessons holds the lessons themselves.
        std::vector<PracticeLesson> older;
        if (saved_lessons.empty())
            for (const PracticeProgram &saved : saved_programs)
                older.push_back(practice_lesson_from_record(practice_program_record(saved)));
        const std::vector<PracticeLesson> &flat = saved_lessons.empty() ? older : saved_lessons;
        std::vector<std::pair<std::string, std::string>> keys; // protocol, category key
        keys.reserve(programs.size());
        for (const PracticeProgram &program : programs)
            keys.emplace_back(trim(program.protocol_number), program_category_key(program));
        for (const PracticeLesson &lesson : flat) {
            const std::string protocol = trimmed_text_of(lesson.extra, "protocol_number");
            const std::string key = normalize_category(lesson.category);
            // Both tests on each program before the next: an earlier program
            // of the same category wins over a later one of the same protocol.
            std::size_t chosen = 0;
            for (std::size_t i = 0; i < keys.size(); ++i)
                if ((!protocol.empty() && protocol == keys[i].first) ||
                    (!key.empty() && key == keys[i].second)) {
                    chosen = i;
                    break;
                }
            programs[chosen].lessons.push_back(lesson);
        }
    }
    if (programs.empty())
        programs.push_back(blank_program());
    return programs;
}

std::string practice_row_label(std::string_view protocol_number,
                               std::string_view requested_category) {
    return join_non_empty({trim(protocol_number), trim(requested_category)}, " - ");
}

std::string practice_program_label(const PracticeProgram &program, int index) {
    std::string label = "Πρακτικά " + std::to_string(index + 1);
    if (std::string details =
            practice_row_label(program.protocol_number, program.requested_category);
        !details.empty())
        label += ": " + details;
    return label;
}

std::vector<std::string> vehicle_plates(const Json &vehicles) {
    std::vector<std::string> plates;
    if (vehicles.is_array())
        for (const Json &vehicle : vehicles)
            if (std::string plate = trimmed_text_of(vehicle, "plate"); !plate.empty())
                plates.push_back(std::move(plate));
    return plates;
}

std::string vehicle_category(const Json &vehicles, std::string_view plate) {
    if (!vehicles.is_array())
        return {};
    const std::string wanted = unicode_upper(trim(plate));
    for (const Json &vehicle : vehicles)
        if (unicode_upper(trimmed_text_of(vehicle, "plate")) == wanted)
            return trimmed_text_of(vehicle, "category");
    return {};
}

PracticeLesson PracticeRowValues::to_lesson(Json extra) const {
    PracticeLesson lesson;
    lesson.date = trim(date);
    lesson.vehicle = trim(vehicle);
    lesson.category = trim(category);
    lesson.instructor = trim(instructor);
    lesson.teaching_hours = trim(hours);
    lesson.start = trim(start);
    lesson.end = trim(end);
    lesson.extra = std::move(extra);
    return lesson;
}

namespace {

// What an older list's lesson may hold of its program (the flat list's keys,
// or a program's own members in a list of programs without lessons): the
// program a row is shown in gives these.
const std::string_view PROGRAM_KEYS[] = {
    "protocol_number",   "requested_category", "protocol_training_category", "protocol_raw",
    "training_category", "practice_category",  "default_instructor",         "lessons"};

// A row reads an older lesson's `hours` only when it has no `teaching_hours`.
bool reads_older_hours(const PracticeLesson &lesson) {
    return is_missing(lesson.missing, "teaching_hours") && lesson.extra.contains("hours");
}

} // namespace

PracticeRowValues row_starting_values(const PracticeLesson *lesson, const QuickFill &defaults,
                                      const Json &vehicles) {
    auto stored_or = [&](const char *key, const std::string &value,
                         const std::string &fallback) -> std::string {
        return lesson && !is_missing(lesson->missing, key) ? value : fallback;
    };
    static const std::string none;
    PracticeRowValues values;
    values.date = stored_or("date", lesson ? lesson->date : none, "");
    values.vehicle = stored_or("vehicle", lesson ? lesson->vehicle : none, trim(defaults.vehicle));
    std::string category = vehicle_category(vehicles, values.vehicle);
    if (category.empty())
        category = trim(defaults.category);
    values.category = stored_or("category", lesson ? lesson->category : none, category);
    values.instructor =
        stored_or("instructor", lesson ? lesson->instructor : none, trim(defaults.instructor));
    if (lesson && reads_older_hours(*lesson))
        values.hours = value_text(lesson->extra.at("hours"));
    else
        values.hours = stored_or("teaching_hours", lesson ? lesson->teaching_hours : none, "1");
    if (values.hours.empty())
        values.hours = "1";
    values.start = stored_or("start", lesson ? lesson->start : none, "");
    values.end = stored_or("end", lesson ? lesson->end : none, "");
    return values;
}

Json row_extra(const PracticeLesson *lesson) {
    Json extra = Json::object();
    if (!lesson)
        return extra;
    const bool older_hours = reads_older_hours(*lesson);
    for (auto it = lesson->extra.begin(); it != lesson->extra.end(); ++it) {
        const bool program_key = std::find(std::begin(PROGRAM_KEYS), std::end(PROGRAM_KEYS),
                                           it.key()) != std::end(PROGRAM_KEYS);
        if (!program_key && !(older_hours && it.key() == "hours"))
            extra[it.key()] = it.value();
    }
    return extra;
}

std::optional<int> whole_number(std::string_view raw) {
    const std::string text = trim(raw);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    std::optional<int> value = read_digits(text, pos);
    if (!value || pos != text.size())
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<AutoEnd> auto_end(std::string_view start, std::string_view hours) {
    const std::optional<int> minutes = time_to_minutes(start);
    if (!minutes)
        return std::nullopt;
    const std::optional<int> count = whole_number(hours);
    const int lessons = std::clamp(count.value_or(1), 1, PRACTICE_DAY_LIMIT);
    return AutoEnd{minutes_to_time(*minutes), minutes_to_time(*minutes + lessons * LESSON_MINUTES),
                   count ? std::string(hours) : "1"};
}

std::optional<std::string> sync_hours_from_times(std::string_view start, std::string_view end) {
    const std::optional<int> from = time_to_minutes(start);
    const std::optional<int> to = time_to_minutes(end);
    if (!from || !to)
        return std::nullopt;
    const int minutes = *to - *from;
    for (int count = 1; count <= PRACTICE_DAY_LIMIT; ++count)
        if (minutes == count * LESSON_MINUTES)
            return std::to_string(count);
    return std::nullopt;
}

QuickFill program_quick_fill(const PracticeProgram &program, const std::string &theory_instructor) {
    QuickFill fill;
    fill.category = program.practice_category;
    if (fill.category.empty())
        fill.category =
            infer_practice_category(program.requested_category, program.training_category);
    fill.instructor = program.default_instructor;
    if (fill.instructor.empty())
        fill.instructor = theory_instructor;
    return fill;
}

PracticeProgram practice_program_as_shown(const PracticeProgram &program,
                                          const std::string &theory_instructor,
                                          const Json &vehicles) {
    const QuickFill fill = program_quick_fill(program, theory_instructor);
    PracticeProgram shown = program;
    shown.lessons.clear();
    for (const PracticeLesson &lesson : program.lessons)
        shown.lessons.push_back(
            row_starting_values(&lesson, fill, vehicles).to_lesson(row_extra(&lesson)));
    if (shown.lessons.empty())
        shown.lessons.push_back(row_starting_values(nullptr, fill, vehicles).to_lesson());
    shown.practice_category = trim(fill.category);
    shown.default_instructor = trim(fill.instructor);
    std::erase_if(shown.missing, [](const std::string &key) {
        return key == "practice_category" || key == "default_instructor" || key == "lessons";
    });
    return shown;
}

double sum_hours(const std::vector<PracticeLesson> &lessons) {
    double total = 0;
    // Counted as the documents count them: dated lessons only.
    for (const PracticeLesson &lesson : lessons)
        if (!trim(lesson.date).empty())
            total += practice_hours(lesson.teaching_hours, lesson.start, lesson.end);
    return total;
}

TheoryEndMaps last_theory_end_maps(const std::vector<TheoryProgram> &theory_programs) {
    TheoryEndMaps maps;
    for (const TheoryProgram &program : theory_programs) {
        std::optional<TheoryEnd> last;
        for (const TheoryLesson &lesson : program.lessons) {
            const std::optional<CivilDate> date = parse_date(lesson.date);
            const std::optional<int> end = time_to_minutes(lesson.end);
            if (!date || !end)
                continue;
            const TheoryEnd here{*date, *end};
            if (!last || *last < here)
                last = here;
        }
        if (!last)
            continue;
        if (std::string protocol = trim(program.protocol_number); !protocol.empty())
            maps.by_protocol[protocol] = *last;
        if (std::string key = normalize_category(program.training_category); !key.empty()) {
            auto [it, inserted] = maps.by_category.emplace(key, *last);
            if (!inserted && it->second < *last)
                it->second = *last;
        }
    }
    return maps;
}

std::vector<std::string> validate_practice(const std::vector<PracticeProgram> &programs,
                                           const Candidate &candidate,
                                           const std::vector<TheoryProgram> &theory_programs,
                                           bool require_complete) {
    std::vector<LessonOfProgram> lessons;
    std::vector<std::string> unplanned;
    for (std::size_t index = 0; index < programs.size(); ++index) {
        const PracticeProgram &program = programs[index];
        const std::string_view category = trim(program.practice_category).empty()
                                              ? std::string_view(program.training_category)
                                              : std::string_view(program.practice_category);
        bool dated = false;
        for (const PracticeLesson &lesson : program.lessons) {
            lessons.push_back(
                {&lesson, program.protocol_number, program.requested_category, category, index});
            dated = dated || parse_date(trim(lesson.date)).has_value();
        }
        // Without this, the document would certify a program with no hours.
        if (!dated) {
            const std::string label =
                practice_row_label(program.protocol_number, program.requested_category);
            unplanned.push_back((label.empty() ? std::string("Πρακτικά") : label) +
                                ": δεν έχει προγραμματισμένα μαθήματα.");
        }
    }
    // After the rows' messages, which say what to mend where the user is typing.
    MessageList messages;
    for (std::string &message :
         validate_practice(lessons, candidate, theory_programs, require_complete))
        messages.add(std::move(message));
    for (std::string &message : unplanned)
        messages.add(std::move(message));
    return messages.take();
}

std::vector<std::string> validate_practice(const std::vector<PracticeLesson> &flat_lessons,
                                           const Candidate &candidate,
                                           const std::vector<TheoryProgram> &theory_programs,
                                           bool require_complete) {
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(flat_lessons.size());
    for (const PracticeLesson &lesson : flat_lessons)
        keys.emplace_back(text_of(lesson.extra, "protocol_number"),
                          text_of(lesson.extra, "requested_category"));
    std::vector<LessonOfProgram> lessons;
    lessons.reserve(flat_lessons.size());
    for (std::size_t i = 0; i < flat_lessons.size(); ++i)
        lessons.push_back({&flat_lessons[i], keys[i].first, keys[i].second});
    return validate_practice(lessons, candidate, theory_programs, require_complete);
}

std::vector<std::string> validate_practice(const std::vector<LessonOfProgram> &lessons,
                                           const Candidate &candidate,
                                           const std::vector<TheoryProgram> &theory_programs,
                                           bool require_complete) {
    std::optional<CivilDate> earliest = leading_date(candidate.issue_date);
    if (!earliest)
        earliest = leading_date(candidate.created_at);

    MessageList messages;
    std::vector<Accepted> accepted;
    accepted.reserve(lessons.size());
    std::size_t number = 0;
    for (const LessonOfProgram &item : lessons) {
        ++number;
        const PracticeLesson &lesson = *item.lesson;
        if (!has_filled_value(lesson))
            continue;
        Accepted row;
        row.number = number;
        row.label = practice_row_label(item.protocol_number, item.requested_category);
        auto prefix = [&] { return row_prefix(row.label, row.number); };
        if (require_complete &&
            std::any_of(FILLED.begin(), FILLED.end(), [&](std::string PracticeLesson::*member) {
                return trim(lesson.*member).empty();
            })) {
            messages.add(prefix() +
                         "απαιτούνται ημερομηνία, όχημα, κατηγορία, εκπαιδευτής και ώρες.");
            continue;
        }
        row.date_text = trim(lesson.date);
        const std::optional<CivilDate> date = parse_date(row.date_text);
        if (!date) {
            messages.add(prefix() + "μη έγκυρη ημερομηνία.");
            continue;
        }
        row.date = *date;
        if (earliest && *date < *earliest)
            messages.add(prefix() + "το πρακτικό είναι πριν από την έκδοση/δημιουργία του ΔΕΕ.");
        // A car of another category cannot stand behind the program's certificate.
        if (const std::string program_key = category_family(item.program_category),
            lesson_key = category_family(lesson.category);
            !program_key.empty() && !lesson_key.empty() && program_key != lesson_key)
            messages.add(prefix() + "η κατηγορία του οχήματος («" + trim(lesson.category) +
                         "») δεν ταιριάζει με την κατηγορία του προγράμματος («" +
                         trim(item.program_category) + "»).");
        const std::optional<int> start = time_to_minutes(lesson.start);
        const std::optional<int> end = time_to_minutes(lesson.end);
        if (!start || !end) {
            messages.add(prefix() + "μη έγκυρη ώρα έναρξης ή λήξης.");
            continue;
        }
        const int duration = *end - *start;
        if (duration <= 0) {
            messages.add(prefix() + "η λήξη πρέπει να είναι μετά την έναρξη.");
            continue;
        }
        if (duration % LESSON_MINUTES != 0 || duration / LESSON_MINUTES > PRACTICE_DAY_LIMIT)
            messages.add(prefix() + "η διάρκεια πρέπει να είναι 45, 90 ή 135 λεπτά.");
        row.start = *start;
        row.end = *end;
        row.vehicle = trim(lesson.vehicle);
        row.instructor = trim(lesson.instructor);
        row.protocol = trim(item.protocol_number);
        row.category = lesson.category;
        row.program = item.program;
        accepted.push_back(std::move(row));
    }

    // The day's total over all protocols, the days in the order they first occur.
    std::vector<std::pair<CivilDate, double>> days;
    std::map<CivilDate, std::size_t> day_index;
    for (const Accepted &row : accepted) {
        const double hours = (row.end - row.start) / static_cast<double>(LESSON_MINUTES);
        const auto [it, added] = day_index.try_emplace(row.date, days.size());
        if (added)
            days.emplace_back(row.date, hours);
        else
            days[it->second].second += hours;
    }
    for (const auto &[date, total] : days)
        if (total > PRACTICE_DAY_LIMIT + 0.0001)
            messages.add(iso_date(date) + ": " + two_decimals(total) +
                         " ώρες πρακτικών συνολικά σε όλα τα πρωτόκολλα. Το μέγιστο είναι 3,00 "
                         "ανά ημέρα.");

    for (const OverlapPair &pair : overlap_pairs(accepted)) {
        const Accepted &a = accepted[pair.first];
        const Accepted &b = accepted[pair.second];
        messages.add("Αλληλοκάλυψη την " + a.date_text + " μεταξύ " +
                     (a.label.empty() ? "πρακτικών" : a.label) + " και " +
                     (b.label.empty() ? "πρακτικών" : b.label) + ".");
    }

    // One person in two places: two programs' lessons that the rule above lets
    // overlap (two cars, two instructors), and a theory lesson at the same time.
    for (const auto &[first, second] : two_places(accepted))
        messages.add("Ο υποψήφιος έχει δύο πρακτικά ταυτόχρονα την " + accepted[first].date_text +
                     ": " + row_name(accepted[first]) + " και " + row_name(accepted[second]) + ".");
    // The same protocol's theory is the rule below's: its practice comes after it.
    const std::map<CivilDate, std::vector<TheoryTime>> theory_times =
        theory_lesson_times(theory_programs);
    for (const Accepted &row : accepted) {
        const auto day = theory_times.find(row.date);
        if (day == theory_times.end())
            continue;
        for (const TheoryTime &theory : day->second)
            if (theory.start < row.end && row.start < theory.end &&
                (row.protocol.empty() || theory.protocol != row.protocol)) {
                messages.add(row_prefix(row.label, row.number) +
                             "συμπίπτει με θεωρητικό μάθημα του υποψηφίου (" +
                             format_date(row.date) + " " + minutes_to_time(theory.start) + "-" +
                             minutes_to_time(theory.end) + ").");
                break;
            }
    }

    const TheoryEndMaps ends = last_theory_end_maps(theory_programs);
    std::unordered_map<std::string, std::string> keys; // category text to key, once each
    for (const Accepted &row : accepted) {
        const TheoryEnd *theory = nullptr;
        if (auto it = ends.by_protocol.find(row.protocol);
            !row.protocol.empty() && it != ends.by_protocol.end())
            theory = &it->second;
        if (!theory) {
            auto key = keys.find(row.category);
            if (key == keys.end())
                key = keys.emplace(row.category, normalize_category(row.category)).first;
            if (auto it = ends.by_category.find(key->second);
                !key->second.empty() && it != ends.by_category.end())
                theory = &it->second;
        }
        if (theory &&
            (row.date < theory->date || (row.date == theory->date && row.start < theory->minutes)))
            messages.add(row_prefix(row.label, row.number) +
                         "το πρακτικό πρέπει να αρχίζει μετά το τελευταίο θεωρητικό του ίδιου "
                         "πρωτοκόλλου (" +
                         format_date(theory->date) + " " + minutes_to_time(theory->minutes) + ").");
    }
    return messages.take();
}

std::string practice_summary_text(const std::string &label, double current, double overall) {
    std::string text = (label.empty() ? std::string("Τρέχον πρόγραμμα") : label) + ": " +
                       two_decimals(current) +
                       " ώρες | Συνολικές ώρες όλων των πρωτοκόλλων: " + two_decimals(overall);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string practice_validation_text(const std::vector<std::string> &messages) {
    if (messages.empty())
        return PRACTICE_NO_VIOLATIONS;
    std::string text = "Προσοχή: ";
    for (std::size_t i = 0; i < messages.size() && i < PRACTICE_LINE_MESSAGES; ++i)
        text += (i ? " • " : "") + messages[i];
    return text;
}

std::string practice_check_text(const std::vector<std::string> &messages) {
    std::string text;
    for (std::size_t i = 0; i < messages.size() && i < PRACTICE_CHECK_MESSAGES; ++i)
        text += (i ? "\n• " : "• ") + messages[i];
    return text;
}

} // namespace rurez
