// What the four exports share: the documents' fixed vocabulary, the project
// narrowed to one program, and the computations every document prints (clean
// text, protocol summary, stamp lines, signature, hour counts and sums). Pure
// functions over a Project document; none writes to it or fails on bad data.
#pragma once

#include "project_model.h"
#include "records.h"
#include "theory_program.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rurez {

// ---- Vocabulary -------------------------------------------------------------

// One row of the candidate sheet, or one column of a lesson table: the Greek
// label and the record key whose value it shows.
struct ExportField {
    std::string_view label;
    std::string_view key;
};

// The candidate's members under their printed labels, in grid order.
inline constexpr std::array<ExportField, CANDIDATE_FIELDS.size()> PERSONAL_FIELDS = [] {
    std::array<ExportField, CANDIDATE_FIELDS.size()> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = {CANDIDATE_FIELDS[i].document_label, CANDIDATE_FIELDS[i].key};
    return fields;
}();

// The theory lesson table: heading and the lesson key shown in that column.
inline constexpr std::array<ExportField, 7> LESSON_HEADERS = {{
    {"ΗΜΕΡΟΜΗΝΙΑ", "date"},
    {"ΔΙΔΑΣΚΩΝ", "instructor"},
    {"ΕΙΔΟΣ ΕΚΠΑΙΔΕΥΣΗΣ", "kind"},
    {"ΩΡΕΣ", "hours"},
    {"ΩΡΑ ΕΝΑΡΞΗΣ", "start"},
    {"ΩΡΑ ΛΗΞΗΣ", "end"},
    {"ΠΕΡΙΓΡΑΦΗ ΕΚΠΑΙΔΕΥΤΙΚΗΣ ΕΝΟΤΗΤΑΣ", "description"},
}};

// The practice lesson table. The column at PRACTICE_HOURS_COLUMN shows the
// lesson's hour value (`practice_hours_value`, `format_hours`), not the
// stored text of its key.
inline constexpr std::array<ExportField, 7> PRACTICE_HEADERS = {{
    {"ΗΜΕΡΟΜΗΝΙΑ", "date"},
    {"ΑΡ. ΚΥΚΛ. ΟΧΗΜΑΤΟΣ", "vehicle"},
    {"ΚΑΤΗΓΟΡΙΑ", "category"},
    {"ΕΚΠΑΙΔΕΥΤΗΣ", "instructor"},
    {"ΔΙΔΑΚΤΙΚΕΣ ΩΡΕΣ", "teaching_hours"},
    {"ΩΡΑ ΑΡΧΗ", "start"},
    {"ΩΡΑ ΤΕΛΟΣ", "end"},
}};
inline constexpr std::size_t PRACTICE_HOURS_COLUMN = 4;

inline constexpr std::string_view PRACTICE_NO_HOURS_TEXT =
    "Δεν έχουν προγραμματιστεί ώρες πρακτικής εκπαίδευσης σε αυτό το πρόγραμμα.";

// Categories of practice lessons that name none are summed under this key.
inline constexpr std::string_view NO_CATEGORY_LABEL = "Χωρίς κατηγορία";

// The certificate's category when nothing names one: a blank for the pen.
inline constexpr std::string_view UNKNOWN_CERTIFICATION_CATEGORY = "..............";

// ---- Clean text ---------------------------------------------------------------

// The text every document shows for a value: absent or null gives "", carriage
// returns become spaces (line feeds stay), surrounding white space is trimmed,
// and `clean_text` has removed what no document can carry.
std::string safe_text(const Json &value);

// Text a workbook's XML and a PDF can both carry: noncharacters (U+FFFE,
// U+FFFF, U+FDD0 to U+FDEF and the last two of every plane) are dropped, and
// every other C0 control but tab and line feed becomes a space (a NUL would
// end the text in the workbook writer, the rest are not allowed in XML).
std::string clean_text(std::string_view text);

// `safe_text` of a record's member; a non-object record or a missing key gives "".
std::string safe_text_of(const Json &record, std::string_view key);

// What a lesson table's cell shows for `key`: a start or end time as the HH:MM
// that the export check reads from it (a file edited elsewhere may hold
// "8.00" or "08:00x"); a time it cannot read prints as nothing rather than
// as a time the candidate never had (see `unreadable_time_warnings`); other
// keys as `safe_text_of`.
std::string lesson_cell_text(const Json &lesson, std::string_view key);

// ---- Programs and the per-program project ---------------------------------------

// The maps of `theory_programs`, in order; other items are skipped.
std::vector<Json> theory_programs_of(const Json &project);

// Copies of the maps of `practice_programs`, each with its own `lessons` list
// (empty when absent).
std::vector<Json> practice_programs_of(const Json &project);

// The project narrowed to one theory program: the candidate's protocol number,
// requested category and single protocol entry are the program's, and
// `training_category` and `lessons` are the program's own.
Json project_for_theory_program(const Json &project, const Json &program);

// The same for one practice program: `practice_lessons` holds the program's
// lessons and `practice_programs` the program alone.
Json project_for_practice_program(const Json &project, const Json &program);

// ---- Protocols, stamp, signature ----------------------------------------------

// One protocol of the card as the documents name it; at least one part is non-empty.
struct ExportProtocolEntry {
    std::string protocol_number;
    std::string requested_category;
    bool operator==(const ExportProtocolEntry &) const = default;
};

// The candidate's protocol entries, else those of the theory programs; trimmed,
// empty pairs dropped, repeats removed with the first keeping its place.
std::vector<ExportProtocolEntry> export_protocol_entries(const Json &project);

// "123 - Β | A1": each entry's non-empty parts joined by " - ", entries by " | ".
std::string protocol_summary_of(const Json &project);

// The school's stamp: name, address, contact line, tax line, licences, then
// the non-blank lines of the extra stamp text; each line only when non-empty.
std::vector<std::string> stamp_lines_of(const Json &project);

enum class DocumentType { Theory, Practice };

// One warning for each start or end time of the document's lessons that
// `lesson_cell_text` leaves blank, naming its program, row and stored text.
std::vector<std::string> unreadable_time_warnings(const Json &project, DocumentType type);

struct SignatureDetails {
    std::string title;
    std::string person; // empty: no person line under the title
};

// The study director signs the theory documents, the school's owner the practice ones.
SignatureDetails signature_details(const Json &project, DocumentType type);

// ---- Hours ------------------------------------------------------------------------

// The dated rows of `lessons`: each theory row is one teaching hour, whatever
// its `hours` column says.
int total_teaching_hours(const Json &project);

// The closing sentence of a theory program's documents: the completion only
// when every lesson of the program is dated, else that hours are missing.
std::string theory_completion_text(const Json &project);

// A practice lesson's teaching hours by the one rule (`practice_hours`) over
// its times and its stored `teaching_hours` (else `hours`).
double practice_hours_value(const Json &lesson);

// "2" for a whole number (within 0.0001), otherwise two decimals with a comma: "1,50".
std::string format_hours(double value);

// The sums over the dated lessons of `practice_lessons`. The maps keep the
// order of first occurrence; the documents sort them as they print them.
struct PracticeSummary {
    double total = 0.0;
    std::vector<std::pair<std::string, double>> by_day;      // trimmed date text
    std::vector<std::pair<std::string, double>> by_category; // trimmed category
};
PracticeSummary practice_summary_of(const Json &project);

// A practice category named the way the certificate names it: white space
// collapsed, and a leading "ΕΡΑΣΙΤΕΧΝΙΚΗ ", "ΜΟΤΟ " or "ΕΠΑΓΓΕΛΜΑΤΙΚΗ " (in any
// letter case) dropped, so "ΜΟΤΟ A1" reads "A1" and "ΕΡΑΣΙΤΕΧΝΙΚΗ Β" reads "Β".
std::string short_label(std::string_view category);

// The category named in the practice certificate of a practice per-program
// project: the lessons' categories, else the program's practice category, else
// the requested or training category; shortened, distinct, joined by " / ";
// UNKNOWN_CERTIFICATION_CATEGORY when there is none.
std::string practice_certification_category(const Json &project);

// ---- Headings and rows ------------------------------------------------------------

// The lines over a program's table that both kinds of document print, from
// its per-program project. The theory title names the training category.
struct ProgramHeading {
    std::string school_name;
    std::string licences;
    std::string title;
};
ProgramHeading program_heading(const Json &program_project, DocumentType type);

// The cells of a practice lesson's row, in PRACTICE_HEADERS order. None for a
// lesson that holds nothing but an hour value: it is a leftover, not a lesson.
std::optional<std::array<std::string, PRACTICE_HEADERS.size()>>
practice_row_cells(const Json &lesson);

} // namespace rurez
