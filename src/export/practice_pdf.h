// The practice PDF: one section per practice program.
#pragma once

#include "pdf_drawing.h"
#include "records.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace rurez {

// As `write_theory_pdf`, for the practice plan.
std::vector<std::string>
write_practice_pdf(const std::filesystem::path &path, const Json &project, const std::tm &now,
                   const std::vector<FontFiles> &font_candidates = system_font_candidates());

} // namespace rurez
