// The four exports of a Project document, an instructor's week as a PDF and a
// workbook, and the table of export kinds that both windows and the
// command-line tool use. Each export writes one file
// beside the target first and renames it over the target, so a failure never
// leaves a half-written document under the chosen name.
#pragma once

#include "export_port.h"
#include "instructor_week.h"
#include "records.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace rurez {

// An export failed; the text is the finished Greek message shown after the
// calling window's lead-in.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each returns the warnings of a document written incomplete: the times it
// could not read, and in a PDF the texts that did not fit their place and the
// characters no system font has. The PDFs are written under `target` with its
// suffix made .pdf; see `pdf_target_path`.
std::vector<std::string> export_xlsx(const std::filesystem::path &target, const Json &project);
std::vector<std::string> export_practice_xlsx(const std::filesystem::path &target,
                                              const Json &project);
std::vector<std::string> export_pdf(const std::filesystem::path &target, const Json &project);
std::vector<std::string> export_practice_pdf(const std::filesystem::path &target,
                                             const Json &project);

// Whether the school's stamp lines in `settings` print whole in the PDFs'
// stamp frame; true when no font is found to measure with (the export says so).
bool stamp_lines_fit(const Json &settings);

// Each instructor's week, one page or sheet per week given, the school's lines
// from `settings`. Not among `export_kinds()`, which are a project's documents.
std::vector<std::string> export_instructor_week_pdf(const std::filesystem::path &target,
                                                    const std::vector<InstructorWeek> &weeks,
                                                    const Json &settings);
void export_instructor_week_xlsx(const std::filesystem::path &target,
                                 const std::vector<InstructorWeek> &weeks, const Json &settings);

// `target` unchanged when it already ends in .pdf (any letter case), else
// with its suffix replaced by (or given) .pdf.
std::filesystem::path pdf_target_path(const std::filesystem::path &target);

// The four kinds: theory workbook, theory PDF, practice workbook, practice PDF.
const ExportKinds &export_kinds();

} // namespace rurez
