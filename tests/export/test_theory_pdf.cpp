// The theory PDF, written and read back with MuPDF: pages, fonts, document
// information, headers, page breaks, zebra rows, summary and footers.
#include "export_model.h"
#include "exporter.h"
#include "pdf_reader.h"
#include "pdf_sections.h"
#include "storage.h"
#include "test_support.h"
#include "theory_pdf.h"
#include "unicode_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::PdfReader;
using rurez::testing::ScopedEnv;
using rurez::testing::TempDir;
using rurez::testing::TextLine;

namespace {

// Tests the centre of the box, so a line that overhangs its cell a little still belongs to it.
// With strict comparisons a centre exactly on a shared edge falls in neither region.
bool inside(const fz_rect &box, double x0, double y0, double x1, double y1) {
    const double x = (box.x0 + box.x1) / 2;
    const double y = (box.y0 + box.y1) / 2;
    return x > x0 && x < x1 && y > y0 && y < y1;
}

// The result follows the reader's order of lines. Comparing it with a one-element vector therefore
// also proves that nothing else was printed in that region.
std::vector<std::string> texts_in(const std::vector<TextLine> &lines, double x0, double y0,
                                  double x1, double y1) {
    std::vector<std::string> found;
    for (const TextLine &line : lines)
        if (inside(line.box, x0, y0, x1, y1))
            found.push_back(line.text);
    return found;
}

// Needs the full text of a line, so a heading with anything added to it does not match. The
// position is not checked.
bool has_line(const std::vector<TextLine> &lines, const std::string &text) {
    for (const TextLine &line : lines)
        if (line.text == text)
            return true;
    return false;
}

// Rebuilds a wrapped paragraph with a single space at each break. The result equals the source
// text only if that text breaks at single spaces and has none at its end.
std::string joined(const std::vector<std::string> &parts) {
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// ---- Fixtures ----------------------------------------------------------------------

std::tm export_time() {
    // Zeroes the members not set below. Months count from 0, so 2 is March, and the time reads
    // 07/03/2025 09:05 in FOOTER. The single-digit day, hour and minute also show that the footer
    // pads to two digits.
    std::tm now{};
    now.tm_year = 2025 - 1900;
    now.tm_mon = 2;
    now.tm_mday = 7;
    now.tm_hour = 9;
    now.tm_min = 5;
    return now;
}

// Lesson n of a program: its date names the day n + 1 of March, so rows are told apart.
Json lesson(int n) {
    // n = 8 gives "09" and n = 9 gives "10". The result is a real day of March up to n = 30;
    // beyond that it merely keeps the rows distinct, so such lessons suit tests that do not depend
    // on valid dates.
    const std::string date = (n < 9 ? "0" : "") + std::to_string(n + 1) + "/03/2025";
    // One hour per lesson makes a program's expected total equal to its number of lessons.
    return Json{{"date", date},
                {"instructor", "ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ"},
                {"kind", "Θεωρία"},
                {"hours", "1"},
                {"start", "09:00"},
                {"end", "09:45"},
                {"description", "Κανόνες"}};
}

// Takes a number of lessons and builds them from index 0. Zero gives an empty array, not null,
// which the test of a program without lessons relies on.
Json program(const std::string &number, const std::string &category, const std::string &training,
             int lessons) {
    Json list = Json::array();
    for (int n = 0; n < lessons; ++n)
        list.push_back(lesson(n));
    return Json{{"protocol_number", number},
                {"requested_category", category},
                {"training_category", training},
                {"lessons", list}};
}

Json project(Json programs) {
    return Json{{"school_name", "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ"},
                {"school_licences", "12/2010"},
                {"school_address", "Ερμού 5"},
                {"school_phone", "2101234567"},
                {"school_email", "alfa@example.gr"},
                {"study_director", "ΔΗΜΟΥ ΕΛΕΝΗ"},
                {"student",
                 {{"last_name", "ΠΑΠΑΔΟΠΟΥΛΟΣ"},
                  {"first_name", "ΝΙΚΟΣ"},
                  {"father_name", "ΙΩΑΝΝΗΣ"},
                  {"afm", "123456789"},
                  {"driving_licence_number", "ΑΒ123"},
                  {"expiry_date", "31/12/2025"}}},
                {"theory_programs", std::move(programs)}};
}

// Returns a path inside the caller's directory, which must still exist while the PDF is read. A
// second call with the same directory uses the same file name. The warnings are dropped.
fs::path write(const TempDir &dir, const Json &document) {
    fs::path path = dir.path() / "theory.pdf";
    write_theory_pdf(path, document, export_time());
    return path;
}

// Counts copies, not bytes: a Greek letter takes two bytes in UTF-8, so 2000 copies of one make
// 4000 bytes. Zero or a negative count gives an empty string.
std::string repeated(const std::string &text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

const std::string FOOTER = "Δημιουργήθηκε τοπικά: 07/03/2025 09:05    |    Σελίδα ";

} // namespace

TEST(TheoryPdf, EachProgramHasItsOwnPageHeaderSummaryAndBlock) {
    TempDir dir;
    const Json document = project(
        Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 5), program("222", "A1", "ΜΟΤΟ", 5)}));
    // Five lessons per program fit on one page, so page index and program index coincide in the
    // loop below.
    PdfReader pdf(write(dir, document));
    ASSERT_EQ(pdf.page_count(), 2);

    const std::vector<std::pair<std::string, std::string>> sections = {
        {"ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "111 - Β"}, {"ΜΟΤΟ", "222 - A1"}};
    for (int page = 0; page < 2; ++page) {
        const fz_rect bounds = pdf.bounds(page);
        EXPECT_EQ(bounds.x1 - bounds.x0, 842);
        EXPECT_EQ(bounds.y1 - bounds.y0, 595);
        EXPECT_TRUE(pdf.fonts_embedded(page));

        const std::vector<TextLine> lines = pdf.lines(page);
        const auto &[training, protocol] = sections[static_cast<std::size_t>(page)];
        // The six header lines from top to bottom. The training category in the title and the
        // protocol line differ between the sections; the school and the candidate are repeated
        // unchanged.
        const std::vector<std::string> header = {
            "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ",
            "ΑΡ. ΑΔΕΙΑΣ ΣΧΟΛΗΣ/ΕΚΠΑΙΔΕΥΤΗ/ΚΕΘΕΥΟ: 12/2010",
            "Ερμού 5 | Τηλ: 2101234567 | alfa@example.gr",
            "ΩΡΙΑΙΟ ΤΥΠΙΚΟ ΠΡΟΓΡΑΜΜΑ ΘΕΩΡΗΤΙΚΩΝ - " + training,
            "ΥΠΟΨΗΦΙΟΣ: ΠΑΠΑΔΟΠΟΥΛΟΣ ΝΙΚΟΣ   |   ΠΑΤΕΡΑΣ: ΙΩΑΝΝΗΣ   |   ΑΦΜ: 123456789",
            "ΠΡΩΤΟΚΟΛΛΑ / ΚΑΤΗΓΟΡΙΕΣ: " + protocol +
                "   |   ΑΡ. ΑΔΕΙΑΣ: ΑΒ123   |   ΛΗΞΗ ΔΕΕ: 31/12/2025",
        };
        EXPECT_EQ(texts_in(lines, 24, 15, 818, 116), header);
        EXPECT_EQ(texts_in(lines, 24, 119, 100, 151), std::vector<std::string>{"ΗΜΕΡΟΜΗΝΙΑ"});
        EXPECT_EQ(texts_in(lines, 24, 151, 100, 453).size(), 5u);
        // Five lessons of one hour. A total over both programs would read 10.
        EXPECT_EQ(texts_in(lines, 24, 469, 444, 503),
                  std::vector<std::string>{"Άθροισμα των συνολικών ωρών εκπαίδευσης: 5"});
        // The text wraps over several lines in its box, hence the joining before the comparison.
        EXPECT_EQ(joined(texts_in(lines, 24, 503, 444, 569)), COMPLETION_TEXT);
        // Here the study director signs. The outer parentheses are needed because the macro would
        // otherwise split its arguments at the comma inside the braces.
        EXPECT_EQ(texts_in(lines, 458, 469, 818, 502),
                  (std::vector<std::string>{"Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ", "ΔΗΜΟΥ ΕΛΕΝΗ"}));
        EXPECT_EQ(texts_in(lines, 24, 576, 818, 588),
                  std::vector<std::string>{FOOTER + std::to_string(page + 1) + " από 2"});
    }

    EXPECT_EQ(pdf.info("Title"), "Πρόγραμμα μαθημάτων - ΠΑΠΑΔΟΠΟΥΛΟΣ");
    EXPECT_EQ(pdf.info("Author"), "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ");
    // The training categories of the two programs, in program order.
    EXPECT_EQ(pdf.info("Subject"), "ΕΡΑΣΙΤΕΧΝΙΚΗ Β, ΜΟΤΟ");
    EXPECT_EQ(pdf.info("Creator"), "Rurez Uvoveve Zeduvid");
}

// Thirteen rows of the least height fill a page; the fourteenth opens the
// next, which repeats the header and carries the summary, and the zebra fill
// runs on: row index 13 is white.
TEST(TheoryPdf, FourteenRowsBreakAfterThirteenAndTheZebraRunsOn) {
    TempDir dir;
    // Rows are 23 points high: thirteen end at 151 + 13 * 23 = 450, within the limit of 453, while
    // a fourteenth would end at 473.
    PdfReader pdf(write(dir, project(Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 14)}))));
    ASSERT_EQ(pdf.page_count(), 2);

    const std::vector<TextLine> first = pdf.lines(0);
    const std::vector<TextLine> second = pdf.lines(1);
    std::vector<std::string> first_dates;
    first_dates.reserve(13);
    for (int n = 0; n < 13; ++n)
        first_dates.push_back(lesson(n)["date"]);
    EXPECT_EQ(texts_in(first, 24, 151, 100, 453), first_dates);
    EXPECT_EQ(texts_in(second, 24, 151, 100, 453), std::vector<std::string>{"14/03/2025"});

    for (const auto *lines : {&first, &second}) {
        EXPECT_TRUE(has_line(*lines, "ΩΡΙΑΙΟ ΤΥΠΙΚΟ ΠΡΟΓΡΑΜΜΑ ΘΕΩΡΗΤΙΚΩΝ - ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));
        EXPECT_TRUE(has_line(*lines, "ΗΜΕΡΟΜΗΝΙΑ"));
    }
    // The summary and signature area stays blank on a page that is not the last of its program.
    EXPECT_TRUE(texts_in(first, 24, 469, 818, 569).empty());
    EXPECT_TRUE(has_line(second, "Άθροισμα των συνολικών ωρών εκπαίδευσης: 14"));
    EXPECT_TRUE(has_line(second, "Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ"));
    EXPECT_TRUE(has_line(first, FOOTER + "1 από 2"));
    EXPECT_TRUE(has_line(second, FOOTER + "2 από 2"));

    // Reads a pixel close to the left edge of the date column. The fill scales to about 246, 249
    // and 252 out of 255. Anything else that is not pure white comes back as "other", so a wrong
    // colour fails both expectations.
    const auto shade = [&](int page, int y) {
        const std::array<int, 3> rgb = pdf.pixel(page, 30, y);
        if (rgb == std::array<int, 3>{255, 255, 255})
            return "white";
        // The zebra fill 0.965, 0.975, 0.987, give or take the renderer's rounding.
        const bool zebra = std::abs(rgb[0] - 246) <= 1 && std::abs(rgb[1] - 249) <= 1 &&
                           std::abs(rgb[2] - 252) <= 1;
        return zebra ? "zebra" : "other";
    };
    EXPECT_STREQ(shade(0, 153), "zebra");           // index 0
    EXPECT_STREQ(shade(0, 153 + 23), "white");      // index 1
    EXPECT_STREQ(shade(0, 153 + 12 * 23), "zebra"); // index 12
    // The first row of a page whose count started afresh would be shaded, so white here proves
    // that the index carries over the break.
    EXPECT_STREQ(shade(1, 153), "white");           // index 13
}

// A program without lessons still gets its page, reading 0 hours; a school
// without address, phone or e-mail has no contact line.
TEST(TheoryPdf, ProgramWithoutLessonsGetsOnePageReadingZero) {
    TempDir dir;
    Json document = project(Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 0)}));
    // The keys are removed rather than blanked, so the writer has to cope with fields that are not
    // there at all.
    for (const char *key :
         {"school_address", "school_phone", "school_email", "school_name", "school_licences"})
        document.erase(key);
    PdfReader pdf(write(dir, document));
    ASSERT_EQ(pdf.page_count(), 1);
    const std::vector<TextLine> lines = pdf.lines(0);
    // The band in which the contact line stands on a page that has one.
    EXPECT_TRUE(texts_in(lines, 24, 50, 818, 63).empty());
    EXPECT_TRUE(texts_in(lines, 24, 151, 818, 453).empty());
    EXPECT_TRUE(has_line(lines, "Άθροισμα των συνολικών ωρών εκπαίδευσης: 0"));
    EXPECT_EQ(joined(texts_in(lines, 24, 503, 444, 569)), THEORY_INCOMPLETE_TEXT)
        << "no completion over hours the program does not hold";
    EXPECT_TRUE(has_line(lines, "ΘΕΣΗ ΣΦΡΑΓΙΔΑΣ ΣΧΟΛΗΣ"));
    EXPECT_TRUE(has_line(lines, FOOTER + "1 από 1"));
    // With school_name gone the document carries no author; "(none)" is what the reader gives for
    // an entry that is missing.
    EXPECT_EQ(pdf.info("Author"), "(none)");
}

// A description of six lines makes its row 52 high, and its text shrinks
// until the whole of it fits there.
TEST(TheoryPdf, LongDescriptionGrowsItsRowAndShrinksItsText) {
    TempDir dir;
    Json first = program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 2);
    std::string description;
    for (int n = 0; n < 18; ++n)
        description += "Συμπεριφορά οδηγού " + std::to_string(n) + " ";
    // Drops the space after the last repetition. The joined lines end without one, so the
    // comparison below would fail if it stayed.
    description.pop_back();
    first["lessons"][0]["description"] = description;
    PdfReader pdf(write(dir, project(Json::array({first}))));
    const std::vector<TextLine> lines = pdf.lines(0);
    // The region is the description column over the first row, 151 + 52 = 203. Equality with the
    // full text shows that no word was cut or pushed out of the row.
    EXPECT_EQ(joined(texts_in(lines, 535, 151, 818, 203)), description);
    // The second row starts where the tall one ends and is back to 23 points, 203 to 226. A first
    // row of another height would move this date.
    EXPECT_EQ(texts_in(lines, 24, 203, 100, 226), std::vector<std::string>{"02/03/2025"});
}

// Long fields still give a document, with blanks where they do not fit; the
// warnings name each such field as the user knows it, rows by their number in
// their program's table, and an ordinary document has none.
TEST(TheoryPdf, FieldsThatDoNotFitAreNamedInTheWarnings) {
    const std::string long_text = repeated("Ω", 2000);
    // The document is taken by value, so lengthening one case leaves the others' project
    // untouched. A pointer such as "/theory_programs/1/lessons/2/description" counts from 0, while
    // the warnings count from 1: row 3 of program 2.
    const auto lengthened = [&](Json document, const std::vector<std::string> &pointers) {
        for (const std::string &pointer : pointers)
            document[Json::json_pointer(pointer)] = long_text;
        return document;
    };
    const Json two =
        Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 4), program("222", "A1", "ΜΟΤΟ", 4)});
    const std::string lead = "Κείμενα που δεν χωρούν στη θέση τους έμειναν κενά στο PDF: ";
    struct Case {
        Json document;
        std::vector<std::string> warnings;
    };
    // The candidate and the signature are printed for both programs but named once, ahead of the
    // row of program 2. The program number is added where there are several programs and left out
    // for a single one. In the last case the long school name alone accounts for two entries, the
    // name in the header and the stamp.
    const std::vector<Case> cases = {
        {project(two), {}},
        {lengthened(project(two), {"/student/last_name", "/study_director",
                                   "/theory_programs/1/lessons/2/description"}),
         {lead + "«Στοιχεία υποψηφίου», «Υπογραφή», «Περιγραφή, γραμμή 3 (πρόγραμμα 2)»."}},
        {lengthened(project(Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 4)})),
                    {"/school_name", "/theory_programs/0/lessons/2/description"}),
         {lead + "«Επωνυμία σχολής», «Περιγραφή, γραμμή 3», «Σφραγίδα σχολής»."}},
    };
    for (const Case &c : cases) {
        TempDir dir;
        const fs::path path = dir.path() / "theory.pdf";
        EXPECT_EQ(write_theory_pdf(path, c.document, export_time()), c.warnings);
        PdfReader pdf(path);
        EXPECT_GE(pdf.page_count(), 1);
        // No fixture text has three of these letters in a row, so finding them would mean that
        // part of an overlong text was printed instead of a blank.
        for (int page = 0; page < pdf.page_count(); ++page)
            for (const TextLine &line : pdf.lines(page))
                EXPECT_EQ(line.text.find("ΩΩΩ"), std::string::npos);
    }
}

// Each section's copy of the project carries no other program's lessons, yet
// a program without a protocol of its own still lists the card's protocols.
TEST(TheoryPdf, SectionsDoNotCopyTheOtherProgramsLessons) {
    // With neither protocol nor category of its own, this program makes the summary fall back on
    // those of the others.
    Json own = program("", "", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 3);
    const Json document =
        project(Json::array({own, program("222", "A1", "ΜΟΤΟ", 40), program("333", "C", "C", 40)}));
    const Json base = project_for_sections(document);
    // The 80 lessons of the other two programs would take far more than 2000 bytes, so the bound
    // holds only if they are left out of the base.
    EXPECT_LT(base.dump().size(), 2000u);
    const Json section = project_for_theory_program(base, own);
    EXPECT_EQ(section["lessons"].size(), 3u);
    // The summary built from the reduced base has to match the one built from the whole document,
    // so dropping the lessons may not drop the protocols.
    EXPECT_EQ(protocol_summary_of(section),
              protocol_summary_of(project_for_theory_program(document, own)));
    EXPECT_EQ(protocol_summary_of(section), "222 - A1 | 333 - C");
}

// A Windows fonts folder as the Fonts folder of WINDIR, with Debian's
// metric-compatible twins of Arial (Liberation Sans) and Calibri (Carlito)
// under Windows' file names: the PDF embeds Arial, or Calibri's regular face
// for both weights where its bold is missing.
TEST(TheoryPdf, FontsComeFromTheWindowsFolderOfWindir) {
    const fs::path liberation = "/usr/share/fonts/truetype/liberation2";
    const fs::path carlito = "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf";
    // The twins come from optional system packages; without them the test is skipped, not failed.
    if (!fs::exists(liberation / "LiberationSans-Regular.ttf") || !fs::exists(carlito))
        GTEST_SKIP() << "fonts-liberation2 and fonts-crosextra-carlito (install-deps --windows)";
    TempDir dir;
    // The space and the Greek letters in the folder name make sure that the font path survives
    // non-ASCII characters.
    const fs::path windows = dir.path() / path_from_utf8("Δίσκος D") / "Windows";
    const fs::path fonts = windows / "Fonts";
    fs::create_directories(fonts);
    // Has to be set before the first export, and stay set through the second, since the fonts are
    // looked up under it.
    ScopedEnv windir("WINDIR", windows);
    const Json document = project(Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 3)}));

    // Calibri goes in alone first. With Arial already there it would be chosen and the Calibri
    // case never reached.
    fs::copy_file(carlito, fonts / "calibri.ttf");
    {
        // This reader's scope ends before the next export, which writes to the same path.
        PdfReader pdf(write(dir, document));
        EXPECT_EQ(pdf.font_name(0, "GreekRegular"), "Carlito");
        EXPECT_EQ(pdf.font_name(0, "GreekBold"), "Carlito");
    }
    // Calibri is still in the folder, so the names below show that Arial is preferred when both
    // are present.
    fs::copy_file(liberation / "LiberationSans-Regular.ttf", fonts / "arial.ttf");
    fs::copy_file(liberation / "LiberationSans-Bold.ttf", fonts / "arialbd.ttf");
    PdfReader pdf(write(dir, document));
    EXPECT_EQ(pdf.font_name(0, "GreekRegular"), "LiberationSans");
    EXPECT_EQ(pdf.font_name(0, "GreekBold"), "LiberationSans-Bold");
    EXPECT_TRUE(pdf.fonts_embedded(0));
}

TEST(TheoryPdf, MissingFontIsReportedAndNothingIsWritten) {
    TempDir dir;
    // Stays empty, so both font paths passed below point to files that do not exist.
    TempDir no_fonts;
    const fs::path path = dir.path() / "theory.pdf";
    try {
        write_theory_pdf(path, project(Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 3)})),
                         export_time(), {{no_fonts.path() / "arial.ttf", no_fonts.path() / "b"}});
        FAIL() << "expected ExportError";
    } catch (const ExportError &error) {
        EXPECT_STREQ(error.what(), "Δεν βρέθηκε εγκατεστημένη γραμματοσειρά με υποστήριξη "
                                   "Ελληνικών (Arial/Calibri/DejaVu Sans).");
    }
    EXPECT_FALSE(fs::exists(path));
    // Goes further than the path check: no partial file may be left under any other name either.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
