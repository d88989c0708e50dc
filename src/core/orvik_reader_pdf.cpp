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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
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
constexpr const char *DAMAGED = "το αρχείο είναι κατεστραμμένο (μη έγκυρος αριθμός σελίδων)";
// MuPDF words its failures in English; the user reads the reader's own Greek reason.
constexpr const char *UNREADABLE = "το αρχείο είναι κατεστραμμένο ή δεν είναι PDF";
constexpr const char *NOT_FOUND = "Δεν βρέθηκε το αρχείο: ";
// A name that is there but is no file to read a card from.
constexpr const char *NOT_A_FILE = "Δεν είναι αρχείο PDF: ";
// Leads the refusal of a file far beyond any card, before the reason.
constexpr const char *NOT_A_CARD = "Το PDF δεν μοιάζει με ΔΕΕ: ";
constexpr const char *TOO_MUCH_CONTENT = "έχει πολύ περισσότερο περιεχόμενο από ένα ΔΕΕ.";
constexpr const char *TOO_MUCH_TEXT = "έχει πολύ περισσότερο κείμενο από ένα ΔΕΕ.";

[[noreturn]] void fail_open(const std::string &reason) {
    throw OrvikReadError(OPEN_FAILED + reason);
}

[[noreturn]] void refuse(std::string_view reason) {
    throw OrvikReadError(std::string(NOT_A_CARD).append(reason));
}

// MuPDF reports recoverable trouble in damaged files on stderr; the user
// only ever sees the reader's own message.
void swallow(void *, const char *) {}

// ---- The budget of one read -------------------------------------------------
//
// A hostile file can keep MuPDF busy for minutes with little on disk: content
// streams that expand a thousandfold, a form drawn a million times, one text
// object of a hundred megabytes. One budget per read bounds the work: the
// memory MuPDF holds (through its allocator), and the operators it interprets
// and the text they show (through the run processor's handlers). Past it the
// page is aborted and the file refused.

struct Budget {
    std::size_t memory_used = 0;
    std::int64_t operators_left = MAX_PDF_OPERATORS;
    std::size_t shown_left = MAX_PDF_SHOWN_TEXT_BYTES;
    std::int64_t operators_per_shown_byte = 0; // see uncached_glyph_operators

    const char *exceeded = nullptr; // the reason of the refusal, once spent
    fz_cookie cookie{};             // its abort flag stops the interpreter between tokens
    pdf_processor original{};       // the handlers of the page's run processor
};

void exhaust(Budget &budget, const char *reason) {
    if (!budget.exceeded)
        budget.exceeded = reason;
    budget.cookie.abort = 1;
}

// MuPDF's allocator. Each block keeps its capacity in front, so that frees
// can be counted, and is charged its bookkeeping too, or a file of a million
// tiny objects would hold three times its budget. A block that grows gets half
// as much again: MuPDF lengthens a run of text a few glyphs at a time, which
// takes quadratic time wherever realloc copies. A refusal is final: MuPDF may
// recover from it on its own, so the flag, not MuPDF's error, decides.
constexpr std::size_t BLOCK_HEADER = alignof(std::max_align_t);
constexpr std::size_t BLOCK_OVERHEAD = BLOCK_HEADER + 2 * sizeof(void *);

std::size_t &capacity_of(char *block) {
    return *reinterpret_cast<std::size_t *>(block);
}

std::size_t cost_of(std::size_t capacity) {
    return capacity ? capacity + BLOCK_OVERHEAD : 0;
}

bool charge(Budget &budget, std::size_t old_capacity, std::size_t capacity) {
    const std::size_t left = MAX_PDF_MEMORY_BYTES - budget.memory_used + cost_of(old_capacity);
    if (capacity >= left || cost_of(capacity) > left)
        return false;
    budget.memory_used = budget.memory_used - cost_of(old_capacity) + cost_of(capacity);
    return true;
}

// `block` (null for a new one) made to hold `size` bytes; null when refused.
char *resize(Budget &budget, char *block, std::size_t size) {
    const std::size_t old_capacity = block ? capacity_of(block) : 0;
    std::size_t capacity = std::max(size, old_capacity + old_capacity / 2);
    if (!charge(budget, old_capacity, capacity)) {
        capacity = size;
        if (!charge(budget, old_capacity, capacity)) {
            exhaust(budget, TOO_MUCH_CONTENT);
            return nullptr;
        }
    }
    auto *resized = static_cast<char *>(std::realloc(block, capacity + BLOCK_HEADER));
    if (!resized) {
        budget.memory_used = budget.memory_used - cost_of(capacity) + cost_of(old_capacity);
        return nullptr;
    }
    capacity_of(resized) = capacity;
    return resized;
}

void *budget_malloc(void *user, std::size_t size) {
    char *block = resize(*static_cast<Budget *>(user), nullptr, size);
    return block ? block + BLOCK_HEADER : nullptr;
}

void budget_free(void *user, void *pointer) {
    if (!pointer)
        return;
    char *block = static_cast<char *>(pointer) - BLOCK_HEADER;
    static_cast<Budget *>(user)->memory_used -= cost_of(capacity_of(block));
    std::free(block);
}

void *budget_realloc(void *user, void *pointer, std::size_t size) {
    if (!pointer)
        return budget_malloc(user, size);
    if (size == 0) {
        budget_free(user, pointer);
        return nullptr;
    }
    char *block = static_cast<char *>(pointer) - BLOCK_HEADER;
    if (size <= capacity_of(block))
        return pointer;
    char *resized = resize(*static_cast<Budget *>(user), block, size);
    return resized ? resized + BLOCK_HEADER : nullptr;
}

// The budget of the page being run on this thread; set around one page only,
// as MuPDF hands the handlers nothing but the processor.
thread_local Budget *page_budget = nullptr;

void spend(fz_context *ctx, Budget &budget, std::size_t shown) {
    if (!budget.exceeded) {
        const std::int64_t per_byte = budget.operators_per_shown_byte;
        const std::int64_t left = budget.operators_left - 1;
        if (left < 0 || (per_byte > 0 && static_cast<std::int64_t>(shown) > left / per_byte))
            exhaust(budget, TOO_MUCH_CONTENT);
        else
            budget.operators_left = left - static_cast<std::int64_t>(shown) * per_byte;
    }
    if (!budget.exceeded && shown > budget.shown_left)
        exhaust(budget, TOO_MUCH_TEXT);
    if (budget.exceeded)
        fz_throw(ctx, FZ_ERROR_ABORT, "beyond the reader's budget");
    budget.shown_left -= shown;
}

// A Type 3 glyph that MuPDF cannot cache runs its own little content stream
// each time it is shown, on a processor of its own that the budget does not
// see. Once a font with such glyphs is selected, every shown byte is charged
// the operators of the longest of them (an operator takes two bytes at least).
std::int64_t uncached_glyph_operators(fz_context *ctx, pdf_font_desc *desc) {
    fz_font *font = desc ? desc->font : nullptr;
    if (!font || !font->t3procs)
        return 0;
    std::int64_t worst = 0;
    for (int gid = 0; gid < 256; ++gid) {
        const fz_buffer *glyph = font->t3procs[gid];
        if (glyph && !fz_glyph_cacheable(ctx, font, gid))
            worst = std::max(worst, static_cast<std::int64_t>(glyph->len / 2 + 1));
    }
    return worst;
}

template <typename... Args> void note_font(fz_context *, Budget &, Args...) {}
void note_font(fz_context *ctx, Budget &budget, const char *, pdf_font_desc *font, float) {
    budget.operators_per_shown_byte =
        std::max(budget.operators_per_shown_byte, uncached_glyph_operators(ctx, font));
}

// The bytes of text an operator shows: those of Tj, ' and " (a string and its
// length) and of TJ (an array of strings and spacings); nothing for the rest.
template <typename... Args> std::size_t shown_text(fz_context *, Args...) {
    return 0;
}
std::size_t shown_text(fz_context *, char *, std::size_t length) {
    return length;
}
std::size_t shown_text(fz_context *, float, float, char *, std::size_t length) {
    return length;
}
std::size_t shown_text(fz_context *ctx, pdf_obj *array) {
    std::size_t bytes = 0;
    const int n = pdf_array_len(ctx, array);
    for (int i = 0; i < n; ++i)
        bytes += pdf_to_str_len(ctx, pdf_array_get(ctx, array, i));
    return bytes;
}

// A handler that pays for its operator, then runs the run processor's own.
template <auto Handler> struct Metered;

template <typename... Args, void (*pdf_processor::*Handler)(fz_context *, pdf_processor *, Args...)>
struct Metered<Handler> {
    static void call(fz_context *ctx, pdf_processor *proc, Args... args) {
        Budget &budget = *page_budget;
        spend(ctx, budget, shown_text(ctx, args...));
        note_font(ctx, budget, args...);
        (budget.original.*Handler)(ctx, proc, args...);
    }
};

template <auto... Handlers> void meter_handlers(pdf_processor *proc) {
    ((proc->*Handlers = proc->*Handlers ? Metered<Handlers>::call : nullptr), ...);
}

// Every operator handler of the processor: forms and patterns run through the
// same processor, so their operators are paid for too.
void meter_processor(pdf_processor *proc, Budget &budget) {
    using P = pdf_processor;
    budget.original = *proc;
    meter_handlers<
        &P::op_w, &P::op_j, &P::op_J, &P::op_M, &P::op_d, &P::op_ri, &P::op_i, &P::op_gs_begin,
        &P::op_gs_BM, &P::op_gs_ca, &P::op_gs_CA, &P::op_gs_SMask, &P::op_gs_end, &P::op_q,
        &P::op_Q, &P::op_cm, &P::op_m, &P::op_l, &P::op_c, &P::op_v, &P::op_y, &P::op_h, &P::op_re,
        &P::op_S, &P::op_s, &P::op_F, &P::op_f, &P::op_fstar, &P::op_B, &P::op_Bstar, &P::op_b,
        &P::op_bstar, &P::op_n, &P::op_W, &P::op_Wstar, &P::op_BT, &P::op_ET, &P::op_Tc, &P::op_Tw,
        &P::op_Tz, &P::op_TL, &P::op_Tf, &P::op_Tr, &P::op_Ts, &P::op_Td, &P::op_TD, &P::op_Tm,
        &P::op_Tstar, &P::op_TJ, &P::op_Tj, &P::op_squote, &P::op_dquote, &P::op_d0, &P::op_d1,
        &P::op_CS, &P::op_cs, &P::op_SC_pattern, &P::op_sc_pattern, &P::op_SC_shade,
        &P::op_sc_shade, &P::op_SC_color, &P::op_sc_color, &P::op_G, &P::op_g, &P::op_RG, &P::op_rg,
        &P::op_K, &P::op_k, &P::op_BI, &P::op_sh, &P::op_Do_image, &P::op_Do_form, &P::op_MP,
        &P::op_DP, &P::op_BMC, &P::op_BDC, &P::op_EMC, &P::op_BX, &P::op_EX, &P::op_gs_OP,
        &P::op_gs_op, &P::op_gs_OPM, &P::op_gs_UseBlackPtComp, &P::op_END>(proc);
}

// ---- MuPDF objects ------------------------------------------------------------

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

// MuPDF unwinds with longjmp, which must never skip a C++ destructor: the
// fz_try blocks live in these small functions with plain C locals only, and
// hand MuPDF's message back through `error`.

// Opens the document. A document locked by a user password sets `locked` and
// counts no pages; a broken page tree may give a negative count.
int open_document(fz_context *ctx, const char *filename, pdf_document **doc, bool &locked,
                  std::string &error, bool &failed) {
    int page_count = 0;
    fz_var(page_count);
    fz_try(ctx) {
        *doc = pdf_open_document(ctx, filename);
        // An owner password alone does not lock the text; an empty user password opens it.
        if (pdf_needs_password(ctx, *doc) && !pdf_authenticate_password(ctx, *doc, ""))
            locked = true;
        else
            page_count = fz_count_pages(ctx, &(*doc)->super);
    }
    fz_catch(ctx) {
        error = fz_caught_message(ctx);
        failed = true;
    }
    return page_count;
}

// The structured text of one page, built as fz_new_stext_page_from_page
// builds it from the page's contents, but through a metered run processor.
fz_stext_page *page_text(fz_context *ctx, pdf_document *doc, int number, Budget &budget,
                         std::string &error) {
    pdf_page *page = nullptr;
    fz_stext_page *stext = nullptr;
    fz_device *device = nullptr;
    pdf_processor *proc = nullptr;
    fz_var(page);
    fz_var(stext);
    fz_var(device);
    fz_var(proc);
    fz_stext_options options{};
    options.flags =
        FZ_STEXT_PRESERVE_LIGATURES | FZ_STEXT_PRESERVE_WHITESPACE | FZ_STEXT_MEDIABOX_CLIP;
    fz_try(ctx) {
        page = pdf_load_page(ctx, doc, number);
        fz_rect mediabox;
        fz_matrix ctm;
        pdf_page_transform(ctx, page, &mediabox, &ctm);
        stext = fz_new_stext_page(ctx, fz_bound_page(ctx, &page->super));
        device = fz_new_stext_device(ctx, stext, &options);
        proc = pdf_new_run_processor(ctx, device, ctm, "View", nullptr, nullptr, &budget.cookie);
        meter_processor(proc, budget);
        page_budget = &budget;
        pdf_process_contents(ctx, proc, doc, pdf_page_resources(ctx, page),
                             pdf_page_contents(ctx, page), &budget.cookie);
        pdf_close_processor(ctx, proc);
        fz_close_device(ctx, device);
    }
    fz_always(ctx) {
        page_budget = nullptr;
        pdf_drop_processor(ctx, proc);
        fz_drop_device(ctx, device);
        fz_drop_page(ctx, page ? &page->super : nullptr);
    }
    fz_catch(ctx) {
        error = fz_caught_message(ctx);
        fz_drop_stext_page(ctx, stext);
        stext = nullptr;
    }
    return stext;
}

} // namespace

std::string extract_pdf_text(const fs::path &path) {
    // Checked before MuPDF sees the file: it would read all of it to find
    // out that it is no card.
    std::error_code size_error;
    const std::uintmax_t size = fs::file_size(path, size_error);
    if (!size_error && size > MAX_PDF_BYTES)
        refuse("το αρχείο είναι μεγαλύτερο από " + std::to_string(MAX_PDF_MEGABYTES) + " MB.");

    // Outlives the context, which keeps a pointer to it for its allocator. The
    // store, MuPDF's cache, stays well inside the budget, so that a refusal
    // is about memory the page holds and not about what could be dropped.
    Budget budget;
    const fz_alloc_context allocator{&budget, budget_malloc, budget_realloc, budget_free};
    std::unique_ptr<fz_context, ContextDeleter> owner(
        fz_new_context(&allocator, nullptr, MAX_PDF_MEMORY_BYTES / 4));
    if (!owner)
        fail_open("δεν υπάρχει αρκετή μνήμη");
    fz_context *ctx = owner.get();
    fz_set_warning_callback(ctx, swallow, nullptr);
    fz_set_error_callback(ctx, swallow, nullptr);

    const std::string filename = path_to_utf8(path);
    OpenDocument doc{ctx};
    std::string error;
    bool locked = false;
    bool failed = false;
    int page_count = open_document(ctx, filename.c_str(), &doc.pdf, locked, error, failed);
    if (budget.exceeded)
        refuse(budget.exceeded);
    if (failed)
        fail_open(UNREADABLE);
    if (locked)
        fail_open(NEEDS_PASSWORD);
    if (page_count < 0)
        fail_open(DAMAGED);
    if (page_count == 0)
        throw OrvikReadError(NO_PAGES);
    if (page_count > MAX_PDF_PAGES)
        refuse("έχει " + std::to_string(page_count) + " σελίδες, ενώ ένα ΔΕΕ έχει μία έως τρεις.");

    std::string text;
    for (int i = 0; i < page_count; ++i) {
        fz_stext_page *stext = page_text(ctx, doc.pdf, i, budget, error);
        StextPage guard{ctx, stext};
        if (budget.exceeded)
            refuse(budget.exceeded);
        if (!stext)
            fail_open(UNREADABLE);
        if (i > 0)
            text += '\n';
        append_page_text(text, stext);
        if (text.size() > MAX_PDF_TEXT_BYTES)
            refuse(TOO_MUCH_TEXT);
    }

    std::string trimmed = trim(text);
    if (trimmed.empty())
        throw OrvikReadError(NO_TEXT);
    return trimmed;
}

OrvikData read_orvik_pdf(const fs::path &path) {
    fs::path resolved = resolve_user_path(path);
    std::error_code ec;
    const fs::file_status status = fs::status(resolved, ec);
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
        throw OrvikReadError(NOT_A_FILE +
                             std::string("είναι συσκευή, σωλήνωση ή υποδοχή του συστήματος: ") +
                             path_to_utf8(resolved));
    if (!fs::is_regular_file(status))
        throw OrvikReadError(NOT_FOUND + path_to_utf8(resolved));
    std::string text = extract_pdf_text(resolved);
    return parse_orvik_text(text, path_to_utf8(resolved));
}

OrvikData read_orvik_pdf(std::string_view utf8_path) {
    return read_orvik_pdf(path_from_utf8(utf8_path));
}

} // namespace rurez
