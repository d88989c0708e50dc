// What the windows need to know about each kind of export, and the writer
// behind it. The table itself lives in the export library (`export_kinds()`);
// the windows receive it from the program that starts them, because core does
// not link the exporters.
#pragma once

#include "records.h"
#include "user_port.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rurez {

enum class ExportKindId { TheoryXlsx, TheoryPdf, PracticeXlsx, PracticePdf };

// What a writer hands back: the path it wrote and what the user should know
// of a document that was written but is not whole (Greek lines, one a point;
// none for a complete document).
struct ExportResult {
    ExportResult(std::filesystem::path written, std::vector<std::string> notes = {})
        : path(std::move(written)), warnings(std::move(notes)) {}
    std::filesystem::path path;
    std::vector<std::string> warnings;
};

struct ExportKind {
    ExportKindId id;
    std::string cli_name;            // "theory-xlsx", the command-line tool's word for it
    std::string title;               // the save dialog's and the message boxes' title
    FileType file_type;              // what the save dialog offers, with its default suffix
    std::string suggested_extension; // given to `suggested_filename`: "pdf", "praktika.pdf"
    std::string lead_in;      // before a failure's text: "Αποτυχία εξαγωγής: "
    std::string success_text; // the information box after a written file
    // Writes the Project document to the chosen path and returns the path
    // actually written (a PDF's suffix is made .pdf) with its warnings. Throws
    // on failure with a finished Greek message.
    std::function<ExportResult(const std::filesystem::path &, const Json &)> write;
};

using ExportKinds = std::vector<ExportKind>;

// The warning box after a document written incomplete: this, then its warnings.
inline constexpr const char *EXPORT_INCOMPLETE_TEXT =
    "Το αρχείο δημιουργήθηκε, αλλά δεν είναι πλήρες. Ελέγξτε το πριν το υπογράψετε:";

// The row of `id`; nullptr when the table has none (no exporters were given).
const ExportKind *find_export_kind(const ExportKinds &kinds, ExportKindId id);

} // namespace rurez
