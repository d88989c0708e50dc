// Unicode-aware helpers over UTF-8 text, built on ICU.
#pragma once

#include <string>
#include <string_view>

namespace rurez {

// True for every code point that counts as white space: Unicode White_Space
// and the ASCII separators U+001C to U+001F.
bool is_unicode_space(char32_t c);

// The text without white space at either end.
std::string_view unicode_trim(std::string_view text);

// Upper case by Unicode's full mapping in the root locale (accents kept).
std::string unicode_upper(std::string_view text);

// Decodes the code point at byte offset `i` and moves `i` past it; invalid
// bytes decode as U+FFFD. `i` must be below text.size().
char32_t next_code_point(std::string_view text, std::size_t &i);

// Decodes UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string utf8_to_u32(std::string_view text);
std::string u32_to_utf8(std::u32string_view text);
// The text with every run of code points that `kept` refuses replaced by one `replacement`.
std::u32string replace_runs(std::u32string_view text, bool (*kept)(char32_t), char32_t replacement);

// Appends one code point; anything that is not a Unicode scalar value becomes U+FFFD.
void append_utf8(std::string &out, char32_t c);

} // namespace rurez
