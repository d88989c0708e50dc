// The state of the open project behind the main window: the candidate, the
// theory programs and the rows of the current one, the practice data, the
// settings and the catalogue. The window renders it and forwards the user's
// actions here, so the rules run the same without a display.
//
// The operations are split over files by topic; each group below names its file.
#pragma once

#include "auto_plan.h"
#include "dates.h"
#include "export_port.h"
#include "failure.h"
#include "practice_state.h"
#include "project_history.h"
#include "project_model.h"
#include "records.h"
#include "school.h"
#include "storage.h"
#include "text_var.h"
#include "theory_program.h"
#include "user_port.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rurez {

inline constexpr const char *STATUS_READY = "Έτοιμο. Επιλέξτε πιστοποιημένο PDF ΔΕΕ.";
inline constexpr const char *TOTAL_HOURS_PREFIX = "Άθροισμα των συνολικών ωρών εκπαίδευσης: ";
inline constexpr const char *THEORY_HELP_SHOW = "Οδηγίες θεωρητικών ▼";
inline constexpr const char *THEORY_HELP_HIDE = "Απόκρυψη οδηγιών θεωρητικών ▲";

// What a program needs before its first window: the settings (defaults, with
// a warning to show, when the data folder cannot be made) and the catalogue.
struct StartupData {
    Json settings;
    Json categories;
    std::string settings_warning; // empty when the settings were read
};
// Throws CatalogueError when the catalogue beside the executable cannot be used.
StartupData load_startup_data();

// One row of the theory lesson table of the current program.
struct LessonRow {
    TextVar date, instructor, kind, hours, start, end, description;
    Json lesson_id = "";
    // What the row's saved lesson held that this version does not know.
    Json extra = Json::object();
    // Tells this row from any later one, so a dialog can find it again or learn it is gone.
    std::uint64_t serial = 0;
};

// What the window must redraw or do when the state changes under it. Every
// method has an empty default, so a state without a window needs no view.
class MainView {
public:
    virtual ~MainView() = default;
    virtual void program_selector_changed(const std::vector<std::string> & /*labels*/,
                                          int /*current*/) {}
    // `rows` are about to be destroyed, a new table (or none) to follow.
    virtual void lesson_table_clearing() {}
    // `rows` were made anew; an empty list with `empty_hint` means the hint line.
    virtual void lesson_table_rebuilt(bool /*empty_hint*/) {}
    virtual void multi_category_indicator_changed(bool /*visible*/) {}
    virtual void source_pdf_button_changed(bool /*enabled*/) {}
    virtual void instructor_choices_changed() {}
    virtual void theory_help_changed(bool /*visible*/) {}
    virtual void open_school_settings() {}
    // The date picker for `row`, on `initial_day` (today when none), proposing `default_hours`.
    virtual void open_date_picker(const LessonRow & /*row*/,
                                  std::optional<CivilDate> /*initial_day*/, int /*default_hours*/) {
    }
    virtual void focus_row_start(const LessonRow & /*row*/) {}
    // Draws pending changes now, before a read or an export blocks the window.
    virtual void repaint_now() {}
    // A busy pointer while the window cannot answer.
    virtual void set_busy(bool /*busy*/) {}
    virtual void destroy_practice_window() {}
    // `practice_window` holds a state: show its window, or raise and focus the
    // one already shown. Its state is built before, its rows already made.
    virtual void show_practice_window() {}
    // The practice window closed and handed back; its state goes right after
    // this call, so the window must drop its bindings (and delete itself later).
    virtual void practice_window_closed() {}
    // A step was recorded, undone or redone, or the history was cleared or
    // saved: the undo buttons and the title's " *" may change.
    virtual void history_changed() {}
    // A whole other project stands now (opened, read from a card, «Νέο»):
    // its tables show their first rows.
    virtual void project_replaced() {}
    // The project is now bound to `path`: it was just opened from or saved to it.
    virtual void project_file_changed(const std::filesystem::path & /*path*/) {}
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
    std::vector<TheoryProgram> theory_programs;
    int current_program_index = -1;
    bool suppress_program_switch = false;
    TextVar status_var{STATUS_READY};
    TextVar total_hours_var{std::string(TOTAL_HOURS_PREFIX) + "0"};
    // The statement under the total: the completion only over every row dated.
    TextVar completion_var{std::string(THEORY_INCOMPLETE_TEXT)};
    std::vector<std::unique_ptr<LessonRow>> rows;
    std::vector<PracticeProgram> practice_programs;
    // The flat list as the file holds it, each lesson with its program's keys.
    std::vector<PracticeLesson> practice_lessons;
    // The open practice window's state; nothing while the window is closed.
    std::unique_ptr<PracticeLessonsState> practice_window;
    std::optional<std::filesystem::path> current_project_path;
    bool theory_help_visible = false;
    TextVar theory_help_button_var{THEORY_HELP_SHOW};

    TextVar &student_var(const std::string &key);
    const TextVar &student_var(const std::string &key) const;
    std::vector<std::string> instructors() const;
    // The training-type choices, in catalogue order.
    std::vector<std::string> category_names() const;
    // The kind choices of the current training type's rows.
    std::vector<std::string> kind_choices() const;

    // --- the typed project and its undo history (main_state_history.cpp) ---
    // The project as the window shows it now, rows being edited included; changes nothing.
    Project project() const;
    Candidate candidate() const;
    // Every user action ends here: what changed since the last step becomes
    // one step named `name`. Inside an `EditScope` it waits for the outermost
    // one, so an action made of others is still one step. Nothing to do when
    // no field was written since the last step (the window commits at every
    // move of the focus).
    void commit_edit(const std::string &name);
    // A field of the project was written; the next commit looks at the project.
    void note_edit() { edits_pending_ = true; }
    // Holds back the steps of the actions it runs, and records one, `name`, when
    // it ends; an empty name records none (building rows is no edit).
    class EditScope {
    public:
        EditScope(OrvikLessonsState &state, std::string name);
        ~EditScope();
        EditScope(const EditScope &) = delete;
        EditScope &operator=(const EditScope &) = delete;

    private:
        OrvikLessonsState &state_;
        std::string name_;
        int unwinding_ = 0; // exceptions in flight when the scope opened
    };
    bool can_undo() const { return history_.can_undo(); }
    bool can_redo() const { return history_.can_redo(); }
    std::string undo_name() const { return history_.undo_name(); }
    std::string redo_name() const { return history_.redo_name(); }
    // "Αναίρεση" and "Επανάληψη": edits not yet committed become a step first.
    void undo();
    void redo();
    // The project is not the one last saved, opened, read from a card or cleared.
    bool is_modified() const { return !history_.is_clean(); }
    // "ΕΠΩΝΥΜΟ ΟΝΟΜΑ — αρχείο.orvik.json* — `window` — product": the
    // candidate, the file (or «Νέο έργο» while unsaved and unbound, "*" while
    // modified), the window's own name when given; empty parts left out.
    std::string window_title(const std::string &window = {}) const;
    const ProjectHistory &history() const { return history_; }

    // --- start-up and the toolbar (main_state.cpp) ---
    // True once, when the school has no name: the caller then schedules the prompt.
    bool first_run_prompt_due();
    // The prompt itself: the message, then the school settings dialog.
    void prompt_initial_school_settings();
    void install_blank_program();
    void clear_all();
    void toggle_theory_help();

    // --- the practice window (main_state.cpp) ---
    // "Πρακτικά μαθήματα": builds the practice state from the saved lists when
    // there is none, then asks the view to show (or raise) its window.
    void open_practice_lessons();
    // The window closes: its programs and lessons (incomplete ones included)
    // come back into the project, and its state goes.
    void close_practice_window();
    // "Νέο", a new card and opening a project replace the practice data themselves.
    void discard_practice_window();

    // --- settings dialogs' save actions (main_state.cpp); false when not stored ---
    bool save_instructors(const std::vector<std::string> &instructors);
    // Refused, with a warning, while the school name is empty.
    bool save_school_settings(const Json &values);
    // `ui` tells a failure to write the file (the practice window's port); the main one when none.
    bool save_vehicles(const Json &vehicles, UserPort *ui = nullptr);

    // --- theory programs (main_state_programs.cpp) ---
    // The current table's rows, values trimmed.
    std::vector<TheoryLesson> current_lessons() const;
    // The current program as its holders and rows show it, written back nowhere.
    TheoryProgram current_program() const;
    void store_current_program();
    void refresh_program_selector();
    void load_theory_program(int index);
    // The programs' texts are kept trimmed; none gives one blank program.
    void set_theory_programs(std::vector<TheoryProgram> programs, int selected = 0);
    void on_program_selected(int index);
    // Both read the rows being edited as they stand and change nothing.
    std::string protocol_summary() const;
    std::vector<TheoryProgram> all_theory_programs() const;
    bool has_b_and_moto_protocols() const;
    void update_multi_category_indicator();

    // --- opening a ΔΕΕ card (main_state_card.cpp) ---
    void open_pdf();
    // The card at `path`, read as "Άνοιγμα PDF ΔΕΕ" reads the one chosen; a
    // refusal shown in a box.
    void open_card_file(const std::filesystem::path &path);
    // The same without the box: the refusal is returned (a card copy that
    // could not be kept is still a warning through the port, and the card is open).
    std::optional<Failure> open_card(const std::filesystem::path &path);
    // A file given to the program (a double-click, a second start): a card
    // when it ends in .pdf, otherwise a project; after the unsaved-work
    // question. False when nothing was opened.
    bool open_given_file(const std::filesystem::path &path);
    void update_source_pdf_button();
    void open_saved_source_pdf();

    // --- the project document and project files (main_state_project.cpp) ---
    // With the practice window open (and the flag on), its live data are taken and kept.
    Json collect_project(bool include_practice_window = true);
    // True when the project was written.
    bool save_project_action();
    // "Αποθήκευση ως…": always asks for the file, then binds the project to it;
    // cancelled or failed, the project stays bound where it was.
    bool save_project_as_action();
    void load_project_action();
    // Opens a project file as "Άνοιγμα έργου" does; false, with the error shown, when refused.
    bool open_project_file(const std::filesystem::path &path);
    // The same without the box: why the file was not opened (always FileFailed).
    std::optional<Failure> open_project(const std::filesystem::path &path);
    // Writes the project to `path` and binds it there, without a question:
    // Refused without a training type, FileFailed when the system refused the write.
    std::optional<Failure> write_project(const std::filesystem::path &path);
    std::string suggested_filename(const std::string &extension);

    // --- unsaved work (main_state_project.cpp) ---
    // The project differs from what was last saved, opened, read from a card or
    // cleared: a step away from the clean one, or an edit not yet committed.
    bool has_unsaved_changes() const;
    // Before work is replaced or the window closes: true when it may go on
    // (nothing unsaved, saved now, or discarded on purpose).
    bool confirm_unsaved_work();
    static constexpr const char *UNSAVED_QUESTION =
        "Υπάρχουν αλλαγές που δεν έχουν αποθηκευτεί. Να αποθηκευτούν πριν συνεχίσετε;";

    // --- the bound file, watched (main_state_project.cpp) ---
    // What the bound file on disk holds now that this state has not read: the
    // window asks on every notice of its watcher and every few seconds (what
    // works on network folders). Written elsewhere while nothing is unsaved
    // here: read again, and the status line says so; with unsaved work: asked
    // (reload, keep mine and save as, cancel), once per content; gone: said
    // once in the status line.
    void check_project_file();

    // --- the checks before the exports (main_state_exports.cpp) ---
    // The theory plan's messages, in rule order; empty when it may be exported.
    std::vector<std::string> validate_project();
    // False, with the messages shown, when the plan must not be exported.
    bool check_before_export();
    // The exporters, given by the program that starts the window (core does
    // not link them); the practice window's exports use the same table.
    ExportKinds export_kinds;
    // "Εξαγωγή Excel" and "PDF θεωρητικών": check, ask for the file, write, report.
    void export_excel_action();
    void export_pdf_action();
    // One export through the table, for both windows: the save dialog with the
    // suggested name, the document gathered once a file is chosen, the failure
    // box; then `on_written` with the path written, then the success box. All
    // of them through `ui`, the port of the window that asked.
    // False when nothing was written.
    bool write_export(UserPort &ui, ExportKindId id, const std::function<Json()> &document,
                      const std::function<void(const std::filesystem::path &)> &on_written = {});

    // --- the school's other candidates (main_state_exports.cpp) ---
    // Where the school keeps its projects, as the window knows it; nothing
    // (the default) leaves every project alone.
    std::function<std::optional<std::filesystem::path>()> school_folder_of;
    // The lessons of the folder's other candidates on the days from `first`
    // to `last` (this project's own file left out); none without a folder.
    std::vector<SchoolLesson> school_lessons(const CivilDate &first, const CivilDate &last) const;
    // What those lessons keep from the planner: their instructor and their car.
    std::vector<OtherLesson> school_others() const;
    // "Σύγκρουση με …" for each lesson of the open project that shares its
    // instructor (or, in practice, its car) with another candidate's at the
    // same time; a classroom lesson of the same kind is taught together.
    std::vector<std::string> school_clash_warnings() const;
    // Shows them through `ui` before an export; they never stop it.
    void warn_school_clashes(UserPort &ui) const;

    // --- planning in one go (main_state_history.cpp) ---
    // The plan of the project as the windows show it, the school's closed
    // days added to `options`; nothing changes.
    PlanOutcome preview_plan(PlanOptions options, const PlanScope &scope) const;
    // Puts the plan in place as one step and says so in the status line; the
    // outcome's error, with nothing changed, when the rules leave no room.
    PlanOutcome apply_plan(const PlanOptions &options, const PlanScope &scope);

    // --- the lesson table (main_state_table.cpp) ---
    void rebuild_lessons(const std::vector<TheoryLesson> &saved_rows = {});
    // A training type picked from its list: the rows anew for it, after a
    // question when typed dates or times would go (answered no, the type the
    // rows were built for comes back); the same type again changes nothing.
    void on_training_type_chosen();
    // "Δημιουργία / ανανέωση γραμμών": the rows anew, after the same question.
    void rebuild_lessons_action();
    // The kind of the n-th lesson day for the current training type.
    std::string kind_for_day(int day) const;
    void recalculate_kinds_by_date();
    void update_total_hours();
    void draw_empty_table();

    // --- date and time rules of the rows (main_state_dates.cpp) ---
    void on_date_committed(LessonRow &row);
    void open_date_picker(const LessonRow &row);
    // `first_row` is a row's serial: a row gone meanwhile is left alone.
    void apply_date_to_rows(std::uint64_t first_row, const std::string &date_value,
                            std::optional<int> hours);
    void on_start_time_committed(LessonRow &row);
    void on_end_time_committed(LessonRow &row);
    void auto_end_time(LessonRow &row);
    void auto_fill_day_times(LessonRow &row);
    void fill_all_instructors(bool only_empty = false);
    std::optional<std::size_t> row_position(std::uint64_t serial) const;
    // The rows dated `day`, in table order.
    std::vector<LessonRow *> rows_of_day(const CivilDate &day) const;

private:
    // Writes the `changed` members over the settings file as it is now, and
    // takes the result as the settings. Nothing when the file could not be
    // written (the user was told); otherwise the sentence naming a copy kept
    // of an unreadable old file, or "". Failures are told through `ui`.
    std::optional<std::string> write_settings(const Json &changed, UserPort &ui);
    // A new row of the table, holding `lesson`.
    LessonRow &make_row(const TheoryLesson &lesson);
    // A row of the current table.
    bool is_active(const LessonRow &row) const;
    // True when no row holds a typed date or time, or the user agreed to lose them.
    bool confirm_rows_replaced();
    // The history starts again from the project as it is, which the file holds.
    void reset_history();
    void mark_saved();
    // Puts `project` in place of the open one (undo and redo); the shown
    // programs stay shown. `shown`, when known, is the project the window
    // shows now: the parts equal to it are left as they are.
    void install_project(const Project &project, const Project *shown = nullptr);
    void history_changed() { view().history_changed(); }
    MainView &view() { return view_ ? *view_ : null_view_; }

    UserPort &ui_;
    MainView *view_ = nullptr;
    MainView null_view_;
    std::uint64_t next_row_serial_ = 1;
    std::string rows_category_; // the training type the current rows were built for
    ProjectHistory history_;
    int edit_depth_ = 0;
    bool installing_ = false;
    bool edits_pending_ = false;
    // Records what changed as one step, whether or not a field was written.
    void record_step(const std::string &name);
    void watch_edits(TextVar &var);
    // Members of the opened file that this version does not know, written back.
    Json candidate_extra_ = Json::object();
    Json project_extra_ = Json::object();
    // What the bound project file held when this state last read or wrote it.
    std::optional<FileStamp> project_file_stamp_;
    // The file's content the user chose to keep over, so that it is asked
    // about once; and whether its absence was told.
    std::optional<FileStamp> kept_over_stamp_;
    bool file_gone_told_ = false;
    bool checking_file_ = false;
};

} // namespace rurez
