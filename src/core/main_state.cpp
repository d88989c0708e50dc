#include "main_state.h"

#include <algorithm>
#include <set>

#include "catalogue.h"
#include "error_text.h"
#include "settings_forms.h"
#include "storage.h"
#include "theory_program.h"

#include <utility>

namespace rurez {

StartupData load_startup_data() {
    StartupData data;
    try {
        data.settings = load_settings();
    } catch (const std::exception &error) {
        // Without a data folder the program still works from memory for this run.
        data.settings = default_settings();
        data.settings_warning =
            std::string("Δεν ήταν δυνατό να δημιουργηθεί ο φάκελος δεδομένων "
                        "της εφαρμογής. Οι ρυθμίσεις δεν θα αποθηκευτούν.\n\n") +
            error_text(error);
    }
    data.categories = load_categories();
    return data;
}

OrvikLessonsState::OrvikLessonsState(UserPort &ui, Json settings_record, Json catalogue)
    : settings(std::move(settings_record)), categories(std::move(catalogue)), ui_(ui) {
    for (const CandidateField &field : CANDIDATE_FIELDS)
        student_vars.emplace_back(field.key, std::make_unique<TextVar>());
    student_vars.emplace_back("protocol_raw", std::make_unique<TextVar>());
    student_vars.emplace_back("source_pdf", std::make_unique<TextVar>());
    for (auto &[key, var] : student_vars)
        watch_edits(*var);
    watch_edits(category_var);
    watch_edits(default_instructor_var);
}

const TextVar &OrvikLessonsState::student_var(const std::string &key) const {
    for (const auto &[name, var] : student_vars)
        if (name == key)
            return *var;
    throw std::out_of_range("unknown candidate field: " + key);
}

TextVar &OrvikLessonsState::student_var(const std::string &key) {
    return const_cast<TextVar &>(std::as_const(*this).student_var(key));
}

std::vector<std::string> OrvikLessonsState::instructors() const {
    std::vector<std::string> list;
    if (settings.contains("instructors") && settings["instructors"].is_array())
        for (const Json &item : settings["instructors"])
            list.push_back(value_text(item));
    return list;
}

std::vector<std::string> OrvikLessonsState::category_names() const {
    return rurez::category_names(categories);
}

std::vector<std::string> OrvikLessonsState::kind_choices() const {
    return rurez::kind_choices(categories, trim(category_var.get()));
}

// ---------------------------------------------------------------- start-up and toolbar

bool OrvikLessonsState::first_run_prompt_due() {
    if (!trimmed_text_of(settings, "school_name").empty() || school_setup_prompted)
        return false;
    school_setup_prompted = true;
    return true;
}

void OrvikLessonsState::prompt_initial_school_settings() {
    ui_.show_info("Αρχική ρύθμιση",
                  "Συμπληρώστε τα στοιχεία της σχολής που θα εμφανίζονται στα PDF και Excel.");
    view().open_school_settings();
}

void OrvikLessonsState::install_blank_program() {
    set_theory_programs({new_theory_program()}, 0);
    reset_history();
}

void OrvikLessonsState::clear_all() {
    // «Νέο» cannot be undone: unsaved work is asked about as closing asks.
    if (!confirm_unsaved_work())
        return;
    for (auto &[key, var] : student_vars)
        var->set("");
    category_var.set("");
    default_instructor_var.set("");
    current_project_path.reset();
    project_file_stamp_.reset();
    candidate_extra_ = Json::object();
    project_extra_ = Json::object();
    practice_lessons.clear();
    practice_programs.clear();
    discard_practice_window();
    install_blank_program();
    update_source_pdf_button();
    update_multi_category_indicator();
    status_var.set("Νέο κενό έργο.");
}

void OrvikLessonsState::toggle_theory_help() {
    theory_help_visible = !theory_help_visible;
    theory_help_button_var.set(theory_help_visible ? THEORY_HELP_HIDE : THEORY_HELP_SHOW);
    view().theory_help_changed(theory_help_visible);
}

// ---------------------------------------------------------------- practice window

void OrvikLessonsState::open_practice_lessons() {
    store_current_program();
    // An open window is only raised: its programs are built once per window.
    if (!practice_window) {
        // The window keeps older or partial practice records in their full
        // form; that rewrite is no edit, so a project without one stays saved.
        const bool unchanged = history_.is_current(project());
        practice_window =
            std::make_unique<PracticeLessonsState>(*this, practice_programs, practice_lessons);
        if (unchanged)
            history_.rebase(project());
    }
    view().show_practice_window();
}

void OrvikLessonsState::close_practice_window() {
    if (!practice_window)
        return;
    practice_programs = practice_window->collect_programs();
    practice_lessons = flatten_practice_lessons(practice_programs);
    view().practice_window_closed();
    practice_window.reset();
}

void OrvikLessonsState::discard_practice_window() {
    if (!practice_window)
        return;
    view().destroy_practice_window();
    practice_window.reset();
}

// ---------------------------------------------------------------- settings

namespace {

// `theirs` with this copy's own edits of the list from `base` to `ours`: the
// entries it removed taken out, those it added put after the rest.
Json merge_list(const Json &base, const Json &ours, const Json &theirs) {
    const auto has = [](const Json &list, const Json &entry) {
        return std::find(list.begin(), list.end(), entry) != list.end();
    };
    Json out = Json::array();
    for (const Json &entry : theirs)
        if (has(ours, entry) || !has(base, entry))
            out.push_back(entry);
    for (const Json &entry : ours)
        if (!has(base, entry) && !has(out, entry))
            out.push_back(entry);
    return out;
}

} // namespace

std::optional<std::string> OrvikLessonsState::write_settings(const Json &changed, UserPort &ui) {
    // Another running copy may have saved since this one read the file: the
    // action's own members go over what the file holds now, and the rest is
    // taken from there, so neither copy writes back the other's older lists.
    Json merged = load_settings_if_readable().value_or(settings);
    bool joined = false;
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        const Json *ours = settings.contains(it.key()) ? &settings[it.key()] : nullptr;
        Json &theirs = merged[it.key()];
        // A list the other copy changed too keeps both copies' changes, entry by entry.
        if (ours && ours->is_array() && it->is_array() && theirs.is_array() && theirs != *ours) {
            theirs = merge_list(*ours, it.value(), theirs);
            joined = true;
        } else {
            theirs = it.value();
        }
    }
    const bool instructors_changed =
        merged["instructors"] != settings["instructors"] || changed.contains("instructors");
    const bool vehicles_changed =
        merged["vehicles"] != settings["vehicles"] || changed.contains("vehicles");
    settings = std::move(merged);
    if (instructors_changed) {
        view().instructor_choices_changed();
        if (practice_window)
            practice_window->refresh_instructors();
    }
    if (vehicles_changed && practice_window)
        practice_window->refresh_vehicles();
    const std::string note =
        joined ? " Κρατήθηκαν και οι αλλαγές που αποθήκευσε στο μεταξύ άλλο ανοιχτό παράθυρο." : "";
    try {
        std::optional<std::filesystem::path> kept = save_settings(settings);
        if (!kept)
            return note;
        // Said once, at the save that replaced the unreadable file.
        return " Το προηγούμενο αρχείο ρυθμίσεων δεν διαβαζόταν και φυλάχθηκε ως «" +
               path_to_utf8(kept->filename()) + "».";
    } catch (const std::exception &error) {
        ui.show_warning("Ρυθμίσεις",
                        "Οι ρυθμίσεις δεν αποθηκεύτηκαν στον υπολογιστή: " + error_text(error));
        status_var.set("Αποτυχία αποθήκευσης των ρυθμίσεων.");
        return std::nullopt;
    }
}

bool OrvikLessonsState::save_instructors(const std::vector<std::string> &list) {
    Json changed = {{"instructors", Json::array()}};
    for (const auto &name : list)
        changed["instructors"].push_back(name);
    std::optional<std::string> written = write_settings(changed, ui_);
    if (written)
        status_var.set("Η λίστα διδασκόντων αποθηκεύτηκε τοπικά." + *written);
    return written.has_value();
}

bool OrvikLessonsState::save_school_settings(const Json &values) {
    if (trimmed_text_of(values, "school_name").empty()) {
        ui_.show_warning("Ρυθμίσεις σχολής", SCHOOL_NAME_REQUIRED);
        return false;
    }
    Json changed = values.is_object() ? values : Json::object();
    if (changed.contains("closed_days")) {
        // Stored as the planner reads them: dd/mm/yyyy, in calendar order, once each.
        std::set<CivilDate> days;
        for (const Json &line : changed["closed_days"]) {
            const std::string text = line.is_string() ? line.get<std::string>() : "";
            std::optional<CivilDate> day = parse_date(text);
            if (!day) {
                ui_.show_warning("Ρυθμίσεις σχολής",
                                 "Η γραμμή «" + text +
                                     "» των ημερών που η σχολή είναι κλειστή δεν είναι "
                                     "ημερομηνία (ΗΗ/ΜΜ/ΕΕΕΕ).");
                return false;
            }
            days.insert(*day);
        }
        changed["closed_days"] = Json::array();
        for (const CivilDate &day : days)
            changed["closed_days"].push_back(format_date(day));
    }
    std::optional<std::string> written = write_settings(changed, ui_);
    if (written)
        status_var.set("Οι ρυθμίσεις της σχολής αποθηκεύτηκαν τοπικά." + *written);
    return written.has_value();
}

bool OrvikLessonsState::save_vehicles(const Json &vehicles, UserPort *ui) {
    // The lists change even when the file could not be written: memory holds the new ones.
    std::optional<std::string> written = write_settings(
        {{"vehicles", vehicles.is_array() ? vehicles : Json::array()}}, ui ? *ui : ui_);
    if (written)
        status_var.set("Η λίστα οχημάτων αποθηκεύτηκε τοπικά." + *written);
    return written.has_value();
}

} // namespace rurez
