/*
 * Writes small PDF files for tests, in two ways, and supplies a sample card as both text lines and
 * the matching JSON. The file writers let MuPDF lay out text, an image or no pages at all and save
 * to a path, each with a MuPDF context of its own. The raw functions assemble PDF syntax by hand
 * and return the bytes, so a caller controls the exact content of every stream. MuPDF failures are
 * caught inside its try blocks, carried out as a flag and thrown as std::runtime_error afterwards.
 */
#include "card_generator.h"

#include "storage.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <cstdio>
#include <stdexcept>

namespace rurez::testing {

namespace {

// A4 in PDF points; raw_page_pdf repeats the same size in its /MediaBox and /BBox.
constexpr float kPageWidth = 595;
constexpr float kPageHeight = 842;
constexpr float kFontSize = 9;
// Baselines start at 60, so row 55 sits at 60 + 14 * 55 = 830 and is the last one above the page
// height of 842. Nothing wraps to a new page.
constexpr float kLeading = 14;

// Replaces MuPDF's default callbacks, which print to stderr; failures still reach the caller as
// exceptions.
void quiet(void *, const char *) {}

// A MuPDF context for one generator call; MuPDF errors become C++ errors
// outside the fz_try blocks.
class Context {
public:
    Context() : ctx_(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT)) {
        if (!ctx_)
            throw std::runtime_error("no MuPDF context");
        fz_set_warning_callback(ctx_, quiet, nullptr);
        fz_set_error_callback(ctx_, quiet, nullptr);
    }
    ~Context() { fz_drop_context(ctx_); }
    fz_context *get() const { return ctx_; }

private:
    fz_context *ctx_;
};

// Draws one string as a text object of its own, with its baseline starting at (x, y). Call it only
// inside an fz_try: errors are rethrown by longjmp to the enclosing block. The negative vertical
// scale turns glyphs upright, because page y grows downwards here while glyph y grows upwards.
void show(fz_context *ctx, fz_device *dev, fz_font *font, float x, float y, const char *text) {
    const float black[3] = {0, 0, 0};
    fz_text *t = fz_new_text(ctx);
    fz_try(ctx) {
        fz_show_string(ctx, t, font, fz_make_matrix(kFontSize, 0, 0, -kFontSize, x, y), text, 0, 0,
                       FZ_BIDI_LTR, FZ_LANG_UNSET);
        fz_fill_text(ctx, dev, t, fz_identity, fz_device_rgb(ctx), black, 1,
                     fz_default_color_params);
    }
    fz_always(ctx) {
        fz_drop_text(ctx, t);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// Keeps the fz_try in a frame without C++ objects that need destruction, and reports failure as
// false. On entry dest_size holds the capacity of dest, on success the compressed length.
bool deflate_into(fz_context *ctx, char *dest, std::size_t *dest_size, std::string_view data) {
    bool done = false;
    // Without fz_var, a local changed inside fz_try may have an indeterminate value after a
    // longjmp.
    fz_var(done);
    fz_try(ctx) {
        fz_deflate(ctx, reinterpret_cast<unsigned char *>(dest), dest_size,
                   reinterpret_cast<const unsigned char *>(data.data()), data.size(),
                   FZ_DEFLATE_BEST);
        done = true;
    }
    fz_catch(ctx) {
        done = false;
    }
    return done;
}

// One text line of the card, split at its tab into label and value objects.
struct Line {
    std::string label;
    std::string value;
    // Kept apart from value because a line ending in its tab has an empty value but still counts
    // as split.
    bool two_objects;
};

} // namespace

// Writes one PDF page per inner vector, one row per string. A tab puts the rest of the line in a
// second text object at x = 320 on the same baseline.
void write_card_pdf(const std::filesystem::path &path,
                    const std::vector<std::vector<std::string>> &pages,
                    const CardPdfOptions &options) {
    Context owner;
    fz_context *ctx = owner.get();
    // Prepared before fz_try: MuPDF's longjmp must not skip C++ destructors.
    std::vector<std::vector<Line>> plan;
    for (const std::vector<std::string> &page : pages) {
        plan.emplace_back();
        for (const std::string &line : page) {
            // Only the first tab splits: "A:\tB\tC" gives label "A:" and value "B\tC".
            std::size_t tab = line.find('\t');
            if (tab == std::string::npos)
                plan.back().push_back({line, {}, false});
            else
                plan.back().push_back({line.substr(0, tab), line.substr(tab + 1), true});
        }
    }

    const std::string file = path_to_utf8(path);
    fz_document_writer *writer = nullptr;
    fz_font *font = nullptr;
    bool failed = false;
    // Both pointers are assigned inside fz_try and read in fz_always, so they must survive a
    // longjmp.
    fz_var(writer);
    fz_var(font);
    fz_try(ctx) {
        font = fz_new_base14_font(ctx, "Helvetica");
        writer = fz_new_pdf_writer(ctx, file.c_str(), options.writer_options.c_str());
        for (const std::vector<Line> &page : plan) {
            // The device is borrowed from the writer, so it is not dropped here.
            fz_device *dev =
                fz_begin_page(ctx, writer, fz_make_rect(0, 0, kPageWidth, kPageHeight));
            for (std::size_t i = 0; i < page.size(); ++i) {
                // Bottom-up changes the position but not the drawing order. With three lines, the
                // first one drawn lands on row 2 at y = 88 and the last on row 0 at y = 60, so the
                // content stream runs against the visual order.
                std::size_t row = options.bottom_up ? page.size() - 1 - i : i;
                float y = 60 + kLeading * static_cast<float>(row);
                show(ctx, dev, font, 50, y, page[i].label.c_str());
                if (page[i].two_objects)
                    show(ctx, dev, font, 320, y, page[i].value.c_str());
            }
            fz_end_page(ctx, writer);
        }
        // Closing finishes the PDF and can itself fail, so it belongs inside fz_try; dropping the
        // writer only releases it.
        fz_close_document_writer(ctx, writer);
    }
    fz_always(ctx) {
        fz_drop_document_writer(ctx, writer);
        fz_drop_font(ctx, font);
    }
    fz_catch(ctx) {
        failed = true;
    }
    if (failed)
        throw std::runtime_error("cannot write card " + file);
}

// Page text whose facts sample_card_dict repeats as fields, so change the two together. Lines with
// a tab become two text objects in write_card_pdf, the others one.
std::vector<std::string> sample_card_lines() {
    return {
        "ΕΛΛΗΝΙΚΗ ΔΗΜΟΚΡΑΤΙΑ",
        "ΔΕΛΤΙΟ ΕΚΠΑΙΔΕΥΣΗΣ ΥΠΟΨΗΦΙΟΥ ΟΔΗΓΟΥ",
        "ΣΤΟΙΧΕΙΑ ΥΠΟΨΗΦΙΟΥ",
        "ΕΠΩΝΥΜΟ: ΠΑΠΑΔΟΠΟΥΛΟΣ",
        "ΟΝΟΜΑ ΠΑΤΕΡΑ:\tΓΕΩΡΓΙΟΣ",
        "ΟΝΟΜΑ:\tΝΙΚΟΛΑΟΣ",
        "ΗΜ/ΝΙΑ ΓΕΝΝΗΣΗΣ: 14/03/2004",
        "ΑΡ. ΕΓΓΡΑΦΟΥ",
        "ΤΑΥΤΟΠΟΙΗΣΗΣ: ΑΚ 123456",
        "ΑΦΜ: 123456789",
        "ΑΡΙΘΜΟΣ ΑΔΕΙΑΣ ΟΔΗΓΗΣΗΣ:\t987654321 [A1]",
        "ΗΜ/ΝΙΑ ΕΚΔΟΣΗΣ: 10/01/2025",
        "ΗΜ/ΝΙΑ ΛΗΞΗΣ: 10/01/2026",
        "ΚΑΤΗΓΟΡΙΑ/ΑΡΙΘΜ. ΠΡΩΤΟΚΟΛΛΟΥ: ΑΡ. ΠΡΩΤΟΚ.: 12345/2025 - B",
        "ΑΡ. ΠΡΩΤΟΚ.: 12346/2025 - A2",
        "ΓΛΩΣΣΑ ΘΕΩΡΗΤΙΚΗΣ ΕΞΕΤΑΣΗΣ: ΕΛΛΗΝΙΚΑ",
        "_",
        "Ημερομηνία δημιουργίας: 15/01/2025 10:32:11",
        "Κωδικός εγγράφου: 8F3A-22C1-9B7E",
    };
}

// Fields matching sample_card_lines, in a fixed key order that ordered_json preserves. The
// bracketed part of the licence line becomes its own categories field, the two protocol lines are
// joined by a newline without the leading caption, and the top-level protocol fields repeat the
// first entry.
nlohmann::ordered_json sample_card_dict(const std::string &source_pdf) {
    using Json = nlohmann::ordered_json;
    // Builds one protocol entry; the training type is passed in, not worked out from the category.
    auto entry = [](const char *number, const char *category, const char *raw,
                    const char *training) {
        return Json{{"protocol_number", number},
                    {"requested_category", category},
                    {"protocol_raw", raw},
                    {"inferred_training_type", training}};
    };
    return Json{
        {"last_name", "ΠΑΠΑΔΟΠΟΥΛΟΣ"},
        {"first_name", "ΝΙΚΟΛΑΟΣ"},
        {"father_name", "ΓΕΩΡΓΙΟΣ"},
        {"birth_date", "14/03/2004"},
        {"identity_document", "ΑΚ 123456"},
        {"afm", "123456789"},
        {"driving_licence_number", "987654321"},
        {"driving_licence_categories", "A1"},
        {"issue_date", "10/01/2025"},
        {"expiry_date", "10/01/2026"},
        {"created_at", "15/01/2025 10:32:11"},
        {"protocol_raw", "ΑΡ. ΠΡΩΤΟΚ.: 12345/2025 - B\nΑΡ. ΠΡΩΤΟΚ.: 12346/2025 - A2"},
        {"protocol_number", "12345/2025"},
        {"requested_category", "B"},
        {"protocol_entries",
         Json::array({entry("12345/2025", "B", "ΑΡ. ΠΡΩΤΟΚ.: 12345/2025 - B", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"),
                      entry("12346/2025", "A2", "ΑΡ. ΠΡΩΤΟΚ.: 12346/2025 - A2", "ΜΟΤΟ")})},
        {"theory_language", "ΕΛΛΗΝΙΚΑ"},
        {"document_code", "8F3A-22C1-9B7E"},
        {"source_pdf", source_pdf},
        {"inferred_training_type", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
    };
}

// Writes a single page holding one grey image and no text.
void write_image_only_pdf(const std::filesystem::path &path) {
    Context owner;
    fz_context *ctx = owner.get();
    const std::string file = path_to_utf8(path);
    fz_document_writer *writer = nullptr;
    fz_pixmap *pixmap = nullptr;
    fz_image *image = nullptr;
    bool failed = false;
    fz_var(writer);
    fz_var(pixmap);
    fz_var(image);
    fz_try(ctx) {
        pixmap = fz_new_pixmap(ctx, fz_device_gray(ctx), 32, 32, nullptr, 0);
        fz_clear_pixmap_with_value(ctx, pixmap, 0x80);
        image = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
        writer = fz_new_pdf_writer(ctx, file.c_str(), "");
        fz_device *dev = fz_begin_page(ctx, writer, fz_make_rect(0, 0, kPageWidth, kPageHeight));
        // An image fills the unit square, so this matrix stretches the 32 x 32 pixels over x 90 to
        // 490 and y 120 to 720.
        fz_fill_image(ctx, dev, image, fz_make_matrix(400, 0, 0, 600, 90, 120), 1,
                      fz_default_color_params);
        fz_end_page(ctx, writer);
        fz_close_document_writer(ctx, writer);
    }
    fz_always(ctx) {
        fz_drop_document_writer(ctx, writer);
        fz_drop_image(ctx, image);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) {
        failed = true;
    }
    if (failed)
        throw std::runtime_error("cannot write image page " + file);
}

// Saves a new document without adding a page, using the pdf_ functions directly instead of a
// document writer.
void write_pageless_pdf(const std::filesystem::path &path) {
    Context owner;
    fz_context *ctx = owner.get();
    const std::string file = path_to_utf8(path);
    pdf_document *doc = nullptr;
    bool failed = false;
    fz_var(doc);
    fz_try(ctx) {
        doc = pdf_create_document(ctx);
        pdf_save_document(ctx, doc, file.c_str(), nullptr);
    }
    fz_always(ctx) {
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        failed = true;
    }
    if (failed)
        throw std::runtime_error("cannot write pageless PDF " + file);
}

// Wraps object bodies in a header, cross-reference table and trailer. Numbers follow position,
// objects[0] being object 1, and the trailer names object 1 as /Root, so the catalog must come
// first. Bodies are copied verbatim, and references inside them must already use these numbers.
std::string raw_pdf(const std::vector<std::string> &objects) {
    std::string file = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Offsets count from the start of the file: the header is 9 bytes long, so object 1 is
        // recorded as 0000000009.
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    // Entry 0 is the head of the free list, which is why the count is one more than the number of
    // objects.
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        // An entry is exactly 20 bytes, since readers locate entries by multiplication; the space
        // before the newline makes up the length, and the 21st byte is the terminator.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

// Returns a stream object body, with entries pasted into its dictionary. /Length counts the stored
// bytes, after compression if deflate is set, and leaves out the newline before endstream.
std::string raw_stream(std::string_view entries, std::string_view data, bool deflate) {
    std::string body(data);
    std::string filter;
    if (deflate) {
        Context owner;
        // Sized for the worst case; the resize below cuts the unused tail, which would otherwise
        // be counted in /Length.
        std::string packed(fz_deflate_bound(owner.get(), data.size()), '\0');
        std::size_t packed_size = packed.size();
        if (!deflate_into(owner.get(), packed.data(), &packed_size, data))
            throw std::runtime_error("cannot deflate stream data");
        packed.resize(packed_size);
        body = std::move(packed);
        filter = " /Filter /FlateDecode";
    }
    return "<< /Length " + std::to_string(body.size()) + filter + " " + std::string(entries) +
           " >>\nstream\n" + body + "\nendstream";
}

// Builds a one-page PDF around three caller-written streams. The list order fixes the numbers used
// in the references: 4 is the page content, 5 Helvetica, 6 the form, 7 the Type 3 font and 8 its
// glyph, so inserting an object means renumbering. The content reaches them as /F, /T and /X; the
// form shows only if the content invokes /X, and its own resources offer just /F. In /T only code
// 97, the letter a, has a glyph, with an advance of 10 * 0.1 = 1 times the font size.
std::string raw_page_pdf(std::string_view content, std::string_view form,
                         std::string_view type3_glyph) {
    // Long dictionaries are split over adjacent literals on purpose.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    return raw_pdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << "
        "/Font << /F 5 0 R /T 7 0 R >> /XObject << /X 6 0 R >> >> >>",
        raw_stream("", content, true),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        raw_stream("/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << /Font << "
                   "/F 5 0 R >> >>",
                   form, true),
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
        "/CharProcs << /a 8 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 "
        "/LastChar 97 /Widths [10] /Resources << >> >>",
        raw_stream("", type3_glyph, true),
    });
    // NOLINTEND(bugprone-suspicious-missing-comma)
}

} // namespace rurez::testing
