// The practice planner's pure rules: programs, row values, times, validation and texts.
#include "lesson_times.h"
#include "practice_rules.h"
#include "project_document.h"
#include "theory_program.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace rurez;

namespace {

// Every program gets the same last text, "Θ", which later comes back as the default instructor of
// a practice program built from it. The lessons are given as records, so a test can also pass a
// date that does not read, such as "bad".
TheoryProgram theory(const std::string &protocol, const std::string &code, const std::string &type,
                     const Json &lessons = Json::array()) {
    return new_theory_program(protocol, code, "", type, "Θ", theory_lessons_from_records(lessons));
}

std::vector<std::string> protocols(const std::vector<PracticeProgram> &programs) {
    std::vector<std::string> list;
    list.reserve(programs.size());
    for (const PracticeProgram &program : programs)
        list.push_back(program.protocol_number);
    return list;
}

std::vector<PracticeProgram> programs_of(const char *records) {
    return practice_programs_from_records(Json::parse(records));
}

// Comparing lessons as records also checks which keys are written: a lesson stored as {"date":
// "b"} must come back with that one key, not with empty texts for the rest.
Json lessons_json(const std::vector<PracticeLesson> &lessons) {
    return practice_lesson_records(lessons);
}

// The checks and sums over flat lessons given as the file holds them.
std::vector<std::string> check(const Json &flat, const Candidate &candidate,
                               const std::vector<TheoryProgram> &theories,
                               bool require_complete = true) {
    // This form of the check knows a lesson's program only from its own protocol number and
    // requested category. Rules that need the program itself, such as a program without dated
    // lessons, are tested further down by passing whole programs to validate_practice.
    return validate_practice(practice_lessons_from_records(flat), candidate, theories,
                             require_complete);
}
double hours_of(const Json &flat) {
    return sum_hours(practice_lessons_from_records(flat));
}

// A flattened lesson of protocol `protocol` (requested category `code`).
Json lesson(const std::string &date, const std::string &start, const std::string &end,
            const std::string &protocol = "P1", const std::string &code = "B",
            const std::string &vehicle = "ΙΡΧ-1", const std::string &instructor = "Κ1",
            const std::string &category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β") {
    // Two lessons made with the defaults share both vehicle and instructor, so they are reported
    // when their times overlap; a test that wants no overlap must change both. The stored teaching
    // hours stay "1" whatever the times say, which lets tests see whether the times or the stored
    // count were used.
    return Json{{"date", date},
                {"vehicle", vehicle},
                {"category", category},
                {"instructor", instructor},
                {"teaching_hours", "1"},
                {"start", start},
                {"end", end},
                {"protocol_number", protocol},
                {"requested_category", code},
                {"protocol_training_category", ""}};
}

// With this candidate the lessons of 2025 draw no message about practice before the licence, so
// tests of the other rules can compare whole message lists.
const Candidate NO_STUDENT;
Candidate issued_on(const std::string &day) {
    Candidate candidate;
    candidate.issue_date = day;
    return candidate;
}
const std::vector<TheoryProgram> NO_THEORY;

} // namespace

TEST(PracticePrograms, BlankProgramHasTheSevenKeysInfersItsCategoryAndKeepsUnknownMembers) {
    // The member 5 in the lessons is not a record and is dropped, while " 7 " keeps its spaces.
    // "ΜΟΤΟ" and "A1" together give the practice category "ΜΟΤΟ A1", and the absent texts become
    // empty ones.
    PracticeProgram program = blank_program(programs_of(R"([{"protocol_number": " 7 ",
        "requested_category": "A1", "training_category": "ΜΟΤΟ", "extra": "x",
        "lessons": [{"date": "1"}, 5]}])")[0]);
    EXPECT_EQ(practice_program_record(program), Json::parse(R"({"protocol_number": " 7 ",
        "requested_category": "A1", "protocol_raw": "", "training_category": "ΜΟΤΟ",
        "practice_category": "ΜΟΤΟ A1", "default_instructor": "", "lessons": [{"date": "1"}],
        "extra": "x"})"));
    EXPECT_EQ(blank_program(
                  programs_of(R"([{"practice_category": "ΜΟΤΟ A", "requested_category": "B"}])")[0])
                  .practice_category,
              "ΜΟΤΟ A")
        << "a stored practice category wins";
    EXPECT_TRUE(blank_program().lessons.empty());
}

TEST(PracticePrograms, SavedProgramsAreClaimedByProtocolThenByRequestedCategory) {
    // The order of these programs sets the order of the result, whatever order the saved ones
    // have.
    const std::vector<TheoryProgram> theories = {theory("NEW-1", "B", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"),
                                                 theory("NEW-2", "A1", "ΜΟΤΟ"),
                                                 theory("P3", "C", "")};
    // NEW-1 and NEW-2 find no saved protocol, so they claim OLD-1 by category B and OLD-2 by A1.
    // P3 claims " P3 " because protocols are compared without outer spaces, and there the
    // differing category X does not matter. LOST matches nothing and is kept at the end, so its
    // lessons are not lost.
    const std::vector<PracticeProgram> saved = programs_of(R"([
        {"protocol_number": "OLD-2", "requested_category": "A1", "practice_category": "ΜΟΤΟ A2",
         "lessons": [{"date": "a1"}]},
        {"protocol_number": "LOST", "requested_category": "D", "lessons": [{"date": "lost"}]},
        {"protocol_number": " P3 ", "requested_category": "X", "default_instructor": "Σ",
         "lessons": []},
        {"protocol_number": "OLD-1", "requested_category": "B", "lessons": [{"date": "b"}],
         "note": "kept"}
    ])");
    // Each saved program here has its own lessons, so the flat list in the second argument must
    // leave no trace in the result.
    std::vector<PracticeProgram> programs = initialise_programs(
        saved, practice_lessons_from_records(Json::parse(R"([{"date": "ignored"}])")), theories);
    ASSERT_EQ(programs.size(), 4u);
    EXPECT_EQ(protocols(programs), (std::vector<std::string>{"OLD-1", "OLD-2", " P3 ", "LOST"}))
        << "saved values win over the theory program's, unclaimed ones come last";
    EXPECT_EQ(lessons_json(programs[0].lessons), Json::parse(R"([{"date": "b"}])"));
    EXPECT_EQ(programs[0].training_category, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β") << "taken from the theory";
    EXPECT_EQ(programs[0].extra, Json::parse(R"({"note": "kept"})"));
    // The stored category stays although the claimed pair, "ΜΟΤΟ" and A1, would infer "ΜΟΤΟ A1".
    EXPECT_EQ(programs[1].practice_category, "ΜΟΤΟ A2");
    EXPECT_EQ(programs[2].default_instructor, "Σ");
    EXPECT_EQ(programs[2].requested_category, "X");
    EXPECT_EQ(lessons_json(programs[3].lessons), Json::parse(R"([{"date": "lost"}])"));
    // No theory program claimed this one, so the category comes from the requested code D alone.
    EXPECT_EQ(programs[3].practice_category, "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D");
}

TEST(PracticePrograms, TheoryProgramsWithoutSavedOnesGetNoLessons) {
    std::vector<PracticeProgram> programs = initialise_programs(
        {}, {}, {theory("1", "B", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"), theory("2", "A1", "ΜΟΤΟ")});
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].practice_category, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    EXPECT_EQ(programs[1].practice_category, "ΜΟΤΟ A1");
    // The default instructor is carried over from the theory program, which theory() gives the
    // text "Θ".
    EXPECT_EQ(programs[1].default_instructor, "Θ");
    EXPECT_TRUE(programs[1].lessons.empty());
    EXPECT_EQ(initialise_programs({}, {}, {}), std::vector<PracticeProgram>{blank_program()})
        << "never empty";
}

TEST(PracticePrograms, FlatLessonsGoByProtocolOrCategoryKeyElseToTheFirst) {
    // The lesson's category is tried before its protocol: "category-first" names protocol 2 but
    // goes to program 1 for its category Β. "to-2" has an empty category and goes by its protocol,
    // trimmed. "moto a" and "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C1" match the A2 and C programs by a broader key.
    // "nowhere" falls to the first program. The text entry is dropped, and the last record is
    // taken as a lesson without a date.
    const std::vector<TheoryProgram> theories = {theory("1", "B", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"),
                                                 theory("2", "A2", "ΜΟΤΟ"), theory("3", "C", "")};
    // One saved program lacks `lessons`: the whole list is the older flat form.
    const std::vector<PracticeProgram> saved = programs_of(R"([
        {"date": "to-2", "protocol_number": " 2 ", "category": ""},
        {"date": "by-key", "category": "moto a"},
        {"date": "category-first", "protocol_number": "2", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"date": "nowhere", "category": "ΆΛΛΗ"},
        {"date": "c-key", "category": "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C1"},
        "not a record",
        {"protocol_number": "x", "lessons": []}
    ])");
    std::vector<PracticeProgram> programs = initialise_programs(saved, {}, theories);
    // Shows "-" for a lesson whose record had no date key, to tell it from one with an empty date.
    // It looks at the first entry of `missing` alone, so it relies on an absent date being listed
    // first.
    auto dates = [&](std::size_t i) {
        std::vector<std::string> list;
        for (const PracticeLesson &item : programs[i].lessons)
            list.push_back(item.missing.empty() || item.missing[0] != "date" ? item.date : "-");
        return list;
    };
    ASSERT_EQ(programs.size(), 3u);
    EXPECT_EQ(dates(0), (std::vector<std::string>{"category-first", "nowhere", "-"}));
    EXPECT_EQ(dates(1), (std::vector<std::string>{"to-2", "by-key"}));
    EXPECT_EQ(dates(2), (std::vector<std::string>{"c-key"}));

    // Saved flat lessons take precedence over the flat list in the programs' place.
    std::vector<PracticeProgram> other = initialise_programs(
        saved, practice_lessons_from_records(Json::parse(R"([{"date": "flat", "category": "b"}])")),
        theories);
    EXPECT_EQ(lessons_json(other[0].lessons),
              Json::parse(R"([{"date": "flat", "category": "b"}])"));
    // Were the two lists merged, "to-2" and "by-key" would appear in this second program.
    EXPECT_TRUE(other[1].lessons.empty());
}

TEST(PracticePrograms, LabelsAndRowLabels) {
    // The index counts from 0 and the label from 1. The protocol is trimmed, and a missing part
    // takes its separator with it, so a blank program is labelled by its number alone.
    EXPECT_EQ(
        practice_program_label(
            programs_of(R"([{"protocol_number": " 12/2025 ", "requested_category": "B"}])")[0], 0),
        "Πρακτικά 1: 12/2025 - B");
    EXPECT_EQ(practice_program_label(programs_of(R"([{"requested_category": "A1"}])")[0], 1),
              "Πρακτικά 2: A1");
    EXPECT_EQ(practice_program_label(blank_program(), 0), "Πρακτικά 1");
    EXPECT_EQ(practice_row_label("5", ""), "5");
}

TEST(PracticeRows, StartingValuesWithAndWithoutStoredKeys) {
    // The spaces around the first plate and category must not reach a row or the plate list, and
    // the empty category of the second vehicle must not replace a usable default.
    const Json vehicles = Json::parse(R"([{"plate": " ΙΡΧ-1 ", "category": " ΜΟΤΟ A2 "},
                                          {"plate": "ΙΡΧ-2", "category": ""}])");
    // An absent key takes the quick-fill value, but a key that is present and empty, or null,
    // stays empty, so a field someone cleared is not filled again. The category comes from the
    // vehicle first: ΙΡΧ-1 gives "ΜΟΤΟ A2" although the default is "ΕΡΑΣΙΤΕΧΝΙΚΗ Β". Hours are the
    // exception to staying empty, since an empty count becomes "1".
    struct Case {
        const char *name;
        Json lesson; // null: a new row
        QuickFill defaults;
        PracticeRowValues values;
    } cases[] = {
        {"new row, no vehicle",
         nullptr,
         {"", " ΕΡΑΣΙΤΕΧΝΙΚΗ Β ", " Κ1 "},
         {"", "", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "Κ1", "1", "", ""}},
        {"the default vehicle's category wins",
         nullptr,
         {"ιρχ-1", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", ""},
         {"", "ιρχ-1", "ΜΟΤΟ A2", "", "1", "", ""}},
        {"a vehicle without category falls back",
         nullptr,
         {"ΙΡΧ-2", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", ""},
         {"", "ΙΡΧ-2", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "", "1", "", ""}},
        {"stored empty values stay empty",
         Json{{"vehicle", ""}, {"category", ""}, {"instructor", nullptr}},
         {"ΙΡΧ-1", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "Κ1"},
         {"", "", "", "", "1", "", ""}},
        {"stored vehicle gives the category",
         Json{{"vehicle", "ΙΡΧ-1"}, {"hours", 2}},
         {"", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "Κ1"},
         {"", "ΙΡΧ-1", "ΜΟΤΟ A2", "Κ1", "2", "", ""}},
        {"teaching_hours before hours; empty becomes 1",
         Json{{"teaching_hours", ""}, {"hours", "3"}, {"start", "08:00"}, {"end", "08:45"}},
         {"", "", ""},
         {"", "", "", "", "1", "08:00", "08:45"}},
    };
    for (const Case &c : cases) {
        // The null record of a new row is converted here too, so the conversion has to accept
        // null. What marks the row as new is the null pointer in the next call, not the contents
        // of this lesson.
        const PracticeLesson stored = practice_lesson_from_record(c.lesson);
        PracticeRowValues v =
            row_starting_values(c.lesson.is_null() ? nullptr : &stored, c.defaults, vehicles);
        EXPECT_EQ(v.to_lesson(), c.values.to_lesson()) << c.name;
    }
    // Neither an older `hours` read as the teaching hours nor a program's
    // members in an older list's lesson are written back with the row.
    const PracticeLesson older = practice_lesson_from_record(
        Json{{"hours", "2"}, {"note", 1}, {"protocol_number", "P"}, {"lessons", Json::array()}});
    EXPECT_EQ(row_extra(&older), Json::parse(R"({"note": 1})"));
    EXPECT_EQ(vehicle_plates(vehicles), (std::vector<std::string>{"ΙΡΧ-1", "ΙΡΧ-2"}));
    EXPECT_EQ(vehicle_category(vehicles, "ιρχ-3"), "");
    // A plate is the school's by its letters' look, in either alphabet and case.
    const struct {
        // The result is the plate as the school stores it, trimmed, not as it was typed. Empty
        // input gives no plate at all, so a blank field is not taken for a school vehicle.
        const char *typed;
        std::optional<std::string> school;
    } plates[] = {{"IPX-1", "ΙΡΧ-1"},
                  {" ιρχ-2 ", "ΙΡΧ-2"},
                  {"ΙΡΧ-1", "ΙΡΧ-1"},
                  {"IPX-3", std::nullopt},
                  {"", std::nullopt}};
    for (const auto &p : plates)
        EXPECT_EQ(school_plate(vehicles, p.typed), p.school) << p.typed;
    EXPECT_EQ(vehicle_category(vehicles, "ipx-1"), "ΜΟΤΟ A2");
}

TEST(PracticeRows, AutoEndFromStartAndHours) {
    // One teaching hour is 45 minutes, so 08:30 with 2 hours ends at 08:30 + 90 minutes = 10:00.
    // An end past midnight wraps: 23:30 + 45 gives 00:15. An unreadable count becomes 1. A count
    // of 7 is added as 3 (135 minutes, so 10:15) but is returned as "7". A start that does not
    // read gives no result.
    struct Case {
        std::string start, hours;
        std::optional<AutoEnd> result;
    } cases[] = {
        {"0830", "2", AutoEnd{"08:30", "10:00", "2"}},
        {"8:30", "3", AutoEnd{"08:30", "10:45", "3"}},
        {"23:30", "1", AutoEnd{"23:30", "00:15", "1"}},
        {"08:00", "x", AutoEnd{"08:00", "08:45", "1"}},
        {"08:00", "7", AutoEnd{"08:00", "10:15", "7"}}, // clamped for the sum only
        {"", "2", std::nullopt},
        {"25:00", "1", std::nullopt},
    };
    for (const Case &c : cases) {
        std::optional<AutoEnd> got = auto_end(c.start, c.hours);
        ASSERT_EQ(got.has_value(), c.result.has_value()) << c.start;
        if (got) {
            EXPECT_EQ(got->start, c.result->start) << c.start;
            EXPECT_EQ(got->end, c.result->end) << c.start;
            EXPECT_EQ(got->hours, c.result->hours) << c.start;
        }
    }
}

TEST(PracticeRows, HoursFromTheTwoTimes) {
    // Exactly 45, 90 or 135 minutes give 1, 2 or 3. Other spans, such as 30 or 180 minutes, an end
    // before the start and a missing or unreadable time give no value.
    struct Case {
        std::string start, end;
        // In the table {} makes this an empty optional, not an empty text, so the expected result
        // there is "no hours", which differs from "".
        std::optional<std::string> hours;
    } cases[] = {
        {"08:30", "09:15", "1"}, {"08:30", "10:00", "2"},      {"0830", "1045", "3"},
        {"08:30", "09:00", {}},  {"09:15", "08:30", {}},       {"08:30", "", {}},
        {"08:00", "11:00", {}},  {"x", "09:00", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sync_hours_from_times(c.start, c.end), c.hours) << c.start << "-" << c.end;
}

TEST(PracticeValidation, DailyLimitCountsEveryProgramAndTheTrueDuration) {
    // The third lesson writes the same day in another date form and belongs to another program,
    // yet it must join the same daily sum: 3 × 45 minutes = 3.00, exactly the limit, which still
    // passes.
    Json three = Json::array({lesson("05/03/2025", "08:00", "08:45", "P1"),
                              lesson("05/03/2025", "09:00", "09:45", "P1"),
                              lesson("2025-03-05", "10:00", "10:45", "P2", "A1", "ΙΡΧ-2", "Κ2")});
    EXPECT_TRUE(check(three, NO_STUDENT, NO_THEORY).empty()) << "3.00 passes";
    // The summary writes its sums with a decimal comma, while the computed sum in the daily limit
    // message has a full stop. Both forms are fixed by these tests.
    EXPECT_EQ(practice_summary_text("Πρακτικά 1: P1 - B", 2, hours_of(three)),
              "Πρακτικά 1: P1 - B: 2,00 ώρες | Συνολικές ώρες όλων των πρωτοκόλλων: 3,00");

    Json four = three;
    // "5/3/2025" without leading zeros is the same day again, which brings the sum to 4.00 and
    // over the limit.
    four.push_back(lesson("5/3/2025", "11:00", "11:45", "P2", "A1", "ΙΡΧ-2", "Κ2"));
    EXPECT_EQ(check(four, NO_STUDENT, NO_THEORY),
              std::vector<std::string>{"2025-03-05: 4.00 ώρες πρακτικών συνολικά σε όλα τα "
                                       "πρωτόκολλα. Το μέγιστο είναι 3,00 ανά ημέρα."});

    // Sixty minutes is no whole number of teaching hours, so the row is reported, yet it still
    // counts 60 / 45 = 1.33 in the sums.
    Json odd = Json::array({lesson("06/03/2025", "08:00", "09:00")});
    EXPECT_EQ(check(odd, NO_STUDENT, NO_THEORY),
              std::vector<std::string>{"P1 - B / γραμμή 1: η διάρκεια πρέπει να είναι 45, 90 ή 135 "
                                       "λεπτά."});
    EXPECT_EQ(practice_summary_text("", hours_of(odd), 0),
              "Τρέχον πρόγραμμα: 1,33 ώρες | Συνολικές ώρες όλων των πρωτοκόλλων: 0,00");
    odd.push_back(lesson("06/03/2025", "10:00", "11:30"));
    odd.push_back(lesson("06/03/2025", "12:00", "12:45"));
    // The times add up to 60 + 90 + 45 = 195 minutes, and 195 / 45 = 4.33. The stored counts are
    // "1" each and would give 3, within the limit, so this message shows that the times are what
    // is summed. The daily message comes after the row messages, hence back().
    EXPECT_EQ(check(odd, NO_STUDENT, NO_THEORY).back(),
              "2025-03-06: 4.33 ώρες πρακτικών συνολικά σε όλα τα πρωτόκολλα. Το μέγιστο είναι "
              "3,00 ανά ημέρα.")
        << "60 minutes count 1.33";
}

TEST(PracticeValidation, DailyLimitKeepsItsFullStopUnderACommaLocale) {
    // Under a locale with a decimal comma, C's number formatting prints a comma. The expected
    // texts are those of the ordinary locale, so the messages must not depend on this setting.
    rurez::testing::ScopedCommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma can be had on this machine";
    Json four = Json::array();
    // Replacing the two characters after the colon turns "08:00" into "08:45". The four lessons
    // share vehicle and instructor but leave gaps between them, so the daily limit is the one rule
    // they break.
    for (const char *start : {"08:00", "09:00", "10:00", "11:00"})
        four.push_back(lesson("05/03/2025", start, std::string(start).replace(3, 2, "45")));
    EXPECT_EQ(check(four, NO_STUDENT, NO_THEORY),
              std::vector<std::string>{"2025-03-05: 4.00 ώρες πρακτικών συνολικά σε όλα τα "
                                       "πρωτόκολλα. Το μέγιστο είναι 3,00 ανά ημέρα."});
    EXPECT_EQ(practice_summary_text("", 1.0 / 3.0 + 1, 2.5),
              "Τρέχον πρόγραμμα: 1,33 ώρες | Συνολικές ώρες όλων των πρωτοκόλλων: 2,50");
}

TEST(PracticeValidation, OverlapsNeedASharedOrMissingVehicleOrInstructor) {
    const std::string overlap = "Αλληλοκάλυψη την 05/03/2025 μεταξύ P1 - B και P2 - A1.";
    // Each case is the second lesson, set against one at 08:00-08:45 with ΙΡΧ-1 and Κ1. An empty
    // vehicle or instructor counts as possibly shared and is reported. A start at 08:45, the very
    // minute the first lesson ends, is no overlap.
    struct Case {
        const char *name;
        std::string vehicle2, instructor2, start2, end2;
        bool reported;
    } cases[] = {
        {"different vehicle and instructor", "ΙΡΧ-2", "Κ2", "08:00", "08:45", false},
        {"same vehicle", "ΙΡΧ-1", "Κ2", "08:00", "08:45", true},
        {"same instructor", "ΙΡΧ-2", "Κ1", "08:15", "09:00", true},
        {"empty vehicle", "", "Κ2", "08:00", "08:45", true},
        {"empty instructor", "ΙΡΧ-2", "", "08:00", "08:45", true},
        {"touching", "ΙΡΧ-1", "Κ1", "08:45", "09:30", false},
    };
    for (const Case &c : cases) {
        Json lessons = Json::array({lesson("05/03/2025", "08:00", "08:45"),
                                    lesson("05/03/2025", c.start2, c.end2, "P2", "A1", c.vehicle2,
                                           c.instructor2, "ΜΟΤΟ A1")});
        // The lenient mode is needed because the complete check would add its own message for the
        // rows without a vehicle or an instructor.
        std::vector<std::string> messages = check(lessons, NO_STUDENT, NO_THEORY, false);
        EXPECT_EQ(messages,
                  c.reported ? std::vector<std::string>{overlap} : std::vector<std::string>{})
            << c.name;
    }
    // With neither protocol nor category to name the lessons, the message falls back to the plain
    // word "πρακτικών" for both.
    Json unlabelled = Json::array({lesson("07/03/2025", "09:30", "10:15", "", ""),
                                   lesson("07/03/2025", "10:00", "10:45", "", "")});
    EXPECT_EQ(check(unlabelled, NO_STUDENT, NO_THEORY),
              std::vector<std::string>{"Αλληλοκάλυψη την 07/03/2025 μεταξύ πρακτικών και "
                                       "πρακτικών."});
}

namespace {

// Every pair of lessons compared, as the overlap rule is stated: the oracle
// for the sweep that stands in for it.
std::vector<std::string> overlaps_pair_by_pair(const Json &flat) {
    std::vector<std::string> messages;
    auto label = [](const Json &l) {
        return l["protocol_number"].get<std::string>() + " - " +
               l["requested_category"].get<std::string>();
    };
    // Works on exactly two digits for the hour and a colon after them, which the generated times
    // below keep to. A time such as "8:30" would be cut in the wrong place.
    auto minutes = [](const Json &l, const char *key) {
        const std::string t = l[key].get<std::string>();
        return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3));
    };
    for (std::size_t i = 0; i < flat.size(); ++i)
        for (std::size_t j = i + 1; j < flat.size(); ++j) {
            const Json &a = flat[i];
            const Json &b = flat[j];
            auto text = [](const Json &l, const char *key) { return l[key].get<std::string>(); };
            // Dates are compared once parsed, so "05/03/2025" and "5/3/2025" count as one day
            // although their texts differ.
            if (parse_date(text(a, "date")) != parse_date(text(b, "date")))
                continue;
            // Two lessons can run side by side only when both name a vehicle and an instructor and
            // both pairs differ. One empty field is enough to make them clash.
            const bool apart = !text(a, "vehicle").empty() && !text(b, "vehicle").empty() &&
                               text(a, "vehicle") != text(b, "vehicle") &&
                               !text(a, "instructor").empty() && !text(b, "instructor").empty() &&
                               text(a, "instructor") != text(b, "instructor");
            // Both comparisons are strict, so lessons that merely touch do not overlap: with
            // 08:00-08:45 and 08:45-09:30, the test 08:45 < 08:45 fails.
            if (apart || !(minutes(a, "start") < minutes(b, "end") &&
                           minutes(b, "start") < minutes(a, "end")))
                continue;
            // The date is written as the earlier lesson in the list spells it. Two clashes on one
            // day can therefore give different texts, and both are kept.
            const std::string message = "Αλληλοκάλυψη την " + text(a, "date") + " μεταξύ " +
                                        label(a) + " και " + label(b) + ".";
            // A repeated text is dropped at its later occurrence, which leaves the messages in the
            // order of the first pair that gave them. The test compares this order too.
            if (std::find(messages.begin(), messages.end(), message) == messages.end())
                messages.push_back(message);
        }
    return messages;
}

} // namespace

TEST(PracticeValidation, OverlapMessagesStandInTheOrderOfTheirFirstPair) {
    // The fixed seed makes a failing round repeatable with one build. Another compiler or standard
    // library may draw other lessons, because the distribution's algorithm and the order in which
    // the pick() arguments are evaluated are left open; the dump on failure shows the data itself.
    std::mt19937 rng(2025);
    auto pick = [&](const std::vector<std::string> &from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    // The first two are one day in two spellings, so the sweep has to group lessons by the parsed
    // date and still print the original text.
    const std::vector<std::string> dates = {"05/03/2025", "5/3/2025", "06/03/2025"};
    const std::vector<std::string> starts = {"08:00", "08:30", "08:45", "09:30"};
    const std::vector<std::string> vehicles = {"", "ΙΡΧ-1", "ΙΡΧ-2"};
    const std::vector<std::string> instructors = {"", "Κ1", "Κ2"};
    const std::vector<std::string> protocols = {"P1", "P2", "P3"};
    for (int round = 0; round < 300; ++round) {
        Json flat = Json::array();
        const int count = std::uniform_int_distribution<int>(2, 24)(rng);
        for (int k = 0; k < count; ++k) {
            const std::string start = pick(starts);
            // One or two teaching hours are added to the start. The latest possible end is 09:30 +
            // 90 minutes = 11:00, so no lesson passes midnight.
            const int end = std::stoi(start.substr(0, 2)) * 60 + std::stoi(start.substr(3)) +
                            45 * std::uniform_int_distribution<int>(1, 2)(rng);
            char end_text[16];
            // The padding to two digits matters, since the pair-by-pair check cuts the hour out by
            // position.
            std::snprintf(end_text, sizeof end_text, "%02d:%02d", end / 60, end % 60);
            flat.push_back(lesson(pick(dates), start, end_text, pick(protocols), "B",
                                  pick(vehicles), pick(instructors)));
        }
        // The crowded random days also break other rules, such as the daily limit, so only
        // messages that begin with the overlap word are collected.
        std::vector<std::string> overlaps;
        // The lenient check, so rows without a car or an instructor take part.
        for (const std::string &m : check(flat, NO_STUDENT, NO_THEORY, false))
            if (m.rfind("Αλληλοκάλυψη", 0) == 0)
                overlaps.push_back(m);
        ASSERT_EQ(overlaps, overlaps_pair_by_pair(flat)) << flat.dump();
    }
}

TEST(PracticeValidation, PracticeStartsAtTheEndOfTheLastTheoryOfItsProtocol) {
    // For P1 the last theory ends on 05/03/2025 at 10:00. The entry with the date "bad" is passed
    // over, although its 23:00 is the latest clock time.
    const std::vector<TheoryProgram> theories = {
        theory("P1", "B", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", Json::parse(R"([{"date": "04/03/2025", "end": "18:00"},
                                {"date": "05/03/2025", "end": "10:00"},
                                {"date": "bad", "end": "23:00"}])")),
        theory("", "A", "ΜΟΤΟ", Json::parse(R"([{"date": "2025-03-10", "end": "12:00"}])")),
        theory("M2", "A1", "ΜΟΤΟ", Json::parse(R"([{"date": "09/03/2025", "end": "09:00"}])"))};
    const std::string theory_b = "P1 - B / γραμμή 1: το πρακτικό πρέπει να αρχίζει μετά το "
                                 "τελευταίο θεωρητικό του ίδιου πρωτοκόλλου (05/03/2025 10:00).";
    // A start at the very minute the theory ends is allowed; one minute earlier, in the next
    // check, is reported.
    EXPECT_TRUE(
        check(Json::array({lesson("05/03/2025", "10:00", "10:45")}), NO_STUDENT, theories).empty());
    EXPECT_EQ(check(Json::array({lesson("05/03/2025", "09:59", "10:44")}), NO_STUDENT, theories),
              std::vector<std::string>{theory_b});
    // The day is compared before the time: 19:00 is later than 10:00 on the clock, but it falls on
    // the day before the last theory.
    EXPECT_EQ(check(Json::array({lesson("04/03/2025", "19:00", "19:45")}), NO_STUDENT, theories),
              std::vector<std::string>{theory_b});

    // No protocol: the latest theory end of every program of the category's key.
    Json moto =
        Json::array({lesson("10/03/2025", "11:00", "11:45", "", "", "ΙΡΧ-1", "Κ1", "ΜΟΤΟ A2")});
    // "ΜΟΤΟ A2" falls under the key "ΜΟΤΟ", which covers both motorcycle programs. The later of
    // their ends, 10/03 at 12:00, applies, so 11:00 that day is too early. Measured against M2
    // alone, which ended on 09/03, the lesson would have passed.
    EXPECT_EQ(check(moto, NO_STUDENT, theories),
              std::vector<std::string>{"Πρακτικά / γραμμή 1: το πρακτικό πρέπει να αρχίζει μετά "
                                       "το τελευταίο θεωρητικό του ίδιου πρωτοκόλλου (10/03/2025 "
                                       "12:00)."});
    TheoryEndMaps maps = last_theory_end_maps(theories);
    EXPECT_EQ(maps.by_protocol.count("P1"), 1u);
    // A program without a protocol gets no entry here, so its end is reached through the category
    // alone.
    EXPECT_EQ(maps.by_protocol.count(""), 0u);
    // The time is held as minutes from midnight, so 12:00 is 720.
    EXPECT_EQ(maps.by_category.at("ΜΟΤΟ").minutes, 12 * 60);
}

TEST(PracticeValidation, RowChecksNumberRowsAcrossProgramsAndModes) {
    // A row with nothing but a teaching count counts as blank: neither mode reports it, and the
    // space in the vehicle changes nothing. It still takes number 1, so the first message is about
    // row 2.
    Json blank =
        Json{{"date", ""},  {"vehicle", " "}, {"category", ""},        {"instructor", ""},
             {"start", ""}, {"end", ""},      {"teaching_hours", "2"}, {"protocol_number", "P1"}};
    Json partial = blank;
    partial["category"] = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    partial["instructor"] = "Κ1";
    // Rows are numbered through the whole list and do not restart with a program, so the first row
    // of P2 is row 4. The last lesson starts and ends at 09:00, and a length of zero is refused
    // like an end before the start.
    Json lessons = Json::array({blank, partial, lesson("01/03/2025", "08:00", "08:45"),
                                lesson("31/02/2025", "08:00", "08:45", "P2", "A1"),
                                lesson("02/03/2025", "8", "x", "P2", "A1"),
                                lesson("03/03/2025", "09:00", "09:00", "P2", "A1")});
    Candidate student;
    // An issue date of nothing but spaces counts as absent, so the creation moment decides. Its
    // day, 02/03/2025, puts the lesson of 01/03 too early.
    student.issue_date = "  ";
    student.created_at = "02/03/2025 10:15:00";
    EXPECT_EQ(check(lessons, student, NO_THEORY, false),
              (std::vector<std::string>{
                  "P1 / γραμμή 2: μη έγκυρη ημερομηνία.",
                  "P1 - B / γραμμή 3: το πρακτικό είναι πριν από την έκδοση/δημιουργία του ΔΕΕ.",
                  "P2 - A1 / γραμμή 4: μη έγκυρη ημερομηνία.",
                  "P2 - A1 / γραμμή 5: μη έγκυρη ώρα έναρξης ή λήξης.",
                  "P2 - A1 / γραμμή 6: η λήξη πρέπει να είναι μετά την έναρξη.",
              }));
    EXPECT_EQ(check(lessons, student, NO_THEORY, true)[0],
              "P1 / γραμμή 2: απαιτούνται ημερομηνία, όχημα, κατηγορία, εκπαιδευτής και ώρες.");
    // The lesson of 01/03 now falls on the issue day itself, which is allowed, so one of the five
    // messages goes.
    EXPECT_EQ(check(lessons, issued_on("01/03/2025"), NO_THEORY, false).size(), 4u)
        << "the issue date comes before the creation moment";
}

TEST(PracticeValidation, RepeatsAreDroppedAndTheLinesAreBounded) {
    // Three lessons at one time give three pairs but only two texts.
    Json lessons =
        Json::array({lesson("05/03/2025", "08:00", "08:45"), lesson("05/03/2025", "08:00", "08:45"),
                     lesson("05/03/2025", "08:00", "08:45", "P2", "A1")});
    // The pairs are rows 1-2, 1-3 and 2-3, and the last two read the same. Three lessons make
    // exactly 3.00 hours, so no daily message joins them.
    std::vector<std::string> messages = check(lessons, NO_STUDENT, NO_THEORY);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Αλληλοκάλυψη την 05/03/2025 μεταξύ P1 - B και P1 - B.",
                            "Αλληλοκάλυψη την 05/03/2025 μεταξύ P1 - B και P2 - A1.",
                        }));

    std::vector<std::string> seven;
    for (int i = 1; i <= 7; ++i)
        seven.push_back("m" + std::to_string(i));
    // The one-line text stops after five messages and does not say that more exist.
    EXPECT_EQ(practice_validation_text(seven), "Προσοχή: m1 • m2 • m3 • m4 • m5");
    EXPECT_EQ(practice_validation_text({}), "Δεν υπάρχουν παραβιάσεις στους ελέγχους πρακτικών.");
    std::vector<std::string> many(25, "x");
    for (int i = 0; i < 25; ++i)
        many[static_cast<std::size_t>(i)] = "m" + std::to_string(i + 1);
    const std::string box = practice_check_text(many);
    EXPECT_TRUE(box.starts_with("• m1\n• m2\n• m3")) << box;
    EXPECT_NE(box.find("• m20"), std::string::npos);
    EXPECT_EQ(box.find("m21"), std::string::npos);
    // The text must end with the "0" of "m20": after twenty messages there is neither a line break
    // nor a closing remark about the other five.
    EXPECT_EQ(box.back(), '0') << "no line break after the last";
}

// One hour rule for the window's sums and every document: the times when both
// read, else the stored count, else nothing; undated lessons count nothing.
TEST(PracticeHours, OneRuleForTheWindowAndTheDocuments) {
    // One time alone does not count as times, so "3" with just a start gives the stored 3. Two
    // readable times in the wrong order give 0 and do not fall back to the stored 2. "inf" may
    // parse as a number but must count nothing, or it would spoil every sum.
    struct Case {
        const char *stored, *start, *end;
        double hours;
    } cases[] = {
        {"2", "08:00", "08:45", 1}, // the times win over a count that disagrees
        {"1", "08:00", "09:30", 2},
        {"", "09:00", "10:30", 2},
        {"1,5", "", "", 1.5}, // no times: the stored count, comma as point
        {"3", "09:00", "", 3},
        {"2", "10:00", "09:00", 0}, // an end before the start
        {"x", "", "", 0},
        {"inf", "", "", 0},
        {"", "08:00", "09:00", 60.0 / 45},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(practice_hours(c.stored, c.start, c.end), c.hours)
            << c.stored << " " << c.start << "-" << c.end;

    Json flat = Json::array({lesson("05/03/2025", "08:00", "08:45")});
    flat[0]["teaching_hours"] = "2";
    // Its times are valid and would add another hour, so the expected 1 shows that the missing
    // date alone keeps it out.
    Json undated = lesson("", "10:00", "10:45");
    flat.push_back(undated);
    EXPECT_DOUBLE_EQ(hours_of(flat), 1) << "the dated lesson by its times, the undated not at all";
}

// A program without a single dated lesson is reported in both modes, so the
// export refuses it and the window does not say all is well.
TEST(PracticeValidation, AProgramWithoutADatedLessonIsReported) {
    // The one lesson of P2 holds a teaching count but no date, so the program counts as having
    // none. The message names the program without a row number.
    std::vector<PracticeProgram> programs = programs_of(R"([
        {"protocol_number": "P1", "requested_category": "B", "practice_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
         "lessons": []},
        {"protocol_number": "P2", "requested_category": "A2", "practice_category": "ΜΟΤΟ A2",
         "lessons": [{"teaching_hours": "2"}]}])");
    programs[0].lessons =
        practice_lessons_from_records(Json::array({lesson("05/03/2025", "08:00", "08:45")}));
    for (bool strict : {true, false}) {
        const std::vector<std::string> messages =
            validate_practice(programs, NO_STUDENT, NO_THEORY, strict);
        EXPECT_EQ(messages,
                  std::vector<std::string>{"P2 - A2: δεν έχει προγραμματισμένα μαθήματα."});
    }
    EXPECT_NE(practice_validation_text(validate_practice(programs, NO_STUDENT, NO_THEORY, false)),
              "Δεν υπάρχουν παραβιάσεις στους ελέγχους πρακτικών.");
}

// A car of another category than its program's, and one person in two places:
// two programs' lessons at once (two cars, two instructors) or a practice
// lesson during one of the candidate's theory lessons.
TEST(PracticeValidation, AWrongCategoryAndTheCandidateInTwoPlacesAreReported) {
    std::vector<PracticeProgram> programs = programs_of(R"([
        {"protocol_number": "P1", "requested_category": "B", "practice_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
         "lessons": []},
        {"protocol_number": "P2", "requested_category": "A2", "practice_category": "ΜΟΤΟ A2",
         "lessons": []}])");
    // The second lesson uses a car of category "ΜΟΤΟ A2" in the program for Β. With P2's first
    // lesson the day adds up to 3.00, so the daily limit stays quiet.
    programs[0].lessons = practice_lessons_from_records(
        Json::array({lesson("05/03/2025", "08:00", "08:45"),
                     lesson("05/03/2025", "12:00", "12:45", "P1", "B", "ΜΟΤ-1", "Κ1", "ΜΟΤΟ A2")}));
    // The first lesson runs at the same time as P1's first, but with another car and another
    // instructor. The vehicle and instructor rule is therefore satisfied, and what remains is the
    // candidate being in two places.
    programs[1].lessons = practice_lessons_from_records(Json::array(
        {lesson("05/03/2025", "08:00", "08:45", "P2", "A2", "ΜΟΤ-1", "Κ2", "ΜΟΤΟ A2"),
         lesson("06/03/2025", "09:00", "09:45", "P2", "A2", "ΜΟΤ-1", "Κ2", "ΜΟΤΟ A2")}));
    // The protocol and category of this theory match neither practice program, so the rule about
    // practice after the last theory does not apply. The clash is found by time alone: 09:00-09:45
    // against 09:30-10:15.
    const std::vector<TheoryProgram> theories = {
        theory("P9", "C", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C",
               Json::parse(R"([{"date": "06/03/2025", "start": "09:30", "end": "10:15"}])"))};
    // The row numbers run on from one program to the next: P1 has rows 1 and 2, so P2 begins at
    // row 3.
    EXPECT_EQ(validate_practice(programs, NO_STUDENT, theories),
              (std::vector<std::string>{
                  "P1 - B / γραμμή 2: η κατηγορία του οχήματος («ΜΟΤΟ A2») δεν ταιριάζει με την "
                  "κατηγορία του προγράμματος («ΕΡΑΣΙΤΕΧΝΙΚΗ Β»).",
                  "Ο υποψήφιος έχει δύο πρακτικά ταυτόχρονα την 05/03/2025: P1 - B / γραμμή 1 και "
                  "P2 - A2 / γραμμή 3.",
                  "P2 - A2 / γραμμή 4: συμπίπτει με θεωρητικό μάθημα του υποψηφίου (06/03/2025 "
                  "09:30-10:15)."}));

    // Within one program the rule of two cars and two instructors stands as it was.
    EXPECT_TRUE(
        check(Json::array({lesson("05/03/2025", "08:00", "08:45"),
                           lesson("05/03/2025", "08:00", "08:45", "P1", "B", "ΙΡΧ-2", "Κ2")}),
              NO_STUDENT, NO_THEORY)
            .empty());
}
