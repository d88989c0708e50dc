// The open project document: its edits, history, listeners and file.
#include "error_text.h"
#include "practice_rules.h"
#include "project_document.h"
#include "project_file.h"

#include <type_traits>
#include <utility>

namespace fs = std::filesystem;

namespace rurez {

namespace {

// Joins several lambdas into one visitor by inheriting the call operator of each, so that
// std::visit picks the best match for the edit at hand.
template <typename... F> struct Overloaded : F... { using F::operator()...; };
// Lets the compiler work out the base types from the lambdas, whose types cannot be written by
// name.
template <typename... F> Overloaded(F...) -> Overloaded<F...>;

// The practice lessons in their programs only, as the window's practice
// table holds them: an older file's flat list handed to its programs.
Project normalised(Project project) {
    // The flat list must be handed over before it is cleared. Afterwards each practice lesson
    // lives in one place, so an edit cannot leave a second copy behind with the old text.
    project.practice_programs = initialise_programs(
        project.practice_programs, project.practice_lessons, project.theory_programs);
    project.practice_lessons.clear();
    return project;
}

template <typename Lesson> std::string field_key(std::string Lesson::*member) {
    // These pairs repeat the text tables used for reading and writing records, and the keys must
    // stay the same, since listeners are promised the name the file uses.
    static const std::pair<std::string TheoryLesson::*, const char *> THEORY[] = {
        {&TheoryLesson::date, "date"},
        {&TheoryLesson::instructor, "instructor"},
        {&TheoryLesson::kind, "kind"},
        {&TheoryLesson::hours, "hours"},
        {&TheoryLesson::start, "start"},
        {&TheoryLesson::end, "end"},
        {&TheoryLesson::description, "description"}};
    static const std::pair<std::string PracticeLesson::*, const char *> PRACTICE[] = {
        {&PracticeLesson::date, "date"},
        {&PracticeLesson::vehicle, "vehicle"},
        {&PracticeLesson::category, "category"},
        {&PracticeLesson::instructor, "instructor"},
        {&PracticeLesson::teaching_hours, "teaching_hours"},
        {&PracticeLesson::start, "start"},
        {&PracticeLesson::end, "end"}};
    // Decided at compile time because pointers to members of the two lesson types cannot be
    // compared; with a plain `if`, the branch for the other type would not compile.
    if constexpr (std::is_same_v<Lesson, TheoryLesson>) {
        for (const auto &[known, key] : THEORY)
            if (known == member)
                return key;
    } else {
        for (const auto &[known, key] : PRACTICE)
            if (known == member)
                return key;
    }
    // A member in neither table gives an empty name, which a listener cannot tell from a change
    // that names no field.
    return {};
}

std::string candidate_key(std::string Candidate::*member) {
    for (const CandidateField &field : CANDIDATE_FIELDS)
        if (field.member == member)
            return field.key;
    // `source_pdf` is not among the candidate fields, so it is matched by itself, as
    // candidate_from_record also does.
    return member == &Candidate::source_pdf ? "source_pdf" : "";
}

using Part = ProjectDocument::Change::Part;

// What `edit`, applied forward or backward, changed.
ProjectDocument::Change change_of(const ProjectEdit &edit, bool forward) {
    ProjectDocument::Change change;
    // A lambda for an exact type is preferred to the generic one, which takes the remaining kinds
    // of edit and tells them apart by type.
    std::visit(Overloaded{
                   [&](const CandidateFieldEdit &e) {
                       change.part = Part::Candidate;
                       change.field = candidate_key(e.member);
                   },
                   [&](const CandidateExtraEdit &) { change.part = Part::Candidate; },
                   [&](const ProjectExtraEdit &) { change.part = Part::Project; },
                   [&](const FlatLessonsEdit &) { change.part = Part::PracticePrograms; },
                   [&](const auto &e) {
                       using E = std::decay_t<decltype(e)>;
                       // Tested at compile time, because the kinds of edit have different members
                       // and each branch must compile just for its own.
                       if constexpr (std::is_same_v<E, LessonFieldEdit<TheoryLesson>> ||
                                     std::is_same_v<E, LessonFieldEdit<PracticeLesson>>) {
                           change.part = std::is_same_v<E, LessonFieldEdit<TheoryLesson>>
                                             ? Part::TheoryLessons
                                             : Part::PracticeLessons;
                           change.program = e.program;
                           change.row = e.row;
                           // A field edit swaps one row for one in either direction, so `forward`
                           // plays no part.
                           change.removed = change.inserted = 1;
                           change.field = field_key(e.member);
                       } else if constexpr (std::is_same_v<E, LessonsEdit<TheoryLesson>> ||
                                            std::is_same_v<E, LessonsEdit<PracticeLesson>>) {
                           change.part = std::is_same_v<E, LessonsEdit<TheoryLesson>>
                                             ? Part::TheoryLessons
                                             : Part::PracticeLessons;
                           change.program = e.program;
                           change.row = e.at;
                           // Undoing swaps the two sides. Three rows inserted at row 5 are told as
                           // 0 removed and 3 inserted, and when undone as 3 removed and 0
                           // inserted, at the same row.
                           change.removed = (forward ? e.removed : e.inserted).size();
                           change.inserted = (forward ? e.inserted : e.removed).size();
                       } else if constexpr (std::is_same_v<E, ProgramHeadEdit<TheoryProgram>>) {
                           change.part = Part::TheoryProgram;
                           change.program = e.program;
                       } else if constexpr (std::is_same_v<E, ProgramHeadEdit<PracticeProgram>>) {
                           change.part = Part::PracticeProgram;
                           change.program = e.program;
                       } else if constexpr (std::is_same_v<E, ProgramsEdit<TheoryProgram>>) {
                           change.part = Part::TheoryPrograms;
                       } else {
                           // Whatever has no branch above ends here, so a new kind of edit needs
                           // its own branch or it is announced as a change to the practice
                           // programs.
                           change.part = Part::PracticePrograms;
                       }
                   },
               },
               edit);
    return change;
}

} // namespace

// Goes through the other constructor so that an empty project is normalised and put into the
// history in the same way.
ProjectDocument::ProjectDocument() : ProjectDocument(Project{}) {}

ProjectDocument::ProjectDocument(Project project) {
    history_.reset(normalised(std::move(project)));
}

std::optional<Failure> ProjectDocument::open(const fs::path &path, const Json &catalogue) {
    // Read into locals, so that a failure returns before the history, the path or the stamp has
    // been touched.
    Project opened;
    FileStamp stamp;
    if (std::optional<Failure> failure = read_project_file(path, catalogue, opened, &stamp))
        return failure;
    history_.reset(normalised(std::move(opened)));
    path_ = path;
    stamp_ = stamp;
    // Told last, when the project, path and stamp all belong to the new file, because a listener
    // may read any of them. A default Change stands for the whole project.
    tell({Change{}}); // the whole project
    return std::nullopt;
}

Project ProjectDocument::file_form() const {
    // Works on a copy, so the open project keeps its flat list empty while the file gets one made
    // from the programs.
    Project project = history_.project();
    project.practice_lessons = flatten_practice_lessons(project.practice_programs);
    return project;
}

std::optional<Failure> ProjectDocument::save(const Json &settings) {
    if (!path_)
        return Failure{FailureKind::Refused, "Το έργο δεν έχει αρχείο ακόμη."};
    return save_as(*path_, settings);
}

std::optional<Failure> ProjectDocument::save_as(const fs::path &path, const Json &settings) {
    // One program with a training type is enough. A project with no theory programs has none and
    // is refused as well.
    bool typed = false;
    for (const TheoryProgram &program : project().theory_programs)
        typed = typed || !trim(program.training_category).empty();
    if (!typed)
        return Failure{FailureKind::Refused, "Επιλέξτε πρώτα είδος εκπαίδευσης."};
    FileStamp stamp;
    // Building the document is inside the try along with the writing, so an exception from either
    // becomes a Failure. The path, the stamp and the modified state then stay as they were.
    try {
        save_project(path, project_document(settings, file_form()), &stamp);
    } catch (const std::exception &error) {
        return Failure{FailureKind::FileFailed, error_text(error)};
    }
    // Bound after the write has succeeded. When called from save, `path` refers to this very
    // member, so the assignment changes nothing.
    path_ = path;
    stamp_ = stamp;
    history_.mark_clean();
    return std::nullopt;
}

bool ProjectDocument::changed_on_disk() const {
    // False for a project with no file or no stamp. save does not ask this, so a caller who wants
    // to warn before overwriting has to ask first.
    return path_ && stamp_ && file_changed_since(*path_, *stamp_);
}

void ProjectDocument::commit(const std::string &name, std::vector<ProjectEdit> edits, bool typing) {
    if (edits.empty())
        return;
    // Worked out before apply, because the edits are moved into the history there. Listeners are
    // told afterwards, so they see the project with the edit in it, and are told nothing if apply
    // returns false.
    std::vector<Change> changes = changes_of(edits, true);
    if (history_.apply(name, std::move(edits), typing))
        tell(changes);
}

void ProjectDocument::set_candidate_field(std::string Candidate::*member, std::string value,
                                          bool typing) {
    // A reference into the open project. The edit takes its own copy before the history changes
    // anything, and it holds the old and new text so that it can be undone.
    const std::string &was = project().candidate.*member;
    if (was == value)
        return;
    commit("Επεξεργασία πεδίου", {CandidateFieldEdit{member, was, std::move(value)}}, typing);
}

void ProjectDocument::set_theory_field(std::size_t program, std::size_t row,
                                       std::string TheoryLesson::*member, std::string value,
                                       bool typing) {
    // at() throws std::out_of_range for a program or row that does not exist, before any edit is
    // made.
    const std::string &was = project().theory_programs.at(program).lessons.at(row).*member;
    if (was == value)
        return;
    commit("Επεξεργασία πεδίου",
           {LessonFieldEdit<TheoryLesson>{program, row, member, was, std::move(value)}}, typing);
}

void ProjectDocument::set_practice_field(std::size_t program, std::size_t row,
                                         std::string PracticeLesson::*member, std::string value,
                                         bool typing) {
    // The row counts within its own program and not within the flat list of the file, since the
    // open project keeps practice lessons in their programs.
    const std::string &was = project().practice_programs.at(program).lessons.at(row).*member;
    if (was == value)
        return;
    commit("Επεξεργασία πεδίου",
           {LessonFieldEdit<PracticeLesson>{program, row, member, was, std::move(value)}}, typing);
}

void ProjectDocument::insert_theory_lessons(std::size_t program, std::size_t at,
                                            std::vector<TheoryLesson> lessons) {
    // A row equal to the size is allowed and appends: with 4 lessons, row 4 adds at the end and
    // row 5 throws.
    if (at > project().theory_programs.at(program).lessons.size())
        throw std::out_of_range("theory row");
    commit("Προσθήκη γραμμής", {LessonsEdit<TheoryLesson>{program, at, {}, std::move(lessons)}},
           false);
}

void ProjectDocument::insert_practice_lessons(std::size_t program, std::size_t at,
                                              std::vector<PracticeLesson> lessons) {
    // The same bound as for theory rows, with the end of the list being a valid place to insert.
    if (at > project().practice_programs.at(program).lessons.size())
        throw std::out_of_range("practice row");
    commit("Προσθήκη γραμμής", {LessonsEdit<PracticeLesson>{program, at, {}, std::move(lessons)}},
           false);
}

void ProjectDocument::remove_theory_lessons(std::size_t program, std::size_t at,
                                            std::size_t count) {
    const std::vector<TheoryLesson> &lessons = project().theory_programs.at(program).lessons;
    // The first test guards the subtraction, which would wrap round for unsigned numbers if `at`
    // were past the end. Writing it as at + count could overflow instead. With 5 lessons, row 4
    // and count 2, 2 is more than 1 and it throws.
    if (at > lessons.size() || count > lessons.size() - at)
        throw std::out_of_range("theory rows");
    const auto first = lessons.begin() + static_cast<std::ptrdiff_t>(at);
    // The removed rows are copied into the edit, which is what lets undo put them back. The step
    // is named in the singular for one row.
    commit(count == 1 ? "Διαγραφή γραμμής" : "Διαγραφή γραμμών",
           {LessonsEdit<TheoryLesson>{
               program, at, {first, first + static_cast<std::ptrdiff_t>(count)}, {}}},
           false);
}

void ProjectDocument::remove_practice_lessons(std::size_t program, std::size_t at,
                                              std::size_t count) {
    const std::vector<PracticeLesson> &lessons = project().practice_programs.at(program).lessons;
    if (at > lessons.size() || count > lessons.size() - at)
        throw std::out_of_range("practice rows");
    const auto first = lessons.begin() + static_cast<std::ptrdiff_t>(at);
    // The rows to remove go in as the old side and the new side stays empty, the reverse of an
    // insertion.
    commit(count == 1 ? "Διαγραφή γραμμής" : "Διαγραφή γραμμών",
           {LessonsEdit<PracticeLesson>{
               program, at, {first, first + static_cast<std::ptrdiff_t>(count)}, {}}},
           false);
}

void ProjectDocument::replace_theory_lessons(const std::string &name, std::size_t program,
                                             std::vector<TheoryLesson> lessons) {
    // The change is made on a copy of the whole project and then compared with the open one, so
    // the step records what differs. A program that does not exist throws here with the open
    // project untouched.
    Project next = project();
    next.theory_programs.at(program).lessons = std::move(lessons);
    replace_project(name, next);
}

void ProjectDocument::replace_practice_lessons(const std::string &name, std::size_t program,
                                               std::vector<PracticeLesson> lessons) {
    Project next = project();
    // The new lessons go into the program of the copy, not into the flat list, which stays empty
    // as normalised leaves it.
    next.practice_programs.at(program).lessons = std::move(lessons);
    replace_project(name, next);
}

void ProjectDocument::replace_project(const std::string &name, const Project &project) {
    // The new project is normalised first so that both sides keep their practice lessons in the
    // same place; a project in file form would otherwise differ by its flat list. If nothing
    // differs there are no edits, and commit makes no step.
    commit(name, diff_projects(this->project(), normalised(project)), false);
}

bool ProjectDocument::undo() {
    if (!history_.can_undo())
        return false;
    // Taken before stepping back, while undo_edits still gives the step about to be undone. The
    // listeners are told after the step, when the project already shows the earlier state.
    std::vector<Change> changes = changes_of(history_.undo_edits(), false);
    history_.step_back();
    tell(changes);
    return true;
}

bool ProjectDocument::redo() {
    if (!history_.can_redo())
        return false;
    // Gathered before the step forward for the same reason as in undo, but told in the edits' own
    // order.
    std::vector<Change> changes = changes_of(history_.redo_edits(), true);
    history_.step_forward();
    tell(changes);
    return true;
}

std::size_t ProjectDocument::subscribe(Listener listener) {
    listeners_.emplace_back(next_listener_, std::move(listener));
    // The first listener gets 0 and numbers are not used again, so a number kept too long cannot
    // remove someone else's listener.
    return next_listener_++;
}

void ProjectDocument::unsubscribe(std::size_t id) {
    // A number that is not in the list removes nothing, so leaving twice does no harm.
    std::erase_if(listeners_, [id](const auto &entry) { return entry.first == id; });
}

std::vector<ProjectDocument::Change>
ProjectDocument::changes_of(const std::vector<ProjectEdit> &edits, bool forward) const {
    // The order matters because a row number holds for the project as it was at that edit. If a
    // step inserts a row at 0 and then edits row 3, undoing must tell of row 3 first and of the
    // removal at 0 second.
    std::vector<Change> changes;
    // With no one listening, the edits are not walked at all.
    if (listeners_.empty())
        return changes;
    // Undone, the edits are told in the order they are reversed.
    if (forward)
        for (const ProjectEdit &edit : edits)
            changes.push_back(change_of(edit, true));
    else
        for (auto it = edits.rbegin(); it != edits.rend(); ++it)
            changes.push_back(change_of(*it, false));
    return changes;
}

void ProjectDocument::tell(const std::vector<Change> &changes) const {
    // A listener may subscribe or leave while told.
    const auto listeners = listeners_;
    // All listeners hear one change before any hears the next. As the calls go over a copy of the
    // list, a listener that leaves while being told can still get the remaining changes of this
    // round.
    for (const Change &change : changes)
        for (const auto &[id, listener] : listeners)
            listener(change);
}

} // namespace rurez
