// The steps of the ΔΕΕ reader, for the reader's own units and its tests: the
// limits that keep a hostile file from stalling the window, the PDF stage and
// the rules of the text stage one by one.
#pragma once

#include "orvik_reader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rurez {

// A card is one to three pages of a few kilobytes of text. These bounds are
// far above any real card and far below what makes the reader crawl; a file
// is refused as soon as it passes one, before the rest of it is read.
inline constexpr std::uintmax_t MAX_PDF_MEGABYTES = 50;
inline constexpr std::uintmax_t MAX_PDF_BYTES = MAX_PDF_MEGABYTES * 1024 * 1024;
inline constexpr int MAX_PDF_PAGES = 50;
// The text of all pages, as extracted.
inline constexpr std::size_t MAX_PDF_TEXT_BYTES = std::size_t{4} * 1024 * 1024;
// What MuPDF may spend on the pages: content operators (forms included), bytes
// of the strings they show, and the memory it holds. MuPDF lays out a
// character in about a quarter of a microsecond, so the shown text is bounded
// below the extracted one to keep a refusal within a fraction of a second.
inline constexpr std::int64_t MAX_PDF_OPERATORS = 1'000'000;
inline constexpr std::size_t MAX_PDF_SHOWN_TEXT_BYTES = std::size_t{1024} * 1024;
inline constexpr std::size_t MAX_PDF_MEMORY_BYTES = std::size_t{64} * 1024 * 1024;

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
    // the match. Lines are expected cleaned (`clean_line`).
    std::optional<std::pair<std::size_t, std::string>>
    find_first(const std::vector<std::string> &lines, std::size_t from = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// No-break spaces become spaces, runs of white space one space, ends trimmed.
std::string clean_line(std::string_view text);

// The line model: split at every line break, each line cleaned, empty ones dropped.
std::vector<std::string> card_text_lines(std::string_view text);

// The whole text of the PDF (pages joined by a line feed, trimmed). Refuses a
// file, a page count or a text beyond the limits above before reading on.
std::string extract_pdf_text(const std::filesystem::path &path);

// The value after the first line that matches `label`: on the same line, or
// the next line that is not a lone "_"; "" when absent.
std::string inline_or_next(const std::vector<std::string> &lines, const LabelPattern &label);

// (licence number, categories held) from the licence field.
std::pair<std::string, std::string> split_licence(std::string_view field);

// (protocol number, requested category) from one protocol line.
std::pair<std::string, std::string> split_protocol(std::string_view line);

// (raw protocol text, entries) from the protocol block of the card.
std::pair<std::string, std::vector<ProtocolEntry>>
extract_protocol_entries(const std::vector<std::string> &lines, std::string_view held_categories);

} // namespace rurez
