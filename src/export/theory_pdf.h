// The theory PDF: one section per theory program.
#pragma once

#include "pdf_drawing.h"
#include "records.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace rurez {

// Write the document straight to `path` (already given its .pdf suffix);
// `now` is the export's local time printed in the footers and the document
// information. The fonts are looked for among `font_candidates`. Returns the
// document's warnings: fields left blank, characters no font has.
std::vector<std::string>
write_theory_pdf(const std::filesystem::path &path, const Json &project, const std::tm &now,
                 const std::vector<FontFiles> &font_candidates = system_font_candidates());

} // namespace rurez
