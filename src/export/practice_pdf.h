// The practice PDF: one section per practice program.
#pragma once

#include "records.h"

#include <ctime>
#include <filesystem>

namespace rurez {

// As `write_theory_pdf`, for the practice plan.
void write_practice_pdf(const std::filesystem::path &path, const Json &project, const std::tm &now);

} // namespace rurez
