/*
 * Plans dates, times, instructors and vehicles for a candidate's undated theory and practice rows,
 * around the school's teaching days, the candidate's kept lessons and other candidates' bookings.
 * plan_project hands a copy of the project to Planner, which checks the options, books what stays
 * into Calendar, then plans theory before practice, since practice rows start after the theory
 * dates just written. Both passes share Calendar's busy spans, so the candidate is not given two
 * lessons at once. An error at any step returns the project as it came in, and plan_summary turns
 * the outcome into one line of text.
 */
#include "auto_plan.h"

#include "catalogue.h"
#include "lesson_times.h"
#include "practice_rules.h"
#include "project_document.h"
#include "school.h"
#include "theory_program.h"
#include "theory_validation.h"
#include "training_types.h"
#include "unicode_text.h"

#include <algorithm>
#include <map>
#include <set>

namespace rurez {

// Orthodox Easter as a Gregorian date. For 2024: a=0, b=1, c=10, d=25, e=6, so d+e+114 is 145,
// which gives month 4 and day 22 in the Julian calendar; adding the lag of 13 days gives 5 May.
CivilDate orthodox_easter(int year) {
    // The Julian computus, then the days the Julian calendar lags behind.
    const int a = year % 4;
    const int b = year % 7;
    const int c = year % 19;
    const int d = (19 * c + 15) % 30;
    const int e = (2 * a + 4 * b - d + 34) % 7;
    const int month = (d + e + 114) / 31;
    const int day = (d + e + 114) % 31 + 1;
    // Century years not divisible by 400 each add a day to the gap: 20 - 5 - 2 = 13 for the 2000s,
    // and 14 from 2100.
    const int lag = year / 100 - year / 400 - 2;
    return add_days({year, month, day}, lag);
}

// Fixed holidays together with those that move with Easter, sorted and without repeats. With
// Easter on 5 May 2024, the offset of -48 gives Clean Monday on 18 March and +50 gives Whit Monday
// on 24 June.
std::vector<CivilDate> greek_holidays(int year) {
    const CivilDate easter = orthodox_easter(year);
    std::vector<CivilDate> days = {
        {year, 1, 1},         {year, 1, 6},  add_days(easter, -48), {year, 3, 25},
        add_days(easter, -2), easter,        add_days(easter, 1),   {year, 5, 1},
        add_days(easter, 50), {year, 8, 15}, {year, 10, 28},        {year, 12, 25},
        {year, 12, 26},
    };
    // A movable day can land on a fixed one: Easter of 2000 was 30 April, so Easter Monday was
    // also 1 May. unique drops adjacent repeats alone, hence the sort first.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// Reads the extra closed days leniently: a missing or wrongly typed list gives an empty result,
// and an entry that is not a string or does not parse as a date is skipped rather than reported.
// Order and repeats are kept here; Calendar's set merges them.
std::vector<CivilDate> closed_days_of(const Json &settings) {
    std::vector<CivilDate> days;
    if (!settings.is_object() || !settings.contains("closed_days") ||
        !settings["closed_days"].is_array())
        return days;
    for (const Json &item : settings["closed_days"])
        if (item.is_string())
            if (std::optional<CivilDate> day = parse_date(item.get<std::string>()))
                days.push_back(*day);
    return days;
}

// Turns a list such as "1-3,5" into seven flags, Monday first: that text sets indexes 0, 1, 2 and
// 4. Parsing is strict, so one bad item rejects the whole text. Empty text and a trailing comma
// are refused too, because both leave an empty item.
std::optional<Weekdays> parse_weekdays(std::string_view text) {
    Weekdays days{};
    bool any = false;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string item = trim(text.substr(0, comma));
        std::size_t pos = 0;
        std::optional<int> from = read_digits(item, pos, 1, 1);
        std::optional<int> to = from;
        if (from && read_char(item, pos, '-'))
            to = read_digits(item, pos, 1, 1);
        // The position must have reached the end of the item, so leftovers such as the second
        // digit of "12" are refused, as are 0, 8 and a backward range like "5-2".
        if (!from || !to || pos != item.size() || *from < 1 || *to > 7 || *from > *to)
            return std::nullopt;
        for (int day = *from; day <= *to; ++day)
            days[static_cast<std::size_t>(day - 1)] = true;
        any = true;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (!any)
        return std::nullopt;
    return days;
}

namespace {

// How far ahead a lesson is looked for before the plan gives up.
constexpr long SEARCH_DAYS = 3660;
// Kept lessons contribute fractional hours, so the small margin stops floating-point rounding from
// refusing a day that exactly fills the limit.
constexpr double PRACTICE_DAY_HOURS = PRACTICE_DAY_LIMIT + 0.0001;

// Minutes since midnight, with the end excluded: a lesson ending at 600 and one starting at 600 do
// not overlap.
struct Span {
    int start = 0;
    int end = 0;
};

// The days the school teaches on, and what the candidate already has on each.
class Calendar {
public:
    explicit Calendar(const PlanOptions &options) : options_(options) {
        for (const CivilDate &day : options.closed_days)
            closed_.insert(days_from_civil(day));
        // Names, plates and kinds are brought to their comparable form once here, so callers must
        // pass a trimmed instructor and a plate_key to match them.
        for (const OtherLesson &other : options.others)
            others_[days_from_civil(other.day)].push_back({{other.start, other.end},
                                                           other.practice,
                                                           trim(other.instructor),
                                                           plate_key(other.vehicle),
                                                           trim(other.kind)});
    }

    // Nobody else has the instructor or the car (a `plate_key`, when one is
    // given) then, by the school's clash rule; a theory lesson (of
    // `theory_kind`) may join another candidate's class of its kind.
    bool others_free(long day, Span span, const std::string &instructor, const std::string &plate,
                     const std::optional<std::string> &theory_kind = std::nullopt) const {
        const auto found = others_.find(day);
        if (found == others_.end())
            return true;
        // The rule reads views: the kind it is given must outlive them.
        const std::string kind = theory_kind.value_or(std::string());
        // The absence of a theory kind is what marks the lesson as practice. An engaged but empty
        // kind still counts as theory.
        const BookedLesson own{span.start, span.end, !theory_kind, instructor, plate, kind};
        return std::none_of(found->second.begin(), found->second.end(), [&](const Other &other) {
            return static_cast<bool>(
                clash_between(own, {other.span.start, other.span.end, other.practice,
                                    other.instructor, other.plate, other.kind}));
        });
    }

    // Not const, because the first query that passes the weekday test in a given year adds that
    // year's holidays to the closed days. This lets a search run across year ends without knowing
    // beforehand which years it will reach.
    bool teaches(long day) {
        const CivilDate date = civil_from_days(day);
        if (!options_.weekdays[static_cast<std::size_t>(iso_weekday(date) - 1)])
            return false;
        // insert reports true the first time a year is seen, so its holidays are computed once.
        if (years_.insert(date.year).second)
            for (const CivilDate &holiday : greek_holidays(date.year))
                closed_.insert(days_from_civil(holiday));
        return !closed_.contains(day);
    }

    void book(long day, Span span) { busy_[day].push_back(span); }
    // True when the candidate has any booked span that day, whatever its hours. Theory planning
    // uses this to skip the whole day, while practice uses free_start to fit around the spans.
    bool busy(long day) const { return busy_.contains(day); }

    // The earliest start at or after `from` where `length` minutes are free
    // for the candidate, the instructor and the car, and end by midnight.
    std::optional<int> free_start(long day, int from, int length, const std::string &instructor,
                                  const std::string &plate) const {
        // The earliest possible start is either `from` itself or the moment some blocking lesson
        // ends, so no other minute needs trying. With `from` 540, lessons at 540-600 and 630-690
        // and a length of 60, the starts are 540, 600 and 690; the first two overlap a lesson and
        // 690 is returned.
        std::vector<int> starts = {from};
        const auto found = busy_.find(day);
        if (found != busy_.end())
            for (const Span &span : found->second)
                if (span.end > from)
                    starts.push_back(span.end);
        if (const auto other = others_.find(day); other != others_.end())
            for (const Other &lesson : other->second)
                if (lesson.span.end > from)
                    starts.push_back(lesson.span.end);
        std::sort(starts.begin(), starts.end());
        for (int start : starts) {
            // Starts are in ascending order, so once one runs past midnight the later ones do too.
            if (start + length > MINUTES_PER_DAY)
                break;
            const Span span{start, start + length};
            const bool clear =
                found == busy_.end() ||
                std::none_of(found->second.begin(), found->second.end(), [&](const Span &taken) {
                    // Strict comparisons let lessons touch end to start without counting as an
                    // overlap.
                    return span.start < taken.end && taken.start < span.end;
                });
            if (clear && others_free(day, span, instructor, plate))
                return start;
        }
        return std::nullopt;
    }

private:
    const PlanOptions &options_;
    // Day numbers of the school's own closed days, joined by holidays as teaches meets new years.
    std::set<long> closed_;
    std::set<int> years_;
    // The candidate's own lessons by day, both kept and newly planned.
    std::map<long, std::vector<Span>> busy_;
    struct Other {
        Span span;
        bool practice;
        std::string instructor, plate, kind;
    };
    // Other candidates' lessons by day, fixed after construction.
    std::map<long, std::vector<Other>> others_;
};

// A row's day and times, when all three read and the end is after the start.
struct Booked {
    long day;
    Span span;
};
// A row with a date but unreadable times gives nothing here and so takes up no time in the
// calendar, yet the planners still treat it as dated and leave it alone.
std::optional<Booked> booked(const std::string &date, const std::string &start,
                             const std::string &end) {
    const std::optional<CivilDate> day = parse_date(date);
    const std::optional<int> from = time_to_minutes(start);
    const std::optional<int> to = time_to_minutes(end);
    if (!day || !from || !to || *to <= *from)
        return std::nullopt;
    return Booked{days_from_civil(*day), {*from, *to}};
}

std::string theory_prefix(std::size_t index) {
    return "Πρόγραμμα " + std::to_string(index + 1);
}
// The genitive form of theory_prefix, for messages where Greek grammar needs "of Program 2". Both
// number programs from 1 while indexes start at 0.
std::string of_theory_program(std::size_t index) {
    return "Προγράμματος " + std::to_string(index + 1);
}

// Without a chosen index, each program is in scope.
bool in_scope(const std::optional<std::size_t> &only, std::size_t index) {
    return !only || *only == index;
}

// Holds the state of one planning run. It keeps references to the catalogue, vehicles, options and
// scope, so these must outlive it, and run moves the project out, so an instance serves a single
// run.
class Planner {
public:
    Planner(const Project &project, const Json &catalogue, const Json &vehicles,
            const PlanOptions &options, const PlanScope &scope)
        : out_(project), catalogue_(catalogue), vehicles_(vehicles), options_(options),
          scope_(scope), calendar_(options) {}

    // Options are checked before any row is touched. Planning writes straight into the working
    // copy, so on an error the untouched copy is returned and half-planned rows are dropped.
    PlanOutcome run() {
        PlanOutcome outcome;
        outcome.error = check_options();
        if (outcome.error.empty())
            outcome.error = plan();
        if (!outcome.error.empty()) {
            outcome.project = std::move(original_);
            return outcome;
        }
        outcome.project = std::move(out_);
        outcome.lessons = lessons_;
        // Distinct days, while lessons counts rows: two lessons on one day add two to lessons and
        // one to days.
        outcome.days = static_cast<int>(days_.size());
        if (!days_.empty()) {
            outcome.first = civil_from_days(*days_.begin());
            outcome.last = civil_from_days(*days_.rbegin());
        }
        return outcome;
    }

private:
    Project out_;
    // Copied from out_, which must therefore stay declared before it, since members are
    // initialised in declaration order.
    Project original_ = out_;
    const Json &catalogue_;
    const Json &vehicles_;
    const PlanOptions &options_;
    const PlanScope &scope_;
    Calendar calendar_;
    int lessons_ = 0;
    // Day numbers that received a new lesson; being ordered, its ends give the first and last day
    // of the outcome.
    std::set<long> days_;
    long first_day_ = 0;
    // The moment the card was created, when it can be read; before_creation compares the day's
    // start time with it.
    std::optional<CreationMoment> created_;

    std::string check_options() const {
        if (std::none_of(options_.weekdays.begin(), options_.weekdays.end(),
                         [](bool on) { return on; }))
            return "Δεν έχει επιλεγεί καμία ημέρα διδασκαλίας.";
        if (options_.theory_per_day < 1 || options_.theory_per_day > THEORY_DAY_LIMIT)
            return "Τα θεωρητικά μαθήματα ανά ημέρα πρέπει να είναι από 1 έως 4.";
        if (options_.practice_per_day < 1 || options_.practice_per_day > PRACTICE_DAY_LIMIT)
            return "Οι ώρες πρακτικών ανά ημέρα πρέπει να είναι από 1 έως 3.";
        if (options_.practice_hours < 0 || options_.practice_hours > 999)
            return "Οι ώρες πρακτικών του προγράμματος πρέπει να είναι από 0 έως 999.";
        // The end of the last theory slot of a full day. The range test on theory_per_day must
        // come first, because that value is used as an index here.
        const int day_end =
            options_.start_minutes +
            THEORY_DAY_OFFSETS[static_cast<std::size_t>(options_.theory_per_day - 1)] +
            LESSON_MINUTES;
        // A full theory day has to fit when theory is planned; otherwise it is enough that a
        // single lesson fits after the start time.
        if (options_.start_minutes < 0 || (scope_.theory && day_end > MINUTES_PER_DAY) ||
            options_.start_minutes + LESSON_MINUTES > MINUTES_PER_DAY)
            return "Τα μαθήματα της ημέρας δεν χωρούν πριν από τα μεσάνυχτα. Επιλέξτε "
                   "νωρίτερη ώρα έναρξης.";
        return check_vehicles();
    }

    // ---------------------------------------------------------------- vehicles

    // The school's vehicle of `plate` (compared as plates are), as plate and category.
    std::optional<std::pair<std::string, std::string>>
    school_vehicle(std::string_view plate) const {
        // An empty key is not looked up, so a blank plate cannot match a vehicle recorded without
        // one. The result carries the school's own spelling of the plate, not the caller's.
        const std::string wanted = plate_key(plate);
        if (vehicles_.is_array() && !wanted.empty())
            for (const Json &vehicle : vehicles_)
                if (plate_key(trimmed_text_of(vehicle, "plate")) == wanted)
                    return std::pair{trimmed_text_of(vehicle, "plate"),
                                     trimmed_text_of(vehicle, "category")};
        return std::nullopt;
    }

    // Takes the practice category, then the training category, and infers one from the requested
    // category when both are blank.
    static std::string program_category(const PracticeProgram &program) {
        std::string category = trim(program.practice_category);
        if (category.empty())
            category = trim(program.training_category);
        return category.empty() ? infer_practice_category(trim(program.requested_category))
                                : category;
    }

    // 2 for the program's own category, 1 for its family, 0 for neither.
    static int fit(const std::string &vehicle_category, const PracticeProgram &program) {
        // An unknown category on either side is no fit, so two blanks do not count as equal.
        const std::string wanted = program_category(program);
        if (vehicle_category.empty() || wanted.empty())
            return 0;
        if (unicode_upper(vehicle_category) == unicode_upper(wanted))
            return 2;
        return normalize_category(vehicle_category) == normalize_category(wanted) ? 1 : 0;
    }

    // Each given plate must belong to the school and fit at least one practice program in scope.
    // When practice is not being planned no program counts, so a given plate is refused.
    std::string check_vehicles() const {
        for (const std::string &given : options_.vehicles) {
            const auto vehicle = school_vehicle(given);
            if (!vehicle)
                return "Το όχημα «" + trim(given) + "» δεν υπάρχει στα οχήματα της σχολής.";
            bool fits = false;
            for (std::size_t j = 0; j < out_.practice_programs.size(); ++j)
                fits = fits || (scope_.practice && in_scope(scope_.practice_program, j) &&
                                fit(vehicle->second, out_.practice_programs[j]) > 0);
            if (!fits)
                return "Το όχημα «" + vehicle->first + "» (" + vehicle->second +
                       ") δεν ταιριάζει στην κατηγορία κανενός προγράμματος πρακτικών.";
        }
        return {};
    }

    // The car the given plates, else the school, hold for a program: the best
    // fit, the given plates before the school's list; "" when none fits.
    std::string vehicle_for(const PracticeProgram &program, bool given_only) const {
        std::string best;
        int best_fit = 0;
        auto consider = [&](const std::string &plate, const std::string &category) {
            // The strict comparison keeps the first of equally good vehicles, so list order
            // decides ties.
            if (const int f = fit(category, program); f > best_fit) {
                best = plate;
                best_fit = f;
            }
        };
        for (const std::string &given : options_.vehicles)
            if (const auto vehicle = school_vehicle(given))
                consider(vehicle->first, vehicle->second);
        // The school's list is consulted when no given plate fits at all. A given plate of the
        // same family (fit 1) therefore wins over a school vehicle of the exact category (fit 2).
        if (best.empty() && !given_only && vehicles_.is_array())
            for (const Json &vehicle : vehicles_)
                consider(trimmed_text_of(vehicle, "plate"), trimmed_text_of(vehicle, "category"));
        return best;
    }

    // The first day a lesson may fall on: the card's issue day, or the day it
    // was made; the plan refuses a first day before it.
    std::string plan() {
        const Candidate &candidate = out_.candidate;
        created_ = parse_orvik_datetime(candidate.created_at);
        std::optional<CivilDate> earliest = parse_date(first_word(candidate.issue_date));
        if (!earliest)
            earliest = parse_date(first_word(candidate.created_at));
        // The later of the two days counts: a card issued on 1 March but created on 5 March allows
        // lessons from 5 March.
        if (created_ && earliest && *earliest < created_->date)
            earliest = created_->date;
        if (earliest && options_.first_day < *earliest)
            return "Η πρώτη ημέρα (" + format_date(options_.first_day) +
                   ") είναι πριν από την έκδοση του ΔΕΕ (" + format_date(*earliest) + ").";
        first_day_ = days_from_civil(options_.first_day);
        // Must run before either planner, as both look for free time in the calendar it fills.
        // Theory then goes first because practice reads the theory end dates.
        book_kept_lessons();
        if (scope_.theory)
            if (std::string error = plan_theory(); !error.empty())
                return error;
        if (scope_.practice)
            if (std::string error = plan_practice(); !error.empty())
                return error;
        return {};
    }

    // Cuts a date and time down to the date. Text without a space is returned whole, since find
    // then gives npos.
    static std::string first_word(const std::string &text) {
        const std::string trimmed = trim(text);
        return trimmed.substr(0, trimmed.find(' '));
    }

    // In keep mode, what stays is busy time; replaced rows are emptied first.
    void book_kept_lessons() {
        for (std::size_t i = 0; i < out_.theory_programs.size(); ++i) {
            TheoryProgram &program = out_.theory_programs[i];
            // Only programs about to be planned are widened to the full table; the others keep
            // their rows exactly as saved.
            if (scope_.theory && in_scope(scope_.theory_program, i))
                program.lessons = table_rows(program);
            for (TheoryLesson &lesson : program.lessons) {
                // Clearing comes before the booking below, so a row to be replaced no longer reads
                // as a lesson and its old time becomes free. Rows out of scope are not cleared and
                // still block their time.
                if (options_.replace && scope_.theory && in_scope(scope_.theory_program, i))
                    lesson.date.clear(), lesson.start.clear(), lesson.end.clear();
                if (std::optional<Booked> kept = booked(lesson.date, lesson.start, lesson.end))
                    calendar_.book(kept->day, kept->span);
            }
        }
        for (std::size_t j = 0; j < out_.practice_programs.size(); ++j)
            for (PracticeLesson &lesson : out_.practice_programs[j].lessons) {
                if (options_.replace && scope_.practice && in_scope(scope_.practice_program, j))
                    lesson.date.clear(), lesson.start.clear(), lesson.end.clear();
                if (std::optional<Booked> kept = booked(lesson.date, lesson.start, lesson.end)) {
                    calendar_.book(kept->day, kept->span);
                    // Hours are measured from the times, not from the row's teaching hours, and
                    // may be fractional: a lesson of one and a half LESSON_MINUTES adds 1.5.
                    practice_hours_[kept->day] +=
                        static_cast<double>(kept->span.end - kept->span.start) / LESSON_MINUTES;
                }
            }
    }

    // The rows as the program's table shows them: one per catalogue item,
    // with what each saved row holds, its unknown members included.
    std::vector<TheoryLesson> table_rows(const TheoryProgram &program) const {
        // A program whose category is not in the catalogue keeps its rows; plan_theory_program
        // then reports it.
        if (!has_category(catalogue_, program.training_category))
            return program.lessons;
        return catalogue_lessons(catalogue_, program.training_category, program.default_instructor,
                                 program.lessons);
    }

    void count(long day) {
        ++lessons_;
        days_.insert(day);
    }

    // ------------------------------------------------------------------ theory

    std::string plan_theory() {
        // Programs follow one another: each starts after the last day of the one before.
        std::optional<long> previous_last;
        std::vector<bool> planned(out_.theory_programs.size(), false);
        for (std::size_t i = 0; i < out_.theory_programs.size(); ++i) {
            if (in_scope(scope_.theory_program, i)) {
                const int before = lessons_;
                if (std::string error = plan_theory_program(i, previous_last); !error.empty())
                    return error;
                // A program counts as planned when it received at least one new lesson; the order
                // check below depends on this.
                planned[i] = lessons_ > before;
            }
            // Programs out of scope also push the starting point forward, so a chosen program
            // begins after the kept dates of those before it.
            if (std::optional<long> last = last_day(out_.theory_programs[i]))
                previous_last = std::max(previous_last.value_or(*last), *last);
        }
        // Dates kept on either side of a planned program may still break the order.
        std::optional<std::size_t> previous;
        for (std::size_t i = 0; i < out_.theory_programs.size(); ++i) {
            const std::optional<long> first = first_day(out_.theory_programs[i]);
            if (!first)
                continue;
            // Compares each dated program with the nearest dated one before it; a shared day is
            // already a breach. Pairs where neither side was planned are let through, so an old
            // disorder elsewhere does not block this plan. `previous` is set only for a program
            // with a date, so its last day has a value.
            if (previous && (planned[i] || planned[*previous]) &&
                *first <= *last_day(out_.theory_programs[*previous]))
                return planned[i]
                           ? "Το " + theory_prefix(i) + " έχει ήδη ημερομηνίες πριν από το " +
                                 "τέλος του " + of_theory_program(*previous) +
                                 ". Επιλέξτε αντικατάσταση των γραμμών."
                           : "Τα μαθήματα του " + of_theory_program(*previous) +
                                 " δεν χωρούν πριν από το " + theory_prefix(i) +
                                 ", που έχει ήδη ημερομηνίες. Επιλέξτε αντικατάσταση ή "
                                 "άλλη πρώτη ημέρα.";
            previous = i;
        }
        return {};
    }

    static std::optional<long> first_day(const TheoryProgram &program) {
        std::optional<long> first;
        for (const TheoryLesson &lesson : program.lessons)
            if (std::optional<CivilDate> day = parse_date(lesson.date))
                first = std::min(first.value_or(days_from_civil(*day)), days_from_civil(*day));
        return first;
    }

    // Looks at dates alone, so a row with unreadable times still counts. Empty when no row is
    // dated.
    static std::optional<long> last_day(const TheoryProgram &program) {
        std::optional<long> last;
        for (const TheoryLesson &lesson : program.lessons)
            if (std::optional<CivilDate> day = parse_date(lesson.date))
                last = std::max(last.value_or(days_from_civil(*day)), days_from_civil(*day));
        return last;
    }

    // A day the card's creation moment leaves no room on: the first lesson
    // must start after it.
    bool before_creation(long day) const {
        if (!created_ || days_from_civil(created_->date) != day)
            return false;
        const int created_seconds =
            created_->hour * 3600 + created_->minute * 60 + created_->second;
        // An equal time is refused: with a 09:00 start, a card created at 09:00:00 rules the day
        // out, while one created at 08:59:59 does not.
        return options_.start_minutes * 60 <= created_seconds;
    }

    // Fills the undated rows in table order, beginning after both the previous programs and this
    // program's own kept dates. With two lessons a day and no obstacles, five open rows take three
    // days: 2, 2 and 1.
    std::string plan_theory_program(std::size_t index, std::optional<long> previous_last) {
        TheoryProgram &program = out_.theory_programs[index];
        const std::string category = trim(program.training_category);
        if (!has_category(catalogue_, category))
            return "Το " + theory_prefix(index) +
                   " δεν έχει είδος εκπαίδευσης από τον κατάλογο μαθημάτων.";
        std::vector<std::size_t> open;
        for (std::size_t k = 0; k < program.lessons.size(); ++k)
            if (!parse_date(program.lessons[k].date))
                open.push_back(k);
        // Returning before the instructor check lets a fully dated program pass without one.
        if (open.empty())
            return {};
        const std::string instructor = !trim(options_.instructor).empty()
                                           ? trim(options_.instructor)
                                           : trim(program.default_instructor);
        // A missing general instructor matters only for an open row that names nobody.
        for (std::size_t k : open)
            if (instructor.empty() && trim(program.lessons[k].instructor).empty())
                return "Δεν έχει οριστεί διδάσκων για το " + theory_prefix(index) + ".";

        // The program's own list shows who teaches it from now on.
        if (trim(program.default_instructor).empty())
            program.default_instructor = instructor;
        long day = first_day_;
        if (previous_last)
            day = std::max(day, *previous_last + 1);
        if (std::optional<long> kept = last_day(program))
            day = std::max(day, *kept + 1);
        // Asks for day 1 to learn whether this category sets its kinds by day number or takes them
        // from the catalogue rows.
        const bool day_kinds = !kind_for_day(category, 1).empty();
        // Kinds by day number: the planned days follow every kept one.
        std::set<std::string> kept_days;
        for (const TheoryLesson &lesson : program.lessons)
            if (parse_date(lesson.date))
                kept_days.insert(lesson.date);
        // Several lessons on one date count as one day: kept rows on two distinct dates make the
        // first new day number 3.
        int day_number = static_cast<int>(kept_days.size()) + 1;
        std::size_t next = 0;
        for (long tried = 0; next < open.size(); ++day, ++tried) {
            if (tried > SEARCH_DAYS)
                return "Δεν βρέθηκε διαθέσιμη ημέρα για το " + theory_prefix(index) +
                       " μέσα σε δέκα χρόνια από την πρώτη ημέρα.";
            // Theory takes only days on which the candidate has nothing yet. The test runs once
            // per day, before the slots, so the day's own new lessons do not stop the later slots.
            if (!calendar_.teaches(day) || calendar_.busy(day) || before_creation(day))
                continue;
            const std::string date = format_date(civil_from_days(day));
            const std::string first_kind = program.lessons[open[next]].kind;
            const std::size_t day_first = next;
            for (std::size_t slot = 0;
                 slot < static_cast<std::size_t>(options_.theory_per_day) && next < open.size();
                 ++slot, ++next) {
                TheoryLesson &lesson = program.lessons[open[next]];
                // Without a kind per day, a day keeps to one kind of the catalogue.
                if (!day_kinds && slot > 0 && lesson.kind != first_kind)
                    break;
                const int start = options_.start_minutes + THEORY_DAY_OFFSETS[slot];
                // A chosen instructor overrides the rows; otherwise a row keeps its own, and the
                // program's default fills blanks.
                const std::string teacher =
                    !trim(options_.instructor).empty() || trim(lesson.instructor).empty()
                        ? instructor
                        : trim(lesson.instructor);
                // The instructor teaching another candidate then ends the day
                // here, unless it is a class of the kind this lesson will have.
                const std::string kind =
                    day_kinds ? kind_for_day(category, day_number) : trim(lesson.kind);
                if (!calendar_.others_free(day, {start, start + LESSON_MINUTES}, teacher, "", kind))
                    break;
                lesson.date = date;
                lesson.start = minutes_to_time(start);
                lesson.end = minutes_to_time(start + LESSON_MINUTES);
                lesson.instructor = teacher;
                // Booked at once, so later programs and the practice pass see the time as taken.
                calendar_.book(day, {start, start + LESSON_MINUTES});
                count(day);
            }
            // A day where even the first slot clashed holds no lesson and must not use up a day
            // number, or the kinds of later days would shift.
            if (next > day_first)
                ++day_number;
        }
        std::vector<std::optional<CivilDate>> dates;
        dates.reserve(program.lessons.size());
        for (const TheoryLesson &lesson : program.lessons)
            dates.push_back(parse_date(lesson.date));
        // Kinds are worked out again from the final dates of all rows, kept ones included. A row
        // for which no kind comes back keeps the one it had.
        const std::vector<std::string> kinds = kinds_by_date(category, dates);
        for (std::size_t k = 0; k < kinds.size(); ++k)
            if (!kinds[k].empty())
                program.lessons[k].kind = kinds[k];
        return {};
    }

    // ---------------------------------------------------------------- practice

    std::map<long, double> practice_hours_;
    // The chosen hours a day are the candidate's, whichever protocol they go to.
    std::map<long, int> planned_practice_hours_;

    // Theory ends are read from the working copy, so they include dates that plan_theory has just
    // set.
    std::string plan_practice() {
        const TheoryEndMaps ends = last_theory_end_maps(out_.theory_programs);
        for (std::size_t j = 0; j < out_.practice_programs.size(); ++j)
            if (in_scope(scope_.practice_program, j))
                if (std::string error = plan_practice_program(j, ends); !error.empty())
                    return error;
        // The flat list follows the programs, as the practice window hands it back.
        out_.practice_lessons = flatten_practice_lessons(out_.practice_programs);
        return {};
    }

    // Hours outside 1 to the daily limit, or text that is no whole number, fall back to the chosen
    // hours a day: an empty cell counts as 2 when practice_per_day is 2.
    int row_hours(const PracticeLesson &lesson) const {
        const std::optional<int> hours = whole_number(lesson.teaching_hours);
        return hours && *hours >= 1 && *hours <= PRACTICE_DAY_LIMIT ? *hours
                                                                    : options_.practice_per_day;
    }

    std::string plan_practice_program(std::size_t index, const TheoryEndMaps &ends) {
        PracticeProgram &program = out_.practice_programs[index];
        const std::string label = practice_program_label(program, static_cast<int>(index));
        // Tops the program up to the wanted hours and removes nothing when it already has more.
        // With 7 wanted, 4 held and 2 a day, it adds rows of 2 and 1. A target of 0 leaves the
        // rows as they are.
        if (options_.practice_hours > 0) {
            int held = 0;
            for (const PracticeLesson &lesson : program.lessons)
                held += row_hours(lesson);
            while (held < options_.practice_hours) {
                PracticeLesson &added = program.lessons.emplace_back();
                const int hours =
                    std::min(options_.practice_per_day, options_.practice_hours - held);
                added.teaching_hours = std::to_string(hours);
                added.category = program.practice_category;
                added.instructor = program.default_instructor;
                held += hours;
            }
        }
        std::optional<CivilDate> earliest = parse_date(first_word(out_.candidate.issue_date));
        if (!earliest)
            earliest = parse_date(first_word(out_.candidate.created_at));
        // `day` and `from` carry over from row to row, so new lessons follow one another in row
        // order and a second one may start on the same day where the first ended.
        long day = first_day_;
        int from = options_.start_minutes;
        if (earliest)
            day = std::max(day, days_from_civil(*earliest));
        // A plate given for this program's category wins over the rows' own
        // cars; the school's car of the category serves rows without one.
        const std::string given_vehicle = vehicle_for(program, true);
        const std::string fallback_vehicle = vehicle_for(program, false);
        for (PracticeLesson &lesson : program.lessons) {
            // Dated rows are passed over without moving `day`; their time is already in the
            // calendar.
            if (parse_date(lesson.date))
                continue;
            std::string vehicle = given_vehicle;
            if (vehicle.empty())
                vehicle = trim(lesson.vehicle);
            if (vehicle.empty())
                vehicle = fallback_vehicle;
            // The vehicle's category comes first, so the row agrees with the car it is given; the
            // row's and then the program's category apply when the vehicle has none on record.
            std::string category = vehicle_category(vehicles_, vehicle);
            if (category.empty())
                category = trim(lesson.category);
            if (category.empty())
                category = trim(program.practice_category);
            std::string instructor = trim(options_.instructor);
            if (instructor.empty())
                instructor = trim(lesson.instructor);
            if (instructor.empty())
                instructor = trim(program.default_instructor);
            if (vehicle.empty())
                return "Δεν έχει οριστεί όχημα για τα " + label + ".";
            if (category.empty())
                return "Δεν έχει οριστεί κατηγορία για τα " + label + ".";
            if (instructor.empty())
                return "Δεν έχει οριστεί εκπαιδευτής για τα " + label + ".";

            // After the last theory lesson of the same protocol, else of the same family.
            std::optional<TheoryEnd> theory_end;
            if (auto found = ends.by_protocol.find(trim(program.protocol_number));
                found != ends.by_protocol.end())
                theory_end = found->second;
            else if (auto by_category = ends.by_category.find(normalize_category(category));
                     by_category != ends.by_category.end())
                theory_end = by_category->second;
            // Only ever moves forward. Arriving on a new day drops the carried-over time and goes
            // back to the normal start.
            if (theory_end && days_from_civil(theory_end->date) > day) {
                day = days_from_civil(theory_end->date);
                from = options_.start_minutes;
            }

            const int hours = row_hours(lesson);
            const int length = hours * LESSON_MINUTES;
            // Each `continue` below moves to the next day and resets the start time, since the
            // carried-over `from` applies to the first day tried.
            for (long tried = 0;; ++day, ++tried, from = options_.start_minutes) {
                if (tried > SEARCH_DAYS)
                    return "Δεν βρέθηκε διαθέσιμη ημέρα για τα " + label +
                           " μέσα σε δέκα χρόνια από την πρώτη ημέρα.";
                if (!calendar_.teaches(day))
                    continue;
                const int planned = planned_practice_hours_[day];
                // The first planned lesson of a day is exempt, so a row of 3 hours can still be
                // placed when the choice is 2 a day. With 2 a day, rows of 1, 1 and 2 hours put
                // the first two on one day and the third on a later one.
                if (planned > 0 && planned + hours > options_.practice_per_day)
                    continue;
                // Kept lessons count here too: with a limit of 3, a day already holding 2 hours
                // takes a row of 1 but not a row of 2.
                if (practice_hours_[day] + hours > PRACTICE_DAY_HOURS)
                    continue;
                int earliest_start = std::max(from, options_.start_minutes);
                // Practice may share the day of the last theory lesson, but not start before that
                // lesson ends.
                if (theory_end && days_from_civil(theory_end->date) == day)
                    earliest_start = std::max(earliest_start, theory_end->minutes);
                const std::optional<int> start = calendar_.free_start(
                    day, earliest_start, length, instructor, plate_key(vehicle));
                if (!start)
                    continue;
                lesson.date = format_date(civil_from_days(day));
                lesson.start = minutes_to_time(*start);
                lesson.end = minutes_to_time(*start + length);
                // Writes back the hours used, which fills a blank or out-of-range cell with the
                // fallback.
                lesson.teaching_hours = std::to_string(hours);
                lesson.vehicle = vehicle;
                lesson.category = category;
                lesson.instructor = instructor;
                calendar_.book(day, {*start, *start + length});
                // Both totals must grow with each booking, or the next row would see the day as
                // emptier than it is.
                practice_hours_[day] += hours;
                planned_practice_hours_[day] += hours;
                from = *start + length;
                count(day);
                break;
            }
        }
        return {};
    }
};

} // namespace

// The caller's project is not changed: the planner works on a copy and returns the result, or the
// original contents with an error text.
PlanOutcome plan_project(const Project &project, const Json &catalogue, const Json &vehicles,
                         const PlanOptions &options, const PlanScope &scope) {
    return Planner(project, catalogue, vehicles, options, scope).run();
}

// An error text is passed on as it is, and a run that placed nothing says that all rows are
// already dated. Otherwise five lessons on three days read "5 μαθήματα σε 3 ημέρες, " and the
// dates, with singular words for a count of one.
std::string plan_summary(const PlanOutcome &outcome) {
    if (!outcome.error.empty())
        return outcome.error;
    if (outcome.lessons == 0 || !outcome.first || !outcome.last)
        return "Όλες οι γραμμές έχουν ήδη ημερομηνία· δεν υπάρχει κάτι να προγραμματιστεί.";
    std::string text =
        std::to_string(outcome.lessons) + (outcome.lessons == 1 ? " μάθημα σε " : " μαθήματα σε ") +
        std::to_string(outcome.days) + (outcome.days == 1 ? " ημέρα, " : " ημέρες, ");
    text += format_date(*outcome.first);
    // A plan confined to one day shows a single date instead of a range.
    if (!(*outcome.first == *outcome.last))
        text += " – " + format_date(*outcome.last);
    return text;
}

} // namespace rurez
