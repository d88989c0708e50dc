// The practice window's state: the practice programs of the open project, the
// rows of the shown one, the quick-fill values and every text the window
// shows. The main state owns it while the window is open; the window owns only
// widgets, renders this object through `PracticeView` and forwards every user
// action here.
//
// The state keeps a reference to the main state that owns it: it reads the
// settings (vehicles, instructors), the theory programs, the candidate and the
// main default instructor from it at the moment it needs them, and hands its
// programs back to it.
#pragma once

#include "dates.h"
#include "export_port.h"
#include "practice_rules.h"
#include "records.h"
#include "text_var.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rurez {

class OrvikLessonsState;
class UserPort;

inline constexpr const char *PRACTICE_WINDOW_TITLE = "Πρακτικά Μαθήματα Οδήγησης";
inline constexpr const char *PRACTICE_BANNER_TEXT = "ΔΕΕ ΜΕ 2 ΚΑΤΗΓΟΡΙΕΣ: ΕΡΑΣΙΤΕΧΝΙΚΗ Β + ΜΟΤΟ";
inline constexpr const char *PRACTICE_HELP_SHOW = "Οδηγίες πρακτικών ▼";
inline constexpr const char *PRACTICE_HELP_HIDE = "Απόκρυψη οδηγιών πρακτικών ▲";
inline constexpr std::array<const char *, 6> PRACTICE_HELP_LINES = {
    "1. Κάθε πρωτόκολλο του ΔΕΕ έχει ανεξάρτητο πρακτικό πρόγραμμα. Επιλέξτε το σωστό "
    "πρωτόκολλο πριν συμπληρώσετε γραμμές.",
    "2. Δηλώστε κατηγορία, όχημα και εκπαιδευτή. Με τις επιλογές «Ίδιο όχημα» και «Ίδιος "
    "εκπαιδευτής» εφαρμόζονται στις γραμμές του επιλεγμένου πρωτοκόλλου.",
    "3. Πατήστε 📅 στη γραμμή και επιλέξτε ημερομηνία και διάρκεια 1-3 διδακτικών ωρών. Κάθε "
    "διδακτική ώρα είναι 45 λεπτά.",
    "4. Η ώρα μπορεί να γραφτεί χωρίς άνω και κάτω τελεία, π.χ. 0830. Η λήξη υπολογίζεται "
    "αυτόματα από τη διάρκεια.",
    "5. Η εφαρμογή ελέγχει το συνολικό όριο 3 ωρών ανά ημέρα, επικαλύψεις και ότι τα πρακτικά "
    "αρχίζουν μετά τα θεωρητικά του αντίστοιχου πρωτοκόλλου.",
    "6. Το PDF και το Excel πρακτικών δημιουργούν ξεχωριστή ενότητα για κάθε πρωτόκολλο. Στο PDF "
    "υπογράφει ο Ιδιοκτήτης της Σχολής.",
};

// One lesson row of the shown program. The table shows its seven holders;
// every change of one of them refreshes the summary and the validation line
// (the state watches them, the window need not).
struct PracticeRow {
    TextVar date, vehicle, category, instructor, hours, start, end;
    // What its lesson held beyond the seven values, written back with them.
    Json extra = Json::object();
    // Tells this row from any later one, so a dialog can find it again or learn it is gone.
    std::uint64_t serial = 0;
};

// What the practice window must redraw or do when the state changes under it.
// Every method has an empty default, so a state without a window needs no view.
class PracticeView {
public:
    virtual ~PracticeView() = default;
    // The selector lists `labels` and shows `current` (−1: none). The window
    // must not forward the change this causes (or the state ignores it anyway).
    virtual void program_selector_changed(const std::vector<std::string> & /*labels*/,
                                          int /*current*/) {}
    // Every row is about to be destroyed: let go of them now.
    virtual void rows_clearing() {}
    // `row` was appended at the bottom of the table (its values are set).
    virtual void row_added(PracticeRow & /*row*/) {}
    // The table holds `rows()` again after a rebuild; rows were announced one by one.
    virtual void rows_rebuilt() {}
    // The vehicle plates (`vehicle_plates()`) or the instructors (`instructors()`) changed:
    // the quick-fill list and every row's list offer the new ones; values stay.
    virtual void vehicle_choices_changed() {}
    virtual void instructor_choices_changed() {}
    virtual void help_changed(bool /*visible*/) {}
    // The same-vehicle or same-instructor flag was set by the state.
    virtual void flags_changed() {}
    // The practice date picker for `row`, on the month of `initial_day` (today
    // when none), with `hours` (1..3) preselected. Its result goes to `apply_date`.
    virtual void open_date_picker(const PracticeRow & /*row*/,
                                  std::optional<CivilDate> /*initial_day*/, int /*hours*/) {}
    virtual void focus_row_vehicle(const PracticeRow & /*row*/) {}
};

class PracticeLessonsState {
public:
    // The window's state over the main state that owns it: the programs are
    // built from its theory programs and from the saved lists (the main
    // state's `practice_programs` and `practice_lessons`), and program 0 is shown.
    PracticeLessonsState(OrvikLessonsState &main,
                         const std::vector<PracticeProgram> &saved_programs,
                         const std::vector<PracticeLesson> &saved_lessons);
    ~PracticeLessonsState();
    PracticeLessonsState(const PracticeLessonsState &) = delete;
    PracticeLessonsState &operator=(const PracticeLessonsState &) = delete;

    void set_view(PracticeView *view) { view_ = view; }
    // The main state that owns this one, and the project's one undo history.
    OrvikLessonsState &owner() { return main_; }
    // Where this window's questions and messages go, so that they show over
    // it; the main state's port while none is given.
    void set_ui(UserPort *ui) { ui_ = ui; }
    UserPort &ui();

    // --- what the window shows, fixed for its life ---
    // "Υποψήφιος: … | Πατέρας: … | ΔΕΕ: …", composed once.
    const std::string &candidate_line() const { return candidate_line_; }
    // The red banner of a card with both a B and a motorcycle protocol.
    bool banner_visible() const { return banner_visible_; }

    // --- help panel ---
    bool help_visible = false;
    TextVar help_button_var{PRACTICE_HELP_SHOW};
    void toggle_practice_help();

    // --- programs (the selector) ---
    // Never empty once built.
    std::vector<PracticeProgram> practice_programs;
    int current_program_index = -1;
    std::vector<std::string> program_labels() const;
    std::string program_label(const PracticeProgram &program, int index) const;
    void refresh_program_selector();
    std::vector<PracticeLesson> serialize_current_rows(bool include_incomplete = true) const;
    // The shown program as its quick-fill values and rows stand, stored nowhere.
    PracticeProgram current_program_record() const;
    void store_current_program();
    void load_program(int index);
    // The user picked entry `index` of the selector (−1: none).
    void on_program_selected(int index);
    // Undo or redo put these programs in place: the shown one stays shown.
    void reload(const std::vector<PracticeProgram> &programs,
                const std::vector<PracticeLesson> &lessons);
    // A fresh list of the programs, the shown one as it stands; changes nothing.
    std::vector<PracticeProgram> collect_programs() const;
    // The flattened lessons of all programs. The default keeps incomplete
    // lessons, as every hand-back to the main state wants; the summary asks
    // for complete ones only.
    std::vector<PracticeLesson> collect_lessons(bool include_incomplete = true) const;

    // --- quick fill (the window's three lists and two check boxes) ---
    TextVar default_category_var;
    TextVar default_vehicle_var;
    TextVar default_instructor_var;
    bool same_vehicle = true;
    bool same_instructor = true;
    // A check box toggled: sets the flag and applies the quick-fill values.
    void set_same_vehicle(bool on);
    void set_same_instructor(bool on);
    // A value chosen from one of the three quick-fill lists (typing alone does not call it).
    void apply_defaults();

    // --- the choices offered in the lists ---
    std::vector<std::string> vehicle_plates() const;
    std::vector<std::string> instructors() const;
    std::string vehicle_category(const std::string &plate) const;
    // The plate as the school spells it; nothing for a plate the school lacks.
    std::optional<std::string> school_plate(const std::string &plate) const;
    // The main state saved the vehicles or the instructors: offer the new lists.
    void refresh_vehicles();
    void refresh_instructors();
    // The vehicles dialog's save action: the main state's save, then the lists.
    bool save_vehicles(const Json &vehicles);
    // The vehicles the dialog opens with.
    Json vehicles() const;

    // --- the rows of the shown program ---
    const std::vector<std::unique_ptr<PracticeRow>> &rows() const { return rows_; }
    // "➕ Προσθήκη πρακτικού" with nothing; a stored lesson when a program is shown.
    PracticeRow &add_row(const PracticeLesson *lesson = nullptr);
    // "✖"; a row no longer in the table is ignored.
    void delete_row(const PracticeRow &row);
    void clear_table();
    // "📅": asks the view for the date picker.
    void open_date_picker(const PracticeRow &row);
    // The picker's result for the row of `serial`; a row gone meanwhile is left alone.
    void apply_date(std::uint64_t serial, const std::string &date, int hours);
    // A vehicle chosen from the row's list, or the focus left the row's vehicle field.
    void on_vehicle_changed(PracticeRow &row);
    // An instructor chosen from the row's list.
    void on_instructor_changed(PracticeRow &row);
    // An hours value chosen, or the start time committed (written as HH:MM
    // when it reads as a time).
    void auto_end(PracticeRow &row);
    // The end time committed (written as HH:MM when it reads as a time).
    void sync_hours_from_times(PracticeRow &row);
    PracticeRow *row_by_serial(std::uint64_t serial);
    // Runs `change` (any number of the row operations above) with the summary
    // refreshed once at its end, as a paste into the table wants. A vehicle
    // changed within it stays in its own row.
    void edit_rows(const std::function<void()> &change);

    // --- summary and validation ---
    TextVar summary_var{PRACTICE_SUMMARY_START};
    TextVar validation_var;
    // The messages over all programs; `require_complete` before an export.
    std::vector<std::string> validate(bool require_complete = true);
    void refresh_summary();

    // --- toolbar actions ---
    // Hands the programs back to the main state and returns its Project document.
    Json hand_back();
    // "PDF πρακτικών" and "Excel πρακτικών": strict check, file, write, report.
    void export_pdf();
    void export_excel();
    // "Αποθήκευση έργου": the main state's save, which takes the live programs.
    bool save_project();

private:
    void watch_row(PracticeRow &row);
    bool has_current_program() const;
    // Runs `change` with the per-change refresh held back, then refreshes once.
    template <typename Change> void batch(Change change);
    std::vector<TheoryProgram> theory_programs() const;
    // The candidate's issue date and card's creation moment, for the checks.
    Candidate student_dates() const;
    QuickFill quick_fill() const;
    PracticeView &view() { return view_ ? *view_ : null_view_; }

    void run_practice_export(ExportKindId id);

    OrvikLessonsState &main_;
    PracticeView *view_ = nullptr;
    UserPort *ui_ = nullptr;
    PracticeView null_view_;
    std::vector<std::unique_ptr<PracticeRow>> rows_;
    std::uint64_t next_row_serial_ = 1;
    bool suppress_selector_ = false;
    bool editing_rows_ = false;
    int refresh_hold_ = 0;
    bool refresh_pending_ = false;
    std::string candidate_line_;
    bool banner_visible_ = false;
};

} // namespace rurez
