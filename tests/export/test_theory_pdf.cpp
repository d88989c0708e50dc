// The theory PDF, written and read back with MuPDF: pages, fonts, document
// information, headers, page breaks, zebra rows, summary and footers.
#include "export_model.h"
#include "exporter.h"
#include "storage.h"
#include "test_support.h"
#include "theory_pdf.h"
#include "unicode_text.h"

#include <gtest/gtest.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <array>
#include <cstdlib>
#include <ctime>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::TempDir;

namespace {

// ---- Reading a written PDF back ------------------------------------------------------

struct TextLine {
    std::string text;
    fz_rect box;
};

// MuPDF unwinds with longjmp, so its calls sit in try blocks that create no
// C++ object; the results are copied out after.
class PdfReader {
public:
    explicit PdfReader(const fs::path &path) : ctx_(fz_new_context(nullptr, nullptr, 0)) {
        const std::string name = path_to_utf8(path);
        pdf_document *doc = nullptr;
        fz_try(ctx_) {
            doc = pdf_open_document(ctx_, name.c_str());
        }
        fz_catch(ctx_) {
            doc = nullptr;
        }
        doc_ = doc;
        if (!doc_)
            ADD_FAILURE() << "cannot open " << name;
    }
    ~PdfReader() {
        pdf_drop_document(ctx_, doc_);
        fz_drop_context(ctx_);
    }
    PdfReader(const PdfReader &) = delete;
    PdfReader &operator=(const PdfReader &) = delete;

    int page_count() { return doc_ ? pdf_count_pages(ctx_, doc_) : 0; }

    fz_rect bounds(int number) {
        return pdf_to_rect(
            ctx_, pdf_dict_get(ctx_, pdf_lookup_page_obj(ctx_, doc_, number), PDF_NAME(MediaBox)));
    }

    std::vector<TextLine> lines(int number) {
        fz_stext_page *text = nullptr;
        fz_try(ctx_) {
            text = fz_new_stext_page_from_page_number(ctx_, &doc_->super, number, nullptr);
        }
        fz_catch(ctx_) {
            text = nullptr;
        }
        std::vector<TextLine> lines;
        for (fz_stext_block *block = text ? text->first_block : nullptr; block;
             block = block->next) {
            if (block->type != FZ_STEXT_BLOCK_TEXT)
                continue;
            for (fz_stext_line *line = block->u.t.first_line; line; line = line->next) {
                TextLine &out = lines.emplace_back();
                out.box = line->bbox;
                for (fz_stext_char *ch = line->first_char; ch; ch = ch->next)
                    append_utf8(out.text, static_cast<char32_t>(ch->c));
            }
        }
        fz_drop_stext_page(ctx_, text);
        return lines;
    }

    // Both resource names lead to an embedded Type0 subset with a ToUnicode map.
    bool fonts_embedded(int number) {
        bool ok = true;
        for (const char *name : {"GreekRegular", "GreekBold"}) {
            pdf_obj *page = pdf_lookup_page_obj(ctx_, doc_, number);
            pdf_obj *font = pdf_dict_gets(ctx_, pdf_dict_getp(ctx_, page, "Resources/Font"), name);
            pdf_obj *descendant =
                pdf_array_get(ctx_, pdf_dict_get(ctx_, font, PDF_NAME(DescendantFonts)), 0);
            ok = ok &&
                 pdf_name_eq(ctx_, pdf_dict_get(ctx_, font, PDF_NAME(Subtype)), PDF_NAME(Type0)) &&
                 pdf_is_stream(ctx_, pdf_dict_getp(ctx_, descendant, "FontDescriptor/FontFile2")) &&
                 pdf_is_stream(ctx_, pdf_dict_get(ctx_, font, PDF_NAME(ToUnicode)));
        }
        return ok;
    }

    // An entry of the document information; "(none)" when it is left out.
    std::string info(const char *key) {
        pdf_obj *value =
            pdf_dict_gets(ctx_, pdf_dict_get(ctx_, pdf_trailer(ctx_, doc_), PDF_NAME(Info)), key);
        return value ? pdf_to_text_string(ctx_, value) : "(none)";
    }

    // The colour at a point of the page drawn at 72 dots per inch.
    std::array<int, 3> pixel(int number, int x, int y) {
        fz_pixmap *pixmap = nullptr;
        fz_try(ctx_) {
            pixmap = fz_new_pixmap_from_page_number(ctx_, &doc_->super, number, fz_identity,
                                                    fz_device_rgb(ctx_), 0);
        }
        fz_catch(ctx_) {
            pixmap = nullptr;
        }
        std::array<int, 3> rgb{-1, -1, -1};
        if (pixmap) {
            const unsigned char *at = pixmap->samples + y * pixmap->stride + x * pixmap->n;
            rgb = {at[0], at[1], at[2]};
        }
        fz_drop_pixmap(ctx_, pixmap);
        return rgb;
    }

private:
    fz_context *ctx_;
    pdf_document *doc_ = nullptr;
};

bool inside(const fz_rect &box, double x0, double y0, double x1, double y1) {
    const double x = (box.x0 + box.x1) / 2;
    const double y = (box.y0 + box.y1) / 2;
    return x > x0 && x < x1 && y > y0 && y < y1;
}

std::vector<std::string> texts_in(const std::vector<TextLine> &lines, double x0, double y0,
                                  double x1, double y1) {
    std::vector<std::string> found;
    for (const TextLine &line : lines)
        if (inside(line.box, x0, y0, x1, y1))
            found.push_back(line.text);
    return found;
}

bool has_line(const std::vector<TextLine> &lines, const std::string &text) {
    for (const TextLine &line : lines)
        if (line.text == text)
            return true;
    return false;
}

std::string joined(const std::vector<std::string> &parts) {
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// ---- Fixtures ----------------------------------------------------------------------

std::tm export_time() {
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
    const std::string date = (n < 9 ? "0" : "") + std::to_string(n + 1) + "/03/2025";
    return Json{{"date", date},
                {"instructor", "ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ"},
                {"kind", "Θεωρία"},
                {"hours", "1"},
                {"start", "09:00"},
                {"end", "09:45"},
                {"description", "Κανόνες"}};
}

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

fs::path write(const TempDir &dir, const Json &document) {
    const fs::path path = dir.path() / "theory.pdf";
    write_theory_pdf(path, document, export_time());
    return path;
}

const std::string FOOTER = "Δημιουργήθηκε τοπικά: 07/03/2025 09:05    |    Σελίδα ";

} // namespace

TEST(TheoryPdf, EachProgramHasItsOwnPageHeaderSummaryAndBlock) {
    TempDir dir;
    const Json document = project(
        Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 5), program("222", "A1", "ΜΟΤΟ", 5)}));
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
        EXPECT_EQ(texts_in(lines, 24, 469, 444, 503),
                  std::vector<std::string>{"Άθροισμα των συνολικών ωρών εκπαίδευσης: 5"});
        EXPECT_EQ(joined(texts_in(lines, 24, 503, 444, 569)), COMPLETION_TEXT);
        EXPECT_EQ(texts_in(lines, 458, 469, 818, 502),
                  (std::vector<std::string>{"Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ", "ΔΗΜΟΥ ΕΛΕΝΗ"}));
        EXPECT_EQ(texts_in(lines, 24, 576, 818, 588),
                  std::vector<std::string>{FOOTER + std::to_string(page + 1) + " από 2"});
    }

    EXPECT_EQ(pdf.info("Title"), "Πρόγραμμα μαθημάτων - ΠΑΠΑΔΟΠΟΥΛΟΣ");
    EXPECT_EQ(pdf.info("Author"), "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ");
    EXPECT_EQ(pdf.info("Subject"), "ΕΡΑΣΙΤΕΧΝΙΚΗ Β, ΜΟΤΟ");
    EXPECT_EQ(pdf.info("Creator"), "Rurez Uvoveve Zeduvid");
}

// Thirteen rows of the least height fill a page; the fourteenth opens the
// next, which repeats the header and carries the summary, and the zebra fill
// runs on: row index 13 is white.
TEST(TheoryPdf, FourteenRowsBreakAfterThirteenAndTheZebraRunsOn) {
    TempDir dir;
    PdfReader pdf(write(dir, project(Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 14)}))));
    ASSERT_EQ(pdf.page_count(), 2);

    const std::vector<TextLine> first = pdf.lines(0);
    const std::vector<TextLine> second = pdf.lines(1);
    std::vector<std::string> first_dates;
    for (int n = 0; n < 13; ++n)
        first_dates.push_back(lesson(n)["date"]);
    EXPECT_EQ(texts_in(first, 24, 151, 100, 453), first_dates);
    EXPECT_EQ(texts_in(second, 24, 151, 100, 453), std::vector<std::string>{"14/03/2025"});

    for (const auto *lines : {&first, &second}) {
        EXPECT_TRUE(has_line(*lines, "ΩΡΙΑΙΟ ΤΥΠΙΚΟ ΠΡΟΓΡΑΜΜΑ ΘΕΩΡΗΤΙΚΩΝ - ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));
        EXPECT_TRUE(has_line(*lines, "ΗΜΕΡΟΜΗΝΙΑ"));
    }
    EXPECT_TRUE(texts_in(first, 24, 469, 818, 569).empty());
    EXPECT_TRUE(has_line(second, "Άθροισμα των συνολικών ωρών εκπαίδευσης: 14"));
    EXPECT_TRUE(has_line(second, "Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ"));
    EXPECT_TRUE(has_line(first, FOOTER + "1 από 2"));
    EXPECT_TRUE(has_line(second, FOOTER + "2 από 2"));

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
    EXPECT_STREQ(shade(1, 153), "white");           // index 13
}

// A program without lessons still gets its page, reading 0 hours; a school
// without address, phone or e-mail has no contact line.
TEST(TheoryPdf, ProgramWithoutLessonsGetsOnePageReadingZero) {
    TempDir dir;
    Json document = project(Json::array({program("111", "Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 0)}));
    for (const char *key :
         {"school_address", "school_phone", "school_email", "school_name", "school_licences"})
        document.erase(key);
    PdfReader pdf(write(dir, document));
    ASSERT_EQ(pdf.page_count(), 1);
    const std::vector<TextLine> lines = pdf.lines(0);
    EXPECT_TRUE(texts_in(lines, 24, 50, 818, 63).empty());
    EXPECT_TRUE(texts_in(lines, 24, 151, 818, 453).empty());
    EXPECT_TRUE(has_line(lines, "Άθροισμα των συνολικών ωρών εκπαίδευσης: 0"));
    EXPECT_TRUE(has_line(lines, "ΘΕΣΗ ΣΦΡΑΓΙΔΑΣ ΣΧΟΛΗΣ"));
    EXPECT_TRUE(has_line(lines, FOOTER + "1 από 1"));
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
    description.pop_back();
    first["lessons"][0]["description"] = description;
    PdfReader pdf(write(dir, project(Json::array({first}))));
    const std::vector<TextLine> lines = pdf.lines(0);
    EXPECT_EQ(joined(texts_in(lines, 535, 151, 818, 203)), description);
    EXPECT_EQ(texts_in(lines, 24, 203, 100, 226), std::vector<std::string>{"02/03/2025"});
}

TEST(TheoryPdf, MissingFontIsReportedAndNothingIsWritten) {
    TempDir dir;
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
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
