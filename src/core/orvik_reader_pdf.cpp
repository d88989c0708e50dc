// The PDF stage of the ΔΕΕ reader: resolving the path and pulling the text
// layer out with MuPDF. Every MuPDF failure becomes an OrvikReadError.
#include "orvik_reader_steps.h"
#include "records.h"
#include "storage.h"
#include "unicode_text.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <system_error>

namespace fs = std::filesystem;

namespace rurez {

namespace {

constexpr const char *OPEN_FAILED = "Δεν ήταν δυνατό να ανοιχτεί το PDF: ";
constexpr const char *NO_PAGES = "Το PDF δεν περιέχει σελίδες.";
constexpr const char *NO_TEXT =
    "Το PDF δεν περιέχει αναγνώσιμο κείμενο. Η παρούσα έκδοση διαβάζει τα πιστοποιημένα "
    "ψηφιακά PDF του gov.gr, όχι σαρωμένες φωτογραφίες.";
constexpr const char *NEEDS_PASSWORD =
    "το αρχείο είναι κρυπτογραφημένο και χρειάζεται κωδικό πρόσβασης";
constexpr const char *NOT_FOUND = "Δεν βρέθηκε το αρχείο: ";

// MuPDF reports recoverable trouble in damaged files on stderr; the user
// only ever sees the reader's own message.
void swallow(void *, const char *) {}

struct ContextDeleter {
    void operator()(fz_context *ctx) const { fz_drop_context(ctx); }
};

// Closes the document on every path out of the extraction.
struct OpenDocument {
    fz_context *ctx;
    pdf_document *pdf = nullptr;
    ~OpenDocument() { pdf_drop_document(ctx, pdf); }
};

struct StextPage {
    fz_context *ctx;
    fz_stext_page *page;
    ~StextPage() { fz_drop_stext_page(ctx, page); }
};

void append_rune(std::string &out, int c) {
    append_utf8(out, c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c));
}

// The page's lines in the order the content stream draws them, each ending
// in a line feed; image blocks carry no text.
void append_page_text(std::string &out, const fz_stext_page *page) {
    for (const fz_stext_block *block = page->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (const fz_stext_line *line = block->u.t.first_line; line; line = line->next) {
            for (const fz_stext_char *ch = line->first_char; ch; ch = ch->next)
                append_rune(out, ch->c);
            out += '\n';
        }
    }
}

[[noreturn]] void fail_open(const std::string &reason) {
    throw OrvikReadError(OPEN_FAILED + reason);
}

// MuPDF unwinds with longjmp, which must never skip a C++ destructor: the
// fz_try blocks live in these small functions with plain C locals only, and
// hand MuPDF's message back through `error`.

// Opens the document; returns the page count, or -1 when it is locked by a password.
int open_document(fz_context *ctx, const char *filename, pdf_document **doc, std::string &error,
                  bool &failed) {
    int page_count = 0;
    fz_var(page_count);
    fz_try(ctx) {
        *doc = pdf_open_document(ctx, filename);
        // An owner password alone does not lock the text; an empty user password opens it.
        if (pdf_needs_password(ctx, *doc) && !pdf_authenticate_password(ctx, *doc, ""))
            page_count = -1;
        else
            page_count = fz_count_pages(ctx, &(*doc)->super);
    }
    fz_catch(ctx) {
        error = fz_caught_message(ctx);
        failed = true;
    }
    return page_count;
}

fz_stext_page *page_text(fz_context *ctx, pdf_document *doc, int number, std::string &error) {
    fz_page *page = nullptr;
    fz_stext_page *stext = nullptr;
    fz_var(page);
    fz_var(stext);
    fz_stext_options options{};
    options.flags =
        FZ_STEXT_PRESERVE_LIGATURES | FZ_STEXT_PRESERVE_WHITESPACE | FZ_STEXT_MEDIABOX_CLIP;
    fz_try(ctx) {
        page = fz_load_page(ctx, &doc->super, number);
        stext = fz_new_stext_page_from_page(ctx, page, &options);
    }
    fz_always(ctx) {
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        error = fz_caught_message(ctx);
        stext = nullptr;
    }
    return stext;
}

} // namespace

std::string _extract_pdf_text(const fs::path &path) {
    std::unique_ptr<fz_context, ContextDeleter> owner(
        fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT));
    if (!owner)
        fail_open("cannot create MuPDF context");
    fz_context *ctx = owner.get();
    fz_set_warning_callback(ctx, swallow, nullptr);
    fz_set_error_callback(ctx, swallow, nullptr);

    const std::string filename = path_to_utf8(path);
    OpenDocument doc{ctx};
    std::string error;
    bool failed = false;
    int page_count = open_document(ctx, filename.c_str(), &doc.pdf, error, failed);
    if (failed)
        fail_open(error);
    if (page_count < 0)
        fail_open(NEEDS_PASSWORD);
    if (page_count == 0)
        throw OrvikReadError(NO_PAGES);

    std::string text;
    for (int i = 0; i < page_count; ++i) {
        fz_stext_page *stext = page_text(ctx, doc.pdf, i, error);
        if (!stext)
            fail_open(error);
        StextPage guard{ctx, stext};
        if (i > 0)
            text += '\n';
        append_page_text(text, stext);
    }

    std::string trimmed = trim(text);
    if (trimmed.empty())
        throw OrvikReadError(NO_TEXT);
    return trimmed;
}

OrvikData read_orvik_pdf(const fs::path &path) {
    fs::path resolved = resolve_user_path(path);
    std::error_code ec;
    if (!fs::is_regular_file(resolved, ec))
        throw OrvikReadError(NOT_FOUND + path_to_utf8(resolved));
    std::string text = _extract_pdf_text(resolved);
    return parse_orvik_text(text, path_to_utf8(resolved));
}

OrvikData read_orvik_pdf(std::string_view utf8_path) {
    return read_orvik_pdf(path_from_utf8(utf8_path));
}

} // namespace rurez
