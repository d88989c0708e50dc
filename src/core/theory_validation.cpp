/*
 * Checks a candidate and the theory programs against the planning rules and collects one message
 * per breach, without stopping at the first. Each row is first turned into a planned lesson or a
 * message; the planned lessons are then grouped by day for the limits on count, kind, overlap and
 * breaks. What survives is kept per program, so that a second pass can compare programs with each
 * other and with the card's creation moment. Rows that fail their own check take no part in the
 * later comparisons. The messages finally become the bulleted text of a message box.
 */
#include "theory_validation.h"

#include "lesson_times.h"
#include "unicode_text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace rurez {

namespace {

// ---- The creation moment ----

// Cards and hand edits put a "T" or a comma between date and time, and any
// amount of space; all of these read as one blank.
std::string collapse_separators(std::string_view text) {
    // Works on code points because a Unicode space may take several bytes in UTF-8. "05/03/2024,
    // 10:30" becomes "05/03/2024 10:30", which gives `read_clock` the single blank it expects
    // before the hour.
    constexpr auto kept = [](char32_t c) { return c != U'T' && c != U',' && !is_unicode_space(c); };
    return u32_to_utf8(replace_runs(utf8_to_u32(unicode_trim(text)), kept, U' '));
}

// One way of writing the date: the character between its fields and whether the year leads.
struct DateForm {
    char separator;
    bool year_first;
};

// In the order they are tried: day/month/year, year-month-day, day-month-year.
constexpr DateForm DATE_FORMS[] = {{'/', false}, {'-', true}, {'-', false}};

// A clock field of one or two digits after `separator`.
bool read_clock(std::string_view text, std::size_t &pos, char separator, int &value) {
    if (!read_char(text, pos, separator))
        return false;
    // On failure `value` is set to 0 and `pos` may already have moved past the separator, so a
    // caller must give up on the text and not go on from there.
    std::optional<int> read = read_digits(text, pos, 1, 2);
    value = read.value_or(0);
    return read.has_value();
}

std::optional<CreationMoment> read_moment(std::string_view text, DateForm form, bool with_seconds) {
    CreationMoment moment;
    std::size_t pos = 0;
    std::optional<CivilDate> date = read_date_fields(text, pos, form.separator, form.year_first);
    // The parts are read strictly left to right through the shared `pos`, each only if the one
    // before succeeded. The final test refuses leftover text: "10:30:15" fails without seconds,
    // because ":15" remains, and succeeds with them.
    if (!date || !read_clock(text, pos, ' ', moment.hour) ||
        !read_clock(text, pos, ':', moment.minute) ||
        (with_seconds && !read_clock(text, pos, ':', moment.second)) || pos != text.size())
        return std::nullopt;
    moment.date = *date;
    // One or two digits can still spell an hour such as 24 or a minute such as 75, so the ranges
    // are checked after reading. Negative values cannot arise, as a sign is not a digit.
    if (!is_real_day(moment.date.year, moment.date.month, moment.date.day) || moment.hour > 23 ||
        moment.minute > 59 || moment.second > 59)
        return std::nullopt;
    return moment;
}

// ---- Formatting ----

std::string iso_day(const CivilDate &day) {
    // Ten characters and the terminator fit for a four-digit year.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.year, day.month, day.day);
    return buffer;
}

std::string moment_text(const CivilDate &day, int hour, int minute) {
    return format_date(day) + " " + minutes_to_time(hour * 60 + minute);
}

// Unlike the selector's label, both parts stay even when one is empty, so the
// school can tell which of them is missing.
std::string program_prefix(const TheoryProgram &program, std::size_t index) {
    std::string prefix = "Πρόγραμμα " + std::to_string(index + 1);
    const std::string protocol = trim(program.protocol_number);
    const std::string requested = trim(program.requested_category);
    // With protocol "12" and no category the first program reads "Πρόγραμμα 1 (12 - )"; with both
    // empty the brackets are left out.
    if (!protocol.empty() || !requested.empty())
        prefix += " (" + protocol + " - " + requested + ")";
    return prefix;
}

// ---- Rows, days and programs ----

struct PlannedLesson {
    CivilDate day;
    // Start and end are minutes since midnight, and `check_row` lets a lesson through only when
    // the end is the later one.
    int start = 0;
    int end = 0;
    // The row's number in the program's table, counted from 1 as the messages print it.
    std::size_t row = 0;
    std::string kind;
};

// A minute on a given day, for comparisons across days.
struct DayMinute {
    CivilDate day;
    int minute = 0;
    // The day decides first and the minute only within the same day. `std::min` and `std::max`
    // below rely on this order.
    bool operator<(const DayMinute &other) const {
        if (!(day == other.day))
            return day < other.day;
        return minute < other.minute;
    }
};

// A program's message prefix with the rows that passed `check_row`, in table order. An empty list
// means that no row could be planned.
struct ProgramPlan {
    std::string prefix;
    std::vector<PlannedLesson> lessons;
};

// Either the row's one message, or the row as a planned lesson.
std::optional<std::string> check_row(const TheoryLesson &lesson, const std::string &prefix,
                                     std::size_t row, PlannedLesson &planned) {
    const std::string at = prefix + ", γραμμή " + std::to_string(row) + ": ";
    const std::string date = trim(lesson.date);
    const std::string instructor = trim(lesson.instructor);
    const std::string start = trim(lesson.start);
    const std::string end = trim(lesson.end);

    // Adds up the four tests as 0 or 1. None filled gets its own message, one to three filled gets
    // the message about what is required, and only four go on to be parsed. The kind and the hours
    // do not count.
    const int filled = !date.empty() + !instructor.empty() + !start.empty() + !end.empty();
    if (filled == 0)
        return at + "δεν έχουν συμπληρωθεί ημερομηνία/διδάσκων/ώρες.";
    if (filled < 4)
        return at + "απαιτούνται ημερομηνία, διδάσκων, ώρα έναρξης και ώρα λήξης.";
    const std::optional<CivilDate> day = parse_date(date);
    if (!day)
        return at + "μη έγκυρη ημερομηνία «" + date + "».";
    const std::optional<int> start_minute = time_to_minutes(start);
    const std::optional<int> end_minute = time_to_minutes(end);
    if (!start_minute || !end_minute)
        return at + "οι ώρες πρέπει να είναι σε μορφή ΩΩ:ΛΛ.";
    // Equal times are refused, and so is a lesson that runs past midnight: 23:30 to 00:15 compares
    // 1410 with 15.
    if (*end_minute <= *start_minute)
        return at + "η ώρα λήξης πρέπει να είναι μετά την ώρα έναρξης.";

    // `planned` is written only here, so it holds a usable lesson only when no message is
    // returned.
    planned = {*day, *start_minute, *end_minute, row, trim(lesson.kind)};
    return std::nullopt;
}

// Hand-typed times drift by a minute or two; such lessons still count as
// full teaching hours when a break is required.
constexpr int LESSON_TOLERANCE_MINUTES = 2;

bool is_teaching_hour(const PlannedLesson &lesson) {
    // Both limits are inclusive: a lesson two minutes short or two minutes long still counts, one
    // that is three minutes off does not.
    const int length = lesson.end - lesson.start;
    return length >= LESSON_MINUTES - LESSON_TOLERANCE_MINUTES &&
           length <= LESSON_MINUTES + LESSON_TOLERANCE_MINUTES;
}

// Takes the lessons by value because it sorts them; the caller hands over its list and does not
// use it again.
void check_day(const std::string &prefix, const CivilDate &day, std::vector<PlannedLesson> lessons,
               std::vector<std::string> &messages) {
    const std::string at = prefix + ", " + iso_day(day) + ": ";

    if (lessons.size() > static_cast<std::size_t>(THEORY_DAY_LIMIT))
        messages.push_back(at + "υπάρχουν " + std::to_string(lessons.size()) +
                           " μαθήματα. Επιτρέπονται έως " + std::to_string(THEORY_DAY_LIMIT) +
                           " ανά ημέρα.");

    // Rows without a kind are left out, so a day with one named kind and some blank ones passes.
    std::set<std::string> kinds;
    for (const PlannedLesson &lesson : lessons)
        if (!lesson.kind.empty())
            kinds.insert(lesson.kind);
    if (kinds.size() > 1)
        messages.push_back(
            at + "όλες οι ώρες της ίδιας ημέρας πρέπει να έχουν το ίδιο είδος εκπαίδευσης.");

    // The two loops below compare neighbours and need the lessons in time order. The row number
    // settles ties, which makes the order, and with it the messages, the same on each run.
    std::sort(lessons.begin(), lessons.end(), [](const PlannedLesson &a, const PlannedLesson &b) {
        return std::tie(a.start, a.end, a.row) < std::tie(b.start, b.end, b.row);
    });
    // Comparing neighbours is enough to catch a day with an overlap: if some later lesson starts
    // before an earlier one ends, then so does the lesson right after that earlier one. A lesson
    // may start at the very minute the previous one ends.
    for (std::size_t i = 1; i < lessons.size(); ++i)
        if (lessons[i].start < lessons[i - 1].end)
            messages.push_back(at + "επικάλυψη ωρών μεταξύ γραμμών " +
                               std::to_string(lessons[i - 1].row) + " και " +
                               std::to_string(lessons[i].row) + ".");

    // Slides over three lessons at a time. The first two must be full teaching hours with no gap
    // at all between them; the third may have any length. Because the window moves by one, a break
    // missing after the second lesson does not hide another missing after the third.
    for (std::size_t i = 2; i < lessons.size(); ++i) {
        const PlannedLesson &a = lessons[i - 2];
        const PlannedLesson &b = lessons[i - 1];
        const PlannedLesson &c = lessons[i];
        if (is_teaching_hour(a) && is_teaching_hour(b) && b.start == a.end &&
            c.start - b.end < BREAK_MINUTES)
            messages.push_back(at + "μετά από δύο συνεχόμενα " + std::to_string(LESSON_MINUTES) +
                               "λεπτα απαιτείται διάλειμμα τουλάχιστον " +
                               std::to_string(BREAK_MINUTES) + " λεπτών πριν από τη γραμμή " +
                               std::to_string(c.row) + ".");
    }
}

ProgramPlan check_program(const TheoryProgram &program, std::size_t index,
                          std::vector<std::string> &messages) {
    ProgramPlan plan{program_prefix(program, index), {}};

    // These two messages exclude each other, but neither ends the check: the rows of a program
    // without a training type are still examined below.
    if (trim(program.training_category).empty()) {
        messages.push_back(plan.prefix + ": δεν έχει επιλεγεί είδος εκπαίδευσης.");
    } else if (program.lessons.empty()) {
        // Without this, the documents would certify the minimum hours for a
        // program that has not a single lesson.
        messages.push_back(plan.prefix + ": δεν έχει προγραμματισμένα μαθήματα.");
    }

    std::size_t row = 0;
    for (const TheoryLesson &lesson : program.lessons) {
        // Counts failed rows too, so the numbers in the messages match the table.
        ++row;
        PlannedLesson planned;
        if (std::optional<std::string> message = check_row(lesson, plan.prefix, row, planned))
            messages.push_back(std::move(*message));
        else
            plan.lessons.push_back(std::move(planned));
    }

    // Days in the order of their first planned lesson in the table.
    std::vector<std::pair<CivilDate, std::vector<PlannedLesson>>> days;
    // Maps each day to its place in `days`. The vector keeps the table's order for the messages,
    // where walking the map would give them by date.
    std::map<CivilDate, std::size_t> day_index;
    for (const PlannedLesson &lesson : plan.lessons) {
        auto [it, added] = day_index.try_emplace(lesson.day, days.size());
        if (added)
            days.push_back({lesson.day, {}});
        days[it->second].second.push_back(lesson);
    }
    for (auto &[day, day_lessons] : days)
        check_day(plan.prefix, day, std::move(day_lessons), messages);

    return plan;
}

// The plan must have at least one lesson, since `front()` on an empty list is undefined; the
// caller skips empty plans. The table need not be in time order, so all lessons are looked at.
DayMinute first_start(const ProgramPlan &plan) {
    DayMinute first{plan.lessons.front().day, plan.lessons.front().start};
    for (const PlannedLesson &lesson : plan.lessons)
        first = std::min(first, DayMinute{lesson.day, lesson.start});
    return first;
}

DayMinute last_end(const ProgramPlan &plan) {
    DayMinute last{plan.lessons.front().day, plan.lessons.front().end};
    for (const PlannedLesson &lesson : plan.lessons)
        last = std::max(last, DayMinute{lesson.day, lesson.end});
    return last;
}

} // namespace

std::optional<CreationMoment> parse_orvik_datetime(std::string_view text) {
    const std::string collapsed = collapse_separators(text);
    // The first form that reads the whole text wins, and each try starts again from the beginning
    // of the text.
    for (const DateForm &form : DATE_FORMS)
        for (bool with_seconds : {false, true})
            if (std::optional<CreationMoment> moment = read_moment(collapsed, form, with_seconds))
                return moment;
    return std::nullopt;
}

std::vector<std::string> validate_theory(const Candidate &candidate,
                                         const std::vector<TheoryProgram> &programs) {
    std::vector<std::string> messages;

    if (trim(candidate.last_name).empty() || trim(candidate.first_name).empty())
        messages.push_back("Λείπει το ονοματεπώνυμο του υποψηφίου.");
    const std::string created_at = trim(candidate.created_at);
    std::optional<CreationMoment> created;
    if (created_at.empty()) {
        messages.push_back("Λείπει η ημερομηνία και ώρα δημιουργίας του ΔΕΕ.");
    } else {
        created = parse_orvik_datetime(created_at);
        if (!created)
            messages.push_back("Η ημερομηνία και ώρα δημιουργίας του ΔΕΕ δεν είναι έγκυρη.");
    }

    std::vector<ProgramPlan> plans;
    // `plans` is filled completely before the passes below, which keep pointers to its elements
    // and their lessons. Adding a plan after that could leave those pointers dangling.
    plans.reserve(programs.size());
    for (std::size_t index = 0; index < programs.size(); ++index)
        plans.push_back(check_program(programs[index], index, messages));

    // Programs of one card follow each other; those without planned lessons
    // take no part.
    const ProgramPlan *previous = nullptr;
    for (const ProgramPlan &plan : plans) {
        if (plan.lessons.empty())
            continue;
        // The start must be strictly later: a program beginning at the minute the previous one
        // ends is reported. An empty program in between is skipped, so the third is then compared
        // with the first.
        if (previous && !(last_end(*previous) < first_start(plan)))
            messages.push_back(plan.prefix + ": πρέπει να ξεκινά μετά το τελευταίο μάθημα του " +
                               previous->prefix + ".");
        previous = &plan;
    }

    // Without a readable creation moment there is nothing to compare, and its own message has
    // already been added.
    if (created) {
        const ProgramPlan *first_plan = nullptr;
        const PlannedLesson *first = nullptr;
        for (const ProgramPlan &plan : plans)
            for (const PlannedLesson &lesson : plan.lessons)
                if (!first ||
                    DayMinute{lesson.day, lesson.start} < DayMinute{first->day, first->start}) {
                    first_plan = &plan;
                    first = &lesson;
                }
        if (first) {
            const CreationMoment start{first->day, first->start / 60, first->start % 60, 0};
            // The lesson's start counts as second 0. A card created at 10:00:30 therefore fails a
            // lesson at 10:00, as does one created at 10:00:00, while 09:59:59 passes.
            if (!(*created < start))
                messages.push_back(
                    first_plan->prefix + ", γραμμή " + std::to_string(first->row) +
                    ": το πρώτο θεωρητικό μάθημα (" +
                    moment_text(first->day, start.hour, start.minute) +
                    ") πρέπει να αρχίζει μετά από την ημερομηνία και ώρα δημιουργίας του ΔΕΕ (" +
                    moment_text(created->date, created->hour, created->minute) + ").");
        }
    }

    return messages;
}

std::string export_check_text(const std::vector<std::string> &messages) {
    std::string text;
    const std::size_t shown = std::min(messages.size(), EXPORT_CHECK_MAX_LINES);
    for (std::size_t i = 0; i < shown; ++i) {
        if (!text.empty())
            text += '\n';
        text += "• " + messages[i];
    }
    // Twenty messages give eighteen bullets and a last line that counts the other 2.
    if (messages.size() > shown)
        text += "\n• ...και " + std::to_string(messages.size() - shown) + " ακόμη.";
    return text;
}

} // namespace rurez
