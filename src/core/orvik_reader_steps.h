// The steps of the ΔΕΕ reader, for the reader's own units and its tests: the
// PDF stage and the rules of the text stage one by one.
#pragma once

#include "orvik_reader.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rurez {

// A label pattern: an ICU regular expression matched against one cleaned line,
// Greek and Latin case folded, accents kept distinct.
class LabelPattern {
public:
    LabelPattern(const char *utf8_pattern); // NOLINT: implicit on purpose, reads like a literal
    ~LabelPattern();
    LabelPattern(const LabelPattern &) = delete;
    LabelPattern &operator=(const LabelPattern &) = delete;

    // True when the pattern matches somewhere in `line`.
    bool matches(std::string_view line) const;

    // The first line from `from` on that matches: its index and the text after
    // the match. Lines are expected cleaned (`_clean_line`).
    std::optional<std::pair<std::size_t, std::string>>
    find_first(const std::vector<std::string> &lines, std::size_t from = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// No-break spaces become spaces, runs of white space one space, ends trimmed.
std::string _clean_line(std::string_view text);

// The line model: split at every line break, each line cleaned, empty ones dropped.
std::vector<std::string> _text_lines(std::string_view text);

// The whole text of the PDF (pages joined by a line feed, trimmed).
std::string _extract_pdf_text(const std::filesystem::path &path);

// The value after the first line that matches `label`: on the same line, or
// the next line that is not a lone "_"; "" when absent.
std::string _inline_or_next(const std::vector<std::string> &lines, const LabelPattern &label);

// (licence number, categories held) from the licence field.
std::pair<std::string, std::string> _split_licence(std::string_view field);

// (protocol number, requested category) from one protocol line.
std::pair<std::string, std::string> _split_protocol(std::string_view line);

// (raw protocol text, entries) from the protocol block of the card.
std::pair<std::string, std::vector<ProtocolEntry>>
_extract_protocol_entries(const std::vector<std::string> &lines, std::string_view held_categories);

} // namespace rurez
