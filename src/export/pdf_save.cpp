// Saving a laid-out document: the used glyphs of every font embedded once,
// the pages' streams deflated, all built before MuPDF is called.
#include "pdf_drawing.h"

#include "exporter.h"
#include "storage.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <zlib.h>

#include <climits>
#include <cstdio>

namespace fs = std::filesystem;

namespace rurez {

// Lists each font once, with the resource names the pages use for it. Without a bold face the
// regular one answers to both REGULAR_FONT and BOLD_FONT, so text set under either name still
// finds a font and the file is not embedded twice. The font pointers are borrowed and must not
// outlive the document.
std::vector<PdfDocument::EmbeddedFont> PdfDocument::embedded_fonts() const {
    std::vector<EmbeddedFont> fonts;
    if (bold_) {
        fonts.push_back({regular_.get(), {std::string(REGULAR_FONT)}});
        fonts.push_back({bold_.get(), {std::string(BOLD_FONT)}});
    } else {
        fonts.push_back({regular_.get(), {std::string(REGULAR_FONT), std::string(BOLD_FONT)}});
    }
    // Faces are numbered from 1 and an unused one is skipped without renumbering the rest: with
    // faces 1 and 3 used, the names end in 1 and 3, and nothing ends in 2.
    for (std::size_t number = 1; number <= fallbacks_.count(); ++number)
        if (fallbacks_.face(number).used_any())
            fonts.push_back(
                {&fallbacks_.face(number), {std::string(FALLBACK_FONT) + std::to_string(number)}});
    return fonts;
}

namespace {

// What saving hands MuPDF, all built beforehand: MuPDF unwinds with longjmp,
// so its try blocks below make no C++ object that a jump could skip. Streams
// arrive deflated.
struct SaveParts {
    struct Font {
        std::vector<std::string> names; // in the pages' resources
        // Keeps the font file in its undeflated form as well, because add_font still needs that
        // length.
        PdfFont::Embedding embedding;
        std::string file;       // deflated
        std::string to_unicode; // deflated
    };
    std::vector<Font> fonts;
    std::vector<std::string> contents;                   // one deflated stream per page
    // The keys are PDF_NAME constants, which MuPDF does not count references for, so they can be
    // stored before a context exists and need no drop.
    std::vector<std::pair<pdf_obj *, std::string>> info; // text entries
    std::string creation_date;
};

// One z_stream for all the streams of a document: each fresh one would take
// a quarter of a megabyte from the system anew.
class Deflater {
public:
    Deflater() {
        // The zeroed stream_ matters here: deflateInit reads its allocator fields, and null ones
        // select zlib's own allocator.
        if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw ExportError("Δεν υπάρχει αρκετή μνήμη για τη δημιουργία του PDF.");
    }
    ~Deflater() { deflateEnd(&stream_); }
    // A copy would share zlib's internal state, and both destructors would then free it.
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Compresses the whole input in one call and returns a complete zlib stream. Empty input also
    // gives a short valid stream, not an empty string.
    std::string operator()(std::string_view data) {
        // Starts a new stream in the memory already allocated and sets total_out back to zero,
        // which the final resize relies on.
        deflateReset(&stream_);
        // deflateBound gives the largest size the result can have, so a single Z_FINISH call has
        // room to end the stream; any result but Z_STREAM_END is therefore an error.
        std::string out(deflateBound(&stream_, static_cast<uLong>(data.size())), '\0');
        // zlib declares next_in without const but does not write through it.
        stream_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        stream_.avail_in = static_cast<uInt>(data.size());
        stream_.next_out = reinterpret_cast<Bytef *>(out.data());
        stream_.avail_out = static_cast<uInt>(out.size());
        if (deflate(&stream_, Z_FINISH) != Z_STREAM_END)
            throw ExportError("Δεν ήταν δυνατή η συμπίεση του PDF.");
        out.resize(stream_.total_out);
        return out;
    }

private:
    z_stream stream_{};
};

// A stream object holding already deflated bytes; a new reference the caller drops.
pdf_obj *add_deflated_stream(fz_context *ctx, pdf_document *doc, const std::string &data) {
    fz_buffer *buffer = nullptr;
    pdf_obj *dict = nullptr;
    pdf_obj *stream = nullptr;
    // fz_var keeps these locals out of registers, so that after a longjmp the cleanup sees their
    // current values. They start as null because the drop functions accept null, whichever call
    // failed.
    fz_var(buffer);
    fz_var(dict);
    fz_var(stream);
    fz_try(ctx) {
        // The buffer owns a copy, so the PDF holds no pointer into the std::string.
        buffer = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char *>(data.data()), data.size());
        dict = pdf_new_dict(ctx, doc, 2);
        pdf_dict_put(ctx, dict, PDF_NAME(Filter), PDF_NAME(FlateDecode));
        // The final 1 says that the bytes are already encoded, so MuPDF stores them as they are
        // and keeps the Filter entry, which tells a reader to inflate them. This is the last call
        // that can throw, so no stream is left to drop on failure.
        stream = pdf_add_stream(ctx, doc, buffer, dict, 1);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buffer);
        pdf_drop_obj(ctx, dict);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return stream;
}

// The Type0 font of one embedded subset; a new reference the caller drops.
pdf_obj *add_font(fz_context *ctx, pdf_document *doc, const SaveParts::Font &parts) {
    const PdfFont::Embedding &font = parts.embedding;
    pdf_obj *file = nullptr;
    pdf_obj *descriptor = nullptr;
    pdf_obj *cid_font = nullptr;
    pdf_obj *cmap = nullptr;
    pdf_obj *type0 = nullptr;
    fz_var(file);
    fz_var(descriptor);
    fz_var(cid_font);
    fz_var(cmap);
    fz_var(type0);
    fz_try(ctx) {
        // The objects are built from the bottom up, since each is referred to by a later one: the
        // file by the descriptor, the descriptor by the CID font, and that and the cmap by the
        // Type0 font.
        file = add_deflated_stream(ctx, doc, parts.file);
        // Length1 is the size of the font program after inflating, hence font.file and not the
        // deflated parts.file.
        pdf_dict_put_int(ctx, file, PDF_NAME(Length1), static_cast<int64_t>(font.file.size()));

        descriptor = pdf_add_new_dict(ctx, doc, 11);
        pdf_dict_put(ctx, descriptor, PDF_NAME(Type), PDF_NAME(FontDescriptor));
        pdf_dict_put_name(ctx, descriptor, PDF_NAME(FontName), font.base_font.c_str());
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Flags), 32); // non-symbolic
        // The put_array, put_dict and push_array calls return pointers that their parent owns;
        // none of them is dropped here.
        pdf_obj *bbox = pdf_dict_put_array(ctx, descriptor, PDF_NAME(FontBBox), 4);
        for (int value : font.bbox)
            pdf_array_push_int(ctx, bbox, value);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(ItalicAngle), 0);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Ascent), font.ascent);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Descent), font.descent);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(CapHeight), font.cap_height);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(StemV), 80);
        pdf_dict_put(ctx, descriptor, PDF_NAME(FontFile2), file);

        cid_font = pdf_add_new_dict(ctx, doc, 8);
        pdf_dict_put(ctx, cid_font, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, cid_font, PDF_NAME(Subtype), PDF_NAME(CIDFontType2));
        pdf_dict_put_name(ctx, cid_font, PDF_NAME(BaseFont), font.base_font.c_str());
        pdf_obj *system = pdf_dict_put_dict(ctx, cid_font, PDF_NAME(CIDSystemInfo), 3);
        pdf_dict_put_string(ctx, system, PDF_NAME(Registry), "Adobe", 5);
        pdf_dict_put_string(ctx, system, PDF_NAME(Ordering), "Identity", 8);
        pdf_dict_put_int(ctx, system, PDF_NAME(Supplement), 0);
        pdf_dict_put(ctx, cid_font, PDF_NAME(FontDescriptor), descriptor);
        // W alternates a first CID with the widths from there on. A pair (3, {500, 600}) is
        // written as 3 [500 600]: CID 3 is 500 wide and CID 4 is 600. Hence two array entries for
        // each pair.
        pdf_obj *widths = pdf_dict_put_array(ctx, cid_font, PDF_NAME(W),
                                             static_cast<int>(font.widths.size() * 2));
        for (std::size_t i = 0; i < font.widths.size(); ++i) {
            pdf_array_push_int(ctx, widths, font.widths[i].first);
            pdf_obj *run =
                pdf_array_push_array(ctx, widths, static_cast<int>(font.widths[i].second.size()));
            for (std::size_t j = 0; j < font.widths[i].second.size(); ++j)
                pdf_array_push_int(ctx, run, font.widths[i].second[j]);
        }
        // Together with Identity-H below, a two-byte code in a page stream is the CID and also the
        // glyph index in the embedded file. The subset's glyph numbers must therefore agree with
        // the codes on the pages.
        pdf_dict_put(ctx, cid_font, PDF_NAME(CIDToGIDMap), PDF_NAME(Identity));

        cmap = add_deflated_stream(ctx, doc, parts.to_unicode);

        type0 = pdf_add_new_dict(ctx, doc, 6);
        pdf_dict_put(ctx, type0, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, type0, PDF_NAME(Subtype), PDF_NAME(Type0));
        pdf_dict_put_name(ctx, type0, PDF_NAME(BaseFont), font.base_font.c_str());
        pdf_dict_put(ctx, type0, PDF_NAME(Encoding), PDF_NAME(Identity_H));
        pdf_obj *descendants = pdf_dict_put_array(ctx, type0, PDF_NAME(DescendantFonts), 1);
        pdf_array_push(ctx, descendants, cid_font);
        // The codes are glyph numbers, so this map is what lets a reader turn them back into text
        // for search and copying.
        pdf_dict_put(ctx, type0, PDF_NAME(ToUnicode), cmap);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, file);
        pdf_drop_obj(ctx, descriptor);
        pdf_drop_obj(ctx, cid_font);
        pdf_drop_obj(ctx, cmap);
    }
    fz_catch(ctx) {
        // On success the reference goes to the caller, so type0 is dropped here and not in the
        // always block.
        pdf_drop_obj(ctx, type0);
        fz_rethrow(ctx);
    }
    return type0;
}

// Builds the document from the parts and saves it; false when MuPDF failed.
bool write_document(fz_context *ctx, const SaveParts &parts, const char *filename) {
    pdf_document *doc = nullptr;
    // Sized before the try block, so nothing in it allocates C++ memory. Entries not reached
    // before a failure stay null and are dropped harmlessly.
    std::vector<pdf_obj *> fonts(parts.fonts.size(), nullptr);
    pdf_obj *resources = nullptr;
    pdf_obj *page = nullptr;
    pdf_obj *contents = nullptr;
    pdf_obj *info = nullptr;
    bool saved = false;
    fz_var(doc);
    fz_var(resources);
    fz_var(page);
    fz_var(contents);
    fz_var(info);
    fz_var(saved);
    fz_try(ctx) {
        doc = pdf_create_document(ctx);
        for (std::size_t i = 0; i < parts.fonts.size(); ++i)
            fonts[i] = add_font(ctx, doc, parts.fonts[i]);

        // One resource dictionary serves every page.
        resources = pdf_add_new_dict(ctx, doc, 1);
        // The extra slot is for a regular font that also stands in for bold: one font, two names.
        pdf_obj *font_names = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font),
                                                static_cast<int>(parts.fonts.size()) + 1);
        for (std::size_t i = 0; i < parts.fonts.size(); ++i)
            for (const std::string &name : parts.fonts[i].names)
                pdf_dict_puts(ctx, font_names, name.c_str(), fonts[i]);

        const fz_rect mediabox = {0, 0, static_cast<float>(PAGE_WIDTH),
                                  static_cast<float>(PAGE_HEIGHT)};
        for (std::size_t i = 0; i < parts.contents.size(); ++i) {
            contents = add_deflated_stream(ctx, doc, parts.contents[i]);
            page = pdf_add_new_dict(ctx, doc, 4);
            pdf_dict_put(ctx, page, PDF_NAME(Type), PDF_NAME(Page));
            pdf_dict_put_rect(ctx, page, PDF_NAME(MediaBox), mediabox);
            pdf_dict_put(ctx, page, PDF_NAME(Resources), resources);
            pdf_dict_put(ctx, page, PDF_NAME(Contents), contents);
            // INT_MAX appends, so the pages keep the order of parts.contents.
            pdf_insert_page(ctx, doc, INT_MAX, page);
            pdf_drop_obj(ctx, page);
            // Cleared after the drop because the always block drops it again; a stale pointer
            // would be released twice if a later page failed. The same holds for contents.
            page = nullptr;
            pdf_drop_obj(ctx, contents);
            contents = nullptr;
        }

        info = pdf_add_new_dict(ctx, doc, 5);
        // Takes UTF-8 and converts it to a PDF text string, which Greek titles need. The date
        // below is plain ASCII and is written byte for byte.
        for (std::size_t i = 0; i < parts.info.size(); ++i)
            pdf_dict_put_text_string(ctx, info, parts.info[i].first, parts.info[i].second.c_str());
        pdf_dict_put_string(ctx, info, PDF_NAME(CreationDate), parts.creation_date.data(),
                            parts.creation_date.size());
        // The trailer must refer to the dictionary, or the garbage collection below would remove
        // it as unreferenced.
        pdf_dict_put(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), info);

        pdf_write_options options = pdf_default_write_options;
        // Unreferenced objects removed and the rest renumbered; duplicates are
        // not looked for, since none are made and MuPDF compares every pair.
        options.do_garbage = 2;
        options.do_compress = 1; // all streams arrive deflated; this is for any left
        options.do_compress_fonts = 1;
        pdf_save_document(ctx, doc, filename, &options);
        // Reached only when the save returned without an error.
        saved = true;
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, contents);
        pdf_drop_obj(ctx, page);
        pdf_drop_obj(ctx, info);
        pdf_drop_obj(ctx, resources);
        for (pdf_obj *font : fonts)
            pdf_drop_obj(ctx, font);
        pdf_drop_document(ctx, doc);
    }
    // Ends the error here instead of rethrowing: there is no outer fz_try, and MuPDF exits the
    // process on an uncaught error.
    fz_catch(ctx) {
        saved = false;
    }
    return saved;
}

// MuPDF words its failures in English on stderr; the caller reports in Greek.
void swallow(void *, const char *) {}

struct ContextDeleter {
    void operator()(fz_context *ctx) const { fz_drop_context(ctx); }
};

} // namespace

// Collects the parts, makes the target folder, then lets MuPDF write. Call it after all drawing,
// footers included, since the fonts embed the glyphs used so far. Failures to compress or write
// are thrown as ExportError.
void PdfDocument::save(const fs::path &path, const PdfInfo &info, const std::tm &now) {
    SaveParts parts;
    Deflater deflated;
    for (const EmbeddedFont &font : embedded_fonts()) {
        SaveParts::Font &embedded = parts.fonts.emplace_back();
        embedded.names = font.names;
        embedded.embedding = font.font->embedding();
        embedded.file = deflated(embedded.embedding.file);
        embedded.to_unicode = deflated(embedded.embedding.to_unicode);
    }
    for (const PdfPage &page : pages_)
        parts.contents.push_back(deflated(page.content()));
    const std::pair<pdf_obj *, const std::string *> entries[] = {
        {PDF_NAME(Title), &info.title},
        {PDF_NAME(Author), &info.author},
        {PDF_NAME(Subject), &info.subject},
        {PDF_NAME(Creator), &info.creator},
    };
    // Empty entries are left out of the PDF rather than written blank.
    for (const auto &[key, value] : entries)
        if (!value->empty())
            parts.info.emplace_back(key, *value);
    // Room for any values: six ints of at most 11 characters, "D:" and the terminator make 69.
    char date[80];
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 200001. No zone offset is
    // written.
    std::snprintf(date, sizeof date, "D:%04d%02d%02d%02d%02d%02d", now.tm_year + 1900,
                  now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    parts.creation_date = date;

    // A bare file name has no parent, and there is then no folder to create.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());

    // Null locks mean that this context must stay on one thread. The unique_ptr frees it also when
    // an ExportError is thrown below.
    std::unique_ptr<fz_context, ContextDeleter> ctx(
        fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT));
    if (!ctx)
        throw ExportError("Δεν υπάρχει αρκετή μνήμη για τη δημιουργία του PDF.");
    fz_set_warning_callback(ctx.get(), swallow, nullptr);
    fz_set_error_callback(ctx.get(), swallow, nullptr);
    // MuPDF takes file names as UTF-8. The string is a named local because its c_str() must last
    // through the call.
    const std::string filename = path_to_utf8(path);
    if (!write_document(ctx.get(), parts, filename.c_str()))
        throw ExportError("Δεν ήταν δυνατή η εγγραφή του αρχείου PDF " + filename + ".");
}
} // namespace rurez
