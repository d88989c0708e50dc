/*
 * Loads a project file into a local Project, checks its theory programs' training types against
 * the catalogue, and moves it to the caller only when both succeed; otherwise it returns a Failure
 * with a message.
 */
#include "project_file.h"

#include "error_text.h"
#include "project_document.h"

namespace rurez {

std::optional<Failure> read_project_file(const std::filesystem::path &path, const Json &catalogue,
                                         Project &project, FileStamp *stamp) {
    Project opened;
    // A std::exception thrown while loading or converting ends here as a Failure carrying its
    // text.
    try {
        opened = project_from_document(load_project(path, stamp));
    } catch (const std::exception &error) {
        return Failure{FailureKind::FileFailed,
                       "Δεν ήταν δυνατό να ανοίξει το έργο: " + error_text(error)};
    }
    // Named as the file spells them, untrimmed.
    Json programs = Json::array();
    // Only theory programs are checked; a practice program's training_category is not looked at.
    for (const TheoryProgram &program : opened.theory_programs)
        programs.push_back({{"training_category", program.training_category}});
    const std::vector<std::string> unknown = unknown_training_types(programs, catalogue);
    if (!unknown.empty())
        return Failure{FailureKind::FileFailed, "Το έργο περιέχει άγνωστο είδος εκπαίδευσης: " +
                                                    join_non_empty(unknown, ", ")};
    project = std::move(opened);
    return std::nullopt;
}

} // namespace rurez
