/*
 * Moves text between UTF-8 bytes and code points and offers white-space, upper-case and
 * run-replacement helpers on top. next_code_point is the one decoder: trimming and utf8_to_u32
 * step through bytes with it, and append_utf8 is its counterpart for writing. ICU supplies the
 * character properties, the decoding of non-ASCII sequences and the case mapping.
 */
#include "unicode_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace rurez {

bool is_unicode_space(char32_t c) {
    // Card text is mostly ASCII; answer it without asking ICU.
    if (c < 0x80)
        return c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

// Moves `i` forward by at least one byte even on malformed input, which is what lets the loops
// that call it end.
char32_t next_code_point(std::string_view text, std::size_t &i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
        ++i;
        return byte;
    }
    UChar32 c;
    int32_t pos = static_cast<int32_t>(i);
    U8_NEXT(reinterpret_cast<const uint8_t *>(text.data()), pos, static_cast<int32_t>(text.size()),
            c);
    i = static_cast<std::size_t>(pos);
    // U8_NEXT reports an ill-formed sequence as a negative value.
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

std::string_view unicode_trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!is_unicode_space(next_code_point(text, next)))
            break;
        begin = next;
    }
    // One forward pass finds the end: it moves only past a non-space, so inner blanks stay and
    // trailing ones fall away. " a b " gives begin 1 and end 4. The result is a view into the
    // caller's text.
    std::size_t end = begin;
    std::size_t i = begin;
    while (i < text.size()) {
        char32_t c = next_code_point(text, i);
        if (!is_unicode_space(c))
            end = i;
    }
    return text.substr(begin, end - begin);
}

std::string unicode_upper(std::string_view text) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result independent of the system's language. The length may
    // change, as ß becomes SS.
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::u32string utf8_to_u32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(next_code_point(text, i));
    return out;
}

void append_utf8(std::string &out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+0394 becomes CE 94: its top five bits go in the lead byte, its low six in the next.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string u32_to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text)
        append_utf8(out, c);
    return out;
}

std::u32string replace_runs(std::u32string_view text, bool (*kept)(char32_t),
                            char32_t replacement) {
    std::u32string out;
    out.reserve(text.size());
    // Set while inside a refused run, so only its first code point writes the replacement, also at
    // either end of the text.
    bool in_run = false;
    for (char32_t c : text) {
        if (kept(c)) {
            out.push_back(c);
            in_run = false;
        } else if (!in_run) {
            out.push_back(replacement);
            in_run = true;
        }
    }
    return out;
}

} // namespace rurez
