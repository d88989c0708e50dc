// Reading a project file as "Άνοιγμα έργου" reads it, without a state: the
// window and the school's folder refuse the same files with the same words.
#pragma once

#include "failure.h"
#include "project_model.h"
#include "records.h"
#include "storage.h"

#include <filesystem>
#include <optional>

namespace rurez {

// Fills `project` (and `stamp`, when given) from the file, or tells why the
// file cannot be opened: unreadable, no project document, or a training type
// that `catalogue` lacks. `project` is left alone on a refusal.
std::optional<Failure> read_project_file(const std::filesystem::path &path, const Json &catalogue,
                                         Project &project, FileStamp *stamp = nullptr);

} // namespace rurez
