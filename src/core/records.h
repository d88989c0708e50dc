// Plain records: key-value maps that keep their member order, and the helpers
// that read their values as text and write them in the system's JSON layout.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rurez {

using Json = nlohmann::ordered_json;

// Trims white space (ASCII and Unicode) at both ends of UTF-8 text.
std::string trim(std::string_view text);

// A value as text: absent or null gives "", strings as they are, numbers and
// booleans in their JSON spelling, anything else as compact JSON.
std::string value_text(const Json &value);

// The member `key` of a record as text; a non-object record or a missing key gives "".
std::string text_of(const Json &record, std::string_view key);

// The same, trimmed.
std::string trimmed_text_of(const Json &record, std::string_view key);

// Whether `text` ends with `suffix`, ASCII letters alike in either case and
// every other byte as it is: file name suffixes, where ".PDF" is ".pdf" in
// any locale.
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix);

// The parts that are not empty, in order, with `separator` between them.
std::string join_non_empty(std::initializer_list<std::string_view> parts,
                           std::string_view separator);
template <typename Range>
std::string join_non_empty(const Range &parts, std::string_view separator) {
    std::string joined;
    for (const auto &part : parts) {
        if (std::string_view(part).empty())
            continue;
        if (!joined.empty())
            joined += separator;
        joined += part;
    }
    return joined;
}

// The on-disk layout of every JSON file the program writes: UTF-8 without a
// byte-order mark, non-ASCII unescaped, two-space indent, the system's line
// end, no line break after the last bracket.
std::string dump_json(const Json &value);

// No file the program reads needs more; a document past either limit is
// refused as broken, because a deep one exhausts the stack when it is copied or
// written, and a wide object makes every member look-up slow.
inline constexpr int JSON_MAX_DEPTH = 100;
inline constexpr std::size_t JSON_MAX_OBJECT_MEMBERS = 10000;

// Parses UTF-8 JSON text; throws nlohmann::json::exception on bad input,
// invalid UTF-8 included, and on a document nested deeper than JSON_MAX_DEPTH
// or with an object of more than JSON_MAX_OBJECT_MEMBERS members.
Json parse_json(std::string_view text);

} // namespace rurez
