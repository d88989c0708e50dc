// The project document of the open project, and the project file actions.
#include "main_state.h"

#include "error_text.h"
#include "project_document.h"
#include "project_file.h"
#include "storage.h"

namespace fs = std::filesystem;

namespace rurez {

namespace {

// Saves, opens and reloads the project file and keeps track of which file the open project belongs
// to. The path and the stamp taken at the last read or write go together: the stamp tells whether
// something else has changed the file since. Saving and opening replace them only after the file
// operation has succeeded, so a failure leaves the project bound as before. The actions talk to
// the user, while write_project and open_project hand a Failure back to their caller.
const std::vector<FileType> PROJECT_FILE_TYPES = {{"Έργο ΔΕΕ", {"*.orvik.json"}, ".orvik.json"},
                                                  {"JSON", {"*.json"}, ".json"}};

} // namespace

// True means the caller may replace the project. Choosing to save counts only if the save goes
// through; a cancelled file dialog or a failed write gives false, just like Cancel.
bool OrvikLessonsState::confirm_unsaved_work() {
    if (!has_unsaved_changes())
        return true;
    switch (ui_.ask_save_discard_cancel("Μη αποθηκευμένες αλλαγές", UNSAVED_QUESTION)) {
    case UnsavedChoice::Save:
        return save_project_action();
    case UnsavedChoice::Discard:
        return true;
    case UnsavedChoice::Cancel:
        break;
    }
    return false;
}

// The write-back comes first because it recalculates the kinds that project() then reads from the
// rows. An open practice window, when included, also refreshes the stored practice lists.
Json OrvikLessonsState::collect_project(bool include_practice_window) {
    store_current_program();
    if (include_practice_window && practice_window) {
        practice_programs = practice_window->collect_programs();
        practice_lessons = flatten_practice_lessons(practice_programs);
    }
    return project_document(settings, project());
}

std::string OrvikLessonsState::suggested_filename(const std::string &extension) {
    // The qualified name is needed: inside the class, the plain one would find this method instead
    // of the free function.
    return rurez::suggested_filename(student_var("last_name").get(), all_theory_programs(),
                                     extension);
}

std::optional<Failure> OrvikLessonsState::write_project(const fs::path &path) {
    bool typed = false;
    for (const TheoryProgram &program : all_theory_programs())
        typed = typed || !trim(program.training_category).empty();
    if (!typed)
        return Failure{FailureKind::Refused, "Επιλέξτε πρώτα είδος εκπαίδευσης."};
    FileStamp stamp;
    try {
        // Collecting is inside the try too, so an exception from either step becomes a Failure and
        // the state below is not touched.
        save_project(path, collect_project(), &stamp);
    } catch (const std::exception &error) {
        return Failure{FailureKind::FileFailed, error_text(error)};
    }
    current_project_path = path;
    project_file_stamp_ = stamp;
    // What was noted about the earlier file on disk no longer applies once this write is in place.
    kept_over_stamp_.reset();
    file_gone_told_ = false;
    view().project_file_changed(path);
    mark_saved();
    status_var.set("Το έργο αποθηκεύτηκε: " + path_to_utf8(path));
    return std::nullopt;
}

// The training check is repeated here so that the user hears of it before being asked for a file
// name.
bool OrvikLessonsState::save_project_action() {
    bool typed = false;
    for (const TheoryProgram &program : all_theory_programs())
        typed = typed || !trim(program.training_category).empty();
    if (!typed) {
        ui_.show_warning("Αποθήκευση", "Επιλέξτε πρώτα είδος εκπαίδευσης.");
        return false;
    }
    // A working copy: choosing another name clears this one, while the project stays bound to its
    // file until write_project succeeds.
    std::optional<fs::path> path = current_project_path;
    if (path && project_file_stamp_ && file_changed_since(*path, *project_file_stamp_)) {
        // Another program, or the same project open on another computer, wrote
        // the file since we read it: its work must not go without a word.
        const std::size_t choice = ui_.ask_choice(
            "Αποθήκευση έργου",
            "Το αρχείο «" + path_to_utf8(path->filename()) +
                "» άλλαξε στον δίσκο μετά το άνοιγμα ή την τελευταία αποθήκευσή του εδώ (από άλλο "
                "πρόγραμμα ή άλλον υπολογιστή). Αν το αντικαταστήσετε, οι αλλαγές εκείνες θα "
                "χαθούν.",
            {"Αντικατάσταση", "Αποθήκευση ως…", "Άκυρο"}, 1);
        if (choice == 1)
            path.reset();
        else if (choice != 0)
            return false;
    }
    if (!path) {
        path = ui_.ask_save_file("Αποθήκευση έργου", suggested_filename("orvik.json"),
                                 PROJECT_FILE_TYPES);
        if (!path)
            return false;
    }
    if (std::optional<Failure> failure = write_project(*path)) {
        ui_.show_error("Αποθήκευση", failure->message);
        return false;
    }
    return true;
}

// Clearing the path makes save_project_action ask for a name and skip the check for changes on
// disk. If the user cancels or the write fails, the old path and stamp return, so the next plain
// save goes to the former file.
bool OrvikLessonsState::save_project_as_action() {
    const std::optional<fs::path> bound = current_project_path;
    const std::optional<FileStamp> stamp = project_file_stamp_;
    current_project_path.reset();
    if (save_project_action())
        return true;
    current_project_path = bound;
    project_file_stamp_ = stamp;
    return false;
}

void OrvikLessonsState::load_project_action() {
    if (!confirm_unsaved_work())
        return;
    std::optional<fs::path> path = ui_.ask_open_file("Άνοιγμα έργου", PROJECT_FILE_TYPES);
    if (path)
        open_project_file(*path);
}

bool OrvikLessonsState::open_project_file(const fs::path &path) {
    if (std::optional<Failure> failure = open_project(path)) {
        ui_.show_error("Άνοιγμα έργου", failure->message);
        return false;
    }
    return true;
}

std::optional<Failure> OrvikLessonsState::open_project(const fs::path &path) {
    Project opened;
    FileStamp stamp;
    // Reads into locals, so an unreadable file leaves the open project as it was.
    if (std::optional<Failure> failure = read_project_file(path, categories, opened, &stamp))
        return failure;
    // Done before installing, since install_project would otherwise reload an open practice window
    // with the new records.
    discard_practice_window();
    // install_project keeps the current index for the new list, so it is set here to show the
    // first program.
    current_program_index = 0;
    install_project(opened);
    current_project_path = path;
    project_file_stamp_ = stamp;
    kept_over_stamp_.reset();
    file_gone_told_ = false;
    view().project_file_changed(path);
    // Comes after installing because the history starts from the project now in place; undo does
    // not reach back into the previous one.
    reset_history();
    status_var.set("Άνοιξε το έργο με " + std::to_string(theory_programs.size()) +
                   " πρόγραμμα/προγράμματα: " + path_to_utf8(path));
    return std::nullopt;
}

void OrvikLessonsState::check_project_file() {
    // The flag stops a second check from starting while the question below is still open.
    if (!current_project_path || !project_file_stamp_ || checking_file_)
        return;
    const fs::path path = *current_project_path;
    const std::string name = path_to_utf8(path.filename());
    std::error_code error;
    if (!fs::exists(path, error)) {
        // An error means the disk could not be asked, which is not the same as a missing file. A
        // missing file is announced once, and again only if it comes back and disappears again.
        if (!error && !file_gone_told_)
            status_var.set(
                "Το αρχείο «" + name +
                "» του έργου δεν υπάρχει πια στον δίσκο· η αποθήκευση θα το γράψει ξανά.");
        file_gone_told_ = !error;
        return;
    }
    file_gone_told_ = false;
    // Quiet while the file matches what was last read or written here, or the version the user
    // already decided to keep over. If version B was declined, B is not asked about again, but a
    // later C is.
    if (!file_changed_since(path, *project_file_stamp_) ||
        (kept_over_stamp_ && !file_changed_since(path, *kept_over_stamp_)))
        return;
    FileStamp now;
    try {
        // Taken before the question, so a write made while it is open differs from this stamp and
        // is noticed at the next check.
        now = file_stamp(path, read_file(path));
    } catch (const std::exception &) {
        return; // unreadable now: asked again when it reads
    }
    checking_file_ = true;
    // Clears the flag on every way out, exceptions included; left set, it would end all further
    // checks.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{checking_file_};
    // With nothing unsaved there is nothing to lose, and 0 reloads without a question.
    std::size_t choice = 0;
    if (has_unsaved_changes())
        choice = ui_.ask_choice(
            "Το έργο άλλαξε στον δίσκο",
            "Το αρχείο «" + name +
                "» άλλαξε στον δίσκο (από άλλο πρόγραμμα ή άλλον υπολογιστή), ενώ εδώ υπάρχουν "
                "αλλαγές που δεν έχουν αποθηκευτεί. Αν το ξαναδιαβάσετε, οι αλλαγές αυτές θα "
                "χαθούν.",
            {"Επαναφόρτωση", "Κράτηση των δικών μου και Αποθήκευση ως…", "Άκυρο"}, 2);
    if (choice == 0) {
        const int program = current_program_index;
        if (std::optional<Failure> failure = open_project(path)) {
            // Remembering the version that failed to open keeps each later check from trying it
            // again.
            kept_over_stamp_ = now;
            status_var.set("Το αρχείο «" + name +
                           "» άλλαξε στον δίσκο αλλά δεν ξαναδιαβάστηκε: " + failure->message);
            return;
        }
        // Opening shows the first program, so the user's place is restored if the reloaded file
        // still has that many. The status is set afterwards because selecting a program writes its
        // own.
        if (program > 0 && static_cast<std::size_t>(program) < theory_programs.size())
            on_program_selected(program);
        status_var.set("Το έργο ξαναδιαβάστηκε, γιατί το αρχείο «" + name + "» άλλαξε στον δίσκο.");
        return;
    }
    // Set before saving under another name, because a successful write clears it for the new file.
    kept_over_stamp_ = now;
    if (choice == 1)
        save_project_as_action();
}

} // namespace rurez
