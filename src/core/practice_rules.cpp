#include "practice_rules.h"

#include "lesson_times.h"
#include "training_types.h"
#include "unicode_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace rurez {

namespace {

const char *const PROGRAM_TEXT_KEYS[] = {"protocol_number", "requested_category", "protocol_raw",
                                         "training_category"};

// The six values that make a lesson more than a blank row; its hours do not count.
const char *const FILLED_KEYS[] = {"date", "vehicle", "category", "instructor", "start", "end"};

bool has_filled_value(const Json &lesson) {
    for (const char *key : FILLED_KEYS)
        if (!trimmed_text_of(lesson, key).empty())
            return true;
    return false;
}

Json lessons_copy(const Json &lessons) {
    Json list = Json::array();
    if (lessons.is_array())
        for (const Json &lesson : lessons)
            if (lesson.is_object())
                list.push_back(lesson);
    return list;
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
std::string program_category_key(const Json &program) {
    std::string category = trimmed_text_of(program, "practice_category");
    if (category.empty())
        category = text_of(program, "training_category");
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

} // namespace

Json blank_program(const Json &source, const Json &lessons) {
    Json program = Json::object();
    for (const char *key : PROGRAM_TEXT_KEYS)
        program[key] = text_of(source, key);
    std::string category = text_of(source, "practice_category");
    if (category.empty())
        category = infer_practice_category(text_of(source, "requested_category"),
                                           text_of(source, "training_category"));
    program["practice_category"] = category;
    program["default_instructor"] = text_of(source, "default_instructor");
    program["lessons"] = lessons_copy(lessons);
    return program;
}

Json flatten_practice_lessons(const Json &programs, bool include_incomplete) {
    Json flat = Json::array();
    for (const Json &program : programs) {
        if (!program.is_object() || !program.contains("lessons") || !program["lessons"].is_array())
            continue;
        const std::string protocol = text_of(program, "protocol_number");
        const std::string requested = text_of(program, "requested_category");
        const std::string training = text_of(program, "training_category");
        for (const Json &lesson : program["lessons"]) {
            if (!lesson.is_object())
                continue;
            if (!include_incomplete &&
                std::none_of(std::begin(PRACTICE_LESSON_KEYS), std::end(PRACTICE_LESSON_KEYS),
                             [&](const char *key) {
                                 return std::string_view(key) != "teaching_hours" &&
                                        !trimmed_text_of(lesson, key).empty();
                             }))
                continue;
            Json copy = lesson;
            copy["protocol_number"] = protocol;
            copy["requested_category"] = requested;
            copy["protocol_training_category"] = training;
            flat.push_back(std::move(copy));
        }
    }
    return flat;
}

Json initialise_programs(const Json &saved_programs, const Json &saved_lessons,
                         const std::vector<TheoryProgram> &theory_programs) {
    // What a practice program takes from its theory program, under the same keys.
    Json theory = Json::array();
    for (const TheoryProgram &program : theory_programs)
        theory.push_back({{"protocol_number", program.protocol_number},
                          {"requested_category", program.requested_category},
                          {"protocol_raw", program.protocol_raw},
                          {"training_category", program.training_category},
                          {"default_instructor", program.default_instructor}});

    Json programs = Json::array();
    const bool saved_are_programs =
        saved_programs.is_array() && !saved_programs.empty() &&
        std::all_of(saved_programs.begin(), saved_programs.end(),
                    [](const Json &item) { return item.is_object() && item.contains("lessons"); });

    if (saved_are_programs) {
        std::vector<Json> unclaimed(saved_programs.begin(), saved_programs.end());
        auto claim = [&](const char *key, const std::string &wanted) {
            if (wanted.empty())
                return unclaimed.end();
            return std::find_if(unclaimed.begin(), unclaimed.end(), [&](const Json &saved) {
                return trimmed_text_of(saved, key) == wanted;
            });
        };
        for (const Json &program : theory) {
            auto found = claim("protocol_number", trimmed_text_of(program, "protocol_number"));
            if (found == unclaimed.end())
                found = claim("requested_category", trimmed_text_of(program, "requested_category"));
            if (found == unclaimed.end()) {
                programs.push_back(blank_program(program));
                continue;
            }
            // The saved values win, the protocol and category keys too.
            Json merged = program;
            for (auto it = found->begin(); it != found->end(); ++it)
                merged[it.key()] = it.value();
            programs.push_back(blank_program(merged, (*found)["lessons"]));
            unclaimed.erase(found);
        }
        for (const Json &saved : unclaimed)
            programs.push_back(blank_program(saved, saved["lessons"]));
    } else {
        for (const Json &program : theory)
            programs.push_back(blank_program(program));
        if (programs.empty())
            programs.push_back(blank_program());
        const Json &flat =
            saved_lessons.is_array() && !saved_lessons.empty() ? saved_lessons : saved_programs;
        std::vector<std::pair<std::string, std::string>> keys; // protocol, category key
        for (const Json &program : programs)
            keys.emplace_back(trimmed_text_of(program, "protocol_number"),
                              program_category_key(program));
        if (flat.is_array())
            for (const Json &lesson : flat) {
                if (!lesson.is_object())
                    continue;
                const std::string protocol = trimmed_text_of(lesson, "protocol_number");
                const std::string key = normalize_category(text_of(lesson, "category"));
                // Both tests on each program before the next: an earlier program
                // of the same category wins over a later one of the same protocol.
                std::size_t chosen = 0;
                for (std::size_t i = 0; i < keys.size(); ++i)
                    if ((!protocol.empty() && protocol == keys[i].first) ||
                        (!key.empty() && key == keys[i].second)) {
                        chosen = i;
                        break;
                    }
                programs[chosen]["lessons"].push_back(lesson);
            }
    }
    if (programs.empty())
        programs.push_back(blank_program());
    return programs;
}

std::string practice_row_label(const Json &record) {
    return join_non_empty(
        {trimmed_text_of(record, "protocol_number"), trimmed_text_of(record, "requested_category")},
        " - ");
}

std::string practice_program_label(const Json &program, int index) {
    std::string label = "Πρακτικά " + std::to_string(index + 1);
    if (std::string details = practice_row_label(program); !details.empty())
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

Json PracticeRowValues::to_lesson() const {
    return Json{{"date", trim(date)},
                {"vehicle", trim(vehicle)},
                {"category", trim(category)},
                {"instructor", trim(instructor)},
                {"teaching_hours", trim(hours)},
                {"start", trim(start)},
                {"end", trim(end)}};
}

PracticeRowValues row_starting_values(const Json *lesson, const QuickFill &defaults,
                                      const Json &vehicles) {
    const bool stored = lesson && lesson->is_object();
    auto stored_or = [&](const char *key, std::string fallback) {
        return stored && lesson->contains(key) ? value_text((*lesson)[key]) : std::move(fallback);
    };
    PracticeRowValues values;
    values.date = stored_or("date", "");
    values.vehicle = stored_or("vehicle", trim(defaults.vehicle));
    std::string category = vehicle_category(vehicles, values.vehicle);
    if (category.empty())
        category = trim(defaults.category);
    values.category = stored_or("category", category);
    values.instructor = stored_or("instructor", trim(defaults.instructor));
    values.hours = stored && lesson->contains("teaching_hours") ? stored_or("teaching_hours", "")
                                                                : stored_or("hours", "1");
    if (values.hours.empty())
        values.hours = "1";
    values.start = stored_or("start", "");
    values.end = stored_or("end", "");
    return values;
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

QuickFill program_quick_fill(const Json &program, const std::string &theory_instructor) {
    QuickFill fill;
    fill.category = text_of(program, "practice_category");
    if (fill.category.empty())
        fill.category = infer_practice_category(text_of(program, "requested_category"),
                                                text_of(program, "training_category"));
    fill.instructor = text_of(program, "default_instructor");
    if (fill.instructor.empty())
        fill.instructor = theory_instructor;
    return fill;
}

Json practice_program_as_shown(const Json &program, const std::string &theory_instructor,
                               const Json &vehicles) {
    const QuickFill fill = program_quick_fill(program, theory_instructor);
    // Every member but the lessons, which are read anew.
    Json shown = Json::object();
    if (program.is_object())
        for (auto it = program.begin(); it != program.end(); ++it)
            shown[it.key()] = it.key() == "lessons" ? Json() : it.value();
    Json lessons = Json::array();
    if (program.contains("lessons") && program["lessons"].is_array())
        for (const Json &lesson : program["lessons"])
            lessons.push_back(row_starting_values(&lesson, fill, vehicles).to_lesson());
    if (lessons.empty())
        lessons.push_back(row_starting_values(nullptr, fill, vehicles).to_lesson());
    shown["practice_category"] = trim(fill.category);
    shown["default_instructor"] = trim(fill.instructor);
    shown["lessons"] = std::move(lessons);
    return shown;
}

double sum_hours(const Json &lessons) {
    double total = 0;
    if (!lessons.is_array())
        return total;
    for (const Json &lesson : lessons) {
        const std::optional<int> from = time_to_minutes(text_of(lesson, "start"));
        const std::optional<int> to = time_to_minutes(text_of(lesson, "end"));
        if (from && to && *to > *from)
            total += (*to - *from) / static_cast<double>(LESSON_MINUTES);
    }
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

std::vector<std::string> validate_practice(const Json &flat_lessons, const Candidate &candidate,
                                           const std::vector<TheoryProgram> &theory_programs,
                                           bool require_complete) {
    std::vector<LessonOfProgram> lessons;
    if (flat_lessons.is_array())
        for (const Json &lesson : flat_lessons)
            lessons.push_back({&lesson, &lesson});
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
        const Json &lesson = *item.lesson;
        if (!has_filled_value(lesson))
            continue;
        Accepted row;
        row.number = number;
        row.label = practice_row_label(*item.program);
        auto prefix = [&] { return row_prefix(row.label, row.number); };
        if (require_complete &&
            std::any_of(std::begin(FILLED_KEYS), std::end(FILLED_KEYS),
                        [&](const char *key) { return trimmed_text_of(lesson, key).empty(); })) {
            messages.add(prefix() +
                         "απαιτούνται ημερομηνία, όχημα, κατηγορία, εκπαιδευτής και ώρες.");
            continue;
        }
        row.date_text = trimmed_text_of(lesson, "date");
        const std::optional<CivilDate> date = parse_date(row.date_text);
        if (!date) {
            messages.add(prefix() + "μη έγκυρη ημερομηνία.");
            continue;
        }
        row.date = *date;
        if (earliest && *date < *earliest)
            messages.add(prefix() + "το πρακτικό είναι πριν από την έκδοση/δημιουργία του ΔΕΕ.");
        const std::optional<int> start = time_to_minutes(text_of(lesson, "start"));
        const std::optional<int> end = time_to_minutes(text_of(lesson, "end"));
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
        row.vehicle = trimmed_text_of(lesson, "vehicle");
        row.instructor = trimmed_text_of(lesson, "instructor");
        row.protocol = trimmed_text_of(*item.program, "protocol_number");
        row.category = text_of(lesson, "category");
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
