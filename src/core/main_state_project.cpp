// The project document of the open project, and the project file actions.
#include "main_state.h"

#include "error_text.h"
#include "project_document.h"
#include "project_file.h"
#include "storage.h"

namespace fs = std::filesystem;

namespace rurez {

namespace {

const std::vector<FileType> PROJECT_FILE_TYPES = {{"Έργο ΔΕΕ", {"*.orvik.json"}, ".orvik.json"},
                                                  {"JSON", {"*.json"}, ".json"}};

} // namespace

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

Json OrvikLessonsState::collect_project(bool include_practice_window) {
    store_current_program();
    if (include_practice_window && practice_window) {
        practice_programs = practice_window->collect_programs();
        practice_lessons = flatten_practice_lessons(practice_programs);
    }
    return project_document(settings, project());
}

std::string OrvikLessonsState::suggested_filename(const std::string &extension) {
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
        save_project(path, collect_project(), &stamp);
    } catch (const std::exception &error) {
        return Failure{FailureKind::FileFailed, error_text(error)};
    }
    current_project_path = path;
    project_file_stamp_ = stamp;
    view().project_file_changed(path);
    mark_saved();
    status_var.set("Το έργο αποθηκεύτηκε: " + path_to_utf8(path));
    return std::nullopt;
}

bool OrvikLessonsState::save_project_action() {
    bool typed = false;
    for (const TheoryProgram &program : all_theory_programs())
        typed = typed || !trim(program.training_category).empty();
    if (!typed) {
        ui_.show_warning("Αποθήκευση", "Επιλέξτε πρώτα είδος εκπαίδευσης.");
        return false;
    }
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
    if (std::optional<Failure> failure = read_project_file(path, categories, opened, &stamp))
        return failure;
    discard_practice_window();
    current_program_index = 0;
    install_project(opened);
    current_project_path = path;
    project_file_stamp_ = stamp;
    view().project_file_changed(path);
    reset_history();
    status_var.set("Άνοιξε το έργο με " + std::to_string(theory_programs.size()) +
                   " πρόγραμμα/προγράμματα: " + path_to_utf8(path));
    return std::nullopt;
}

} // namespace rurez
