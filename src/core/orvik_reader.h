// The ΔΕΕ reader: turns the PDF of a candidate's training card into the
// candidate record, or refuses it with a Greek message.
//
// Two stages kept apart: the PDF stage only pulls the text out with MuPDF;
// the text stage (`parse_orvik_text`) applies every rule of the card to that
// text, so the rules can be tested and fuzzed without PDFs. The steps of both
// stages are in orvik_reader_steps.h, for the reader and its tests only.
#pragma once

#include "records.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rurez {

// The one error the reader raises; what() is the finished Greek message.
class OrvikReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One protocol line of the card: its number, the category asked for, the line
// as printed and the training type that follows from them ("" when none does).
struct ProtocolEntry {
    std::string protocol_number;
    std::string requested_category;
    std::string protocol_raw;
    std::string inferred_training_type;

    // The four fields by name, in the order above.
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

// Reads a card. Throws OrvikReadError and nothing else for a bad or unreadable
// file, a file too large or too long to be a card included.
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

} // namespace rurez
