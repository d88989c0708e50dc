// The project document: everything that describes one candidate's plan, as
// one record. It is what a project file holds and what every export receives.
// Pure rules over plain records; the state gathers and installs it.
#pragma once

#include "failure.h"
#include "project_history.h"
#include "project_model.h"
#include "records.h"
#include "storage.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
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

// ---------------------------------------------------------------- the open document

// One project open as data, with no window: its typed records, the file it
// came from with that file's stamp, and a history of its edits with their own
// undo. Views, the school's folder and the command line read and edit
// projects through it; it tells its listeners what each edit, undo or redo
// changed. The practice lessons live in their programs only while it is
// open; the file's flat list is made from them when it is saved.
class ProjectDocument {
public:
    // What changed: the candidate, rows of one program's lessons (rows
    // [row, row + removed) became `inserted` rows; a field edit is one row
    // for one, naming its field), one program's own fields, or a whole list
    // of programs.
    struct Change {
        enum class Part {
            Candidate,
            TheoryLessons,
            PracticeLessons,
            TheoryProgram,
            PracticeProgram,
            TheoryPrograms,
            PracticePrograms,
            Project
        };
        Part part = Part::Project;
        std::size_t program = 0, row = 0, removed = 0, inserted = 0;
        std::string field; // a field edit's member, as the file names it; else ""
    };
    using Listener = std::function<void(const Change &)>;

    ProjectDocument();
    // `project` as it stands, bound to no file.
    explicit ProjectDocument(Project project);

    // Reads `path` (refused as the window's opening refuses it); on a
    // refusal the document is left as it was.
    std::optional<Failure> open(const std::filesystem::path &path, const Json &catalogue);
    // Writes the file form to the bound file, or to `path`, which it is then
    // bound to; the current step becomes the clean one.
    std::optional<Failure> save(const Json &settings);
    std::optional<Failure> save_as(const std::filesystem::path &path, const Json &settings);
    // The bound file was written by someone else since it was read or saved here.
    bool changed_on_disk() const;

    const Project &project() const { return history_.project(); }
    // The project as its file lists it, the flat practice list made anew.
    Project file_form() const;
    const std::optional<std::filesystem::path> &path() const { return path_; }
    bool is_modified() const { return !history_.is_clean(); }

    // Edits, each one step named as the window names it. With `typing`, a
    // field edit that follows one of the same field joins its step. An edit
    // that changes nothing is no step.
    void set_candidate_field(std::string Candidate::*member, std::string value,
                             bool typing = false);
    void set_theory_field(std::size_t program, std::size_t row, std::string TheoryLesson::*member,
                          std::string value, bool typing = false);
    void set_practice_field(std::size_t program, std::size_t row,
                            std::string PracticeLesson::*member, std::string value,
                            bool typing = false);
    void insert_theory_lessons(std::size_t program, std::size_t at,
                               std::vector<TheoryLesson> lessons);
    void insert_practice_lessons(std::size_t program, std::size_t at,
                                 std::vector<PracticeLesson> lessons);
    void remove_theory_lessons(std::size_t program, std::size_t at, std::size_t count);
    void remove_practice_lessons(std::size_t program, std::size_t at, std::size_t count);
    // A program's lessons replaced (quick fill, rebuild, paste), as one step.
    void replace_theory_lessons(const std::string &name, std::size_t program,
                                std::vector<TheoryLesson> lessons);
    void replace_practice_lessons(const std::string &name, std::size_t program,
                                  std::vector<PracticeLesson> lessons);
    // The project replaced by `project` (a plan of every program), as one
    // step holding only what differs.
    void replace_project(const std::string &name, const Project &project);

    bool can_undo() const { return history_.can_undo(); }
    bool can_redo() const { return history_.can_redo(); }
    std::string undo_name() const { return history_.undo_name(); }
    std::string redo_name() const { return history_.redo_name(); }
    bool undo();
    bool redo();

    // `listener` hears every change until `unsubscribe` with the number it got.
    std::size_t subscribe(Listener listener);
    void unsubscribe(std::size_t id);

private:
    void commit(const std::string &name, std::vector<ProjectEdit> edits, bool typing);
    std::vector<Change> changes_of(const std::vector<ProjectEdit> &edits, bool forward) const;
    void tell(const std::vector<Change> &changes) const;

    ProjectHistory history_;
    std::optional<std::filesystem::path> path_;
    std::optional<FileStamp> stamp_;
    std::vector<std::pair<std::size_t, Listener>> listeners_;
    std::size_t next_listener_ = 0;
};

} // namespace rurez
