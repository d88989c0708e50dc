// The theory PDF: one section per theory program.
#pragma once

#include "records.h"

#include <ctime>
#include <filesystem>

namespace rurez {

// Write the document straight to `path` (already given its .pdf suffix);
// `now` is the export's local time printed in the footers and the document information.
void write_theory_pdf(const std::filesystem::path &path, const Json &project, const std::tm &now);

} // namespace rurez
