// The project document of the open project, and the project file actions.
#include "main_state.h"

#include "error_text.h"
#include "project_document.h"
#include "storage.h"

namespace fs = std::filesystem;

namespace rurez {

namespace {

const std::vector<FileType> PROJECT_FILE_TYPES = {{"Έργο ΔΕΕ", {"*.orvik.json"}, ".orvik.json"},
                                                  {"JSON", {"*.json"}, ".json"}};

} // namespace

void OrvikLessonsState::watch_edits(TextVar &var) {
    var.watch([this](const std::string &) { view().project_edited(); });
}

Json OrvikLessonsState::project_snapshot() const {
    Json snapshot = Json::object();
    Json &student = snapshot["student"] = Json::object();
    for (const auto &[key, var] : student_vars)
        student[key] = var->get();
    Json &programs = snapshot["programs"] = Json::array();
    for (std::size_t i = 0; i < theory_programs.size(); ++i)
        programs.push_back(static_cast<int>(i) == current_program_index ? current_program_record()
                                                                        : theory_programs[i]);
    snapshot["practice_programs"] =
        practice_window ? practice_window->collect_programs() : practice_programs_data;
    snapshot["practice_lessons"] =
        practice_window ? practice_window->collect_lessons() : practice_lessons_data;
    return snapshot;
}

void OrvikLessonsState::mark_saved() {
    saved_snapshot_ = project_snapshot().dump();
    view().project_edited();
}

bool OrvikLessonsState::has_unsaved_changes() const {
    return project_snapshot().dump() != saved_snapshot_;
}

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
    Json programs = all_theory_programs();
    std::vector<std::pair<std::string, std::string>> holders;
    for (const auto &[key, var] : student_vars)
        holders.emplace_back(key, var->get());
    if (include_practice_window && practice_window) {
        practice_programs_data = practice_window->collect_programs();
        practice_lessons_data = practice_window->collect_lessons();
    }
    return project_document(settings, candidate_object(holders, programs), programs,
                            practice_programs_data, practice_lessons_data);
}

std::string OrvikLessonsState::_suggested_filename(const std::string &extension) {
    return rurez::_suggested_filename(student_var("last_name").get(), all_theory_programs(),
                                      extension);
}

bool OrvikLessonsState::save_project_action() {
    const Json programs = all_theory_programs();
    bool typed = false;
    for (const Json &program : programs)
        typed = typed || !trimmed_text_of(program, "training_category").empty();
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
        path = ui_.ask_save_file("Αποθήκευση έργου", _suggested_filename("orvik.json"),
                                 PROJECT_FILE_TYPES);
        if (!path)
            return false;
    }
    FileStamp stamp;
    try {
        save_project(*path, collect_project(), &stamp);
    } catch (const std::exception &error) {
        ui_.show_error("Αποθήκευση", error_text(error));
        return false;
    }
    current_project_path = *path;
    project_file_stamp_ = stamp;
    view().project_file_changed(*path);
    mark_saved();
    status_var.set("Το έργο αποθηκεύτηκε: " + path_to_utf8(*path));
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
    OpenedProject opened;
    FileStamp stamp;
    try {
        opened = read_project_document(load_project(path, &stamp));
    } catch (const std::exception &error) {
        ui_.show_error("Άνοιγμα έργου", "Δεν ήταν δυνατό να ανοίξει το έργο: " + error_text(error));
        return false;
    }
    const std::vector<std::string> unknown = unknown_training_types(opened.programs, categories);
    if (!unknown.empty()) {
        ui_.show_error("Άνοιγμα έργου", "Το έργο περιέχει άγνωστο είδος εκπαίδευσης: " +
                                            join_non_empty(unknown, ", "));
        return false;
    }
    for (auto &[key, var] : student_vars)
        if (key != "protocol_raw" && key != "protocol_number" && key != "requested_category")
            var->set(text_of(opened.student, key));
    _set_theory_programs(opened.programs, 0);
    _update_source_pdf_button();
    _update_multi_category_indicator();
    practice_programs_data = std::move(opened.practice_programs);
    practice_lessons_data = std::move(opened.practice_lessons);
    discard_practice_window();
    current_project_path = path;
    project_file_stamp_ = stamp;
    view().project_file_changed(path);
    mark_saved();
    status_var.set("Άνοιξε το έργο με " + std::to_string(theory_programs.size()) +
                   " πρόγραμμα/προγράμματα: " + path_to_utf8(path));
    return true;
}

} // namespace rurez
