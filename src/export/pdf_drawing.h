// The page machinery both PDFs share: the fonts, found on the system and
// embedded as subsets; the palette; text boxes that shrink their text until it
// fits; footers, document information and saving. The parts of a program's
// section built on it are in pdf_sections.h.
//
// A document is laid out in memory first: pages hold their content streams,
// with text as glyph ids of the full fonts, and each font records the glyphs
// it gave out. Saving embeds just those glyphs, under the same ids.
//
// A character the two fonts lack is drawn with the first system font that
// has it (a fallback face, found only when such a character turns up). What
// could not be printed at all (a text too long for its box, a character no
// font has) is gathered as the document's warnings.
#pragma once

#include "export_model.h"
#include "records.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rurez {

// ---- Geometry and palette ------------------------------------------------------

// RGB, each component from 0 to 1.
struct PdfColor {
    double r, g, b;
};

inline constexpr PdfColor DARK_BLUE{23 / 255.0, 54 / 255.0, 93 / 255.0};
inline constexpr PdfColor GREY{84 / 255.0, 99 / 255.0, 115 / 255.0};
inline constexpr PdfColor PALE_BLUE{240 / 255.0, 245 / 255.0, 250 / 255.0};
inline constexpr PdfColor ZEBRA_FILL{0.965, 0.975, 0.987};
inline constexpr PdfColor CELL_BORDER{0.62, 0.67, 0.72};
inline constexpr PdfColor CELL_TEXT{0.05, 0.08, 0.12};
inline constexpr PdfColor SUMMARY_TEXT{0.08, 0.11, 0.16};
inline constexpr PdfColor FOOTER_TEXT{0.35, 0.4, 0.46};
inline constexpr PdfColor BLACK{0, 0, 0};
inline constexpr PdfColor WHITE{1, 1, 1};

// Points from the page's top-left corner, y growing downwards.
struct PdfRect {
    double x0, y0, x1, y1;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    PdfRect inset(double left, double top, double right, double bottom) const {
        return {x0 + left, y0 + top, x1 - right, y1 - bottom};
    }
};

enum class Align { Left, Centre };

// A4 landscape, and the bands every page of both documents keeps to.
inline constexpr double PAGE_WIDTH = 842;
inline constexpr double PAGE_HEIGHT = 595;
inline constexpr double PAGE_MARGIN = 24;
inline constexpr double TABLE_TOP = 119;
inline constexpr double HEADING_ROW_HEIGHT = 32;
inline constexpr double ROWS_TOP = TABLE_TOP + HEADING_ROW_HEIGHT;
inline constexpr double ROWS_BOTTOM = PAGE_HEIGHT - 142;

// ---- Fonts -------------------------------------------------------------------------

inline constexpr std::string_view REGULAR_FONT = "GreekRegular";
inline constexpr std::string_view BOLD_FONT = "GreekBold";
// Fallback face k is named this with k after it.
inline constexpr std::string_view FALLBACK_FONT = "GreekFallback";

inline constexpr const char *NO_GREEK_FONT_MESSAGE =
    "Δεν βρέθηκε εγκατεστημένη γραμματοσειρά με υποστήριξη Ελληνικών (Arial/Calibri/DejaVu Sans).";

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;
};

// The five places a Greek-capable pair is looked for, in order; the Windows
// folder is read from WINDIR now.
std::vector<FontFiles> system_font_candidates();

// The first candidate whose regular file exists, its bold file replaced by the
// regular one when missing. Throws ExportError with NO_GREEK_FONT_MESSAGE when
// no candidate has its regular file. Nothing is cached: every export searches.
FontFiles find_system_fonts();
FontFiles find_system_fonts(const std::vector<FontFiles> &candidates);

class FallbackFonts;

// A TrueType file opened for layout: glyph ids and advances come from the full
// font, and every glyph handed out for drawing is remembered so that saving
// embeds only those.
class PdfFont {
public:
    // Throws ExportError when the file cannot be read as a font.
    explicit PdfFont(const std::filesystem::path &file);
    ~PdfFont();
    PdfFont(const PdfFont &) = delete;
    PdfFont &operator=(const PdfFont &) = delete;

    struct Glyph {
        std::uint16_t id = 0;
        std::uint16_t face = 0; // 0 this font, k the fallback face k
        float advance = 0;      // in ems
    };
    // The glyph of the font itself, else of the first fallback face that has
    // one; glyph 0 of this font when none has.
    Glyph glyph(char32_t code_point) const;
    // Where characters this font lacks are looked for; none by default.
    void set_fallbacks(FallbackFonts *fallbacks);
    // Whether the glyphs are TrueType outlines, the only kind embedded.
    bool has_outlines() const;
    // The width in points of UTF-8 text at `size`.
    double text_width(std::string_view text, double size) const;
    // Drawing: the glyph is embedded (in the face it comes from) and copies
    // back as `code_point`; a character no face has is noted as missing.
    void use(Glyph glyph, char32_t code_point);
    bool used_any() const;

    // Ascent and descent in ems, for placing baselines.
    double ascent() const;
    double descent() const;

    // The font dictionary's ingredients for the glyphs used so far.
    struct Embedding {
        std::string base_font; // subset tag, '+', PostScript name
        std::string file;      // the subset TrueType bytes
        std::string to_unicode;
        std::vector<std::pair<int, std::vector<int>>> widths; // runs: first id, widths
        int bbox[4] = {0, 0, 0, 0};
        int ascent = 0, descent = 0, cap_height = 0;
    };
    Embedding embedding() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Font files of the system for characters the document's fonts lack: the
// usual wide faces first (DejaVu, Noto, Droid Sans Fallback, Segoe UI Symbol,
// the Windows CJK faces), then every other file of the font folders (those of
// Linux and macOS, and the Windows one from WINDIR), like fontconfig would.
std::vector<std::filesystem::path> fallback_font_files();

// The fallback faces of one document, opened in order only as far as a
// missing character needs, and the characters that no face has.
class FallbackFonts {
public:
    explicit FallbackFonts(std::function<std::vector<std::filesystem::path>()> files);
    ~FallbackFonts();
    FallbackFonts(const FallbackFonts &) = delete;
    FallbackFonts &operator=(const FallbackFonts &) = delete;

    // The first face that has the character, as the glyph's `face`; glyph 0
    // of face 0 when none has.
    PdfFont::Glyph find(char32_t code_point);
    std::size_t count() const { return faces_.size(); }
    PdfFont &face(std::size_t number) { return *faces_[number - 1]; }
    const PdfFont &face(std::size_t number) const { return *faces_[number - 1]; }

    void note_missing(char32_t code_point);
    // In the order they were first drawn, each once.
    const std::u32string &missing() const { return missing_; }

private:
    std::function<std::vector<std::filesystem::path>()> list_files_;
    std::vector<std::filesystem::path> files_;
    bool listed_ = false;
    std::size_t next_file_ = 0;
    std::vector<std::unique_ptr<PdfFont>> faces_;
    std::u32string missing_;
};

// The lines a cell needs, for sizing its row: clean text split at line feeds,
// words (split at any white space) placed greedily while the line measured
// with `font` at `size` stays within `width`. A word wider than the line is
// not broken; it takes a line of its own. An empty text is one empty line.
std::vector<std::string> wrap_text(const PdfFont &font, std::string_view text, double width,
                                   double size);

// ---- Pages -------------------------------------------------------------------------

class PdfDocument;

// One page's content stream, in the page's own top-down coordinates.
class PdfPage {
public:
    explicit PdfPage(PdfDocument &document) : document_(&document) {}

    // Filled and outlined, outlined only (no fill), or filled only.
    void draw_rect(const PdfRect &rect, PdfColor fill, PdfColor stroke, double line_width);
    void stroke_rect(const PdfRect &rect, PdfColor stroke, double line_width);
    void draw_line(double x0, double y0, double x1, double y1, PdfColor colour, double line_width);
    // One line of text with its baseline at `baseline`, no measuring or wrapping.
    void show_text(std::u32string_view text, bool bold, double size, PdfColor colour, double x,
                   double baseline);

    PdfDocument &document() const { return *document_; }
    const std::string &content() const { return content_; }

private:
    void put_number(double value);
    void put_colour(PdfColor colour, const char *op);
    // The graphics state is written only where it changes: a table repeats the
    // same colours and widths hundreds of times a page.
    void set_fill(PdfColor colour);
    void set_stroke(PdfColor colour, double line_width);
    void put_rect(const PdfRect &rect);

    PdfDocument *document_;
    std::string content_;
    PdfColor fill_{0, 0, 0};
    PdfColor stroke_{0, 0, 0};
    double line_width_ = 1;
    int font_ = -1; // 0 regular, 1 bold, 1 + k fallback face k, -1 none yet
    double font_size_ = 0;
};

// The Info entries; an empty value leaves its entry out.
struct PdfInfo {
    std::string title;
    std::string author;
    std::string subject;
    std::string creator;
};

// A document under construction: its fonts and its pages, in order.
class PdfDocument {
public:
    // Opens both fonts (one, when the bold file is the regular one); the
    // fallback faces are looked for among `fallback_files` when needed.
    explicit PdfDocument(
        const FontFiles &fonts,
        std::function<std::vector<std::filesystem::path>()> fallback_files = fallback_font_files);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    PdfPage &new_page();
    std::size_t page_count() const { return pages_.size(); }
    PdfPage &page(std::size_t index) { return pages_[index]; }

    PdfFont &regular() { return *regular_; }
    PdfFont &bold() { return bold_ ? *bold_ : *regular_; }
    FallbackFonts &fallbacks() { return fallbacks_; }

    // A text box that stayed empty, named as the user knows its field;
    // `per_program` adds the program while a document has several.
    void note_unfit(std::string_view field, bool per_program = false);
    // The program the next fields belong to, as "πρόγραμμα 2"; empty while
    // the document has one program.
    void set_program(std::string program) { program_ = std::move(program); }
    // What the user should know before signing: the fields left blank, the
    // characters that no font could draw; empty for a whole document.
    std::vector<std::string> warnings() const;

    // "Δημιουργήθηκε τοπικά: dd/mm/yyyy HH:MM    |    Σελίδα i από n" on every
    // page; drawn once the page count is known.
    void draw_footers(const std::tm &now);

    // Embeds the used glyphs of both fonts under GreekRegular and GreekBold
    // (and of each fallback face that drew, under GreekFallback1, ...) in the
    // one resource dictionary of every page, sets the document information
    // (and the creation date from `now`), creates missing parent folders and
    // saves with unused objects removed and streams deflated. Throws ExportError.
    void save(const std::filesystem::path &path, const PdfInfo &info, const std::tm &now);

private:
    struct EmbeddedFont {
        const PdfFont *font;
        std::vector<std::string> names; // its resource names
    };
    // The fonts saving embeds: the regular and bold ones, and each fallback
    // face that drew something.
    std::vector<EmbeddedFont> embedded_fonts() const;

    FallbackFonts fallbacks_;
    std::unique_ptr<PdfFont> regular_;
    std::unique_ptr<PdfFont> bold_; // null when the regular file serves for bold
    std::deque<PdfPage> pages_;
    std::string program_;
    std::vector<std::string> unfit_; // each once, in the order met
};

// ---- Text boxes --------------------------------------------------------------------

// Lays the clean text into `rect` (breaks at spaces and line feeds, a word
// longer than a line broken between characters, line height 1.12 × size) at
// the largest size from `size` down in half points, not below 5.5, at which
// all lines fit the rectangle's height; nothing is drawn when none does, and
// then the result is false. `font_name` is REGULAR_FONT or BOLD_FONT; `bold`
// picks BOLD_FONT whatever it says.
bool draw_textbox(PdfPage &page, const PdfRect &rect, std::string_view text,
                  std::string_view font_name, double size, PdfColor colour = BLACK,
                  Align align = Align::Left, bool bold = false);

// The size `draw_textbox` would draw at, or 0 when the text fits at no size.
double fitting_size(PdfFont &font, const PdfRect &rect, std::string_view text, double size);
} // namespace rurez
