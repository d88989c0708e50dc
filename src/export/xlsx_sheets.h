// The workbooks: one sheet per program and the candidate's sheet, for the
// theory and the practice plan.
#pragma once

#include "records.h"

#include <filesystem>

namespace rurez {

// Write the workbook straight to `path`; the exporter chooses a temporary path.
void write_theory_workbook(const std::filesystem::path &path, const Json &project);
void write_practice_workbook(const std::filesystem::path &path, const Json &project);

} // namespace rurez
