// The PDF drawing primitives: font discovery, line wrapping, text boxes that
// shrink, the signature and stamp block, and the embedded font subsets, read
// back from written files with MuPDF.
#include "exporter.h"
#include "pdf_drawing.h"
#include "pdf_reader.h"
#include "pdf_sections.h"
#include "storage.h"
#include "test_support.h"
#include "unicode_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::PdfReader;
using rurez::testing::ScopedEnv;
using rurez::testing::TempDir;
using rurez::testing::TextLine;

namespace {

// Tests the centre of the box and not its edges, since a glyph box may reach slightly past the
// rectangle its text was drawn in.
bool inside(const fz_rect &box, const PdfRect &rect) {
    const double x = (box.x0 + box.x1) / 2;
    const double y = (box.y0 + box.y1) / 2;
    return x > rect.x0 && x < rect.x1 && y > rect.y0 && y < rect.y1;
}

// Keeps the reader's order, which the tests rely on when they join pieces or compare lists of
// lines.
std::vector<TextLine> lines_in(const std::vector<TextLine> &lines, const PdfRect &rect) {
    std::vector<TextLine> found;
    for (const TextLine &line : lines)
        if (inside(line.box, rect))
            found.push_back(line);
    return found;
}

// A fixed moment, so the footer can be compared in full: it prints as 07/03/2025 09:05.
std::tm some_time() {
    std::tm now{};
    now.tm_year = 2025 - 1900;
    // Months count from zero in std::tm, so 2 is March; the year above counts from 1900.
    now.tm_mon = 2;
    now.tm_mday = 7;
    now.tm_hour = 9;
    now.tm_min = 5;
    return now;
}

// A one-page document drawn by `draw`, saved and read back.
template <typename Draw> fs::path one_page(const TempDir &dir, Draw draw) {
    // The file name is fixed, so a second call with the same folder would write to the same path.
    // Tests that loop make a new TempDir for each case, and the folder has to outlive the reading.
    PdfDocument document(find_system_fonts());
    draw(document.new_page());
    fs::path path = dir.path() / "page.pdf";
    document.save(path, {}, some_time());
    return path;
}

// Makes the missing parent folders too, so a path such as "taken.pdf/inside.txt" also creates a
// folder named taken.pdf. The single byte written is enough for a search by existence but is no
// font.
void touch(const fs::path &path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

} // namespace

// ---- Fonts -------------------------------------------------------------------------

TEST(PdfFonts, FirstPairWithItsRegularFileWins) {
    TempDir dir;
    const fs::path &d = dir.path();
    // The order is the preference: the search takes the first pair whose regular file exists.
    const std::vector<FontFiles> candidates = {
        {d / "arial.ttf", d / "arialbd.ttf"},
        {d / "calibri.ttf", d / "calibrib.ttf"},
        {d / "DejaVuSans.ttf", d / "DejaVuSans-Bold.ttf"},
    };
    // The failure messages name a case by the first entry of `present`, so that list must not be
    // empty.
    struct Case {
        std::vector<std::string> present;
        FontFiles expected;
    };
    const std::vector<Case> cases = {
        {{"arial.ttf", "arialbd.ttf", "calibri.ttf", "calibrib.ttf", "DejaVuSans.ttf"},
         {d / "arial.ttf", d / "arialbd.ttf"}},
        // A missing bold file: the regular one serves for bold too.
        {{"calibri.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
         {d / "calibri.ttf", d / "calibri.ttf"}},
        // A bold file without its regular one does not count.
        {{"arialbd.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
         {d / "DejaVuSans.ttf", d / "DejaVuSans-Bold.ttf"}},
    };
    for (const Case &c : cases) {
        // All cases share one folder because the candidate paths are fixed, so files of the case
        // before must go first or they would win the search.
        for (const auto &entry : fs::directory_iterator(d))
            fs::remove(entry.path());
        for (const std::string &name : c.present)
            touch(d / name);
        const FontFiles found = find_system_fonts(candidates);
        EXPECT_EQ(found.regular, c.expected.regular) << c.present.front();
        EXPECT_EQ(found.bold, c.expected.bold) << c.present.front();
    }
}

TEST(PdfFonts, NoRegularFileAnywhereIsTheGreekFontMessage) {
    TempDir dir;
    // Only the bold file exists, and that alone does not make the pair usable.
    touch(dir.path() / "arialbd.ttf");
    try {
        find_system_fonts({{dir.path() / "arial.ttf", dir.path() / "arialbd.ttf"}});
        // Without this line a search that returned normally would let the test pass.
        FAIL() << "expected ExportError";
    } catch (const ExportError &error) {
        EXPECT_STREQ(error.what(), "Δεν βρέθηκε εγκατεστημένη γραμματοσειρά με υποστήριξη "
                                   "Ελληνικών (Arial/Calibri/DejaVu Sans).");
    }
}

TEST(PdfFonts, WindowsFolderComesFromWindir) {
    TempDir dir;
    const fs::path windows = dir.path() / "D" / "Windows";
    // The variable is set for the test only, so the Windows paths can be checked on other systems
    // too.
    ScopedEnv windir("WINDIR", windows);
    const std::vector<FontFiles> candidates = system_font_candidates();
    // Fatal on purpose, because the entries are indexed right below.
    ASSERT_EQ(candidates.size(), 5u);
    EXPECT_EQ(candidates[0].regular, windows / "Fonts" / "arial.ttf");
    EXPECT_EQ(candidates[0].bold, windows / "Fonts" / "arialbd.ttf");
    EXPECT_EQ(candidates[1].regular, windows / "Fonts" / "calibri.ttf");
    EXPECT_EQ(candidates[1].bold, windows / "Fonts" / "calibrib.ttf");
    EXPECT_EQ(candidates[3].regular, fs::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));

    // A copy of a real font placed there is found before the system's own.
    const FontFiles system = find_system_fonts();
    fs::create_directories(windows / "Fonts");
    fs::copy_file(system.regular, windows / "Fonts" / "arial.ttf");
    // The copy stands for the first candidate, so it now wins over the font found a moment ago.
    EXPECT_EQ(find_system_fonts().regular, windows / "Fonts" / "arial.ttf");
}

TEST(PdfFonts, AFileThatIsNoFontIsReportedInGreek) {
    TempDir dir;
    touch(dir.path() / "arial.ttf");
    // The file exists, so a search would accept it; the error comes only when the font is loaded.
    EXPECT_THROW(PdfFont(dir.path() / "arial.ttf"), ExportError);
}

// ---- Measuring -------------------------------------------------------------------

TEST(PdfWrapText, CountsTheLinesACellNeeds) {
    // The document serves only to load the fonts and is never saved.
    PdfDocument document(find_system_fonts());
    const PdfFont &font = document.regular();
    // Widths in the cases are multiples of a measured word, so the expected breaks do not depend
    // on which font is installed.
    const double word = font.text_width("ΑΒΓΔΕ", 10);
    struct Case {
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    // One and a half words of width force a break between two words, and three leave room for both
    // and the space. Runs of blanks shrink to one and the ends are trimmed, while an empty text
    // still counts as one empty line, so a blank cell has a height.
    const std::vector<Case> cases = {
        {"ΑΒΓΔΕ ΑΒΓΔΕ", word * 1.5, {"ΑΒΓΔΕ", "ΑΒΓΔΕ"}},
        {"ΑΒΓΔΕ ΑΒΓΔΕ", word * 3, {"ΑΒΓΔΕ ΑΒΓΔΕ"}},
        // A word wider than the line is not broken here.
        {"ΑΒΓΔΕΑΒΓΔΕΑΒΓΔΕ", word, {"ΑΒΓΔΕΑΒΓΔΕΑΒΓΔΕ"}},
        {"α\n\nβ", 100, {"α", "", "β"}},
        {"", 100, {""}},
        {"  α \t  β  ", 100, {"α β"}},
        {"α\r\nβ", 100, {"α", "β"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wrap_text(font, c.text, c.width, 10), c.lines) << c.text;
}

TEST(PdfTable, RowHeightFollowsTheMostWrappedCell) {
    PdfDocument document(find_system_fonts());
    // The last three numbers are the height of a line, 9.028, and the least and greatest height of
    // a row, 23 and 52.
    const TableLayout table{
        {{24, 76, Align::Centre}, {100, 300, Align::Left}}, {"Α", "Β"}, 7.2, 7.4, 9.028, 23, 52};
    // The height is lines * 9.028 + 8, held between 23 and 52. Two lines give 18.056 + 8 = 26.056;
    // one line would give 17.028 and is raised to 23; five would give 53.14 and are cut to 52.
    const std::vector<std::pair<int, double>> cases = {{1, 23},     {2, 26.056}, {3, 35.084},
                                                       {4, 44.112}, {5, 52},     {6, 52}};
    // The text gets one line feed fewer than the lines wanted. The other cell is empty, so the
    // tall cell alone must decide the height.
    for (const auto &[lines, height] : cases) {
        std::string text = "α";
        for (int i = 1; i < lines; ++i)
            text += "\nα";
        EXPECT_NEAR(table_row_height(document.regular(), {"", text}, table), height, 1e-9) << lines;
    }
    // A column narrower than 18 points still measures against 10.
    const TableLayout narrow{{{0, 12, Align::Left}}, {"Α"}, 7.2, 7.4, 9.028, 23, 52};
    // The single word is not broken, so it stays one line and the row keeps its least height; two
    // lines would already give 26.056.
    EXPECT_EQ(table_row_height(document.regular(), {"ΑΒΓΔΕΖΗΘ"}, narrow), 23);
}

TEST(PdfTextbox, ShrinksInHalfPointsToTheLargestSizeThatFits) {
    PdfDocument document(find_system_fonts());
    const std::string three_lines = "α\nβ\nγ";
    // A box exactly three lines high at the given size, with 1.12 times the size to a line, and
    // wide enough that the letters never wrap.
    const auto fits_at = [](double size) { return PdfRect{0, 0, 400, 3 * 1.12 * size}; };
    struct Case {
        double start;
        PdfRect rect;
        double expected;
    };
    // Steps are taken down from the starting size, not to round numbers: 7.4 goes to 6.9, 6.4 and
    // 5.9, the first below 6.0. The last two cases show the floor: 5.5 is still tried, but 5.4 is
    // not, so a box that needs it gives 0.
    const std::vector<Case> cases = {
        {7.4, fits_at(7.4), 7.4}, {7.4, fits_at(6.0), 5.9}, {16, fits_at(6.0), 6.0},
        {6.8, fits_at(6.0), 5.8}, {16, fits_at(5.5), 5.5},  {7.4, fits_at(5.85), 0},
        {16, fits_at(5.4), 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(fitting_size(document.regular(), c.rect, three_lines, c.start), c.expected,
                    1e-9)
            << c.start << " into " << c.rect.height();
}

// ---- Drawing, read back ------------------------------------------------------------

TEST(PdfTextbox, BreaksAtSpacesLineFeedsAndInsideLongWords) {
    TempDir dir;
    const std::string long_word = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ";
    // The three boxes do not overlap, so each line read back belongs to exactly one of them.
    const PdfRect narrow{100, 100, 160, 400};
    const PdfRect wide{300, 200, 700, 300};
    const PdfRect centred{300, 350, 700, 380};
    const fs::path path = one_page(dir, [&](PdfPage &page) {
        draw_textbox(page, narrow, long_word, REGULAR_FONT, 10);
        draw_textbox(page, wide, "ένα   δύο\r\nτρία", REGULAR_FONT, 10);
        draw_textbox(page, centred, "Κέντρο", BOLD_FONT, 10, DARK_BLUE, Align::Centre);
    });
    PdfReader pdf(path);
    const std::vector<TextLine> lines = pdf.lines(0);

    const std::vector<TextLine> pieces = lines_in(lines, narrow);
    // The exact number of pieces depends on the font's widths, so only more than one break is
    // asked for.
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (const TextLine &piece : pieces) {
        // Half a point of slack allows for rounding between the drawn and the extracted positions.
        EXPECT_LE(piece.box.x1, narrow.x1 + 0.5);
        joined += piece.text;
    }
    // Joined again, the pieces give the word back: no letter is lost at a break and no hyphen is
    // added.
    EXPECT_EQ(joined, long_word);

    const std::vector<TextLine> two = lines_in(lines, wide);
    ASSERT_EQ(two.size(), 2u);
    // Runs of spaces keep their width; a carriage return became a space.
    EXPECT_EQ(two[0].text, "ένα   δύο ");
    EXPECT_EQ(two[1].text, "τρία");
    // Lines are 1.12 times the font size apart, here 11.2 points.
    EXPECT_NEAR(two[1].box.y0 - two[0].box.y0, 1.12 * 10, 0.01);
    EXPECT_NEAR(two[0].box.x0, wide.x0, 0.5);

    const std::vector<TextLine> middle = lines_in(lines, centred);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_NEAR((middle[0].box.x0 + middle[0].box.x1) / 2, (centred.x0 + centred.x1) / 2, 0.5);
}

TEST(PdfSignatureStamp, TitlePersonAndStampSitInTheirPlaces) {
    // The places of a stamp that has not grown. Title and person span 458 to 818, so their text is
    // centred on (458 + 818) / 2 = 638.
    const PdfRect title{458, 469, 818, 487};
    const PdfRect person{458, 487, 818, 502};
    const PdfRect stamp{466, 512, 810, 562};
    struct Case {
        Json project;
        DocumentType type;
        std::string title;
        std::vector<std::string> person;
        std::vector<std::string> stamp;
    };
    // An empty project gets the study director's title for theory, no name, and a placeholder in
    // the stamp. For practice the owner signs, although a study director is given too.
    const std::vector<Case> cases = {
        {Json::object(),
         DocumentType::Theory,
         "Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ",
         {},
         {"ΘΕΣΗ ΣΦΡΑΓΙΔΑΣ ΣΧΟΛΗΣ"}},
        {Json{{"school_name", "ΣΧΟΛΗ"},
              {"school_phone", "210 1234567"},
              {"study_director", "Α. ΔΙΕΥΘΥΝΤΗΣ"},
              {"school_owner", "Β. ΙΔΙΟΚΤΗΤΗΣ"}},
         DocumentType::Practice,
         "Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ",
         {"Β. ΙΔΙΟΚΤΗΤΗΣ"},
         {"ΣΧΟΛΗ", "ΤΗΛ: 210 1234567"}},
    };
    for (const Case &c : cases) {
        TempDir dir;
        const fs::path path =
            one_page(dir, [&](PdfPage &page) { draw_signature_stamp(page, c.project, c.type); });
        PdfReader pdf(path);
        const std::vector<TextLine> lines = pdf.lines(0);
        const std::vector<TextLine> titles = lines_in(lines, title);
        ASSERT_EQ(titles.size(), 1u) << c.title;
        EXPECT_EQ(titles[0].text, c.title);
        EXPECT_NEAR((titles[0].box.x0 + titles[0].box.x1) / 2, 638, 0.5);
        std::vector<std::string> persons, stamps;
        for (const TextLine &line : lines_in(lines, person))
            persons.push_back(line.text);
        for (const TextLine &line : lines_in(lines, stamp))
            stamps.push_back(line.text);
        // For the empty project this also shows that nothing is drawn on the person's line.
        EXPECT_EQ(persons, c.person) << c.title;
        EXPECT_EQ(stamps, c.stamp) << c.title;
    }
}

// A school's usual five lines and five more of its own print whole: the frame
// grows upward, the title and person above it move up with it. Only a stamp
// past any frame the page can hold leaves it empty, and says so.
TEST(PdfSignatureStamp, TenStampLinesPrintWholeInAGrownFrame) {
    // Name, address, phone, tax number and licences make the five usual stamp lines; the study
    // director goes into the signature and not into the stamp.
    Json project = {
        {"school_name", "ΣΧΟΛΗ ΟΔΗΓΩΝ Ο ΑΡΗΣ"}, {"school_address", "ΛΕΩΦΟΡΟΣ ΑΘΗΝΩΝ 120, ΑΘΗΝΑ"},
        {"school_phone", "210 1234567"},        {"school_afm", "123456789"},
        {"school_licences", "ΑΔ. 45/2010"},     {"study_director", "Α. ΔΙΕΥΘΥΝΤΗΣ"}};
    std::string extra;
    // Each line ends with a line feed, the last one too, and this must not count as an eleventh,
    // empty line.
    for (int i = 1; i <= 5; ++i)
        extra += "ΜΙΑ ΠΟΛΥ ΜΑΚΡΙΑ ΓΡΑΜΜΗ ΣΦΡΑΓΙΔΑΣ ΑΡΙΘΜΟΣ " + std::to_string(i) + "\n";
    project["school_stamp_extra"] = extra;
    ASSERT_EQ(stamp_lines_of(project).size(), 10u);
    TempDir dir;
    PdfDocument document(find_system_fonts());
    // How many points the frame must rise for this text. The places checked below are the usual
    // ones moved by this amount.
    const double growth = signature_stamp_growth(document, project);
    EXPECT_GT(growth, 0);
    EXPECT_LT(growth, STAMP_MAX_GROWTH);
    EXPECT_TRUE(signature_stamp_fits(document, project));
    draw_signature_stamp(document.new_page(), project);
    const fs::path path = dir.path() / "stamp.pdf";
    document.save(path, {}, some_time());
    EXPECT_TRUE(document.warnings().empty());

    const std::vector<TextLine> lines = PdfReader(path).lines(0);
    std::vector<std::string> stamp;
    // Only the top edge moves up by the growth; the bottom stays at 569, since the frame has no
    // room to grow downward.
    for (const TextLine &line : lines_in(lines, {458, 505 - growth, 818, 569}))
        stamp.push_back(line.text);
    EXPECT_EQ(stamp.size(), 10u) << "every line, none wrapped";
    EXPECT_EQ(stamp.front(), "ΣΧΟΛΗ ΟΔΗΓΩΝ Ο ΑΡΗΣ");
    EXPECT_EQ(stamp.back(), "ΜΙΑ ΠΟΛΥ ΜΑΚΡΙΑ ΓΡΑΜΜΗ ΣΦΡΑΓΙΔΑΣ ΑΡΙΘΜΟΣ 5");
    // Title and person keep their heights and move up by the same growth, so the larger frame does
    // not run into them.
    const std::vector<TextLine> titles = lines_in(lines, {458, 469 - growth, 818, 487 - growth});
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text, "Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ");
    EXPECT_EQ(lines_in(lines, {458, 487 - growth, 818, 502 - growth}).size(), 1u);

    Json absurd = Json::object();
    std::string many;
    // Sixty lines need more room than the greatest growth allows, so the fit check must say no
    // before anything is drawn.
    for (int i = 0; i < 60; ++i)
        many += "ΜΙΑ ΠΟΛΥ ΜΑΚΡΙΑ ΓΡΑΜΜΗ ΣΦΡΑΓΙΔΑΣ ΑΡΙΘΜΟΣ " + std::to_string(i) + "\n";
    absurd["school_stamp_extra"] = many;
    // Warnings gather on the document, so a new one keeps this count apart from the first stamp's.
    PdfDocument other(find_system_fonts());
    EXPECT_FALSE(signature_stamp_fits(other, absurd));
    draw_signature_stamp(other.new_page(), absurd);
    // Drawing still goes through without throwing; the loss is told by one warning that names the
    // field.
    ASSERT_EQ(other.warnings().size(), 1u);
    EXPECT_NE(other.warnings()[0].find("«Σφραγίδα σχολής»"), std::string::npos);
}

// Both fonts travel as small subsets on every page, and the text copies out as typed.
TEST(PdfDocument, EmbedsSubsetsOfBothFontsOnEveryPage) {
    TempDir dir;
    PdfDocument document(find_system_fonts());
    const std::string greek = "Ο υποψήφιος έχει πραγματοποιήσει τις ώρες: ΑΒΓ άέήίόύώ ϊΐ 12,50";
    // The first page's text uses only the regular font and the second's only the bold one, so both
    // subsets have to carry the accented letters and digits.
    draw_textbox(document.new_page(), {24, 100, 818, 200}, greek, REGULAR_FONT, 10);
    draw_textbox(document.new_page(), {24, 100, 818, 200}, greek, BOLD_FONT, 10);
    // Comes after the last page is made, because each footer prints the total number of pages.
    document.draw_footers(some_time());
    const fs::path path = dir.path() / "fonts.pdf";
    document.save(path, {"Τίτλος", "", "Θέμα", "Rurez"}, some_time());

    PdfReader pdf(path);
    ASSERT_EQ(pdf.page_count(), 2);
    for (int page = 0; page < 2; ++page) {
        EXPECT_TRUE(pdf.fonts_embedded(page)) << page;
        const std::vector<TextLine> lines = pdf.lines(page);
        // The body text and the footer, in that order; the text has to fit on one line for this
        // count to hold.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, greek);
        EXPECT_EQ(lines[1].text, "Δημιουργήθηκε τοπικά: 07/03/2025 09:05    |    Σελίδα " +
                                     std::to_string(page + 1) + " από 2");
    }
    // The two whole DejaVu files alone are over a megabyte.
    EXPECT_LT(fs::file_size(path), 60'000u);
}

TEST(PdfDocument, TargetThatCannotBeWrittenIsAnExportError) {
    TempDir dir;
    PdfDocument document(find_system_fonts());
    draw_textbox(document.new_page(), {24, 100, 818, 200}, "Κείμενο", REGULAR_FONT, 10);
    // A folder that is not empty stands where the file should go.
    const fs::path taken = dir.path() / "taken.pdf";
    // Creating the parent folders makes taken.pdf itself a folder with a file in it.
    touch(taken / "inside.txt");
    EXPECT_THROW(document.save(taken, {}, some_time()), ExportError);
    // The failed save must not have removed or replaced what stood there.
    EXPECT_TRUE(fs::is_directory(taken));
}

// ---- What could not be printed -------------------------------------------------

namespace {

// A fixed Linux path to a face with Chinese characters; the test that needs it is skipped where
// the file is missing.
const fs::path CJK_FACE = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

std::string repeated(const std::string &text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Passed as the source of fallback faces, it offers none whatever is installed, so the expected
// warnings are the same on every machine.
std::vector<fs::path> no_files() {
    return {};
}

} // namespace

// A character the Greek fonts lack is drawn with a fallback face that has it
// and copies out as typed; with no face for it, the warning names it.
TEST(PdfFallbackFonts, MissingCharactersComeFromAFallbackFaceOrAreNamed) {
    if (!fs::exists(CJK_FACE))
        GTEST_SKIP() << "no " << CJK_FACE;
    const std::string text = "Κος 王小明 και Ελένη";
    struct Case {
        std::vector<fs::path> files;
        std::vector<std::string> warnings;
    };
    // The same text with and without a face. Without one, the warning lists the missing characters
    // in the order of the text, with spaces between them.
    const std::vector<Case> cases = {
        {{CJK_FACE}, {}},
        {{},
         {"Χαρακτήρες που δεν υπάρχουν στις γραμματοσειρές του συστήματος δεν τυπώθηκαν: "
          "王 小 明."}},
    };
    for (const Case &c : cases) {
        TempDir dir;
        // The lambda holds a reference to the loop's case, which outlives the document made in the
        // same round.
        PdfDocument document(find_system_fonts(), [&c] { return c.files; });
        // True in both cases: the result tells whether the text fitted its box, not whether each
        // character had a glyph.
        EXPECT_TRUE(draw_textbox(document.new_page(), {24, 100, 818, 200}, text, REGULAR_FONT, 10));
        const fs::path path = dir.path() / "fallback.pdf";
        document.save(path, {}, some_time());
        EXPECT_EQ(document.warnings(), c.warnings);
        // Without the face the characters are absent from the page, so the text cannot be read
        // back as typed.
        if (c.files.empty())
            continue;
        PdfReader pdf(path);
        const std::vector<TextLine> lines = pdf.lines(0);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, text);
        EXPECT_TRUE(pdf.fonts_embedded(0));
    }
}

// Joiners, selectors and controls draw nothing anywhere: no face is looked for
// and nothing is reported; a character without a face is.
TEST(PdfFallbackFonts, InvisibleCharactersAreNoLoss) {
    PdfDocument document(find_system_fonts(), no_files);
    // Holds a zero width joiner, a variation selector and a direction control between Greek
    // letters, then one Chinese character that has no face here.
    draw_textbox(document.new_page(), {24, 100, 818, 200}, "Α\u200dΒ\ufe0fΓ\u2067Δ 漢",
                 REGULAR_FONT, 10);
    EXPECT_EQ(document.warnings(),
              std::vector<std::string>{"Χαρακτήρες που δεν υπάρχουν στις γραμματοσειρές του "
                                       "συστήματος δεν τυπώθηκαν: 漢."});
}

// A text that fits at no size leaves its box empty, and the section's parts
// name the field it belongs to; a text that shrinks to fit is no warning.
TEST(PdfUnfitFields, BoxesLeftEmptyAreNamedOnce) {
    // Two thousand letters without a space, too much for the boxes below even at the smallest
    // size.
    const std::string long_text = repeated("Ω", 2000);
    // The temporary document lives until the end of the full expression, so its page stays valid
    // during the call.
    EXPECT_TRUE(draw_textbox(PdfDocument(find_system_fonts(), no_files).new_page(),
                             {24, 100, 818, 200}, "Κείμενο που χωράει", REGULAR_FONT, 10));
    PdfDocument document(find_system_fonts(), no_files);
    PdfPage &page = document.new_page();
    // A plain text box reports the failure only by its result. It has no field name to give, and
    // the warning checked at the end holds no entry for it.
    EXPECT_FALSE(draw_textbox(page, {24, 100, 818, 120}, long_text, REGULAR_FONT, 10));
    Json project = {{"school_name", long_text}, {"study_director", long_text}};
    // Each field fails twice here, as on a document with several pages, but may be named only
    // once.
    for (int twice = 0; twice < 2; ++twice) {
        draw_page_header(page, project, program_heading(project, DocumentType::Theory),
                         "ΠΡΩΤΟΚΟΛΛΑ: ");
        draw_signature_stamp(page, project);
    }
    // From here on a field is named together with its program. The fields that failed earlier were
    // recorded without one and stay so.
    document.set_program("πρόγραμμα 2");
    draw_summary_box(page, {{long_text, {34, 479, 434, 503}, 10, true, DARK_BLUE, "Σύνολο ωρών"}});
    // Fields are listed in the order they first failed: header, signature, stamp, then the summary
    // box with its program.
    EXPECT_EQ(document.warnings(),
              std::vector<std::string>{
                  "Κείμενα που δεν χωρούν στη θέση τους έμειναν κενά στο PDF: «Επωνυμία σχολής», "
                  "«Υπογραφή», «Σφραγίδα σχολής», «Σύνολο ωρών (πρόγραμμα 2)»."});
}

// Hebrew reads right to left inside a Greek line: its letters are drawn, and
// so copy out, in the order of the page, the first letter rightmost.
TEST(PdfTextbox, HebrewRunsAreDrawnRightToLeft) {
    TempDir dir;
    const fs::path path = one_page(dir, [](PdfPage &page) {
        draw_textbox(page, {24, 100, 818, 200}, "Κος שלום כהן", REGULAR_FONT, 10);
    });
    PdfReader pdf(path);
    const std::vector<TextLine> lines = pdf.lines(0);
    ASSERT_EQ(lines.size(), 1u);
    // The two Hebrew words and the space between them turn round as one run, so the second word
    // comes first from the left. Turning each word by itself would leave the words in their typed
    // order.
    EXPECT_EQ(lines[0].text, "Κος ןהכ םולש");
}
