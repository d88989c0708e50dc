// The practice check over the lessons of all programs (the rows, the day's
// limit, overlaps, one person in two places, theory before practice, programs
// without a dated lesson) and the texts that show its messages.
#include "practice_rules.h"

#include "lesson_times.h"
#include "training_types.h"
#include "unicode_text.h"

#include <algorithm>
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

// to_chars, unlike printf, ignores the process locale, which Qt sets from the
// system: under a Greek locale printf writes a decimal comma.
std::string two_decimals(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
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
            std::any_of(PRACTICE_FILLED_VALUES.begin(), PRACTICE_FILLED_VALUES.end(),
                        [&](std::string PracticeLesson::*member) {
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
