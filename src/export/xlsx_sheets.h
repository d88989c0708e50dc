// The workbooks: one sheet per program and the candidate's sheet, for the
// theory and the practice plan; one sheet per instructor's week.
#pragma once

#include "records.h"

#include <filesystem>
#include <vector>

namespace rurez {

// Write the workbook straight to `path`; the exporter chooses a temporary path.
void write_theory_workbook(const std::filesystem::path &path, const Json &project);
void write_practice_workbook(const std::filesystem::path &path, const Json &project);

struct InstructorWeek;
// The school's lines from `settings` head every sheet. Throws ExportError when
// there is no week.
void write_instructor_week_workbook(const std::filesystem::path &path,
                                    const std::vector<InstructorWeek> &weeks, const Json &settings);

} // namespace rurez
