// The project document: everything that describes one candidate's plan, as
// one record. It is what a project file holds and what every export receives.
// Pure rules over plain records; the state gathers and installs it.
#pragma once

#include "records.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rurez {

inline constexpr int PROJECT_VERSION = 8;

// The candidate object: the holders' texts (in holder order) trimmed, then the
// four members computed over the programs and `protocol_entries`.
Json candidate_object(const std::vector<std::pair<std::string, std::string>> &holders,
                      const Json &programs);

// The whole document, members in file order. `settings` gives the school's details.
Json project_document(const Json &settings, const Json &student, const Json &programs,
                      const Json &practice_programs, const Json &practice_lessons);

// A document of a shape this program cannot open; what() is the reason, in Greek.
// More theory or practice programs than this are refused at open.
inline constexpr std::size_t MAX_PROJECT_PROGRAMS = 50;

class ProjectFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What opening a document installs. Members merely missing are defaulted; the
// older single-program form gives one program from the top-level members.
struct OpenedProject {
    Json student = Json::object();
    Json programs = Json::array();
    Json practice_programs = Json::array();
    Json practice_lessons = Json::array();
};
// Throws ProjectFormatError when a member has the wrong type (a file from
// elsewhere is refused whole rather than half read).
OpenedProject read_project_document(const Json &document);

// The programs' training types that are set but missing from the catalogue.
std::vector<std::string> unknown_training_types(const Json &programs, const Json &catalogue);

// "{surname}_{categories}.{extension}" for the save dialogs.
std::string _suggested_filename(std::string_view last_name, const Json &programs,
                                std::string_view extension);

} // namespace rurez
