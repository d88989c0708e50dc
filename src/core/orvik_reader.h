// The ΔΕΕ reader: turns the PDF of a candidate's training card into the
// candidate record, or refuses it with a Greek message.
//
// Two stages kept apart: the PDF stage (`_extract_pdf_text`) only pulls the
// text out with MuPDF; the text stage (`parse_orvik_text`) applies every rule
// of the card to that text, so the rules can be tested and fuzzed without PDFs.
#pragma once

#include "records.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rurez {

// The one error the reader raises; what() is the finished Greek message.
class OrvikReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One protocol line of the card.
struct ProtocolEntry {
    std::string protocol_number;
    std::string requested_category;
    std::string protocol_raw;
    std::string inferred_training_type;

    Json to_dict() const;
    bool operator==(const ProtocolEntry &) const = default;
};

// The candidate record read from a card: nineteen fields, in this order.
struct OrvikData {
    std::string last_name;
    std::string first_name;
    std::string father_name;
    std::string birth_date;
    std::string identity_document;
    std::string afm;
    std::string driving_licence_number;
    std::string driving_licence_categories;
    std::string issue_date;
    std::string expiry_date;
    std::string created_at;
    std::string protocol_raw;
    std::string protocol_number;
    std::string requested_category;
    std::vector<ProtocolEntry> protocol_entries;
    std::string theory_language;
    std::string document_code;
    std::string source_pdf;
    std::string inferred_training_type;

    // All nineteen fields by name, in the order above; a fresh copy.
    Json to_dict() const;
    bool operator==(const OrvikData &) const = default;
};

// Reads a card. Throws OrvikReadError and nothing else for a bad or unreadable file.
OrvikData read_orvik_pdf(const std::filesystem::path &path);
OrvikData read_orvik_pdf(std::string_view utf8_path);
inline OrvikData read_orvik_pdf(const char *utf8_path) {
    return read_orvik_pdf(std::string_view(utf8_path));
}
inline OrvikData read_orvik_pdf(const std::string &utf8_path) {
    return read_orvik_pdf(std::string_view(utf8_path));
}

// The text stage: the card's extracted text in, the record out (recognition
// and sufficiency tests included). `source_pdf` is copied into the record.
OrvikData parse_orvik_text(std::string_view text, std::string_view source_pdf);

// ---- Steps of the reader, public so that tests can reach them ----------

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
