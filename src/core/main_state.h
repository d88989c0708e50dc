// The state of the open project behind the main window: the candidate, the
// theory programs and the rows of the current one, the practice data, the
// settings and the catalogue. The window renders it and forwards the user's
// actions here, so the rules run the same without a display.
#pragma once

#include "records.h"
#include "text_var.h"
#include "user_port.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rurez {

// The candidate fields shown in the grid, in grid order: (label, key).
inline constexpr std::array<std::pair<const char *, const char *>, 15> FIELDS = {{
    {"ΕΠΩΝΥΜΟ", "last_name"},
    {"ΟΝΟΜΑ", "first_name"},
    {"ΟΝΟΜΑ ΠΑΤΕΡΑ", "father_name"},
    {"ΗΜ/ΝΙΑ ΓΕΝΝΗΣΗΣ", "birth_date"},
    {"ΑΡΙΘΜ. ΕΓΓΡΑΦΟΥ ΤΑΥΤΟΠΟΙΗΣΗΣ", "identity_document"},
    {"ΑΦΜ", "afm"},
    {"ΑΡΙΘΜΟΣ ΑΔΕΙΑΣ ΟΔΗΓΗΣΗΣ", "driving_licence_number"},
    {"ΥΠΑΡΧ. ΚΑΤΗΓΟΡΙΕΣ", "driving_licence_categories"},
    {"ΗΜ/ΝΙΑ ΕΚΔΟΣΗΣ", "issue_date"},
    {"ΗΜ/ΝΙΑ ΛΗΞΗΣ", "expiry_date"},
    {"Ημερομηνία δημιουργίας", "created_at"},
    {"ΑΡΙΘΜ. ΠΡΩΤΟΚΟΛΛΟΥ", "protocol_number"},
    {"ΚΑΤΗΓΟΡΙΑ ΔΕΕ", "requested_category"},
    {"ΓΛΩΣΣΑ ΘΕΩΡΗΤΙΚΗΣ ΕΞΕΤΑΣΗΣ", "theory_language"},
    {"ΚΩΔΙΚΟΣ ΕΓΓΡΑΦΟΥ", "document_code"},
}};

inline constexpr const char *STATUS_READY = "Έτοιμο. Επιλέξτε πιστοποιημένο PDF ΔΕΕ.";
inline constexpr const char *TOTAL_HOURS_PREFIX = "Άθροισμα των συνολικών ωρών εκπαίδευσης: ";

// One row of the theory lesson table of the current program.
struct LessonRow {
    TextVar date, instructor, kind, hours, start, end, description;
    Json lesson_id = "";
};

// What the window must redraw when the state changes under it. Every method
// has an empty default, so a state without a window needs no view at all.
class MainView {
public:
    virtual ~MainView() = default;
    virtual void program_selector_changed(const std::vector<std::string> & /*labels*/,
                                          int /*current*/) {}
    // `rows` are about to be destroyed: drop every widget bound to them.
    virtual void lesson_table_clearing() {}
    // `rows` were replaced; an empty list with `empty_hint` means the hint line.
    virtual void lesson_table_rebuilt(bool /*empty_hint*/) {}
    virtual void multi_category_indicator_changed(bool /*visible*/) {}
    virtual void source_pdf_button_changed(bool /*enabled*/) {}
    virtual void instructor_choices_changed() {}
    virtual void destroy_practice_window() {}
};

class OrvikLessonsState {
public:
    OrvikLessonsState(UserPort &ui, Json settings, Json categories);

    void set_view(MainView *view) { view_ = view; }
    UserPort &ui() { return ui_; }

    // --- members of the open project ---
    Json settings;
    bool school_setup_prompted = false;
    Json categories;
    std::vector<std::pair<std::string, std::unique_ptr<TextVar>>> student_vars;
    TextVar category_var;
    TextVar default_instructor_var;
    TextVar program_selector_var;
    std::vector<Json> theory_programs;
    int current_program_index = -1;
    bool _suppress_program_switch = false;
    TextVar status_var{STATUS_READY};
    TextVar total_hours_var{std::string(TOTAL_HOURS_PREFIX) + "0"};
    std::vector<std::unique_ptr<LessonRow>> rows;
    Json practice_programs_data = Json::array();
    Json practice_lessons_data = Json::array();
    bool practice_window_open = false;
    std::optional<std::filesystem::path> current_project_path;
    bool theory_help_visible = false;

    TextVar &student_var(const std::string &key);
    std::vector<std::string> instructors() const;
    std::vector<std::string> category_names() const;

    // --- start-up and the toolbar ---
    // True once, when the school has no name: the caller shows the prompt later.
    bool first_run_prompt_due();
    void install_blank_program();
    void clear_all();
    void open_practice_lessons();

    // --- theory programs ---
    static Json _new_theory_program(const std::string &protocol_number = {},
                                    const std::string &requested_category = {},
                                    const std::string &protocol_raw = {},
                                    const std::string &training_category = {},
                                    const std::string &default_instructor = {},
                                    const Json &lessons = Json::array());
    static std::string _program_label(const Json &program, int index);
    static std::string _category_code(const std::string &text);
    Json _serialize_current_rows() const;
    void _save_current_program_state();
    void _refresh_program_selector();
    void _load_theory_program(int index);
    void _set_theory_programs(const Json &programs, int selected = 0);
    void on_program_selected(int index);
    std::string protocol_summary();
    Json all_theory_programs();
    bool _has_b_and_moto_protocols() const;
    void _update_multi_category_indicator();

    // --- the lesson table ---
    void rebuild_lessons(const Json &saved_rows = Json::array());
    std::string _kind_for_day(int day) const;
    void recalculate_kinds_by_date();
    void update_total_hours();
    void _draw_empty_table();

    // --- settings dialogs' save actions; false when the file could not be written ---
    bool _save_instructors(const std::vector<std::string> &instructors);
    bool _save_school_settings(const Json &values);
    bool _save_vehicles(const Json &vehicles);

private:
    bool write_settings();
    void watch_row(LessonRow &row);

    UserPort &ui_;
    MainView *view_ = nullptr;
    MainView null_view_;
    MainView &view() { return view_ ? *view_ : null_view_; }
};

} // namespace rurez
