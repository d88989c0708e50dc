// The rules a theory plan must meet before export, and the message box text.
#include "project_document.h"
#include "theory_validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rurez;

namespace {

using Messages = std::vector<std::string>;

// Builds a lesson record with instructor and kind already filled in. That matters for the blank
// rows below: lesson("", "", "") still names an instructor, so it counts as an incomplete row.
// Only a row whose instructor is blank as well counts as empty, although its kind and hours still
// hold values.
Json lesson(const std::string &date, const std::string &start, const std::string &end,
            const std::string &kind = "Θεωρία", const std::string &instructor = "Νικολάου") {
    return {{"date", date},      {"instructor", instructor}, {"kind", kind},
            {"hours", "1"},      {"start", start},           {"end", end},
            {"description", ""}, {"lesson_id", ""}};
}

// The default protocol and category are the ones that P1 spells out, so a case that changes either
// has to write its own prefix.
Json program(const Json &lessons, const std::string &protocol = "123",
             const std::string &requested = "B", const std::string &category = "B") {
    return {{"protocol_number", protocol}, {"requested_category", requested},
            {"protocol_raw", ""},          {"training_category", category},
            {"default_instructor", ""},    {"lessons", lessons}};
}

// The default creation time lies four days before GOOD_DAY, so the rule about the first lesson
// stays silent unless a case moves one of the two.
Json student(const std::string &created_at = "01/03/2025 09:00",
             const std::string &last_name = "Παπαδόπουλος") {
    return {{"last_name", last_name}, {"first_name", "Γιώργος"}, {"created_at", created_at}};
}

// One program of one good lesson, unless the case says otherwise.
Json one_program(const Json &lessons) {
    return Json::array({program(lessons)});
}

// One lesson of exactly 45 minutes that breaks no rule. Cases add to it or take its place, so a
// message can come only from what they changed.
const Json GOOD_DAY = Json::array({lesson("05/03/2025", "08:00", "08:45")});

// The prefix of messages about the first program: its number, then protocol and requested category
// in brackets. An empty protocol leaves " - B" behind the bracket, and the brackets go only when
// both parts are empty.
const std::string P1 = "Πρόγραμμα 1 (123 - B)";

} // namespace

// Each row breaks one rule and expects the full list of messages, so a rule that fires without
// cause fails a case just as a silent one does.
TEST(TheoryValidation, EachRuleGivesItsMessage) {
    struct Case {
        const char *name;
        Json student;
        Json programs;
        Messages expected;
    };
    // Some rows turn on small details. "0800" is read as 08:00, so it equals the start and gives
    // the order message, not the format one. Five lessons with the date written in three forms
    // still count as one day. The overlap names row 2 before row 1 because it starts earlier. In
    // case 14 a start at 08:45 is refused because the first program ends at 08:45, so equal is not
    // after. In case 15 row 2 is named, being the earliest in time though not in the list. A row
    // that is no record is dropped.
    const std::vector<Case> cases = {
        {"valid plan", student(), one_program(GOOD_DAY), {}},
        {"1 name missing",
         student("01/03/2025 09:00", "  "),
         one_program(GOOD_DAY),
         {"Λείπει το ονοματεπώνυμο του υποψηφίου."}},
        {"2 creation missing",
         student(" "),
         one_program(GOOD_DAY),
         {"Λείπει η ημερομηνία και ώρα δημιουργίας του ΔΕΕ."}},
        {"3 creation invalid",
         student("31/02/2025 10:00"),
         one_program(GOOD_DAY),
         {"Η ημερομηνία και ώρα δημιουργίας του ΔΕΕ δεν είναι έγκυρη."}},
        {"4 no training type",
         student(),
         Json::array({program(GOOD_DAY, "123", "B", " ")}),
         {P1 + ": δεν έχει επιλεγεί είδος εκπαίδευσης."}},
        {"4 prefix keeps an empty protocol",
         student(),
         Json::array({program(GOOD_DAY, "", "B", "")}),
         {"Πρόγραμμα 1 ( - B): δεν έχει επιλεγεί είδος εκπαίδευσης."}},
        {"4 prefix without protocol or category",
         student(),
         Json::array({program(GOOD_DAY, "", "", "")}),
         {"Πρόγραμμα 1: δεν έχει επιλεγεί είδος εκπαίδευσης."}},
        {"a training type without a single lesson",
         student(),
         Json::array({program(GOOD_DAY), program(Json::array(), "", "A1", "A1"),
                      program(Json::array({"row"}), "9", "A", "A")}),
         {"Πρόγραμμα 2 ( - A1): δεν έχει προγραμματισμένα μαθήματα.",
          "Πρόγραμμα 3 (9 - A): δεν έχει προγραμματισμένα μαθήματα."}},
        {"5 empty row",
         student(),
         one_program(Json::array({GOOD_DAY[0], lesson(" ", "", "", "Θεωρία", "")})),
         {P1 + ", γραμμή 2: δεν έχουν συμπληρωθεί ημερομηνία/διδάσκων/ώρες."}},
        {"6 rows with only the default instructor",
         student(),
         one_program(Json::array({lesson("", "", ""), lesson("", "", "")})),
         {P1 + ", γραμμή 1: απαιτούνται ημερομηνία, διδάσκων, ώρα έναρξης και ώρα λήξης.",
          P1 + ", γραμμή 2: απαιτούνται ημερομηνία, διδάσκων, ώρα έναρξης και ώρα λήξης."}},
        {"7 invalid date",
         student(),
         one_program(Json::array({lesson(" 31/02/2025 ", "08:00", "08:45")})),
         {P1 + ", γραμμή 1: μη έγκυρη ημερομηνία «31/02/2025»."}},
        {"8 invalid time, left out of the overlap test",
         student(),
         one_program(Json::array({GOOD_DAY[0], lesson("05/03/2025", "08:30", "25:00")})),
         {P1 + ", γραμμή 2: οι ώρες πρέπει να είναι σε μορφή ΩΩ:ΛΛ."}},
        {"9 end not after start",
         student(),
         one_program(Json::array({lesson("05/03/2025", "08:00", "0800")})),
         {P1 + ", γραμμή 1: η ώρα λήξης πρέπει να είναι μετά την ώρα έναρξης."}},
        {"9 end past midnight",
         student(),
         one_program(Json::array({lesson("05/03/2025", "23:30", "00:15")})),
         {P1 + ", γραμμή 1: η ώρα λήξης πρέπει να είναι μετά την ώρα έναρξης."}},
        {"10 five lessons in a day",
         student(),
         one_program(Json::array(
             {lesson("05/03/2025", "08:00", "08:45"), lesson("5/3/2025", "09:00", "09:45"),
              lesson("2025-03-05", "10:00", "10:45"), lesson("05/03/2025", "11:00", "11:45"),
              lesson("05/03/2025", "12:00", "12:45")})),
         {P1 + ", 2025-03-05: υπάρχουν 5 μαθήματα. Επιτρέπονται έως 4 ανά ημέρα."}},
        {"11 two kinds in a day",
         student(),
         one_program(Json::array({lesson("05/03/2025", "08:00", "08:45", "Θεωρία"),
                                  lesson("05/03/2025", "08:45", "09:30", ""),
                                  lesson("05/03/2025", "09:45", "10:30", "Πρώτες βοήθειες")})),
         {P1 + ", 2025-03-05: όλες οι ώρες της ίδιας ημέρας πρέπει να έχουν το ίδιο είδος "
               "εκπαίδευσης."}},
        {"12 overlap names both rows once",
         student(),
         one_program(
             {lesson("05/03/2025", "08:30", "09:15"), lesson("05/03/2025", "08:00", "08:45")}),
         {P1 + ", 2025-03-05: επικάλυψη ωρών μεταξύ γραμμών 2 και 1."}},
        {"13 no break after two teaching hours",
         student(),
         one_program(Json::array({lesson("05/03/2025", "08:00", "08:45"),
                                  lesson("05/03/2025", "08:45", "09:30"),
                                  lesson("05/03/2025", "09:40", "10:25")})),
         {P1 + ", 2025-03-05: μετά από δύο συνεχόμενα 45λεπτα απαιτείται διάλειμμα τουλάχιστον "
               "15 λεπτών πριν από τη γραμμή 3."}},
        {"14 second program starts at the minute the first ends",
         student(),
         Json::array(
             {program(GOOD_DAY),
              program(Json::array({lesson("05/03/2025", "08:45", "09:30")}), "456", "A1", "A1")}),
         {"Πρόγραμμα 2 (456 - A1): πρέπει να ξεκινά μετά το τελευταίο μάθημα του " + P1 + "."}},
        {"15 first lesson at the creation minute",
         student("05/03/2025 08:00"),
         one_program(Json::array({lesson("06/03/2025", "07:00", "07:45"), GOOD_DAY[0]})),
         {P1 + ", γραμμή 2: το πρώτο θεωρητικό μάθημα (05/03/2025 08:00) πρέπει να αρχίζει "
               "μετά από την ημερομηνία και ώρα δημιουργίας του ΔΕΕ (05/03/2025 08:00)."}},
    };
    // The records go through the same readers that turn stored Json into a candidate and programs,
    // so trimming and the handling of odd rows are tested along with the rules.
    for (const Case &c : cases)
        EXPECT_EQ(validate_theory(candidate_from_record(c.student),
                                  theory_programs_from_records(c.programs)),
                  c.expected)
            << c.name;
}

TEST(TheoryValidation, MessagesFollowRuleOrderAndMalformedRowsStayOut) {
    // Row 2 has an unreadable end and is left out of the comparisons, so the overlap is found
    // between row 1, ending at 08:45, and row 3, starting at 08:40. Row 4 ends last, at 08:45 on 6
    // March, which puts the second program's start at 08:00 that day too early.
    const Json programs = Json::array({
        program(Json::array({lesson("05/03/2025", "08:00", "08:45"),
                             lesson("05/03/2025", "08:30", "xx"),
                             lesson("05/03/2025", "08:40", "09:00"),
                             lesson("06/03/2025", "08:00", "08:45")}),
                "123", "B", ""),
        program(Json::array({lesson("06/03/2025", "08:00", "08:45")}), "456", "A1", "A1"),
    });
    // The candidate's messages come first. Those of a program follow in the order training type,
    // rows, days, and then the order between programs. The first-lesson rule is silent because
    // there is no creation time to compare with.
    const Messages expected = {
        "Λείπει το ονοματεπώνυμο του υποψηφίου.",
        "Λείπει η ημερομηνία και ώρα δημιουργίας του ΔΕΕ.",
        P1 + ": δεν έχει επιλεγεί είδος εκπαίδευσης.",
        P1 + ", γραμμή 2: οι ώρες πρέπει να είναι σε μορφή ΩΩ:ΛΛ.",
        P1 + ", 2025-03-05: επικάλυψη ωρών μεταξύ γραμμών 1 και 3.",
        "Πρόγραμμα 2 (456 - A1): πρέπει να ξεκινά μετά το τελευταίο μάθημα του " + P1 + ".",
    };
    // The first name is still filled in, so an empty last name alone is enough for the
    // missing-name message.
    EXPECT_EQ(validate_theory(candidate_from_record(student("", "")),
                              theory_programs_from_records(programs)),
              expected);
}

TEST(TheoryValidation, BreakNeededOnlyAfterTwoTeachingHoursBackToBack) {
    struct Case {
        const char *first, *second, *third;
        bool message;
    };
    // A lesson counts as a teaching hour from 43 to 47 minutes; 42 and 48 fall outside. Two such
    // lessons with no gap between them require 15 free minutes before the third: from 09:30 to
    // 09:40 is 10 and gives the message, to 09:45 is exactly 15 and passes. In the last row a gap
    // of five minutes separates the first two lessons, so the rule does not apply.
    const std::vector<Case> cases = {
        {"08:00-08:45", "08:45-09:30", "09:40-10:25", true},
        {"08:00-08:45", "08:45-09:30", "09:45-10:30", false},
        {"08:00-08:44", "08:44-09:30", "09:35-10:20", true},  // 44 and 46 minutes count as 45
        {"08:00-08:43", "08:43-09:30", "09:35-10:20", true},  // so do 43 and 47
        {"08:00-08:42", "08:42-09:27", "09:30-10:15", false}, // 42 minutes is not a teaching hour
        {"08:00-08:45", "08:45-09:33", "09:40-10:25", false}, // nor is 48
        {"08:00-08:45", "08:50-09:35", "09:40-10:25", false}, // not back to back
    };
    const Messages break_missing = {
        P1 + ", 2025-03-05: μετά από δύο συνεχόμενα 45λεπτα απαιτείται διάλειμμα τουλάχιστον "
             "15 λεπτών πριν από τη γραμμή 3."};
    for (const Case &c : cases) {
        Json lessons = Json::array();
        // Each span has a fixed width: characters 0 to 4 are the start, position 5 is the hyphen,
        // and the rest is the end.
        for (std::string span : {c.first, c.second, c.third})
            lessons.push_back(lesson("05/03/2025", span.substr(0, 5), span.substr(6)));
        EXPECT_EQ(validate_theory(candidate_from_record(student()),
                                  theory_programs_from_records(one_program(lessons))),
                  c.message ? break_missing : Messages{})
            << c.first << ", " << c.second << ", " << c.third;
    }
}

TEST(TheoryValidation, ProgramsFollowEachOtherSkippingUnplannedOnes) {
    // The last lesson ends on 6 March at 10:45, and that moment is the limit for the third
    // program. The empty second program has no end of its own, so the comparison reaches back past
    // it.
    const Json first = program(Json::array(
        {lesson("05/03/2025", "08:00", "08:45"), lesson("06/03/2025", "10:00", "10:45")}));
    const Json unplanned = program(Json::array(), "", "A1", "A1");
    struct Case {
        const char *name;
        Json third_lessons;
        Messages expected;
    };
    // 10:30 on the last day is before the limit and 10:46 is after it. In the last case 07:00 is
    // an earlier hour than 10:45 but on the next day, so date and time must be compared together.
    const std::vector<Case> cases = {
        {"third starts on the last day, before its end",
         Json::array({lesson("06/03/2025", "10:30", "11:15")}),
         {"Πρόγραμμα 3 (789 - A): πρέπει να ξεκινά μετά το τελευταίο μάθημα του " + P1 + "."}},
        {"third starts one minute after the last end",
         Json::array({lesson("06/03/2025", "10:46", "11:31")}),
         {}},
        {"an earlier hour on a later day is later",
         Json::array(
             {lesson("07/03/2025", "07:00", "07:45"), lesson("08/03/2025", "07:00", "07:45")}),
         {}},
    };
    for (const Case &c : cases) {
        const Json programs =
            Json::array({first, unplanned, program(c.third_lessons, "789", "A", "A")});
        // The unplanned program gives its own message in every case, and it comes before the
        // message about the third program because programs are checked in order.
        Messages expected = {"Πρόγραμμα 2 ( - A1): δεν έχει προγραμματισμένα μαθήματα."};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(validate_theory(candidate_from_record(student()),
                                  theory_programs_from_records(programs)),
                  expected)
            << c.name;
    }
}

TEST(TheoryValidation, FirstLessonMustStartAfterTheCardWasCreated) {
    const Json programs = one_program(Json::array({lesson("05/03/2025", "10:15", "11:00")}));
    // Shared by the cases created at 10:15 and at 10:15:20, because the message shows the creation
    // time without its seconds.
    const std::string too_early =
        P1 + ", γραμμή 1: το πρώτο θεωρητικό μάθημα (05/03/2025 10:15) πρέπει να αρχίζει μετά "
             "από την ημερομηνία και ώρα δημιουργίας του ΔΕΕ (05/03/2025 10:15).";
    // The lesson starts at 10:15:00 and must be strictly later than the creation. Equal times are
    // refused, while one second earlier, 10:14:59, is enough.
    const std::vector<std::pair<std::string, Messages>> cases = {
        {"05/03/2025 10:15", {too_early}},
        {"05/03/2025 10:14", {}},
        {"05/03/2025 10:15:20", {too_early}}, // seconds count: 10:15:00 is not later
        {"05/03/2025 10:14:59", {}},
        {"06/03/2025 08:00",
         {P1 + ", γραμμή 1: το πρώτο θεωρητικό μάθημα (05/03/2025 10:15) πρέπει να αρχίζει μετά "
               "από την ημερομηνία και ώρα δημιουργίας του ΔΕΕ (06/03/2025 08:00)."}},
    };
    for (const auto &[created_at, expected] : cases)
        EXPECT_EQ(validate_theory(candidate_from_record(student(created_at)),
                                  theory_programs_from_records(programs)),
                  expected)
            << created_at;
}

TEST(TheoryValidation, CreationMomentForms) {
    // A day-first date may use slashes or hyphens, and single digits are accepted for day, month
    // and hour. The year-first form is accepted with hyphens only. A comma, blanks or a T may
    // separate date and time, and missing seconds become 0. The refused rows show the limits: a
    // time is required, 31 February is no date, hour 24 and minute or second 60 are out of range,
    // the year needs four digits, and text after the time is not ignored.
    const std::vector<std::pair<std::string, std::optional<CreationMoment>>> cases = {
        {"05/03/2025 10:15", CreationMoment{{2025, 3, 5}, 10, 15, 0}},
        {"05/03/2025, 10:15:20", CreationMoment{{2025, 3, 5}, 10, 15, 20}},
        {"2025-03-05T10:15", CreationMoment{{2025, 3, 5}, 10, 15, 0}},
        {"05-03-2025 10:15", CreationMoment{{2025, 3, 5}, 10, 15, 0}},
        {" 5/3/2025 \t 8:05:09 ", CreationMoment{{2025, 3, 5}, 8, 5, 9}},
        {"29/02/2024 23:59:59", CreationMoment{{2024, 2, 29}, 23, 59, 59}},
        {"05/03/2025", std::nullopt},
        {"31/02/2025 10:00", std::nullopt},
        {"05/03/2025 24:00", std::nullopt},
        {"05/03/2025 10:60", std::nullopt},
        {"05/03/2025 10:15:60", std::nullopt},
        {"05/03/25 10:15", std::nullopt},
        {"2025/03/05 10:15", std::nullopt},
        {"05/03/2025 10:15 π.μ.", std::nullopt},
        {"", std::nullopt},
    };
    // Both sides are optionals, so a refused text equals nullopt and an accepted one is compared
    // field by field.
    for (const auto &[text, moment] : cases)
        EXPECT_EQ(parse_orvik_datetime(text), moment) << text;
}

// A record that is no record is the file reader's to refuse; values of odd
// types inside a record are read as their text.
TEST(TheoryValidation, OddValuesAreReadAsText) {
    // The null end reads as empty text while the numbers read as filled in. The row is therefore
    // incomplete, and that one message takes the place of a complaint about the date "5".
    Json odd_lesson = {{"date", 5}, {"instructor", 7}, {"start", 800}, {"end", nullptr}};
    // A lessons value that is no array leaves the first program without lessons. The empty array
    // given as the second program's training type still counts as filled in, since no message asks
    // for one.
    const Json programs = Json::array({
        {{"training_category", "B"}, {"lessons", "none"}},
        {{"training_category", Json::array()},
         {"protocol_number", 12},
         {"lessons", Json::array({odd_lesson})}},
    });
    // The first prefix has no brackets because protocol and category are both missing. The second
    // keeps "(12 - )" because the number 12 was read as text.
    const Messages expected = {
        "Λείπει το ονοματεπώνυμο του υποψηφίου.",
        "Λείπει η ημερομηνία και ώρα δημιουργίας του ΔΕΕ.",
        "Πρόγραμμα 1: δεν έχει προγραμματισμένα μαθήματα.",
        "Πρόγραμμα 2 (12 - ), γραμμή 1: απαιτούνται ημερομηνία, διδάσκων, ώρα έναρξης και ώρα "
        "λήξης.",
    };
    EXPECT_EQ(validate_theory(Candidate(), theory_programs_from_records(programs)), expected);
    // An empty list of programs adds no message of its own; only the two about the candidate
    // remain.
    EXPECT_EQ(validate_theory(Candidate(), {}).size(), 2u);
}

TEST(TheoryValidation, ExportCheckTextShowsEighteenLinesAndCountsTheRest) {
    Messages messages;
    // Twenty messages are two more than fit: 18 are shown and the last line counts the 2 left out.
    for (int i = 1; i <= 20; ++i)
        messages.push_back("μήνυμα " + std::to_string(i));
    std::string expected;
    for (int i = 1; i <= 18; ++i)
        expected += "• μήνυμα " + std::to_string(i) + "\n";
    EXPECT_EQ(export_check_text(messages), expected + "• ...και 2 ακόμη.");

    messages.resize(18);
    // The expected text ended in a newline ready for the count line. Without that line the last
    // message must end the text, so the newline is taken off.
    expected.pop_back();
    EXPECT_EQ(export_check_text(messages), expected) << "no count line at exactly 18";
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(EXPORT_CHECK_TITLE, "Έλεγχος προγράμματος");
}
