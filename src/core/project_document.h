// The project document: everything that describes one candidate's plan, as
// one record. It is what a project file holds and what every export receives.
// Pure rules over plain records; the state gathers and installs it.
#pragma once

#include "project_model.h"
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

// The typed records and their file form. Reading takes the members' texts
// (absent gives ""), keeps unknown members in `extra`; writing puts the known
// members in the system's order, then the unknown ones.
TheoryLesson theory_lesson_from_record(const Json &record);
Json theory_lesson_record(const TheoryLesson &lesson);
// The training type falls back to an older file's `inferred_training_type`.
TheoryProgram theory_program_from_record(const Json &record);
// Texts trimmed, as every program the state stores.
Json theory_program_record(const TheoryProgram &program);
// Every record of a list, entries that are not records skipped.
std::vector<TheoryLesson> theory_lessons_from_records(const Json &records);
std::vector<TheoryProgram> theory_programs_from_records(const Json &records);
PracticeLesson practice_lesson_from_record(const Json &record);
Json practice_lesson_record(const PracticeLesson &lesson);
PracticeProgram practice_program_from_record(const Json &record);
Json practice_program_record(const PracticeProgram &program);
std::vector<PracticeLesson> practice_lessons_from_records(const Json &records);
std::vector<PracticeProgram> practice_programs_from_records(const Json &records);
Json practice_lesson_records(const std::vector<PracticeLesson> &lessons);
Json practice_program_records(const std::vector<PracticeProgram> &programs);
// The candidate's own members; the protocol members the document repeats from
// the programs are not the candidate's and are left out.
Candidate candidate_from_record(const Json &student);
// The candidate object as the document holds it, the protocol members computed
// from `programs` (theory program records).
Json candidate_record(const Candidate &candidate, const Json &programs);

// The whole document of a typed project.
Json project_document(const Json &settings, const Project &project);
// The typed project a document holds; throws ProjectFormatError as
// `read_project_document` does.
Project project_from_document(const Json &document);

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
std::string suggested_filename(std::string_view last_name,
                               const std::vector<TheoryProgram> &programs,
                               std::string_view extension);

} // namespace rurez
