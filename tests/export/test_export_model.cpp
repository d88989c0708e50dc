/*
 * Small JSON projects and lessons are handed to the functions that prepare exported documents, and
 * the texts, hours, labels and narrowed projects they return are compared with exact values. The
 * checks run from single values (cleaned text, printed times, hours) up to whole results such as
 * stamp lines, per-program projects, summaries and table rows. The same rules return at each
 * level: text is trimmed, hours are counted in 45-minute units, and unusable data yields an empty
 * result instead of an error. Every test builds its own data, so they can run in any order.
 */
#include "export_model.h"

#include <gtest/gtest.h>

namespace rurez {
namespace {

// A null value and a missing key both read as empty text, and a number is printed as its digits.
// Spaces are trimmed only at the ends, so the line feed between β and γ survives.
TEST(ExportModel, SafeTextTurnsCarriageReturnsIntoSpacesAndKeepsLineFeeds) {
    EXPECT_EQ(safe_text(Json()), "");
    EXPECT_EQ(safe_text(Json("")), "");
    EXPECT_EQ(safe_text(Json(3)), "3");
    EXPECT_EQ(safe_text(Json("  α\rβ\nγ  ")), "α β\nγ");
    EXPECT_EQ(safe_text_of(Json::object(), "missing"), "");
}

// What neither a workbook's XML nor a C string carries: a NUL would cut the
// text, a noncharacter or another control would break the file.
TEST(ExportModel, CleanTextKeepsOnlyWhatEveryDocumentCarries) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL; a plain literal would be cut there when turned into a
    // std::string. Control characters become spaces and noncharacters vanish, while tab, line
    // feed, U+FFFD, the no-break space and DEL stay. The control row is split into pieces because
    // a hex escape swallows every hex digit after it: \x01 followed directly by b would be read as
    // one longer escape.
    const std::pair<std::string, std::string> cases[] = {
        {"ΑΡΧΗ\0ΚΡΥΦΟ"s, "ΑΡΧΗ ΚΡΥΦΟ"},
        {"α\uFFFEβ\uFFFFγ", "αβγ"},
        {"α\uFDD0β\uFDEFγ\U0001FFFEδ\U0010FFFF", "αβγδ"},
        {"a\x01"
         "b\x08"
         "c\x0B"
         "d\x0C"
         "e\x1B"
         "f\x1F"
         "g",
         "a b c d e f g"},
        {"στήλη\tστήλη\nγραμμή", "στήλη\tστήλη\nγραμμή"},
        {"\uFFFD\u00A0\x7F", "\uFFFD\u00A0\x7F"},
    };
    for (const auto &[given, expected] : cases) {
        EXPECT_EQ(clean_text(given), expected);
        // No expected text starts or ends with a space that trimming would remove, so safe_text
        // must agree with clean_text exactly.
        EXPECT_EQ(safe_text(Json(given)), expected);
    }
}

// A time is printed as the check read it; what it cannot read prints as
// nothing, never as another time.
TEST(ExportModel, LessonTimesPrintAsTheCheckReadsThem) {
    // Signs and trailing text are ignored, so -1:00 prints as 01:00, and bare digits are split
    // from the right, making 123 into 01:23. An impossible hour such as 25:00 prints as nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"08:00x", "08:00"}, {"-1:00", "01:00"},   {"123", "01:23"}, {"-8:00 π.μ.;DROP", "08:00"},
        {"8", "08:00"},      {" 17.45 ", "17:45"}, {"", ""},         {"25:00", ""},
        {"25:99", ""},       {"πρωί", ""},         {"12:345", ""},
    };
    for (const auto &[stored, printed] : cases)
        for (const char *key : {"start", "end"})
            EXPECT_EQ(lesson_cell_text(Json{{key, stored}}, key), printed) << key << " " << stored;
    // Only start and end are read as times. The same kind of text under another key is printed as
    // stored, so a description of 123 does not turn into 01:23.
    EXPECT_EQ(lesson_cell_text(Json{{"description", "123"}}, "description"), "123");
    EXPECT_EQ(lesson_cell_text(Json{{"date", "08:00x"}}, "date"), "08:00x");
}

TEST(ExportModel, FormatHours) {
    // Rounding to two decimals comes before the choice of form: 1.99999 rounds to a whole number
    // and prints as 2, while 1.5 prints as 1,50 with a decimal comma. A tiny negative value prints
    // as 0 without a minus sign.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {2.0, "2"}, {1.5, "1,50"},   {2.0 / 3.0, "0,67"}, {1.99999, "2"},
        {0.0, "0"}, {-0.00001, "0"}, {12.5, "12,50"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format_hours(c.value), c.text) << c.value;
}

TEST(ExportModel, PracticeHoursValue) {
    const struct {
        // Hours come from the times in units of 45 minutes: 09:00 to 10:30 is 90 minutes, hence
        // 2.0, and 30 minutes give 30/45. An end before the start gives 0, and 24:00 is not
        // accepted as a time. A stored count is used when the times are absent, with either a
        // decimal comma or a JSON number.
        Json lesson;
        double hours;
    } cases[] = {
        {{{"teaching_hours", "1,5"}}, 1.5},
        {{{"teaching_hours", ""}, {"start", "09:00"}, {"end", "10:30"}}, 2.0},
        {{{"start", "10:00"}, {"end", "09:00"}}, 0.0},
        {{{"teaching_hours", "πολλές"}, {"start", ""}, {"end", "9"}}, 0.0},
        // The times the row prints win over a stored count that disagrees.
        {{{"teaching_hours", "2"}, {"start", "09:00"}, {"end", "09:45"}}, 1.0},
        // The older key counts only when the newer one is missing altogether.
        {{{"hours", "3"}}, 3.0},
        {{{"teaching_hours", ""}, {"hours", "3"}}, 0.0},
        {{{"teaching_hours", 2}}, 2.0},
        {{{"teaching_hours", "nan"}, {"start", "9:0"}, {"end", "9:45"}}, 1.0},
        {{{"start", "09:00"}, {"end", "24:00"}}, 0.0},
        {{{"start", "09:00 "}, {"end", "09:30"}}, 30.0 / 45.0},
        {Json("not a lesson"), 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(practice_hours_value(c.lesson), c.hours) << c.lesson.dump();
}

TEST(ExportModel, CertificationCategory) {
    auto project_with = [](const std::vector<std::string> &categories) {
        Json lessons = Json::array();
        for (const auto &category : categories)
            lessons.push_back({{"category", category}});
        return Json{{"practice_lessons", lessons}};
    };
    // Labels are joined in the order the lessons come in. Repeats are dropped after spaces are
    // collapsed, so ΜΟΤΟ with two spaces before A1 adds nothing, and empty categories are skipped.
    EXPECT_EQ(practice_certification_category(project_with({"ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "ΜΟΤΟ A1"})),
              "Β / A1");
    EXPECT_EQ(practice_certification_category(project_with({"ΜΟΤΟ A1", "", "ΜΟΤΟ  A1"})), "A1");
    // With no category anywhere the result is a row of dots, not an empty string.
    EXPECT_EQ(practice_certification_category(Json::object()), "..............");

    // Without lesson categories: the program's, then the requested, then the training category.
    Json fallback = {{"practice_lessons", Json::array({{{"date", "01/02/2024"}}})},
                     {"practice_programs", Json::array({{{"practice_category", "ΜΟΤΟ A2"}}})},
                     {"student", {{"requested_category", "B"}}},
                     {"training_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}};
    // The sources are removed one at a time from here on, so each check depends on the changes
    // made before it.
    EXPECT_EQ(practice_certification_category(fallback), "A2");
    fallback["practice_programs"] = Json::array({Json::object()});
    // This is the Latin B of the requested code; the result two checks later is the Greek Β cut
    // from the training category, so the two literals must not be swapped.
    EXPECT_EQ(practice_certification_category(fallback), "B");
    fallback["student"] = Json::object();
    EXPECT_EQ(practice_certification_category(fallback), "Β");
}

// The family word is recognised regardless of case and extra spaces, and what follows it is
// returned as typed: " μοτο a1 " gives a1, not A1. A family word with nothing after it, or an
// unknown category, is returned whole.
TEST(ExportModel, ShortLabel) {
    const struct {
        const char *category;
        const char *label;
    } cases[] = {
        {"ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "Β"}, {"  μοτο   a1 ", "a1"}, {"ΕΠΑΓΓΕΛΜΑΤΙΚΗ C", "C"},
        {"ΜΟΤΟ", "ΜΟΤΟ"},        {"Τρακτέρ", "Τρακτέρ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(short_label(c.category), c.label) << c.category;
}

TEST(ExportModel, StampLines) {
    const Json name_and_phone = {{"school_name", " Σχολή Οδηγών "}, {"school_phone", "2101234567"}};
    EXPECT_EQ(stamp_lines_of(name_and_phone),
              (std::vector<std::string>{"Σχολή Οδηγών", "ΤΗΛ: 2101234567"}));

    // Phone and email share one line, joined by a bar, and the phone stands alone when there is no
    // email. The extra text is split at its line breaks, each piece is trimmed, and the blank
    // middle piece is dropped.
    const Json full = {{"school_name", "Σχολή"},
                       {"school_address", "Οδός 1"},
                       {"school_phone", "210"},
                       {"school_email", "a@b.gr"},
                       {"school_doy", "Α' Αθηνών"},
                       {"school_licences", "12/2020"},
                       {"school_stamp_extra", "  πρώτη \r\n   \r\n τρίτη"}};
    EXPECT_EQ(
        stamp_lines_of(full),
        (std::vector<std::string>{"Σχολή", "Οδός 1", "ΤΗΛ: 210 | EMAIL: a@b.gr", "ΔΟΥ: Α' Αθηνών",
                                  "ΑΡ. ΑΔΕΙΩΝ: 12/2020", "πρώτη", "τρίτη"}));
    // Labels such as ΤΗΛ are added only beside a value, so an empty project gives no lines at all.
    EXPECT_TRUE(stamp_lines_of(Json::object()).empty());
}

TEST(ExportModel, ProtocolEntriesDropRepeatsAndFallBackToThePrograms) {
    const Json project = {
        {"student",
         {{"protocol_entries",
           Json::array({{{"protocol_number", " 123 "}, {"requested_category", "Β"}},
                        {{"protocol_number", "123"}, {"requested_category", "Β"}},
                        {{"protocol_number", ""}, {"requested_category", ""}},
                        "not an entry",
                        {{"requested_category", "A1"}}})}}}};
    // Entries are compared after trimming, so " 123 " and "123" are one. An entry with both fields
    // empty and one that is not an object are skipped, but an entry with just a category is kept.
    EXPECT_EQ(export_protocol_entries(project),
              (std::vector<ExportProtocolEntry>{{"123", "Β"}, {"", "A1"}}));
    // The dash appears only when both parts are present, so the second entry prints as A1 alone.
    EXPECT_EQ(protocol_summary_of(project), "123 - Β | A1");

    // A protocol_entries value that is not an array counts as no entries, and the summary then
    // comes from the programs, where the repeated 7 is again listed once.
    const Json from_programs = {
        {"student", {{"protocol_entries", "not a list"}}},
        {"theory_programs", Json::array({{{"protocol_number", "7"}}, {{"protocol_number", "7"}}})}};
    EXPECT_EQ(protocol_summary_of(from_programs), "7");
    EXPECT_EQ(protocol_summary_of(Json::object()), "");
}

TEST(ExportModel, TheoryHourCountIgnoresTheHoursColumn) {
    const Json project = {{"lessons", Json::array({{{"date", "01/02/2024"}, {"hours", "2"}},
                                                   {{"date", "01/02/2024"}, {"hours", "2"}},
                                                   {{"date", " "}, {"hours", "2"}},
                                                   {{"date", "02/02/2024"}, {"hours", "2"}}})}};
    // Each lesson with a non-blank date counts as one hour, even two on the same day. Three of the
    // four rows qualify; adding up the hours column would have given 8.
    EXPECT_EQ(total_teaching_hours(project), 3);
    EXPECT_EQ(total_teaching_hours(Json::object()), 0);
}

TEST(ExportModel, PerProgramProjectsSpeakOfTheirProgramOnly) {
    const Json lessons = Json::array({{{"date", "01/02/2024"}}});
    const Json theory = {{"protocol_number", " 9 "},
                         {"requested_category", "A1"},
                         {"training_category", "ΜΟΤΟ"},
                         {"lessons", lessons}};
    // The project's own lesson list is empty and its protocol number differs from the program's,
    // so the values checked below can only have come from the program.
    const Json project = {{"school_name", "Σχολή"},
                          {"student", {{"last_name", "ΠΑΠΑΣ"}, {"protocol_number", "1 | 9"}}},
                          {"theory_programs", Json::array({Json::object(), theory, 5})},
                          {"lessons", Json::array()},
                          {"practice_programs", Json::array({{{"requested_category", "A1"}}})}};

    // The number 5 is skipped because it is not an object, while the empty object still counts as
    // a program.
    ASSERT_EQ(theory_programs_of(project).size(), 2u);
    const Json narrowed = project_for_theory_program(project, theory);
    EXPECT_EQ(narrowed["school_name"], "Σχολή");
    EXPECT_EQ(narrowed["student"]["last_name"], "ΠΑΠΑΣ");
    EXPECT_EQ(narrowed["student"]["protocol_number"], " 9 "); // as stored, not trimmed
    // The entry list is rebuilt from the program alone, which keeps the student's other protocol
    // numbers out of the narrowed project.
    EXPECT_EQ(narrowed["student"]["protocol_entries"],
              Json::array({{{"protocol_number", " 9 "}, {"requested_category", "A1"}}}));
    EXPECT_EQ(narrowed["training_category"], "ΜΟΤΟ");
    EXPECT_EQ(narrowed["lessons"], lessons);
    // The lists stay behind, save the one the protocol summary falls back on.
    EXPECT_FALSE(narrowed.contains("theory_programs"));
    EXPECT_FALSE(narrowed.contains("practice_programs"));
    // An empty program has no protocol data of its own, so the full program list is kept for the
    // summary to use.
    EXPECT_EQ(project_for_theory_program(project, Json::object())["theory_programs"],
              project["theory_programs"]);

    const auto practice = practice_programs_of(project);
    ASSERT_EQ(practice.size(), 1u);
    // A program without a lessons key gets an empty array, so callers can loop over it without
    // testing for the key.
    EXPECT_EQ(practice[0]["lessons"], Json::array());
    const Json practice_project = project_for_practice_program(project, theory);
    // A practice program's lessons land under practice_lessons, not lessons, and the program list
    // shrinks to this one entry. The theory object serves here only as a program with known
    // lessons.
    EXPECT_EQ(practice_project["practice_lessons"], lessons);
    EXPECT_EQ(practice_project["practice_programs"], Json::array({theory}));
    EXPECT_EQ(practice_project["lessons"], Json::array());
}

TEST(ExportModel, PracticeSummaryCountsDatedLessonsInFirstOccurrenceOrder) {
    const Json project = {
        {"practice_lessons",
         Json::array({{{"date", "15/02/2024"}, {"category", "ΜΟΤΟ A1"}, {"teaching_hours", "2"}},
                      {{"date", ""}, {"category", "ΜΟΤΟ A1"}, {"teaching_hours", "3"}},
                      {{"date", "02/03/2024"}, {"category", ""}, {"teaching_hours", "1,5"}},
                      {{"date", "15/02/2024 "}, {"category", " ΜΟΤΟ A1"}, {"teaching_hours", "1"}},
                      {{"date", "16/02/2024"}, {"category", "  "}, {"teaching_hours", "1"}}})}};
    const PracticeSummary summary = practice_summary_of(project);
    // The undated lesson with 3 hours is left out, leaving 2 + 1.5 + 1 + 1 = 5.5.
    EXPECT_DOUBLE_EQ(summary.total, 5.5);
    using Sums = std::vector<std::pair<std::string, double>>;
    // Dates are trimmed before grouping, so the two lessons of 15/02 add up to 3. The order is
    // that of first appearance, not the calendar: 02/03 stays ahead of 16/02.
    EXPECT_EQ(summary.by_day,
              (Sums{{"15/02/2024", 3.0}, {"02/03/2024", 1.5}, {"16/02/2024", 1.0}}));
    // An empty category is grouped under a label of its own, while one made of spaces is trimmed
    // to an empty name and forms a separate group.
    EXPECT_EQ(summary.by_category, (Sums{{"ΜΟΤΟ A1", 3.0}, {"Χωρίς κατηγορία", 1.5}, {"", 1.0}}));
}

TEST(ExportModel, SignatureDetails) {
    // The document type picks both the title and the project key the name is read from:
    // study_director for theory, school_owner for practice. The name is trimmed, and a missing one
    // gives empty text.
    const Json project = {{"study_director", " Διευθυντής "}, {"school_owner", "Ιδιοκτήτης"}};
    const auto theory = signature_details(project, DocumentType::Theory);
    EXPECT_EQ(theory.title, "Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ");
    EXPECT_EQ(theory.person, "Διευθυντής");
    const auto practice = signature_details(project, DocumentType::Practice);
    EXPECT_EQ(practice.title, "Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ");
    EXPECT_EQ(practice.person, "Ιδιοκτήτης");
    EXPECT_EQ(signature_details(Json::object(), DocumentType::Practice).person, "");
}

// Both kinds of document head a program with these three lines.
TEST(ExportModel, ProgramHeading) {
    // The carriage return inside the school name checks that heading text goes through the same
    // cleaning as other text: it becomes a space.
    const Json project = {{"school_name", " Σχολή\rΑ "},
                          {"school_licences", "12/34"},
                          {"training_category", "ΜΟΤΟ A1"}};
    const ProgramHeading theory = program_heading(project, DocumentType::Theory);
    EXPECT_EQ(theory.school_name, "Σχολή Α");
    EXPECT_EQ(theory.licences, "ΑΡ. ΑΔΕΙΑΣ ΣΧΟΛΗΣ/ΕΚΠΑΙΔΕΥΤΗ/ΚΕΘΕΥΟ: 12/34");
    EXPECT_EQ(theory.title, "ΩΡΙΑΙΟ ΤΥΠΙΚΟ ΠΡΟΓΡΑΜΜΑ ΘΕΩΡΗΤΙΚΩΝ - ΜΟΤΟ A1");
    // The practice title is fixed and does not carry the training category.
    EXPECT_EQ(program_heading(project, DocumentType::Practice).title,
              "ΠΡΟΓΡΑΜΜΑ ΠΡΑΚΤΙΚΩΝ ΜΑΘΗΜΑΤΩΝ ΟΔΗΓΗΣΗΣ");
    // Missing values leave the labels in place, including the dash at the end of the theory title.
    const ProgramHeading blank = program_heading(Json::object(), DocumentType::Theory);
    EXPECT_EQ(blank.school_name, "");
    EXPECT_EQ(blank.licences, "ΑΡ. ΑΔΕΙΑΣ ΣΧΟΛΗΣ/ΕΚΠΑΙΔΕΥΤΗ/ΚΕΘΕΥΟ: ");
    EXPECT_EQ(blank.title, "ΩΡΙΑΙΟ ΤΥΠΙΚΟ ΠΡΟΓΡΑΜΜΑ ΘΕΩΡΗΤΙΚΩΝ - ");
}

// The workbook and the PDF list the same practice rows with the same cells.
TEST(ExportModel, PracticeRowCells) {
    using Cells = std::array<std::string, PRACTICE_HEADERS.size()>;
    // The cell array takes its size from PRACTICE_HEADERS, so adding a column there means adding a
    // cell to each expected row here. An unreadable end time leaves its cell blank, and the hours
    // then come from the stored 1.5. A vehicle or times alone are enough to keep a row, but hours
    // alone are not; nullopt marks a row to be left out.
    const struct {
        Json lesson;
        std::optional<Cells> cells;
    } cases[] = {
        {{{"date", "15/02/2024"},
          {"vehicle", "ΙΡΧ-1"},
          {"category", "ΜΟΤΟ A1"},
          {"instructor", " Νίκος "},
          {"teaching_hours", "1.5"},
          {"start", "8.00"},
          {"end", "πρωί"}},
         Cells{"15/02/2024", "ΙΡΧ-1", "ΜΟΤΟ A1", "Νίκος", "1,50", "08:00", ""}},
        {{{"start", "08:00"}, {"end", "09:30"}}, Cells{"", "", "", "", "2", "08:00", "09:30"}},
        {{{"vehicle", "ΙΡΧ-1"}}, Cells{"", "ΙΡΧ-1", "", "", "0", "", ""}},
        {{{"teaching_hours", "2"}, {"hours", "3"}}, std::nullopt},
        {{{"date", "  "}, {"teaching_hours", "2"}}, std::nullopt},
        {Json::object(), std::nullopt},
        {Json("15/02/2024"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(practice_row_cells(c.lesson), c.cells) << c.lesson.dump();
}

} // namespace
} // namespace rurez
