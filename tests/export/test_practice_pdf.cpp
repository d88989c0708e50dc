// The practice PDF, written and read back with MuPDF: what it does
// differently from the theory PDF (title, protocol line, rows listed, summary,
// certificate, signer, document information).
#include "exporter.h"
#include "pdf_reader.h"
#include "practice_pdf.h"
#include "storage.h"
#include "test_support.h"
#include "unicode_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::PdfReader;
using rurez::testing::TempDir;
using rurez::testing::TextLine;

namespace {

// A box counts as inside when its centre does, so a line whose box slightly overhangs its cell is
// still found. The comparisons are strict: a centre exactly on an edge belongs to neither
// neighbouring region. Coordinates run from the top left with y growing downwards, so the heading
// at y 69 sits above the table at y 151.
bool inside(const fz_rect &box, double x0, double y0, double x1, double y1) {
    const double x = (box.x0 + box.x1) / 2;
    const double y = (box.y0 + box.y1) / 2;
    return x > x0 && x < x1 && y > y0 && y < y1;
}

// Keeps the order in which the reader returned the lines. Tests compare the whole vector, so a
// stray extra line in the region, or a changed order, fails just as a missing one does.
std::vector<std::string> texts_in(const std::vector<TextLine> &lines, double x0, double y0,
                                  double x1, double y1) {
    std::vector<std::string> found;
    for (const TextLine &line : lines)
        if (inside(line.box, x0, y0, x1, y1))
            found.push_back(line.text);
    return found;
}

// Matches a complete line anywhere on the page, not a substring, and says nothing about its
// position. Use texts_in where the place matters.
bool has_line(const std::vector<TextLine> &lines, const std::string &text) {
    for (const TextLine &line : lines)
        if (line.text == text)
            return true;
    return false;
}

// Undoes line wrapping: the lines of a paragraph are put back together with one space between
// them, so a test need not know where the text broke. No space is added while the result is still
// empty.
std::string joined(const std::vector<std::string> &parts) {
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// ---- Fixtures ----------------------------------------------------------------------

std::tm export_time() {
    // The members not set below stay zero. tm_year counts from 1900 and tm_mon from 0, so 3 is
    // April and the whole reads 20/04/2025 18:30, the moment FOOTER spells out. Change the two
    // together.
    std::tm now{};
    now.tm_year = 2025 - 1900;
    now.tm_mon = 3;
    now.tm_mday = 20;
    now.tm_hour = 18;
    now.tm_min = 30;
    return now;
}

// Lesson n: its date names the day n + 1 of April, so rows are told apart.
Json lesson(int n, const std::string &category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β") {
    // Pads the day to two digits: n = 8 gives "09" and n = 9 gives "10". Dates stay real days of
    // April up to n = 29.
    const std::string date = (n < 9 ? "0" : "") + std::to_string(n + 1) + "/04/2025";
    // The two hours per lesson are what the expected totals rest on: three lessons must read 6.
    // They are stored as text, as are the other fields.
    return Json{{"date", date},          {"vehicle", "ΙΚΑ1234"},
                {"category", category},  {"instructor", "ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ"},
                {"teaching_hours", "2"}, {"start", "09:00"},
                {"end", "10:30"}};
}

// The training category is fixed and the practice category is blank, whatever the arguments. A
// test that wants a program with no category at all must clear training_category itself.
Json program(const std::string &number, const std::string &category, Json lessons) {
    return Json{{"protocol_number", number},
                {"requested_category", category},
                {"training_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                {"practice_category", ""},
                {"lessons", std::move(lessons)}};
}

Json lessons(int count) {
    // Starting from an explicit array keeps a count of zero an empty list instead of a null value.
    Json list = Json::array();
    for (int n = 0; n < count; ++n)
        list.push_back(lesson(n));
    return list;
}

Json project(Json programs) {
    return Json{{"school_name", "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ"},
                {"school_licences", "12/2010"},
                {"school_owner", "ΟΙΚΟΝΟΜΟΥ ΠΕΤΡΟΣ"},
                {"study_director", "ΔΗΜΟΥ ΕΛΕΝΗ"},
                {"student",
                 {{"last_name", "ΠΑΠΑΔΟΠΟΥΛΟΣ"},
                  {"first_name", "ΝΙΚΟΣ"},
                  {"father_name", "ΙΩΑΝΝΗΣ"},
                  {"afm", "123456789"},
                  {"driving_licence_number", "ΑΒ123"},
                  {"expiry_date", "31/12/2025"}}},
                {"practice_programs", std::move(programs)}};
}

// The file lives in the caller's directory, so that TempDir has to outlive the reading. The
// warnings returned by write_practice_pdf are dropped here; the test about warnings calls it
// directly.
fs::path write(const TempDir &dir, const Json &document) {
    fs::path path = dir.path() / "practice.pdf";
    write_practice_pdf(path, document, export_time());
    return path;
}

const std::string TITLE = "ΠΡΟΓΡΑΜΜΑ ΠΡΑΚΤΙΚΩΝ ΜΑΘΗΜΑΤΩΝ ΟΔΗΓΗΣΗΣ";
// Ends in a space on purpose: tests append the categories and the closing full stop, as in "Β.".
const std::string CERTIFICATE =
    "Ο ανωτέρω υποψήφιος ολοκλήρωσε τις απαιτούμενες ώρες εκπαίδευσης και θεωρείται ΙΚΑΝΟΣ να "
    "συμμετάσχει στην Πρακτική εξέταση για απόκτηση άδειας οδήγησης κατηγορίας ";
const std::string FOOTER = "Δημιουργήθηκε τοπικά: 20/04/2025 18:30    |    Σελίδα ";

} // namespace

TEST(PracticePdf, OneProgramIsTitledWithoutANumber) {
    TempDir dir;
    PdfReader pdf(write(dir, project(Json::array({program("111", "Β", lessons(3))}))));
    ASSERT_EQ(pdf.page_count(), 1);
    // 842 by 595 points is A4 in landscape. The regions used below are measured on this page size.
    const fz_rect bounds = pdf.bounds(0);
    EXPECT_EQ(bounds.x1 - bounds.x0, 842);
    EXPECT_EQ(bounds.y1 - bounds.y0, 595);
    EXPECT_TRUE(pdf.fonts_embedded(0));

    const std::vector<TextLine> lines = pdf.lines(0);
    EXPECT_EQ(texts_in(lines, 24, 69, 818, 88), std::vector<std::string>{TITLE});
    EXPECT_EQ(texts_in(lines, 24, 102, 818, 116),
              std::vector<std::string>{"ΠΡΩΤΟΚΟΛΛΟ / ΚΑΤΗΓΟΡΙΑ: 111 - Β   |   ΑΡ. ΑΔΕΙΑΣ: ΑΒ123   "
                                       "|   ΛΗΞΗ ΔΕΕ: 31/12/2025"});
    EXPECT_EQ(texts_in(lines, 104, 119, 212, 151), std::vector<std::string>{"ΑΡ. ΚΥΚΛ. ΟΧΗΜΑΤΟΣ"});
    // The first row spans y 151 to 175, 24 points, and its seven cells come back in column order.
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(texts_in(lines, 24, 151, 818, 175),
              (std::vector<std::string>{"01/04/2025", "ΙΚΑ1234", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ",
                                        "2", "09:00", "10:30"}));
    // Three lessons of 2 hours each.
    EXPECT_EQ(texts_in(lines, 24, 469, 444, 500),
              std::vector<std::string>{"Συνολικές ώρες πρακτικής εκπαίδευσης: 6"});
    EXPECT_EQ(joined(texts_in(lines, 24, 500, 444, 569)), CERTIFICATE + "Β.");
    // The signer is the school_owner of the fixture, not its study_director.
    EXPECT_EQ(texts_in(lines, 458, 469, 818, 502),
              (std::vector<std::string>{"Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ", "ΟΙΚΟΝΟΜΟΥ ΠΕΤΡΟΣ"}));
    EXPECT_EQ(texts_in(lines, 24, 576, 818, 588), std::vector<std::string>{FOOTER + "1 από 1"});

    EXPECT_EQ(pdf.info("Title"), "Πρακτικά μαθήματα - ΠΑΠΑΔΟΠΟΥΛΟΣ");
    EXPECT_EQ(pdf.info("Author"), "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ");
    EXPECT_EQ(pdf.info("Subject"), "Πρακτικά μαθήματα οδήγησης ανά πρωτόκολλο ΔΕΕ");
    EXPECT_EQ(pdf.info("Creator"), "Rurez Uvoveve Zeduvid");
}

TEST(PracticePdf, TwoProgramsAreNumberedAndShowTheirOwnProtocol) {
    TempDir dir;
    PdfReader pdf(write(dir, project(Json::array({program("111", "Β", lessons(2)),
                                                  program("222", "A1", lessons(4))}))));
    ASSERT_EQ(pdf.page_count(), 2);
    const std::vector<std::pair<std::string, std::string>> sections = {{"1", "111 - Β"},
                                                                       {"2", "222 - A1"}};
    // The page index can double as the program index because both lesson lists are short enough
    // for one page.
    for (int page = 0; page < 2; ++page) {
        const auto &[number, protocol] = sections[static_cast<std::size_t>(page)];
        const std::vector<TextLine> lines = pdf.lines(page);
        EXPECT_TRUE(pdf.fonts_embedded(page));
        std::string heading = TITLE;
        heading.append(" - ΠΡΟΓΡΑΜΜΑ ").append(number);
        EXPECT_EQ(texts_in(lines, 24, 69, 818, 88), std::vector<std::string>{heading});
        EXPECT_EQ(texts_in(lines, 24, 102, 818, 116),
                  std::vector<std::string>{"ΠΡΩΤΟΚΟΛΛΟ / ΚΑΤΗΓΟΡΙΑ: " + protocol +
                                           "   |   ΑΡ. ΑΔΕΙΑΣ: ΑΒ123   |   ΛΗΞΗ ΔΕΕ: 31/12/2025"});
        EXPECT_TRUE(has_line(lines, FOOTER + std::to_string(page + 1) + " από 2"));
    }
    // Four lessons of 2 hours make 8. A total running over both programs would read 12, so this
    // also shows that hours are summed per program.
    EXPECT_TRUE(has_line(pdf.lines(1), "Συνολικές ώρες πρακτικής εκπαίδευσης: 8"));
}

TEST(PracticePdf, ProgramWithEmptyRowsGetsOnePageReadingZero) {
    TempDir dir;
    // Covers three kinds of blank: an empty string, a string of one space and keys that are absent
    // altogether. None of them may produce a table row.
    const Json empty_rows =
        Json::array({Json{{"date", ""}, {"vehicle", " "}}, Json{{"teaching_hours", ""}}});
    PdfReader pdf(write(dir, project(Json::array({program("111", "Β", empty_rows)}))));
    ASSERT_EQ(pdf.page_count(), 1);
    const std::vector<TextLine> lines = pdf.lines(0);
    EXPECT_TRUE(texts_in(lines, 24, 151, 818, 453).empty());
    EXPECT_TRUE(has_line(lines, "Συνολικές ώρες πρακτικής εκπαίδευσης: 0"));
    // No certificate over hours the program does not hold.
    EXPECT_EQ(joined(texts_in(lines, 24, 500, 444, 569)), PRACTICE_NO_HOURS_TEXT);
    // The signature block stays even when the certificate is replaced.
    EXPECT_TRUE(has_line(lines, "Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ"));
}

// Twelve rows of the least height fill a page; a row holding only hours is
// not listed and does not move the zebra pattern.
TEST(PracticePdf, ThirteenRowsBreakAfterTwelveAndHourOnlyRowsAreLeftOut) {
    TempDir dir;
    Json list = lessons(14);
    // Lesson index 1 loses everything but its hours, leaving 13 rows to list. At 24 points each,
    // twelve rows end at 151 + 12 * 24 = 439; a thirteenth would end at 463, past the table's
    // limit of 453.
    list[1] = Json{{"teaching_hours", "3"}};
    PdfReader pdf(write(dir, project(Json::array({program("111", "Β", list)}))));
    ASSERT_EQ(pdf.page_count(), 2);

    std::vector<std::string> first_dates;
    // Indices 0 to 12 without 1 give the twelve dates of the first page; index 13, dated
    // 14/04/2025, is left for the second.
    for (int n = 0; n < 13; ++n)
        if (n != 1)
            first_dates.push_back(lesson(n)["date"]);
    const std::vector<TextLine> first = pdf.lines(0);
    const std::vector<TextLine> second = pdf.lines(1);
    EXPECT_EQ(texts_in(first, 24, 151, 104, 453), first_dates);
    EXPECT_EQ(texts_in(second, 24, 151, 104, 453), std::vector<std::string>{"14/04/2025"});
    EXPECT_TRUE(texts_in(first, 24, 469, 818, 569).empty());
    // 13 listed rows of 2 hours make 26. The 3 hours of the row left out are not counted, or this
    // would read 29.
    EXPECT_TRUE(has_line(second, "Συνολικές ώρες πρακτικής εκπαίδευσης: 26"));
    EXPECT_TRUE(has_line(second, "Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ"));

    // Samples one pixel near the left edge of the first column, which starts at x 24. On a scale
    // of 255 the fill comes to about 246, 249 and 252. A colour that is neither this nor pure
    // white is reported as "other", so a wrong fill cannot pass for either.
    const auto shade = [&](int page, int y) {
        const std::array<int, 3> rgb = pdf.pixel(page, 30, y);
        if (rgb == std::array<int, 3>{255, 255, 255})
            return "white";
        // The zebra fill 0.965, 0.975, 0.987, give or take the renderer's rounding.
        const bool zebra = std::abs(rgb[0] - 246) <= 1 && std::abs(rgb[1] - 249) <= 1 &&
                           std::abs(rgb[2] - 252) <= 1;
        return zebra ? "zebra" : "other";
    };
    // Rows with an even listed index are shaded. Had the row left out been counted, the third
    // lesson would have index 2 and be shaded, and the last would have index 13 and be white.
    EXPECT_STREQ(shade(0, 153), "zebra");      // the first lesson
    EXPECT_STREQ(shade(0, 153 + 24), "white"); // the third, listed second
    EXPECT_STREQ(shade(1, 153), "zebra");      // the thirteenth listed row
}

TEST(PracticePdf, CertificateNamesTheLessonsCategoriesOrLeavesABlank) {
    // The program itself asks for "Β" alone, so "A1" can come only from the lessons. The repeated
    // category must appear once, in order of first appearance.
    Json mixed = Json::array(
        {lesson(0, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"), lesson(1, "ΜΟΤΟ A1"), lesson(2, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β")});
    // The date gets the row listed and the hour keeps the total above zero; without them the
    // no-hours text would take the certificate's place and the dotted blank would not be reached.
    Json nothing =
        program("", "", Json::array({Json{{"date", "01/04/2025"}, {"teaching_hours", "1"}}}));
    nothing["training_category"] = "";
    const std::vector<std::pair<Json, std::string>> cases = {
        {program("111", "Β", mixed), "Β / A1."},
        {nothing, "..............."},
    };
    for (const auto &[one, ending] : cases) {
        TempDir dir;
        PdfReader pdf(write(dir, project(Json::array({one}))));
        EXPECT_EQ(joined(texts_in(pdf.lines(0), 24, 500, 444, 569)), CERTIFICATE + ending);
    }
}

TEST(PracticePdf, MissingFontIsReportedAndNothingIsWritten) {
    TempDir dir;
    // An empty directory, so neither the regular nor the bold path given below exists.
    TempDir no_fonts;
    const fs::path path = dir.path() / "practice.pdf";
    try {
        write_practice_pdf(path, project(Json::array({program("111", "Β", lessons(2))})),
                           export_time(), {{no_fonts.path() / "arial.ttf", no_fonts.path() / "b"}});
        FAIL() << "expected ExportError";
    } catch (const ExportError &error) {
        EXPECT_STREQ(error.what(), "Δεν βρέθηκε εγκατεστημένη γραμματοσειρά με υποστήριξη "
                                   "Ελληνικών (Arial/Calibri/DejaVu Sans).");
    }
    // Checks the whole directory rather than the one path, so a partial file left under another
    // name fails too.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The practice document names its own columns, its signer and the
// certificate when they do not fit; an ordinary document has no warnings.
TEST(PracticePdf, FieldsThatDoNotFitAreNamedInTheWarnings) {
    std::string long_text;
    for (int i = 0; i < 2000; ++i)
        long_text += "Ω";
    Json document = project(Json::array({program("111", "Β", lessons(3))}));
    TempDir dir;
    // Must run before the document is altered below: it shows that the plain fixture gives no
    // warnings, so those that follow come from the long fields.
    EXPECT_EQ(write_practice_pdf(dir.path() / "a.pdf", document, export_time()),
              std::vector<std::string>{});
    document["school_owner"] = long_text;
    document["practice_programs"][0]["lessons"][1]["vehicle"] = long_text;
    // The category feeds both its table cell and the certificate, so this one change accounts for
    // two names in the warning. Row numbers count from 1: lesson index 2 is «γραμμή 3».
    document["practice_programs"][0]["lessons"][2]["category"] = long_text;
    // The adjacent literals form one string: the fields share a single warning, in the order
    // table, certificate, signature.
    EXPECT_EQ(write_practice_pdf(dir.path() / "b.pdf", document, export_time()),
              std::vector<std::string>{
                  "Κείμενα που δεν χωρούν στη θέση τους έμειναν κενά στο PDF: «Αρ. κυκλ. "
                  "οχήματος, γραμμή 2», «Κατηγορία, γραμμή 3», «Βεβαίωση ολοκλήρωσης», "
                  "«Υπογραφή»."});
}
