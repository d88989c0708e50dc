// Planning a candidate's lessons in one go: holidays, the plan of a whole
// card checked by the project's own rules, kept and replaced rows, and the
// cases where the rules leave no room.
#include "auto_plan.h"
#include "practice_rules.h"
#include "project_document.h"
#include "test_support.h"
#include "theory_validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace rurez;
using rurez::testing::shipped_catalogue;

namespace {

// One car for the practice category of each program in b_and_a1(). The B plate is in Greek
// capitals, which matters where tests pass it in Latin look-alikes.
const Json VEHICLES = Json::parse(R"([{"plate": "ΙΡΧ-1", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                                      {"plate": "ΜΟΤ-1", "category": "ΜΟΤΟ A1"}])");

// Dereferences the parse result unchecked, so the text has to be a valid dd/mm/yyyy date; use it
// with literals only.
CivilDate day(const std::string &text) {
    return *parse_date(text);
}

// Leaves date, times, category and instructor empty. A row without a date is one the planner may
// fill, while the car and the hours given here are its input. Hours are text, as in the project
// itself.
PracticeLesson practice_row(const std::string &vehicle, const std::string &hours) {
    PracticeLesson lesson;
    lesson.vehicle = vehicle;
    lesson.teaching_hours = hours;
    return lesson;
}

// Uses the same instructor as the default of both theory programs in b_and_a1(). The kind stays
// empty.
TheoryLesson theory_row(const std::string &date, const std::string &start, const std::string &end) {
    TheoryLesson lesson;
    lesson.date = date;
    lesson.instructor = "Κ1";
    lesson.start = start;
    lesson.end = end;
    return lesson;
}

// A card of B then A1, made on 05/03/2026 at 10:32, with both practice programs.
Project b_and_a1() {
    // No program has lessons yet, so tests add just the rows they need. Each practice program
    // shares its protocol number with one theory program ("1/2026" for B, "2/2026" for A1), and
    // that pairing decides which theory a practice lesson has to wait for.
    Project project;
    project.candidate.last_name = "ΠΑΠΑΔΟΠΟΥΛΟΣ";
    project.candidate.first_name = "ΓΙΩΡΓΟΣ";
    project.candidate.issue_date = "05/03/2026";
    project.candidate.created_at = "05/03/2026 10:32:11";
    TheoryProgram b;
    b.protocol_number = "1/2026";
    b.requested_category = "B";
    b.training_category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    b.default_instructor = "Κ1";
    // Copied after the instructor is set, so A1 inherits "Κ1"; the fields that tell the programs
    // apart are then overwritten. The practice programs below are built the same way with "Κ2".
    TheoryProgram a1 = b;
    a1.protocol_number = "2/2026";
    a1.requested_category = "A1";
    a1.training_category = "ΜΟΤΟ";
    project.theory_programs = {b, a1};
    PracticeProgram practice_b;
    practice_b.protocol_number = "1/2026";
    practice_b.requested_category = "B";
    practice_b.training_category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    practice_b.practice_category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    practice_b.default_instructor = "Κ2";
    PracticeProgram practice_a1 = practice_b;
    practice_a1.protocol_number = "2/2026";
    practice_a1.requested_category = "A1";
    practice_a1.training_category = "ΜΟΤΟ";
    practice_a1.practice_category = "ΜΟΤΟ A1";
    project.practice_programs = {practice_b, practice_a1};
    return project;
}

std::vector<std::string> theory_messages(const Project &project) {
    return validate_theory(project.candidate, project.theory_programs);
}

// Practice is checked against the theory programs too, so a test has to pass the planned project
// as a whole rather than its practice rows alone.
std::vector<std::string> practice_messages(const Project &project) {
    return validate_practice(project.practice_programs, project.candidate, project.theory_programs,
                             true);
}

// Everything but the first day keeps its default. The expectations below rely on those defaults:
// teaching from 08:00, Monday to Friday, four theory lessons and two practice hours a day.
// Changing a default shifts most of the dates in these tests.
PlanOptions from(const std::string &first_day) {
    PlanOptions options;
    options.first_day = day(first_day);
    return options;
}

// With practice out of scope, a plan needs no car and its lesson count covers theory alone.
PlanScope theory_only() {
    PlanScope scope;
    scope.practice = false;
    return scope;
}

} // namespace

TEST(GreekHolidays, OrthodoxEasterAndEachHolidayOf2026) {
    // The years put Easter in both April and May, so a slip in the calendar conversion or at the
    // month's end shows up.
    const std::pair<int, const char *> easter[] = {{2000, "30/04/2000"}, {2024, "05/05/2024"},
                                                   {2025, "20/04/2025"}, {2026, "12/04/2026"},
                                                   {2027, "02/05/2027"}, {2035, "29/04/2035"}};
    for (const auto &[year, expected] : easter)
        EXPECT_EQ(format_date(orthodox_easter(year)), expected) << year;

    std::vector<std::string> holidays;
    for (const CivilDate &holiday : greek_holidays(2026))
        holidays.push_back(format_date(holiday));
    // Compares the whole list, so a missing, extra or misplaced holiday fails. Four dates move
    // with Easter on 12/04: 23/02 is 48 days before it, 10/04 two days before, 13/04 the day after
    // and 01/06 fifty days after.
    EXPECT_EQ(holidays, (std::vector<std::string>{
                            "01/01/2026", "06/01/2026", "23/02/2026", "25/03/2026", "10/04/2026",
                            "12/04/2026", "13/04/2026", "01/05/2026", "01/06/2026", "15/08/2026",
                            "28/10/2026", "25/12/2026", "26/12/2026"}));
}

TEST(AutoPlan, ReadsWeekdaysAsListsAndRanges) {
    EXPECT_EQ(parse_weekdays("1-5"), MONDAY_TO_FRIDAY);
    // Day 1 is Monday and sits at index 0, so "1,3, 5-6" sets indexes 0, 2, 4 and 5. The space
    // after a comma is accepted.
    EXPECT_EQ(parse_weekdays("1,3, 5-6"), (Weekdays{true, false, true, false, true, true, false}));
    // Refusal is an empty result, not a partial one. The cases are empty text, numbers outside 1
    // to 7, a range running backwards (it does not wrap round the week), an empty item, a letter
    // and a range without an end.
    for (const char *bad : {"", "0-5", "1-8", "5-1", "1,,2", "a", "1-"})
        EXPECT_FALSE(parse_weekdays(bad)) << bad;
}

// From Wednesday of Holy Week 2026: Good Friday, the weekend and Easter
// Monday are skipped; B fills six days, A1 follows it; the practice of each
// protocol waits for its theory and the whole plan passes both checks.
TEST(AutoPlan, PlansTheWholeCardAroundHolidaysAndPassesTheChecks) {
    PlanOptions options = from("08/04/2026");
    options.practice_hours = 4;
    Project project = b_and_a1();
    // This row already has a car and one hour. It counts towards the four hours asked for, so
    // three more have to be added, and those are the rows that lack a car in the first plan.
    project.practice_programs[0].lessons.push_back(practice_row("ΙΡΧ-1", "1"));
    // The empty scope asks for theory and practice of both programs, and the empty array is a
    // school without cars.
    const PlanOutcome plan = plan_project(project, shipped_catalogue(), Json::array(), options, {});
    ASSERT_EQ(plan.error, "Δεν έχει οριστεί όχημα για τα Πρακτικά 1: 1/2026 - B.")
        << "the added rows have no car, and the school none to give";

    options.vehicles = {"ΙΡΧ-1"};
    PlanScope scope;
    // An index into practice_programs. It narrows practice to B, while theory is still planned for
    // both programs.
    scope.practice_program = 0;
    PlanOutcome outcome = plan_project(project, shipped_catalogue(), VEHICLES, options, scope);
    ASSERT_EQ(outcome.error, "");
    // 21 B lessons, 11 of A1 and 3 of practice make 35. B takes 8, 9, 14, 15, 16 and 17 April and
    // A1 takes 20 to 22 April, nine days in all; the practice falls on days already counted.
    EXPECT_EQ(plan_summary(outcome), "35 μαθήματα σε 9 ημέρες, 08/04/2026 – 22/04/2026");

    const Project &planned = outcome.project;
    EXPECT_EQ(theory_messages(planned), std::vector<std::string>{});
    EXPECT_EQ(practice_messages(planned),
              std::vector<std::string>{"2/2026 - A1: δεν έχει προγραμματισμένα μαθήματα."})
        << "A1's practice was not asked for";
    EXPECT_TRUE(planned.practice_programs[1].lessons.empty());

    // Good Friday, Easter Sunday and Easter Monday, plus the Saturdays and Sundays that fall
    // within the planned span.
    const std::set<std::string> closed = {"10/04/2026", "11/04/2026", "12/04/2026",
                                          "13/04/2026", "18/04/2026", "19/04/2026"};
    const auto &b = planned.theory_programs[0].lessons;
    ASSERT_EQ(b.size(), 21U);
    EXPECT_EQ(b[0].date, "08/04/2026");
    EXPECT_EQ(b[0].start, "08:00");
    // Lessons last 45 minutes: 08:00 to 08:45, then 08:45 to 09:30, then a 15-minute break. A full
    // day of four therefore ends at 11:15, the time at which practice starts on 20/04 below.
    EXPECT_EQ(b[2].start, "09:45") << "the break after two lessons";
    EXPECT_EQ(b[4].date, "09/04/2026");
    // At four lessons a day, index 8 opens the third teaching day.
    EXPECT_EQ(b[8].date, "14/04/2026") << "Good Friday to Easter Monday skipped";
    EXPECT_EQ(b[20].date, "17/04/2026");
    // Twenty lessons fill five days, so the last one stands alone on the sixth day and takes that
    // day's kind.
    EXPECT_EQ(b[20].kind, "ΚΟΚ 6");
    const auto &a1 = planned.theory_programs[1].lessons;
    ASSERT_EQ(a1.size(), 11U);
    EXPECT_EQ(a1[0].date, "20/04/2026") << "after B, on the next teaching day";
    EXPECT_EQ(a1[10].date, "22/04/2026");
    for (const auto *lessons : {&b, &a1})
        for (const TheoryLesson &lesson : *lessons) {
            EXPECT_FALSE(closed.contains(lesson.date)) << lesson.date;
            EXPECT_EQ(lesson.instructor, "Κ1");
        }

    const auto &practice = planned.practice_programs[0].lessons;
    // The three missing hours are split by the daily limit of two into a row of 2 and a row of 1.
    // The existing row stays first. The 2-hour row cannot join it on 17/04, since that would make
    // three hours, so it moves to 20/04 and the last hour to 21/04.
    ASSERT_EQ(practice.size(), 3U) << "the row of one hour and two added ones make 4 hours";
    EXPECT_EQ(practice[0].date, "17/04/2026");
    EXPECT_EQ(practice[0].start, "08:45") << "right after B's last theory lesson";
    EXPECT_EQ(practice[0].end, "09:30");
    EXPECT_EQ(practice[0].category, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β") << "the car's category";
    EXPECT_EQ(practice[0].instructor, "Κ2") << "the program's instructor";
    EXPECT_EQ(practice[1].date, "20/04/2026") << "two hours a day, then the next teaching day";
    EXPECT_EQ(practice[1].start, "11:15") << "after that day's A1 theory";
    EXPECT_EQ(practice[1].teaching_hours, "2");
    EXPECT_EQ(practice[2].date, "21/04/2026");
    EXPECT_EQ(practice[2].teaching_hours, "1");
    EXPECT_EQ(planned.practice_lessons.size(), 3U) << "the flat list follows the programs";
}

// Each practice program takes the given plate of its own category, else the
// school's car of it, stored as the school spells it; a plate the school does
// not have, or that fits no program, is refused with nothing planned.
TEST(AutoPlan, EachProgramTakesACarOfItsOwnCategory) {
    // The A2 motorcycle is listed before the A1 one, so taking the first motorcycle found would
    // fail the check on A1's lessons.
    const Json vehicles = Json::parse(R"([{"plate": "ΙΡΧ-1", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"plate": "ΜΟΤ-1", "category": "ΜΟΤΟ A2"}, {"plate": "ΜΟΤ-2", "category": "ΜΟΤΟ A1"},
        {"plate": "ΦΟΡ-1", "category": "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"}])");
    PlanOptions options = from("08/04/2026");
    options.practice_hours = 2;
    // Lower-case Latin letters that resemble the Greek plate. Matching has to ignore both case and
    // alphabet, while the stored plate is the school's. No plate is given for A1, which makes the
    // planner choose one.
    options.vehicles = {"ipx-1"};
    const PlanOutcome outcome =
        plan_project(b_and_a1(), shipped_catalogue(), vehicles, options, {});
    ASSERT_EQ(outcome.error, "");
    const Project &planned = outcome.project;
    for (const PracticeLesson &lesson : planned.practice_programs[0].lessons) {
        EXPECT_EQ(lesson.vehicle, "ΙΡΧ-1") << "the school's spelling of the given plate";
        EXPECT_EQ(lesson.category, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    }
    // Without this the loop below would pass on an empty list and prove nothing about the chosen
    // motorcycle.
    ASSERT_FALSE(planned.practice_programs[1].lessons.empty());
    for (const PracticeLesson &lesson : planned.practice_programs[1].lessons) {
        EXPECT_EQ(lesson.vehicle, "ΜΟΤ-2") << "the school's A1 motorcycle, not the B car";
        EXPECT_EQ(lesson.category, "ΜΟΤΟ A1");
    }
    EXPECT_EQ(practice_messages(planned), std::vector<std::string>{});

    // One unknown plate refuses the whole request even beside a good one. Text that looks like
    // JSON is treated as an ordinary plate and quoted back unchanged. The last plate belongs to
    // the school but matches neither practice program.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"ΙΡΧ-1", "ΧΧΧ-9"}, "Το όχημα «ΧΧΧ-9» δεν υπάρχει στα οχήματα της σχολής."},
        {{"{\"x\": 1}"}, "Το όχημα «{\"x\": 1}» δεν υπάρχει στα οχήματα της σχολής."},
        {{"ΦΟΡ-1"},
         "Το όχημα «ΦΟΡ-1» (ΕΠΑΓΓΕΛΜΑΤΙΚΗ C) δεν ταιριάζει στην κατηγορία κανενός "
         "προγράμματος πρακτικών."},
    };
    for (const auto &[plates, reason] : refused) {
        options.vehicles = plates;
        const PlanOutcome no = plan_project(b_and_a1(), shipped_catalogue(), vehicles, options, {});
        EXPECT_EQ(no.error, reason);
        EXPECT_EQ(no.project, b_and_a1()) << "nothing planned";
    }
}

// Three hours a day over all protocols, counting what is already there, and
// never before the last theory lesson of the same protocol ends.
TEST(AutoPlan, PracticeKeepsTheThreeHourDayAndWaitsForTheTheory) {
    Project project = b_and_a1();
    // Identical rows are enough, because theory is out of scope here and what counts is when the
    // last lesson ends: 06/04 at 10:00 for B and 07/04 at 08:45 for A1.
    project.theory_programs[0].lessons.assign(21, theory_row("06/04/2026", "09:15", "10:00"));
    project.theory_programs[1].lessons.assign(11, theory_row("07/04/2026", "08:00", "08:45"));
    PracticeLesson kept = practice_row("ΙΡΧ-1", "1");
    kept.date = "07/04/2026";
    kept.category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    kept.instructor = "Κ2";
    kept.start = "12:00";
    kept.end = "12:45";
    // The dated row comes first although the undated one will land a day earlier. Rows keep their
    // place in the list, so index order is not date order in the result.
    project.practice_programs[0].lessons = {kept, practice_row("ΙΡΧ-1", "3")};
    project.practice_programs[1].lessons = {practice_row("ΜΟΤ-1", "2"), practice_row("ΜΟΤ-1", "2")};

    PlanOptions options = from("06/04/2026");
    // With a limit of three hours, B's 3-hour row fills 06/04 by itself. On 07/04 the kept hour
    // leaves room for two, which A1's first row takes.
    options.practice_per_day = 3;
    PlanScope scope;
    scope.theory = false;
    const PlanOutcome outcome =
        plan_project(project, shipped_catalogue(), VEHICLES, options, scope);
    ASSERT_EQ(outcome.error, "");
    const auto &b = outcome.project.practice_programs[0].lessons;
    EXPECT_EQ(b[0], kept);
    EXPECT_EQ(b[1].date, "06/04/2026") << "B's theory ends there at 10:00";
    EXPECT_EQ(b[1].start, "10:00");
    // Three teaching hours of 45 minutes run on without a break: 135 minutes from 10:00.
    EXPECT_EQ(b[1].end, "12:15");
    const auto &a1 = outcome.project.practice_programs[1].lessons;
    EXPECT_EQ(a1[0].date, "07/04/2026") << "two hours fit beside B's kept hour";
    EXPECT_EQ(a1[0].start, "08:45") << "right when A1's own theory ends";
    EXPECT_EQ(a1[0].category, "ΜΟΤΟ A1");
    EXPECT_EQ(a1[1].date, "08/04/2026") << "a third and fourth hour would pass three that day";
    EXPECT_EQ(a1[1].start, "08:00");
    EXPECT_EQ(practice_messages(outcome.project), std::vector<std::string>{});
}

TEST(AutoPlan, KeepsDatedRowsOrReplacesThem) {
    Project project = b_and_a1();
    // Leaves B's theory alone, so the lesson counts below refer to a single list of 21.
    project.theory_programs.resize(1);
    PlanOutcome first =
        plan_project(project, shipped_catalogue(), VEHICLES, from("16/03/2026"), theory_only());
    ASSERT_EQ(first.error, "");
    // Monday to Friday takes 20 lessons and the last one falls on Monday 23/03, giving six days.
    EXPECT_EQ(plan_summary(first), "21 μαθήματα σε 6 ημέρες, 16/03/2026 – 23/03/2026");
    Project partial = first.project;
    auto &lessons = partial.theory_programs[0].lessons;
    // Clears rows 8 to 20, which are the 13 to be planned again. The first eight stay dated and
    // fill two whole days.
    for (std::size_t k = 8; k < lessons.size(); ++k)
        lessons[k].date = lessons[k].start = lessons[k].end = "";

    PlanOutcome kept =
        plan_project(partial, shipped_catalogue(), VEHICLES, from("01/04/2026"), theory_only());
    ASSERT_EQ(kept.error, "");
    EXPECT_EQ(kept.lessons, 13);
    EXPECT_EQ(kept.project.theory_programs[0].lessons[7], lessons[7]);
    // The requested first day applies to the undated rows; the kept ones stay in March. Two kept
    // days come before it, so row 8 opens the third day and has the third kind.
    EXPECT_EQ(kept.project.theory_programs[0].lessons[8].date, "01/04/2026");
    EXPECT_EQ(kept.project.theory_programs[0].lessons[8].kind, "ΚΟΚ 3")
        << "the kinds follow the days again";
    EXPECT_EQ(theory_messages(kept.project), std::vector<std::string>{});

    PlanOptions replace = from("01/04/2026");
    replace.replace = true;
    PlanOutcome replaced =
        plan_project(partial, shipped_catalogue(), VEHICLES, replace, theory_only());
    ASSERT_EQ(replaced.error, "");
    // With replacement on, the eight dated rows are planned again as well, so the count is the
    // full 21.
    EXPECT_EQ(replaced.lessons, 21);
    EXPECT_EQ(replaced.project.theory_programs[0].lessons[0].date, "01/04/2026");

    // A project with nothing left to date comes back unchanged, and the summary says so instead of
    // giving a count and a span of days.
    PlanOutcome nothing = plan_project(first.project, shipped_catalogue(), VEHICLES,
                                       from("01/04/2026"), theory_only());
    EXPECT_EQ(nothing.project, first.project);
    EXPECT_EQ(plan_summary(nothing),
              "Όλες οι γραμμές έχουν ήδη ημερομηνία· δεν υπάρχει κάτι να προγραμματιστεί.");
}

// When the rules leave no room, the reason is given and nothing changes.
TEST(AutoPlan, SaysWhyWhenTheRulesLeaveNoRoom) {
    struct Case {
        const char *name;
        // Changes a fresh set of options and a fresh project to bring about one refusal, so the
        // cases do not affect one another.
        std::function<void(PlanOptions &, Project &)> set;
        const char *error;
    } cases[] = {
        {"no teaching day", [](PlanOptions &o, Project &) { o.weekdays = {}; },
         "Δεν έχει επιλεγεί καμία ημέρα διδασκαλίας."},
        {"a first day before the card",
         [](PlanOptions &o, Project &) { o.first_day = day("04/03/2026"); },
         "Η πρώτη ημέρα (04/03/2026) είναι πριν από την έκδοση του ΔΕΕ (05/03/2026)."},
        {"no instructor",
         [](PlanOptions &, Project &p) { p.theory_programs[1].default_instructor = ""; },
         "Δεν έχει οριστεί διδάσκων για το Πρόγραμμα 2."},
        {"no training type",
         [](PlanOptions &, Project &p) { p.theory_programs[0].training_category = ""; },
         "Το Πρόγραμμα 1 δεν έχει είδος εκπαίδευσης από τον κατάλογο μαθημάτων."},
        {"past midnight", [](PlanOptions &o, Project &) { o.start_minutes = 22 * 60; },
         "Τα μαθήματα της ημέρας δεν χωρούν πριν από τα μεσάνυχτα. Επιλέξτε νωρίτερη ώρα "
         "έναρξης."},
        {"a later program already dated",
         [](PlanOptions &, Project &p) {
             // A1 begins on 10/03, but B needs six teaching days. Starting on 06/03, after the
             // card was made, it would run to 13/03 and break the order of the programs.
             p.theory_programs[1].lessons.push_back(theory_row("10/03/2026", "08:00", "08:45"));
         },
         "Τα μαθήματα του Προγράμματος 1 δεν χωρούν πριν από το Πρόγραμμα 2, που έχει ήδη "
         "ημερομηνίες. Επιλέξτε αντικατάσταση ή άλλη πρώτη ημέρα."},
    };
    for (const Case &c : cases) {
        Project project = b_and_a1();
        // The issue date itself, the earliest first day accepted. For the midnight case, four
        // lessons and the break take 3 hours 15 minutes, so a start at 22:00 would end at 01:15.
        PlanOptions options = from("05/03/2026");
        c.set(options, project);
        PlanScope scope = theory_only();
        // Matched by the case's name, so renaming that case also means changing this text. The
        // narrower scope makes program 1 the one being planned, with program 2 as a fixed limit.
        if (std::string(c.name) == "a later program already dated")
            scope.theory_program = 0;
        const PlanOutcome outcome =
            plan_project(project, shipped_catalogue(), VEHICLES, options, scope);
        EXPECT_EQ(outcome.error, c.error) << c.name;
        // Compared with the project after the case's own change, which is what the planner was
        // given.
        EXPECT_EQ(outcome.project, project) << c.name;
        EXPECT_EQ(outcome.lessons, 0) << c.name;
    }
}

// The card was made at 10:32 on the first day: its lessons start the next day.
TEST(AutoPlan, StartsAfterTheCardWasMade) {
    Project project = b_and_a1();
    // Lessons would start at 08:00, before the card's 10:32, so the whole first day is passed over
    // rather than started late.
    PlanOutcome outcome =
        plan_project(project, shipped_catalogue(), VEHICLES, from("05/03/2026"), theory_only());
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.project.theory_programs[0].lessons[0].date, "06/03/2026");
    PlanOptions afternoon = from("05/03/2026");
    // A start at 14:00 is later than 10:32, so the same first day can be used. Two lessons run
    // from 14:00 to 15:30 with no break between them, and the third moves to the next day.
    afternoon.start_minutes = 14 * 60;
    afternoon.theory_per_day = 2;
    outcome = plan_project(project, shipped_catalogue(), VEHICLES, afternoon, theory_only());
    EXPECT_EQ(outcome.project.theory_programs[0].lessons[0].date, "05/03/2026");
    EXPECT_EQ(outcome.project.theory_programs[0].lessons[1].end, "15:30");
    EXPECT_EQ(outcome.project.theory_programs[0].lessons[2].date, "06/03/2026");
    EXPECT_EQ(theory_messages(outcome.project), std::vector<std::string>{});
}

// Other candidates of the school keep their instructor and their car: a day
// whose first lesson the instructor teaches elsewhere is skipped, and a
// practice lesson waits until the car is back.
TEST(AutoPlan, AvoidsWhatOtherCandidatesHaveBooked) {
    Project project = b_and_a1();
    project.theory_programs.resize(1);
    project.practice_programs.resize(1);
    project.practice_programs[0].lessons = {practice_row("ΙΡΧ-1", "2")};
    PlanOptions options = from("16/03/2026");
    options.instructor = "Κ1";
    // Times are minutes from midnight. The name is padded with spaces and must still match "Κ1".
    // The last booking has a different car and instructor and runs until 13:00, so a practice
    // start at 12:00 also shows that it does not block.
    options.others = {{day("16/03/2026"), 8 * 60, 9 * 60, " Κ1 ", "", true, ""},
                      {day("17/03/2026"), 10 * 60, 11 * 60, "Κ1", "", true, ""},
                      {day("24/03/2026"), 10 * 60, 12 * 60, "Κ9", "ipx-1", true, ""},
                      {day("24/03/2026"), 9 * 60, 13 * 60, "Κ8", "ΙΡΧ-2", true, ""}};
    const PlanOutcome outcome = plan_project(project, shipped_catalogue(), VEHICLES, options, {});
    ASSERT_EQ(outcome.error, "");
    const auto &theory = outcome.project.theory_programs[0].lessons;
    EXPECT_EQ(theory[0].date, "17/03/2026") << "Κ1 teaches someone else at 08:00 on the 16th";
    EXPECT_EQ(theory[1].date, "17/03/2026");
    // The third lesson would run from 09:45 to 10:30 and meet the booking at 10:00. The day is cut
    // short there instead of leaving a gap.
    EXPECT_EQ(theory[2].date, "18/03/2026") << "and at 10:00 on the 17th: two lessons that day";
    const PracticeLesson &practice = outcome.project.practice_programs[0].lessons[0];
    // Two lessons on the 17th, four on each of the 18th, 19th, 20th and 23rd, and three on the
    // 24th make 21. The last therefore ends at 10:30 on the 24th, while the car is still out.
    EXPECT_EQ(outcome.project.theory_programs[0].lessons[20].end, "10:30");
    EXPECT_EQ(practice.date, "24/03/2026");
    EXPECT_EQ(practice.start, "12:00")
        << "the same car, its plate in Latin look-alikes, till 12:00";
    EXPECT_EQ(theory_messages(outcome.project), std::vector<std::string>{});
}

// One class is taught to several candidates at once: a theory lesson joins
// another candidate's class of the kind it will have that day, and only that.
TEST(AutoPlan, TheoryJoinsAnotherCandidatesClassOfItsKind) {
    const struct {
        const char *kind;
        // The first teaching day has the kind "ΚΟΚ 1". Another class of that kind at 08:00 is
        // joined, so the 16th is kept. A class of "ΚΟΚ 2" is a clash for the instructor and pushes
        // the start to the 17th.
        const char *first_date;
    } cases[] = {{"ΚΟΚ 1", "16/03/2026"}, {"ΚΟΚ 2", "17/03/2026"}};
    for (const auto &c : cases) {
        Project project = b_and_a1();
        project.theory_programs.resize(1);
        // Without practice programs the plan needs no car or practice hours.
        project.practice_programs.clear();
        PlanOptions options = from("16/03/2026");
        options.instructor = "Κ1";
        options.others = {{day("16/03/2026"), 8 * 60, 8 * 60 + 45, "Κ1", "", false, c.kind}};
        const PlanOutcome outcome =
            plan_project(project, shipped_catalogue(), VEHICLES, options, {});
        ASSERT_EQ(outcome.error, "") << c.kind;
        const TheoryLesson &first = outcome.project.theory_programs[0].lessons[0];
        // The kind expected is "ΚΟΚ 1" in both cases: it follows the count of teaching days, so a
        // skipped date does not use one up.
        EXPECT_EQ(first.date + " " + first.start + " " + first.kind,
                  std::string(c.first_date) + " 08:00 ΚΟΚ 1")
            << "another candidate's class of " << c.kind;
    }
}
