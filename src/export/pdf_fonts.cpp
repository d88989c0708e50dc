// The fonts of the PDFs: where they are found, how text is measured with them,
// and the subsets that are embedded. HarfBuzz reads the files (glyph ids,
// advances, metrics) and cuts the subsets; embedding the whole files would
// cost a tenth of a second and most of a megabyte per document.
#include "exporter.h"
#include "pdf_drawing.h"
#include "storage.h"
#include "unicode_text.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

namespace rurez {

// ---- Discovery -----------------------------------------------------------------

std::vector<FontFiles> system_font_candidates() {
    fs::path windows = env_path("WINDIR");
    if (windows.empty())
        windows = path_from_utf8("C:\\Windows");
    const fs::path fonts = windows / "Fonts";
    return {
        {fonts / "arial.ttf", fonts / "arialbd.ttf"},
        {fonts / "calibri.ttf", fonts / "calibrib.ttf"},
        {"/System/Library/Fonts/Supplemental/Arial.ttf",
         "/System/Library/Fonts/Supplemental/Arial Bold.ttf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
        {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
         "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
    };
}

FontFiles find_system_fonts() {
    return find_system_fonts(system_font_candidates());
}

FontFiles find_system_fonts(const std::vector<FontFiles> &candidates) {
    for (const FontFiles &pair : candidates) {
        std::error_code error;
        if (!fs::exists(pair.regular, error))
            continue;
        if (fs::exists(pair.bold, error))
            return pair;
        return {pair.regular, pair.regular};
    }
    throw ExportError(NO_GREEK_FONT_MESSAGE);
}

namespace {

// Fallback faces looked at before the rest, by file name in lower case: wide
// coverage of symbols, Hebrew, Arabic and the CJK scripts, in outlines.
constexpr std::string_view PREFERRED_FALLBACKS[] = {
    "dejavusans.ttf",
    "notosans-regular.ttf",
    "notosanssymbols-regular.ttf",
    "notosanssymbols2-regular.ttf",
    "notosanshebrew-regular.ttf",
    "notosansarabic-regular.ttf",
    "freesans.ttf",
    "seguisym.ttf",
    "seguiemj.ttf",
    "segoeui.ttf",
    "droidsansfallbackfull.ttf",
    "droidsansfallback.ttf",
    "notosanscjk-regular.ttc",
    "wqy-microhei.ttc",
    "msyh.ttc",
    "msgothic.ttc",
    "malgun.ttf",
    "simsun.ttc",
    "arialuni.ttf",
};

// Enough for any real system; a folder of thousands of fonts is not read to its end.
constexpr std::size_t MOST_FALLBACK_FILES = 4000;

std::string lower_ascii(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool is_font_file(const fs::path &path) {
    const std::string suffix = lower_ascii(path_to_utf8(path.extension()));
    return suffix == ".ttf" || suffix == ".ttc" || suffix == ".otf";
}

void collect_fonts(const fs::path &folder, std::vector<fs::path> &files) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (files.size() >= MOST_FALLBACK_FILES)
            return;
        std::error_code ignored;
        if (it->is_regular_file(ignored) && is_font_file(it->path()))
            files.push_back(it->path());
    }
}

std::size_t preference(const fs::path &file) {
    const std::string name = lower_ascii(path_to_utf8(file.filename()));
    const auto *found =
        std::find(std::begin(PREFERRED_FALLBACKS), std::end(PREFERRED_FALLBACKS), name);
    return static_cast<std::size_t>(found - std::begin(PREFERRED_FALLBACKS));
}

} // namespace

std::vector<fs::path> fallback_font_files() {
    fs::path windows = env_path("WINDIR");
    if (windows.empty())
        windows = path_from_utf8("C:\\Windows");
    std::vector<fs::path> folders = {windows / "Fonts", "/usr/share/fonts",
                                     "/usr/local/share/fonts", "/System/Library/Fonts",
                                     "/Library/Fonts"};
    if (const fs::path local = env_path("LOCALAPPDATA"); !local.empty())
        folders.push_back(local / "Microsoft" / "Windows" / "Fonts");
    if (const fs::path data = env_path("XDG_DATA_HOME"); !data.empty())
        folders.push_back(data / "fonts");
    if (const fs::path home = env_path("HOME"); !home.empty()) {
        folders.push_back(home / ".local" / "share" / "fonts");
        folders.push_back(home / ".fonts");
        folders.push_back(home / "Library" / "Fonts");
    }
    std::vector<fs::path> files;
    for (const fs::path &folder : folders)
        collect_fonts(folder, files);
    // Sorted by name within each rank, so that every run picks the same face.
    std::stable_sort(files.begin(), files.end(), [](const fs::path &a, const fs::path &b) {
        const std::size_t rank_a = preference(a);
        const std::size_t rank_b = preference(b);
        return rank_a != rank_b ? rank_a < rank_b : a < b;
    });
    return files;
}

FallbackFonts::FallbackFonts(std::function<std::vector<fs::path>()> files)
    : list_files_(std::move(files)) {}

FallbackFonts::~FallbackFonts() = default;

PdfFont::Glyph FallbackFonts::find(char32_t code_point) {
    for (std::size_t number = 1; number <= faces_.size(); ++number) {
        PdfFont::Glyph glyph = faces_[number - 1]->glyph(code_point);
        if (glyph.id != 0) {
            glyph.face = static_cast<std::uint16_t>(number);
            return glyph;
        }
    }
    if (!listed_) {
        listed_ = true;
        if (list_files_)
            files_ = list_files_();
    }
    // Faces are opened in order and kept, so a face found for one character
    // is tried first for the next.
    while (next_file_ < files_.size() && faces_.size() < 0xFFFF) {
        std::unique_ptr<PdfFont> face;
        try {
            face = std::make_unique<PdfFont>(files_[next_file_++]);
        } catch (const ExportError &) {
            continue;
        }
        if (!face->has_outlines())
            continue;
        PdfFont::Glyph glyph = face->glyph(code_point);
        faces_.push_back(std::move(face));
        if (glyph.id != 0) {
            glyph.face = static_cast<std::uint16_t>(faces_.size());
            return glyph;
        }
    }
    return {};
}

void FallbackFonts::note_missing(char32_t code_point) {
    if (missing_.find(code_point) == std::u32string::npos)
        missing_ += code_point;
}

// ---- Measuring ---------------------------------------------------------------------

namespace {

// Code points below this are looked up in a table: Latin and Greek, nearly
// all a document holds.
constexpr char32_t TABLE_SIZE = 0x400;

// Controls, joiners, direction marks and variation selectors draw nothing in
// any font: no face is looked for them, and their absence is no loss.
bool invisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
}

struct SubsetInput {
    hb_subset_input_t *input;
    ~SubsetInput() { hb_subset_input_destroy(input); }
};

struct Face {
    hb_face_t *face;
    ~Face() { hb_face_destroy(face); }
};

struct Blob {
    hb_blob_t *blob;
    ~Blob() { hb_blob_destroy(blob); }
};

std::uint16_t read_u16(const char *data) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(data[0]) << 8) |
                                      static_cast<unsigned char>(data[1]));
}

} // namespace

struct PdfFont::Impl {
    hb_blob_t *blob = nullptr;
    hb_face_t *face = nullptr;
    hb_font_t *font = nullptr;
    unsigned upem = 1000;
    double ascent = 0.9;
    double descent = 0.2;

    FallbackFonts *fallbacks = nullptr;
    mutable std::vector<Glyph> table; // advance < 0: not looked up yet
    mutable std::unordered_map<char32_t, Glyph> others;
    // Made on the first glyph drawn: most fallback faces opened draw none.
    std::vector<char32_t> text_of_glyph; // what a used glyph copies back as
    std::vector<bool> used;
    bool used_any = false;

    ~Impl() {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }

    Glyph own_glyph(char32_t code_point) const {
        hb_codepoint_t id = 0;
        if (!hb_font_get_nominal_glyph(font, code_point, &id) || id > 0xFFFF)
            id = 0;
        const hb_position_t advance = hb_font_get_glyph_h_advance(font, id);
        return {static_cast<std::uint16_t>(id), 0,
                static_cast<float>(static_cast<double>(advance) / upem)};
    }

    Glyph look_up(char32_t code_point) const {
        const Glyph own = own_glyph(code_point);
        if (own.id != 0 || !fallbacks || invisible(code_point))
            return own;
        const Glyph other = fallbacks->find(code_point);
        return other.face != 0 ? other : own;
    }
};

PdfFont::PdfFont(const fs::path &file) : impl_(std::make_unique<Impl>()) {
    const std::string name = path_to_utf8(file);
    // Read here rather than by HarfBuzz, whose file name goes through the ANSI
    // code page on Windows and so misses folders such as a Greek user's own.
    std::unique_ptr<std::string> bytes;
    try {
        bytes = std::make_unique<std::string>(read_file(file));
    } catch (const std::exception &) {
        bytes.reset();
    }
    if (bytes && !bytes->empty() && bytes->size() <= UINT_MAX) {
        const char *data = bytes->data();
        const auto length = static_cast<unsigned>(bytes->size());
        impl_->blob =
            hb_blob_create_or_fail(data, length, HB_MEMORY_MODE_READONLY, bytes.release(),
                                   [](void *owned) { delete static_cast<std::string *>(owned); });
    }
    if (impl_->blob)
        impl_->face = hb_face_create(impl_->blob, 0);
    if (!impl_->face || hb_face_get_glyph_count(impl_->face) == 0)
        throw ExportError("Δεν ήταν δυνατή η ανάγνωση της γραμματοσειράς " + name + ".");
    impl_->font = hb_font_create(impl_->face);
    impl_->upem = std::max(1u, hb_face_get_upem(impl_->face));
    const int upem = static_cast<int>(impl_->upem);
    hb_font_set_scale(impl_->font, upem, upem);
    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(impl_->font, &extents) && extents.ascender > 0) {
        impl_->ascent = static_cast<double>(extents.ascender) / upem;
        impl_->descent = static_cast<double>(-extents.descender) / upem;
    }
    impl_->table.assign(TABLE_SIZE, Glyph{0, 0, -1.0f});
}

PdfFont::~PdfFont() = default;

PdfFont::Glyph PdfFont::glyph(char32_t code_point) const {
    if (code_point < TABLE_SIZE) {
        Glyph &slot = impl_->table[code_point];
        if (slot.advance < 0)
            slot = impl_->look_up(code_point);
        return slot;
    }
    auto found = impl_->others.find(code_point);
    if (found == impl_->others.end())
        found = impl_->others.emplace(code_point, impl_->look_up(code_point)).first;
    return found->second;
}

void PdfFont::set_fallbacks(FallbackFonts *fallbacks) {
    impl_->fallbacks = fallbacks;
    impl_->table.assign(TABLE_SIZE, Glyph{0, 0, -1.0f});
    impl_->others.clear();
}

bool PdfFont::has_outlines() const {
    Blob glyf{hb_face_reference_table(impl_->face, HB_TAG('g', 'l', 'y', 'f'))};
    return hb_blob_get_length(glyf.blob) > 0;
}

double PdfFont::text_width(std::string_view text, double size) const {
    double width = 0;
    for (std::size_t i = 0; i < text.size();)
        width += glyph(next_code_point(text, i)).advance;
    return width * size;
}

void PdfFont::use(Glyph glyph, char32_t code_point) {
    Impl &font = *impl_;
    if (glyph.face != 0 && font.fallbacks) {
        font.fallbacks->face(glyph.face).use({glyph.id, 0, glyph.advance}, code_point);
        return;
    }
    if (glyph.id == 0 && font.fallbacks && !invisible(code_point))
        font.fallbacks->note_missing(code_point);
    if (font.used.empty()) {
        const unsigned glyphs = hb_face_get_glyph_count(font.face);
        font.text_of_glyph.assign(glyphs, 0);
        font.used.assign(glyphs, false);
    }
    if (glyph.id >= font.used.size())
        return;
    font.used[glyph.id] = true;
    font.used_any = true;
    if (glyph.id != 0 && font.text_of_glyph[glyph.id] == 0)
        font.text_of_glyph[glyph.id] = code_point;
}

bool PdfFont::used_any() const {
    return impl_->used_any;
}

double PdfFont::ascent() const {
    return impl_->ascent;
}

double PdfFont::descent() const {
    return impl_->descent;
}

// ---- Embedding ---------------------------------------------------------------------

namespace {

// A PDF name may hold few characters as they are; a PostScript name needs none other.
std::string postscript_name(hb_face_t *face) {
    char buffer[128];
    unsigned length = sizeof buffer;
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, buffer);
    std::string name;
    for (unsigned i = 0; i < length && buffer[i]; ++i) {
        const char c = buffer[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_')
            name += c;
    }
    return name.empty() ? "Font" : name;
}

// Six capitals that differ between subsets of one font, so that a viewer
// never takes one subset for another.
std::string subset_tag(const std::string &name, const std::vector<bool> &used) {
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](std::uint32_t value) {
        hash ^= value;
        hash *= 16777619u;
    };
    for (char c : name)
        mix(static_cast<unsigned char>(c));
    for (std::size_t id = 0; id < used.size(); ++id)
        if (used[id])
            mix(static_cast<std::uint32_t>(id));
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

void append_hex4(std::string &out, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", value & 0xFFFF);
    out += buffer;
}

// The CMap that maps each glyph id back to its text, for copying and searching.
std::string to_unicode_cmap(const std::vector<char32_t> &text_of_glyph,
                            const std::vector<bool> &used) {
    std::vector<std::pair<unsigned, char32_t>> entries;
    for (std::size_t id = 1; id < used.size(); ++id)
        if (used[id] && text_of_glyph[id] != 0)
            entries.emplace_back(static_cast<unsigned>(id), text_of_glyph[id]);

    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A block holds at most a hundred entries.
    for (std::size_t start = 0; start < entries.size(); start += 100) {
        const std::size_t end = std::min(entries.size(), start + 100);
        cmap += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) {
            cmap += '<';
            append_hex4(cmap, entries[i].first);
            cmap += "> <";
            const char32_t c = entries[i].second;
            if (c > 0xFFFF) {
                const char32_t v = c - 0x10000;
                append_hex4(cmap, 0xD800 + (v >> 10));
                append_hex4(cmap, 0xDC00 + (v & 0x3FF));
            } else {
                append_hex4(cmap, c);
            }
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /defineresource pop\nend\nend\n";
    return cmap;
}

} // namespace

PdfFont::Embedding PdfFont::embedding() const {
    const Impl &font = *impl_;
    Embedding result;
    const double scale = 1000.0 / font.upem;
    auto to_pdf_units = [scale](double value) {
        return static_cast<int>(std::lround(value * scale));
    };

    SubsetInput input{hb_subset_input_create_or_fail()};
    if (!input.input)
        throw ExportError("Δεν ήταν δυνατή η ενσωμάτωση της γραμματοσειράς.");
    // Every glyph drawn came from the font's own map of a code point, so the
    // code points name them all. Naming glyph ids as well would make the
    // subsetter walk the whole map, which costs more than the rest together.
    hb_set_t *unicodes = hb_subset_input_unicode_set(input.input);
    for (std::size_t id = 0; id < font.used.size(); ++id)
        if (font.used[id] && font.text_of_glyph[id] != 0)
            hb_set_add(unicodes, font.text_of_glyph[id]);
    // The ids in the content streams are the full font's; hinting and layout
    // tables serve no PDF viewer that draws glyphs by id.
    hb_subset_input_set_flags(input.input,
                              HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t *dropped = hb_subset_input_set(input.input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char *tag : {"GSUB", "GPOS", "GDEF", "kern", "hdmx", "VDMX", "LTSH", "gasp", "DSIG",
                            "FFTM", "BASE", "JSTF", "MATH"})
        hb_set_add(dropped, hb_tag_from_string(tag, 4));
    Face subset{hb_subset_or_fail(font.face, input.input)};
    if (!subset.face)
        throw ExportError("Δεν ήταν δυνατή η ενσωμάτωση της γραμματοσειράς.");
    Blob bytes{hb_face_reference_blob(subset.face)};
    unsigned length = 0;
    const char *data = hb_blob_get_data(bytes.blob, &length);
    result.file.assign(data, length);

    const std::string name = postscript_name(font.face);
    result.base_font = subset_tag(name, font.used) + "+" + name;
    result.to_unicode = to_unicode_cmap(font.text_of_glyph, font.used);

    for (std::size_t id = 0; id < font.used.size(); ++id) {
        if (!font.used[id])
            continue;
        const int width =
            to_pdf_units(hb_font_get_glyph_h_advance(font.font, static_cast<hb_codepoint_t>(id)));
        if (!result.widths.empty()) {
            auto &run = result.widths.back();
            if (run.first + static_cast<int>(run.second.size()) == static_cast<int>(id)) {
                run.second.push_back(width);
                continue;
            }
        }
        result.widths.push_back({static_cast<int>(id), {width}});
    }

    Blob head{hb_face_reference_table(font.face, HB_TAG('h', 'e', 'a', 'd'))};
    unsigned head_length = 0;
    const char *head_data = hb_blob_get_data(head.blob, &head_length);
    if (head_length >= 44)
        for (std::size_t i = 0; i < 4; ++i)
            result.bbox[i] =
                to_pdf_units(static_cast<std::int16_t>(read_u16(head_data + 36 + 2 * i)));
    result.ascent = to_pdf_units(font.ascent * font.upem);
    result.descent = -to_pdf_units(font.descent * font.upem);
    hb_position_t cap_height = 0;
    result.cap_height =
        hb_ot_metrics_get_position(font.font, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap_height) &&
                cap_height > 0
            ? to_pdf_units(cap_height)
            : result.ascent;
    return result;
}

} // namespace rurez
