// Reading a written PDF back with MuPDF, for the tests of the PDF exports.
#pragma once

#include "storage.h"
#include "unicode_text.h"

#include <gtest/gtest.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace rurez::testing {

struct TextLine {
    std::string text;
    fz_rect box;
};

// MuPDF unwinds with longjmp, so its calls sit in try blocks that create no
// C++ object, with their results marked to survive the jump; they are copied
// out after.
class PdfReader {
public:
    explicit PdfReader(const std::filesystem::path &path)
        : ctx_(fz_new_context(nullptr, nullptr, 0)) {
        const std::string name = path_to_utf8(path);
        pdf_document *doc = nullptr;
        fz_var(doc);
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
        fz_var(text);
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

    // Both resource names lead to an embedded Type0 subset (its name tagged
    // "ABCDEF+") with a ToUnicode map.
    bool fonts_embedded(int number) {
        bool ok = true;
        for (const char *name : {"GreekRegular", "GreekBold"}) {
            pdf_obj *page = pdf_lookup_page_obj(ctx_, doc_, number);
            pdf_obj *font = pdf_dict_gets(ctx_, pdf_dict_getp(ctx_, page, "Resources/Font"), name);
            pdf_obj *descendant =
                pdf_array_get(ctx_, pdf_dict_get(ctx_, font, PDF_NAME(DescendantFonts)), 0);
            pdf_obj *file = pdf_dict_getp(ctx_, descendant, "FontDescriptor/FontFile2");
            const char *base = pdf_to_name(ctx_, pdf_dict_get(ctx_, font, PDF_NAME(BaseFont)));
            ok = ok &&
                 pdf_name_eq(ctx_, pdf_dict_get(ctx_, font, PDF_NAME(Subtype)), PDF_NAME(Type0)) &&
                 pdf_is_stream(ctx_, file) &&
                 pdf_is_stream(ctx_, pdf_dict_get(ctx_, font, PDF_NAME(ToUnicode))) &&
                 std::string(base).find('+') == 6;
        }
        return ok;
    }

    // The font a page's resource name leads to, without its subset tag.
    std::string font_name(int number, const char *resource) {
        pdf_obj *page = pdf_lookup_page_obj(ctx_, doc_, number);
        pdf_obj *font = pdf_dict_gets(ctx_, pdf_dict_getp(ctx_, page, "Resources/Font"), resource);
        const std::string base = pdf_to_name(ctx_, pdf_dict_get(ctx_, font, PDF_NAME(BaseFont)));
        const std::size_t tag = base.find('+');
        return tag == std::string::npos ? base : base.substr(tag + 1);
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
        fz_var(pixmap);
        fz_try(ctx_) {
            pixmap = fz_new_pixmap_from_page_number(ctx_, &doc_->super, number, fz_identity,
                                                    fz_device_rgb(ctx_), 0);
        }
        fz_catch(ctx_) {
            pixmap = nullptr;
        }
        std::array<int, 3> rgb{-1, -1, -1};
        if (pixmap) {
            const unsigned char *at = pixmap->samples +
                                      static_cast<std::ptrdiff_t>(y) * pixmap->stride +
                                      static_cast<std::ptrdiff_t>(x) * pixmap->n;
            rgb = {at[0], at[1], at[2]};
        }
        fz_drop_pixmap(ctx_, pixmap);
        return rgb;
    }

private:
    fz_context *ctx_;
    pdf_document *doc_ = nullptr;
};

} // namespace rurez::testing
