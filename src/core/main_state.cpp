#include "main_state.h"

#include "catalogue.h"
#include "dates.h"
#include "storage.h"
#include "unicode_text.h"

#include <algorithm>
#include <set>

namespace rurez {

OrvikLessonsState::OrvikLessonsState(UserPort &ui, Json settings_record, Json catalogue)
    : settings(std::move(settings_record)), categories(std::move(catalogue)), ui_(ui) {
    for (const auto &[label, key] : FIELDS)
        student_vars.emplace_back(key, std::make_unique<TextVar>());
    student_vars.emplace_back("protocol_raw", std::make_unique<TextVar>());
    student_vars.emplace_back("source_pdf", std::make_unique<TextVar>());
}

TextVar &OrvikLessonsState::student_var(const std::string &key) {
    for (auto &[name, var] : student_vars)
        if (name == key)
            return *var;
    throw std::out_of_range("unknown candidate field: " + key);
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

bool OrvikLessonsState::first_run_prompt_due() {
    if (!trimmed_text_of(settings, "school_name").empty() || school_setup_prompted)
        return false;
    school_setup_prompted = true;
    return true;
}

void OrvikLessonsState::install_blank_program() {
    Json list = Json::array();
    list.push_back(_new_theory_program());
    _set_theory_programs(list, 0);
}

void OrvikLessonsState::clear_all() {
    if (!ui_.ask_yes_no("Νέο", "Να καθαριστούν όλα τα στοιχεία και οι γραμμές;"))
        return;
    for (auto &[key, var] : student_vars)
        var->set("");
    category_var.set("");
    default_instructor_var.set("");
    current_project_path.reset();
    practice_lessons_data = Json::array();
    practice_programs_data = Json::array();
    if (practice_window_open) {
        view().destroy_practice_window();
        practice_window_open = false;
    }
    install_blank_program();
    view().source_pdf_button_changed(false);
    _update_multi_category_indicator();
    status_var.set("Νέο κενό έργο.");
}

void OrvikLessonsState::open_practice_lessons() {
    _save_current_program_state();
    status_var.set("Τα πρακτικά μαθήματα δεν είναι ακόμη διαθέσιμα σε αυτή την έκδοση.");
}

// ---------------------------------------------------------------- programs

Json OrvikLessonsState::_new_theory_program(const std::string &protocol_number,
                                            const std::string &requested_category,
                                            const std::string &protocol_raw,
                                            const std::string &training_category,
                                            const std::string &default_instructor,
                                            const Json &lessons) {
    Json program = Json::object();
    program["protocol_number"] = trim(protocol_number);
    program["requested_category"] = trim(requested_category);
    program["protocol_raw"] = trim(protocol_raw);
    program["training_category"] = trim(training_category);
    program["default_instructor"] = trim(default_instructor);
    program["lessons"] = lessons.is_array() ? lessons : Json::array();
    return program;
}

namespace {

// The protocol number and the requested category, each only if not empty, joined by " - ".
std::string protocol_details(const Json &program) {
    std::string details;
    for (const char *key : {"protocol_number", "requested_category"}) {
        std::string part = trimmed_text_of(program, key);
        if (part.empty())
            continue;
        if (!details.empty())
            details += " - ";
        details += part;
    }
    return details;
}

} // namespace

std::string OrvikLessonsState::_program_label(const Json &program, int index) {
    std::string details = protocol_details(program);
    if (details.empty())
        details = trimmed_text_of(program, "training_category");
    if (details.empty())
        details = "Χωρίς πρωτόκολλο";
    return "Πρόγραμμα " + std::to_string(index + 1) + ": " + details;
}

std::string OrvikLessonsState::_category_code(const std::string &text) {
    std::string code;
    for (char c : unicode_upper(text))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            code += c;
    return code;
}

Json OrvikLessonsState::_serialize_current_rows() const {
    Json lessons = Json::array();
    for (const auto &row : rows) {
        Json lesson = Json::object();
        lesson["date"] = trim(row->date.get());
        lesson["instructor"] = trim(row->instructor.get());
        lesson["kind"] = trim(row->kind.get());
        lesson["hours"] = trim(row->hours.get());
        lesson["start"] = trim(row->start.get());
        lesson["end"] = trim(row->end.get());
        lesson["description"] = trim(row->description.get());
        lesson["lesson_id"] = row->lesson_id;
        lessons.push_back(std::move(lesson));
    }
    return lessons;
}

void OrvikLessonsState::_save_current_program_state() {
    if (current_program_index < 0 ||
        current_program_index >= static_cast<int>(theory_programs.size()))
        return;
    recalculate_kinds_by_date();
    Json &program = theory_programs[static_cast<std::size_t>(current_program_index)];
    program["protocol_number"] = trim(student_var("protocol_number").get());
    program["requested_category"] = trim(student_var("requested_category").get());
    program["protocol_raw"] = trim(student_var("protocol_raw").get());
    program["training_category"] = trim(category_var.get());
    program["default_instructor"] = trim(default_instructor_var.get());
    program["lessons"] = _serialize_current_rows();
    _update_multi_category_indicator();
}

void OrvikLessonsState::_refresh_program_selector() {
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < theory_programs.size(); ++i)
        labels.push_back(_program_label(theory_programs[i], static_cast<int>(i)));
    bool valid = current_program_index >= 0 &&
                 current_program_index < static_cast<int>(theory_programs.size());
    bool was_suppressed = _suppress_program_switch;
    _suppress_program_switch = true;
    if (!labels.empty() && valid)
        program_selector_var.set(labels[static_cast<std::size_t>(current_program_index)]);
    view().program_selector_changed(labels, valid ? current_program_index : -1);
    _suppress_program_switch = was_suppressed;
}

void OrvikLessonsState::_load_theory_program(int index) {
    if (theory_programs.empty())
        theory_programs.push_back(_new_theory_program());
    index = std::clamp(index, 0, static_cast<int>(theory_programs.size()) - 1);
    current_program_index = index;
    _suppress_program_switch = true;
    const Json program = theory_programs[static_cast<std::size_t>(index)];
    student_var("protocol_number").set(text_of(program, "protocol_number"));
    student_var("requested_category").set(text_of(program, "requested_category"));
    student_var("protocol_raw").set(text_of(program, "protocol_raw"));
    std::string category = text_of(program, "training_category");
    category_var.set(has_category(categories, category) ? category : "");
    default_instructor_var.set(text_of(program, "default_instructor"));
    _refresh_program_selector();
    if (!category_var.get().empty())
        rebuild_lessons(program.contains("lessons") ? program["lessons"] : Json::array());
    else
        _draw_empty_table();
    _suppress_program_switch = false;
}

void OrvikLessonsState::_set_theory_programs(const Json &programs, int selected) {
    std::vector<Json> list;
    if (programs.is_array()) {
        for (const Json &item : programs) {
            if (!item.is_object())
                continue;
            std::string training = item.contains("training_category")
                                       ? text_of(item, "training_category")
                                       : text_of(item, "inferred_training_type");
            list.push_back(_new_theory_program(
                text_of(item, "protocol_number"), text_of(item, "requested_category"),
                text_of(item, "protocol_raw"), training, text_of(item, "default_instructor"),
                item.contains("lessons") ? item["lessons"] : Json::array()));
        }
    }
    if (list.empty())
        list.push_back(_new_theory_program());
    theory_programs = std::move(list);
    current_program_index = -1;
    _load_theory_program(selected);
    _update_multi_category_indicator();
}

void OrvikLessonsState::on_program_selected(int index) {
    if (_suppress_program_switch)
        return;
    if (index < 0 || index >= static_cast<int>(theory_programs.size()) ||
        index == current_program_index)
        return;
    _save_current_program_state();
    _load_theory_program(index);
    status_var.set("Επεξεργασία " +
                   _program_label(theory_programs[static_cast<std::size_t>(index)], index) + ".");
}

std::string OrvikLessonsState::protocol_summary() {
    _save_current_program_state();
    std::string summary;
    for (const Json &program : theory_programs) {
        std::string piece = protocol_details(program);
        if (piece.empty())
            continue;
        if (!summary.empty())
            summary += " | ";
        summary += piece;
    }
    return summary;
}

Json OrvikLessonsState::all_theory_programs() {
    _save_current_program_state();
    Json copies = Json::array();
    for (const Json &p : theory_programs)
        copies.push_back(
            _new_theory_program(text_of(p, "protocol_number"), text_of(p, "requested_category"),
                                text_of(p, "protocol_raw"), text_of(p, "training_category"),
                                text_of(p, "default_instructor"),
                                p.contains("lessons") ? p["lessons"] : Json::array()));
    return copies;
}

bool OrvikLessonsState::_has_b_and_moto_protocols() const {
    bool has_b = false;
    bool has_moto = false;
    for (const Json &program : theory_programs) {
        std::string code = _category_code(text_of(program, "requested_category"));
        std::string training = unicode_upper(trimmed_text_of(program, "training_category"));
        if (code == "B" || code == "BE" || training == "ΕΡΑΣΙΤΕΧΝΙΚΗ Β")
            has_b = true;
        if (code == "A" || code == "A1" || code == "A2" || code == "AM" || training == "ΜΟΤΟ")
            has_moto = true;
    }
    return has_b && has_moto;
}

void OrvikLessonsState::_update_multi_category_indicator() {
    view().multi_category_indicator_changed(_has_b_and_moto_protocols());
}

// ---------------------------------------------------------------- lesson table

void OrvikLessonsState::_draw_empty_table() {
    view().lesson_table_clearing();
    rows.clear();
    view().lesson_table_rebuilt(true);
    update_total_hours();
}

void OrvikLessonsState::watch_row(LessonRow &row) {
    row.date.watch([this](const std::string &) { update_total_hours(); });
}

void OrvikLessonsState::rebuild_lessons(const Json &saved_rows) {
    std::string category = trim(category_var.get());
    if (category.empty() || !has_category(categories, category)) {
        _draw_empty_table();
        return;
    }
    view().lesson_table_clearing();
    rows.clear();
    std::string instructor = trim(default_instructor_var.get());
    std::vector<Json> items = catalogue_items(categories, category);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Json &item = items[k];
        const Json *saved = nullptr;
        if (saved_rows.is_array() && k < saved_rows.size() && saved_rows[k].is_object())
            saved = &saved_rows[k];
        auto pick = [&](const char *key, std::string fallback) {
            if (saved && saved->contains(key))
                return value_text((*saved)[key]);
            return fallback;
        };
        auto row = std::make_unique<LessonRow>();
        row->date.set(pick("date", ""));
        row->instructor.set(pick("instructor", instructor));
        row->kind.set(pick("kind", text_of(item, "kok")));
        row->hours.set(pick("hours", text_of(item, "hours")));
        row->start.set(pick("start", ""));
        row->end.set(pick("end", ""));
        row->description.set(pick("description", text_of(item, "desc")));
        row->lesson_id = item.contains("lesson") ? item["lesson"] : Json("");
        watch_row(*row);
        rows.push_back(std::move(row));
    }
    view().lesson_table_rebuilt(false);
    recalculate_kinds_by_date();
    update_total_hours();
    status_var.set("Δημιουργήθηκαν " + std::to_string(rows.size()) + " γραμμές για: " + category +
                   ".");
}

std::string OrvikLessonsState::_kind_for_day(int day) const {
    std::string category = trim(category_var.get());
    std::string n = std::to_string(day);
    if (category.starts_with("ΕΡΑΣΙΤΕΧΝΙΚΗ"))
        return "ΚΟΚ " + n;
    if (category.starts_with("ΜΟΤΟ"))
        return "ΜΟΤΟ " + n;
    if (category.starts_with("ΕΠΑΓΓΕΛΜΑΤΙΚΗ C") || category.starts_with("ΕΠΕΚΤΑΣΗ ΣΕ C"))
        return "ΕΠΑΓΓ. C" + n;
    if (category.starts_with("ΕΠΑΓΓΕΛΜΑΤΙΚΗ D") || category.starts_with("ΕΠΕΚΤΑΣΗ ΣΕ D"))
        return "ΕΠΑΓΓ. D" + n;
    return {};
}

void OrvikLessonsState::recalculate_kinds_by_date() {
    std::vector<std::optional<CivilDate>> dates;
    dates.reserve(rows.size());
    std::set<CivilDate> days;
    for (const auto &row : rows) {
        dates.push_back(_parse_date(row->date.get()));
        if (dates.back())
            days.insert(*dates.back());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!dates[i])
            continue;
        int number = static_cast<int>(std::distance(days.begin(), days.find(*dates[i]))) + 1;
        std::string kind = _kind_for_day(number);
        if (!kind.empty())
            rows[i]->kind.set(kind);
    }
}

void OrvikLessonsState::update_total_hours() {
    int total = 0;
    for (const auto &row : rows)
        if (_parse_date(row->date.get()))
            ++total;
    total_hours_var.set(std::string(TOTAL_HOURS_PREFIX) + std::to_string(total));
}

// ---------------------------------------------------------------- settings

bool OrvikLessonsState::write_settings() {
    try {
        save_settings(settings);
        return true;
    } catch (const std::exception &error) {
        ui_.show_warning("Ρυθμίσεις",
                         std::string("Οι ρυθμίσεις δεν αποθηκεύτηκαν στον υπολογιστή: ") +
                             error.what());
        status_var.set("Αποτυχία αποθήκευσης των ρυθμίσεων.");
        return false;
    }
}

bool OrvikLessonsState::_save_instructors(const std::vector<std::string> &list) {
    settings["instructors"] = Json::array();
    for (const auto &name : list)
        settings["instructors"].push_back(name);
    bool written = write_settings();
    view().instructor_choices_changed();
    if (written)
        status_var.set("Η λίστα διδασκόντων αποθηκεύτηκε τοπικά.");
    return written;
}

bool OrvikLessonsState::_save_school_settings(const Json &values) {
    for (auto it = values.begin(); it != values.end(); ++it)
        settings[it.key()] = it.value();
    bool written = write_settings();
    if (written)
        status_var.set("Οι ρυθμίσεις της σχολής αποθηκεύτηκαν τοπικά.");
    return written;
}

bool OrvikLessonsState::_save_vehicles(const Json &vehicles) {
    settings["vehicles"] = vehicles.is_array() ? vehicles : Json::array();
    bool written = write_settings();
    if (written)
        status_var.set("Η λίστα οχημάτων αποθηκεύτηκε τοπικά.");
    return written;
}

} // namespace rurez
