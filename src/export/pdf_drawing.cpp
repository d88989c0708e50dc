/*
 * Turns rectangles, lines and texts into PDF content operators, and lays out each text so that it
 * fits its box. A text box is cleaned, measured once in ems, laid out at smaller and smaller sizes
 * until its height fits, then put in visual order line by line and written as glyph numbers.
 * Callers measure y downwards from the top of the page; it is turned over just before a number is
 * written. A page remembers the colours, line width and font it last set and writes only changes.
 * Footers come last, since they print the number of pages.
 */
#include "pdf_drawing.h"

#include "text_lines.h"
#include "unicode_text.h"

#include <unicode/ubidi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace fs = std::filesystem;

namespace rurez {

namespace {

constexpr double LINE_HEIGHT = 1.12; // × the font size
constexpr double SIZE_STEP = 0.5;
// Points. A text that would have to go below this is not drawn at all.
constexpr double SMALLEST_SIZE = 5.5;
// Slack for rounding in sums of widths, so that a text exactly as wide or as high as its box still
// fits.
constexpr double EPSILON = 1e-9;

std::string clean(std::string_view text) {
    return safe_text(Json(std::string(text)));
}

} // namespace

// ---- Content streams ---------------------------------------------------------------

// Three decimals are far below what a printer resolves, and keep the streams short.
void PdfPage::put_number(double value) {
    // Rounding comes before the sign is looked at, so -0.0002 is written as 0 and not as -0.
    // 12.3456 becomes 12346 and is written 12.346.
    long long scaled = std::llround(value * 1000);
    if (scaled < 0) {
        content_ += '-';
        scaled = -scaled;
    }
    content_ += std::to_string(scaled / 1000);
    int fraction = static_cast<int>(scaled % 1000);
    if (fraction != 0) {
        char digits[4] = {static_cast<char>('0' + fraction / 100),
                          static_cast<char>('0' + fraction / 10 % 10),
                          static_cast<char>('0' + fraction % 10), 0};
        int length = 3;
        // Stops in time because the fraction is not zero: 50 gives the digits 050, cut to 05, so
        // 12.05 keeps its inner zero.
        while (digits[length - 1] == '0')
            --length;
        content_ += '.';
        content_.append(digits, static_cast<std::size_t>(length));
    }
    // Each number ends in a space, so operands and operators can follow one another with no other
    // separator.
    content_ += ' ';
}

void PdfPage::put_colour(PdfColor colour, const char *op) {
    put_number(colour.r);
    put_number(colour.g);
    put_number(colour.b);
    content_ += op;
    content_ += ' ';
}

namespace {

bool same(PdfColor a, PdfColor b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

void PdfPage::set_fill(PdfColor colour) {
    // fill_ has to match what the stream last set. Shapes and texts share it, so a fill colour
    // written past this method would leave later ones in the wrong colour.
    if (same(colour, fill_))
        return;
    fill_ = colour;
    put_colour(colour, "rg");
}

void PdfPage::set_stroke(PdfColor colour, double line_width) {
    if (!same(colour, stroke_)) {
        stroke_ = colour;
        put_colour(colour, "RG");
    }
    // Width and colour are compared apart: a thicker line in the same colour writes only the
    // width.
    if (line_width != line_width_) {
        line_width_ = line_width;
        put_number(line_width);
        content_ += "w ";
    }
}

void PdfPage::put_rect(const PdfRect &rect) {
    put_number(rect.x0);
    // PDF counts y from the bottom of the page and `re` wants the lower left corner, which is the
    // rectangle's y1 here, the edge further down the page.
    put_number(PAGE_HEIGHT - rect.y1);
    put_number(rect.width());
    put_number(rect.height());
}

void PdfPage::draw_rect(const PdfRect &rect, PdfColor fill, PdfColor stroke, double line_width) {
    set_fill(fill);
    set_stroke(stroke, line_width);
    put_rect(rect);
    content_ += "re B\n";
}

void PdfPage::stroke_rect(const PdfRect &rect, PdfColor stroke, double line_width) {
    set_stroke(stroke, line_width);
    put_rect(rect);
    content_ += "re S\n";
}

void PdfPage::draw_line(double x0, double y0, double x1, double y1, PdfColor colour,
                        double line_width) {
    set_stroke(colour, line_width);
    put_number(x0);
    put_number(PAGE_HEIGHT - y0);
    content_ += "m ";
    put_number(x1);
    put_number(PAGE_HEIGHT - y1);
    content_ += "l S\n";
}

void PdfPage::show_text(std::u32string_view text, bool bold, double size, PdfColor colour, double x,
                        double baseline) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    PdfFont &font = bold ? document_->bold() : document_->regular();
    set_fill(colour);
    content_ += "BT ";
    put_number(x);
    put_number(PAGE_HEIGHT - baseline);
    // No space after the operator: whatever follows, a font, a string or the end of the text,
    // begins with its own.
    content_ += "Td";
    // One run a face: each Tj moves on by the widths its font declares, which
    // are the advances the line was measured with.
    bool open = false;
    for (char32_t c : text) {
        // The glyph may come from a fallback face when the font lacks the character, so the face
        // can change in the middle of a line.
        const PdfFont::Glyph glyph = font.glyph(c);
        font.use(glyph, c);
        // One number for each font resource: 0 regular, 1 bold, and from 2 the fallback faces,
        // which are the same for both weights. Face 2 gives 3 in bold text and in plain.
        const int wanted = glyph.face != 0 ? 1 + glyph.face : static_cast<int>(bold);
        // Font and size belong to the graphics state and outlive the text object.
        if (font_ != wanted || font_size_ != size) {
            // An open string must be shown before the font operator, which cannot stand inside it;
            // the next glyph then opens a new one.
            if (open)
                content_ += "> Tj";
            open = false;
            font_ = wanted;
            font_size_ = size;
            content_ += " /";
            if (glyph.face != 0) {
                content_ += FALLBACK_FONT;
                content_ += std::to_string(glyph.face);
            } else {
                content_ += bold ? BOLD_FONT : REGULAR_FONT;
            }
            content_ += ' ';
            put_number(size);
            content_ += "Tf";
        }
        if (!open)
            content_ += " <";
        open = true;
        // Four hex digits a glyph, high digit first: glyph 419 is written 01A3. The number has to
        // fit 16 bits.
        content_ += HEX[glyph.id >> 12];
        content_ += HEX[(glyph.id >> 8) & 15];
        content_ += HEX[(glyph.id >> 4) & 15];
        content_ += HEX[glyph.id & 15];
    }
    if (open)
        content_ += "> Tj";
    content_ += " ET\n";
}

// ---- Text layout -------------------------------------------------------------------

namespace {

// A text decoded once with the advances of its characters, laid out again at
// each size the text box tries.
struct MeasuredText {
    std::u32string text;
    // One for each character of `text`, at the same index. Being in ems they hold for every size
    // tried.
    std::vector<float> advances; // ems
    float space = 0;

    MeasuredText(const PdfFont &font, std::string_view utf8) {
        text = utf8_to_u32(utf8);
        advances.reserve(text.size());
        for (char32_t &c : text) {
            // A tab becomes a space before it is measured, so it parts words and is drawn as a
            // space too.
            if (c == U'\t')
                c = U' ';
            advances.push_back(font.glyph(c).advance);
        }
        space = font.glyph(U' ').advance;
    }
};

struct LaidLine {
    // `end` is one past the last character. The space or line feed at which a line breaks belongs
    // to no line.
    std::size_t begin, end; // a range of MeasuredText::text
    double width;           // ems
};

// Paragraphs at line feeds; in each, words at single spaces (so runs of spaces
// keep their width), placed greedily; a word longer than a line is cut
// between characters, each piece as long as fits.
std::vector<LaidLine> lay_out(const MeasuredText &measured, double max_width) {
    std::vector<LaidLine> lines;
    const std::u32string &text = measured.text;
    std::size_t paragraph = 0;
    // The end itself counts as a start, so a text ending in a line feed gets an empty last line:
    // "a\n" is two lines high.
    while (paragraph <= text.size()) {
        std::size_t paragraph_end = text.find(U'\n', paragraph);
        if (paragraph_end == std::u32string::npos)
            paragraph_end = text.size();

        bool open = false;
        LaidLine line{paragraph, paragraph, 0};
        std::size_t word = paragraph;
        while (true) {
            // Two spaces in a row enclose an empty word of width 0, which joins the line with its
            // space; that is how runs keep their width.
            std::size_t word_end = text.find(U' ', word);
            if (word_end == std::u32string::npos || word_end > paragraph_end)
                word_end = paragraph_end;
            double width = 0;
            for (std::size_t i = word; i < word_end; ++i)
                width += measured.advances[i];

            if (open && line.width + measured.space + width <= max_width + EPSILON) {
                line.end = word_end;
                line.width += measured.space + width;
            } else {
                if (open)
                    lines.push_back(line);
                if (width <= max_width + EPSILON) {
                    line = {word, word_end, width};
                } else {
                    // A word too long starts on a line of its own. Its first character is taken
                    // whatever its width, so the loop moves on even in a very narrow box. Five
                    // letters of 0.5 em in 1.2 ems give pieces of two, two and one.
                    std::size_t start = word;
                    while (true) {
                        double piece = measured.advances[start];
                        std::size_t end = start + 1;
                        while (end < word_end &&
                               piece + measured.advances[end] <= max_width + EPSILON)
                            piece += measured.advances[end++];
                        line = {start, end, piece};
                        // The last piece is not stored yet: it stays the open line, and the next
                        // word may still join it.
                        if (end == word_end)
                            break;
                        lines.push_back(line);
                        start = end;
                    }
                }
                open = true;
            }
            if (word_end == paragraph_end)
                break;
            word = word_end + 1;
        }
        // Reached for an empty paragraph too, whose empty line keeps its height in the box.
        lines.push_back(line);
        paragraph = paragraph_end + 1;
    }
    return lines;
}

// The largest size from `size` down in half points (not below the smallest)
// at which the laid-out lines fit the rectangle's height; 0 when none does.
double fit(const MeasuredText &measured, const PdfRect &rect, double size,
           std::vector<LaidLine> &lines) {
    for (int step = 0;; ++step) {
        // From 6.8 the sizes tried are 6.8, 6.3 and 5.8; 5.3 is too small and gives 0. A size
        // already below the smallest gives 0 at once.
        const double tried = size - step * SIZE_STEP;
        if (tried < SMALLEST_SIZE - EPSILON || tried <= 0)
            return 0;
        // The width is turned into ems instead of scaling every advance: 100 points at size 8 are
        // 12.5 ems. Lines break elsewhere at each size, so the layout is made anew.
        lines = lay_out(measured, rect.width() / tried);
        if (static_cast<double>(lines.size()) * LINE_HEIGHT * tried <= rect.height() + EPSILON)
            return tried;
    }
}

bool right_to_left_script(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFC) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF);
}

// A line holding Hebrew or Arabic is drawn in the order the bidirectional
// algorithm gives (ICU), brackets mirrored; any other line as it is. Arabic
// letters keep their isolated forms: the PDFs do not shape text.
std::u32string visual_order(std::u32string_view line) {
    // Takes one line already broken, since the order is worked out within a line and breaking
    // afterwards would part the wrong words.
    if (std::none_of(line.begin(), line.end(), right_to_left_script))
        return std::u32string(line);
    std::u16string logical;
    for (char32_t c : line) {
        if (c > 0xFFFF) {
            // ICU works on UTF-16, so a character above U+FFFF goes in as two units: U+1F600
            // becomes D83D DE00.
            logical += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            logical += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            logical += static_cast<char16_t>(c);
        }
    }
    const auto length = static_cast<int32_t>(logical.size());
    std::u16string visual(logical.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    UBiDi *bidi = ubidi_openSized(length, 0, &status);
    // The line's direction comes from its first strong character, and is left to right when it has
    // none.
    ubidi_setPara(bidi, logical.data(), length, UBIDI_DEFAULT_LTR, nullptr, &status);
    const int32_t written =
        ubidi_writeReordered(bidi, visual.data(), length, UBIDI_DO_MIRRORING, &status);
    ubidi_close(bidi);
    // ICU calls do nothing once the status holds an error, so one check at the end covers them
    // all. On failure the line is drawn in its logical order.
    if (U_FAILURE(status) || written != length)
        return std::u32string(line);
    std::u32string out;
    for (std::size_t i = 0; i < visual.size(); ++i) {
        const char16_t unit = visual[i];
        // Joins the two units of a pair into one character again, as the fonts are asked for whole
        // characters.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < visual.size()) {
            out +=
                static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (visual[++i] - 0xDC00));
        } else {
            out += unit;
        }
    }
    return out;
}

} // namespace

double fitting_size(PdfFont &font, const PdfRect &rect, std::string_view text, double size) {
    const std::string cleaned = clean(text);
    // An empty text fits at the size asked for; 0 is kept for a text that fits at no size.
    if (cleaned.empty())
        return size;
    std::vector<LaidLine> lines;
    return fit(MeasuredText(font, cleaned), rect, size, lines);
}

bool draw_textbox(PdfPage &page, const PdfRect &rect, std::string_view text,
                  std::string_view font_name, double size, PdfColor colour, Align align,
                  bool bold) {
    const std::string cleaned = clean(text);
    // Nothing to draw counts as success. False means that the text did not fit and nothing of it
    // was drawn.
    if (cleaned.empty())
        return true;
    // Either the flag or the font's name makes the text bold; any other name gives the regular
    // font.
    bold = bold || font_name == BOLD_FONT;
    PdfFont &font = bold ? page.document().bold() : page.document().regular();
    const MeasuredText measured(font, cleaned);
    std::vector<LaidLine> lines;
    const double fitted = fit(measured, rect, size, lines);
    if (fitted == 0)
        return false;
    const double line_height = LINE_HEIGHT * fitted;
    // The baseline sits where the font's ascent and descent share the line's height.
    const double baseline_offset = line_height * font.ascent() / (font.ascent() + font.descent());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LaidLine &line = lines[i];
        // An empty line draws nothing, but its index still counts, so the lines after it stay
        // lower.
        if (line.begin == line.end)
            continue;
        double x = rect.x0;
        if (align == Align::Centre)
            x += (rect.width() - line.width * fitted) / 2;
        page.show_text(
            visual_order(
                std::u32string_view(measured.text).substr(line.begin, line.end - line.begin)),
            bold, fitted, colour, x,
            rect.y0 + static_cast<double>(i) * line_height + baseline_offset);
    }
    return true;
}

std::vector<std::string> wrap_text(const PdfFont &font, std::string_view text, double width,
                                   double size) {
    // Here widths are compared in points at one given size, and the text is never made smaller.
    return wrap_lines(clean(text), width,
                      [&font, size](char32_t c) { return font.glyph(c).advance * size; });
}

// ---- The document --------------------------------------------------------------

PdfDocument::PdfDocument(const FontFiles &fonts,
                         std::function<std::vector<fs::path>()> fallback_files)
    : fallbacks_(std::move(fallback_files)), regular_(std::make_unique<PdfFont>(fonts.regular)) {
    // Both fonts share one set of fallbacks, so a face has the same number in either and the
    // missing characters are gathered in one place.
    regular_->set_fallbacks(&fallbacks_);
    // When both weights name the same file, no second font is made and bold_ stays empty.
    if (fonts.bold != fonts.regular) {
        bold_ = std::make_unique<PdfFont>(fonts.bold);
        bold_->set_fallbacks(&fallbacks_);
    }
}

PdfDocument::~PdfDocument() = default;

PdfPage &PdfDocument::new_page() {
    return pages_.emplace_back(*this);
}

void PdfDocument::note_unfit(std::string_view field, bool per_program) {
    std::string name(field);
    if (per_program && !program_.empty())
        name += " (" + program_ + ")";
    // A field is named once, however many pages it failed on, in the order first met. With the
    // program added, the same field in two programs is two entries.
    if (std::find(unfit_.begin(), unfit_.end(), name) == unfit_.end())
        unfit_.push_back(std::move(name));
}

namespace {

// A long list is cut here: a message box shows some hundred lines at most.
constexpr std::size_t MOST_NAMED = 20;

} // namespace

// Reports what was gathered while drawing, so it is complete only after the last text. At most two
// lines come back, and none when all went well.
std::vector<std::string> PdfDocument::warnings() const {
    std::vector<std::string> warnings;
    if (!unfit_.empty()) {
        std::string line = "Κείμενα που δεν χωρούν στη θέση τους έμειναν κενά στο PDF: ";
        for (std::size_t i = 0; i < unfit_.size() && i < MOST_NAMED; ++i)
            line += (i == 0 ? "«" : ", «") + unfit_[i] + "»";
        // With 23 fields, 20 are named and the line ends by counting the other 3.
        if (unfit_.size() > MOST_NAMED)
            line += " και άλλα " + std::to_string(unfit_.size() - MOST_NAMED);
        warnings.push_back(line + ".");
    }
    if (const std::u32string &missing = fallbacks_.missing(); !missing.empty()) {
        std::string line = "Χαρακτήρες που δεν υπάρχουν στις γραμματοσειρές του συστήματος δεν "
                           "τυπώθηκαν: ";
        for (std::size_t i = 0; i < missing.size() && i < MOST_NAMED; ++i) {
            if (i != 0)
                line += ' ';
            append_utf8(line, missing[i]);
        }
        if (missing.size() > MOST_NAMED)
            line += " και άλλοι " + std::to_string(missing.size() - MOST_NAMED);
        warnings.push_back(line + ".");
    }
    return warnings;
}

// Call once, after the last page is added: the total is read here, and a page added later would
// have no footer.
void PdfDocument::draw_footers(const std::tm &now) {
    char stamp[80];
    // std::tm counts months from 0 and years from 1900, so 2 and 125 are printed as 03 and 2025.
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %02d:%02d", now.tm_mday, now.tm_mon + 1,
                  now.tm_year + 1900, now.tm_hour, now.tm_min);
    const std::string lead = std::string("Δημιουργήθηκε τοπικά: ") + stamp + "    |    Σελίδα ";
    const std::string of = " από " + std::to_string(pages_.size());
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        std::string footer = lead;
        footer += std::to_string(i + 1);
        footer += of;
        // The box is 12 points high, room for a single line: at 6.8 a line takes about 7.6, and
        // two lines would not fit even at 5.8.
        draw_textbox(pages_[i], {PAGE_MARGIN, 576, PAGE_WIDTH - PAGE_MARGIN, 588}, footer,
                     REGULAR_FONT, 6.8, FOOTER_TEXT);
    }
}

} // namespace rurez
