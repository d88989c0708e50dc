#include "card_generator.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <stdexcept>

namespace rurez::testing {

namespace {

constexpr float kPageWidth = 595;
constexpr float kPageHeight = 842;
constexpr float kFontSize = 9;
constexpr float kLeading = 14;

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

// One text line of the card, split at its tab into label and value objects.
struct Line {
    std::string label;
    std::string value;
    bool two_objects;
};

} // namespace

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
            std::size_t tab = line.find('\t');
            if (tab == std::string::npos)
                plan.back().push_back({line, {}, false});
            else
                plan.back().push_back({line.substr(0, tab), line.substr(tab + 1), true});
        }
    }

    const std::string file = path.string();
    fz_document_writer *writer = nullptr;
    fz_font *font = nullptr;
    bool failed = false;
    fz_var(writer);
    fz_var(font);
    fz_try(ctx) {
        font = fz_new_base14_font(ctx, "Helvetica");
        writer = fz_new_pdf_writer(ctx, file.c_str(), options.writer_options.c_str());
        for (const std::vector<Line> &page : plan) {
            fz_device *dev =
                fz_begin_page(ctx, writer, fz_make_rect(0, 0, kPageWidth, kPageHeight));
            for (std::size_t i = 0; i < page.size(); ++i) {
                std::size_t row = options.bottom_up ? page.size() - 1 - i : i;
                float y = 60 + kLeading * static_cast<float>(row);
                show(ctx, dev, font, 50, y, page[i].label.c_str());
                if (page[i].two_objects)
                    show(ctx, dev, font, 320, y, page[i].value.c_str());
            }
            fz_end_page(ctx, writer);
        }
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

nlohmann::ordered_json sample_card_dict(const std::string &source_pdf) {
    using Json = nlohmann::ordered_json;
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

void write_image_only_pdf(const std::filesystem::path &path) {
    Context owner;
    fz_context *ctx = owner.get();
    const std::string file = path.string();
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

void write_pageless_pdf(const std::filesystem::path &path) {
    Context owner;
    fz_context *ctx = owner.get();
    const std::string file = path.string();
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

} // namespace rurez::testing
