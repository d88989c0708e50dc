/*
 * Holds the lesson rows of one practice program at a time as watched text values, while the full
 * list of programs sits in practice_programs. A changed row value goes through its watcher to
 * refresh_summary, which stores the rows back into the shown program and then recomputes the
 * totals and validation text. Operations that touch several values run inside batch, so that a
 * half-changed table is neither stored nor summarised. Switching programs must store the current
 * rows first, because load_program replaces them without saving. Exports and hand-backs read the
 * rows directly through collect_programs, so they do not depend on the last refresh.
 */
#include "practice_state.h"

#include "export_port.h"
#include "lesson_times.h"
#include "main_state.h"
#include "time_rules.h"
#include "training_types.h"

#include <algorithm>

namespace rurez {

namespace {

// On a watched row each set can trigger a refresh, so callers either fill the row before watch_row
// or work inside batch.
void set_values(PracticeRow &row, const PracticeRowValues &values) {
    row.date.set(values.date);
    row.vehicle.set(values.vehicle);
    row.category.set(values.category);
    row.instructor.set(values.instructor);
    row.hours.set(values.hours);
    row.start.set(values.start);
    row.end.set(values.end);
}

// The braces fill PracticeRowValues by position, so this order must follow the order of its
// fields.
PracticeRowValues values_of(const PracticeRow &row) {
    return {row.date.get(),  row.vehicle.get(), row.category.get(), row.instructor.get(),
            row.hours.get(), row.start.get(),   row.end.get()};
}

} // namespace

// The order of the steps matters: theory_programs() needs main_, the two watchers must exist
// before load_program first sets their variables, and load_program needs the program list. No view
// is attached yet, so the rows built here are announced only to null_view_; a window set later has
// to read them from rows().
PracticeLessonsState::PracticeLessonsState(OrvikLessonsState &main,
                                           const std::vector<PracticeProgram> &saved_programs,
                                           const std::vector<PracticeLesson> &saved_lessons)
    : main_(main) {
    // Builds on the theory table as it stands, so the rows being edited count.
    practice_programs = initialise_programs(saved_programs, saved_lessons, theory_programs());
    candidate_line_ = "Υποψήφιος: " + main.student_var("last_name").get() + " " +
                      main.student_var("first_name").get() +
                      " | Πατέρας: " + main.student_var("father_name").get() +
                      " | ΔΕΕ: " + main.protocol_summary();
    banner_visible_ = main.has_b_and_moto_protocols();
    // Both are stored with the program they show.
    for (TextVar *var : {&default_category_var, &default_instructor_var})
        var->watch([this](const std::string &) { main_.note_edit(); });
    load_program(0);
}

PracticeLessonsState::~PracticeLessonsState() = default;

UserPort &PracticeLessonsState::ui() {
    return ui_ ? *ui_ : main_.ui();
}

std::vector<TheoryProgram> PracticeLessonsState::theory_programs() const {
    return main_.all_theory_programs();
}

Json PracticeLessonsState::vehicles() const {
    // The key is tested before it is indexed, so a missing or non-array entry gives an empty array
    // and the settings are left as they are. The list is read on each call, which is why saved
    // vehicles take effect without any copy here to update.
    if (main_.settings.contains("vehicles") && main_.settings["vehicles"].is_array())
        return main_.settings["vehicles"];
    return Json::array();
}

// The texts are passed on as typed; current_program_record and apply_defaults trim them for
// themselves.
QuickFill PracticeLessonsState::quick_fill() const {
    return {default_vehicle_var.get(), default_category_var.get(), default_instructor_var.get()};
}

namespace {

// A committed time reads as HH:MM whenever it can, as its field shows it; an
// invalid one stays as typed for the check to report.
void keep_as_time(TextVar &time) {
    // Writes only a non-empty result that differs from the text, so a time already in its normal
    // form is not set again.
    if (const auto normalized = normalize_value(time.get(), true);
        normalized && !normalized->empty() && *normalized != time.get())
        time.set(*normalized);
}

} // namespace

// Holds nest by counting. In apply_date the outer batch raises the count to 1 and auto_end raises
// it to 2; the inner end brings it back to 1 and refreshes nothing, and the outer end reaches 0
// and refreshes once. The refresh runs only if something asked for it, through a watcher or by
// setting refresh_pending_.
template <typename Change> void PracticeLessonsState::batch(Change change) {
    ++refresh_hold_;
    try {
        change();
    } catch (...) {
        // Without this the count would never return to 0 and every later refresh would be held.
        // The pending flag stays as it is, so a refresh asked for before the exception is made up
        // by the next batch that ends at 0.
        --refresh_hold_;
        throw;
    }
    if (--refresh_hold_ == 0 && refresh_pending_)
        refresh_summary();
}

// ---------------------------------------------------------------- help

void PracticeLessonsState::toggle_practice_help() {
    help_visible = !help_visible;
    help_button_var.set(help_visible ? PRACTICE_HELP_HIDE : PRACTICE_HELP_SHOW);
    view().help_changed(help_visible);
}

// ---------------------------------------------------------------- programs

std::string PracticeLessonsState::program_label(const PracticeProgram &program, int index) const {
    return practice_program_label(program, index);
}

std::vector<std::string> PracticeLessonsState::program_labels() const {
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < practice_programs.size(); ++i)
        labels.push_back(program_label(practice_programs[i], static_cast<int>(i)));
    return labels;
}

void PracticeLessonsState::refresh_program_selector() {
    const bool valid = current_program_index >= 0 &&
                       current_program_index < static_cast<int>(practice_programs.size());
    // Filling the selector can make the window report a selection, which on_program_selected
    // ignores while this flag is up. The flag covers only reports made during the call; a later
    // one naming the shown program is dropped by the index comparison there.
    suppress_selector_ = true;
    view().program_selector_changed(program_labels(), valid ? current_program_index : -1);
    suppress_selector_ = false;
}

// Keeps the order of the rows. With include_incomplete false only rows whose seven values are all
// empty are dropped: a row with just a date stays, and extra data alone does not keep a row.
std::vector<PracticeLesson>
PracticeLessonsState::serialize_current_rows(bool include_incomplete) const {
    std::vector<PracticeLesson> lessons;
    lessons.reserve(rows_.size());
    for (const auto &row : rows_) {
        PracticeLesson lesson = values_of(*row).to_lesson(row->extra);
        const bool blank = lesson.date.empty() && lesson.vehicle.empty() &&
                           lesson.category.empty() && lesson.instructor.empty() &&
                           lesson.teaching_hours.empty() && lesson.start.empty() &&
                           lesson.end.empty();
        if (include_incomplete || !blank)
            lessons.push_back(std::move(lesson));
    }
    return lessons;
}

bool PracticeLessonsState::has_current_program() const {
    return current_program_index >= 0 &&
           current_program_index < static_cast<int>(practice_programs.size());
}

// Starts from the stored program so that fields the window does not edit survive, then overlays
// the category, the instructor and the rows. The quick-fill vehicle is not written back. An
// invalid index gives a default record.
PracticeProgram PracticeLessonsState::current_program_record() const {
    if (!has_current_program())
        return {};
    PracticeProgram program = practice_programs[static_cast<std::size_t>(current_program_index)];
    program.practice_category = trim(default_category_var.get());
    program.default_instructor = trim(default_instructor_var.get());
    program.lessons = serialize_current_rows(true);
    // These three keys have just been given values, so they may no longer be listed as missing.
    std::erase_if(program.missing, [](const std::string &key) {
        return key == "practice_category" || key == "default_instructor" || key == "lessons";
    });
    return program;
}

// Overwrites the stored lessons with whatever rows_ holds, so it must run only when rows_ belongs
// to current_program_index and is fully built.
void PracticeLessonsState::store_current_program() {
    if (has_current_program())
        practice_programs[static_cast<std::size_t>(current_program_index)] =
            current_program_record();
}

void PracticeLessonsState::load_program(int index) {
    OrvikLessonsState::EditScope step(main_, "");
    // std::clamp needs its upper bound to be at least its lower one; with an empty list the bound
    // would be -1.
    if (practice_programs.empty())
        practice_programs.push_back(blank_program());
    index = std::clamp(index, 0, static_cast<int>(practice_programs.size()) - 1);
    // From here until clear_table the index names the new program while rows_ still holds the old
    // one's lessons. Storing in between would write the old rows into the new program.
    current_program_index = index;
    // A copy, so the loop below reads stable lessons even if the stored program is replaced
    // meanwhile.
    const PracticeProgram program = practice_programs[static_cast<std::size_t>(index)];

    // The quick-fill values are set before any row is added, because add_row passes them to
    // row_starting_values.
    const QuickFill fill = program_quick_fill(program, main_.default_instructor_var.get());
    default_category_var.set(fill.category);
    default_instructor_var.set(fill.instructor);
    default_vehicle_var.set(fill.vehicle);
    refresh_program_selector();

    // Each add_row asks for a refresh, and a refresh stores the table. Held back, the store sees
    // the finished table and not, say, the first of five lessons.
    batch([&] {
        clear_table();
        for (const PracticeLesson &lesson : program.lessons)
            add_row(&lesson);
        if (rows_.empty())
            add_row();
        view().rows_rebuilt();
        refresh_pending_ = true;
    });
}

void PracticeLessonsState::reload(const std::vector<PracticeProgram> &programs,
                                  const std::vector<PracticeLesson> &lessons) {
    // Read as the window's opening reads them: a step taken before it opened
    // may hold an older file's lessons in the flat list only.
    practice_programs = initialise_programs(programs, lessons, theory_programs());
    // An index of -1 means program 0. An index past the end leaves shown null, and load_program
    // then clamps it to the last program.
    const int index = std::max(current_program_index, 0);
    const std::vector<PracticeLesson> *shown = nullptr;
    if (index < static_cast<int>(practice_programs.size()))
        shown = &practice_programs[static_cast<std::size_t>(index)].lessons;
    // A different number of rows, or no rows at all, needs a rebuild. The in-place path below
    // keeps the row objects and their serials, so a dialog opened for a row can still find it.
    if (!shown || shown->size() != rows_.size() || rows_.empty()) {
        load_program(index);
        return;
    }
    // As many rows as before (an undone quick fill, a date, a vehicle): the
    // rows take the values in place, and the window keeps its widgets.
    OrvikLessonsState::EditScope hold(main_, "");
    const PracticeProgram &program = practice_programs[static_cast<std::size_t>(index)];
    // The hold protects the data being read: shown points into practice_programs, and an unheld
    // refresh after the first changed value would store the half-updated rows over the lessons
    // still to be copied.
    batch([&] {
        default_category_var.set(program.practice_category);
        default_instructor_var.set(program.default_instructor.empty()
                                       ? main_.default_instructor_var.get()
                                       : program.default_instructor);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            set_values(*rows_[i], row_starting_values(&(*shown)[i], quick_fill(), vehicles()));
            rows_[i]->extra = row_extra(&(*shown)[i]);
        }
        refresh_pending_ = true;
    });
}

void PracticeLessonsState::on_program_selected(int index) {
    if (suppress_selector_ || index < 0 || index == current_program_index ||
        index >= static_cast<int>(practice_programs.size()))
        return;
    // What was typed in the program that goes is a step of its own.
    main_.commit_edit("Επεξεργασία");
    // Must come before load_program, which clears the rows without saving them.
    store_current_program();
    load_program(index);
}

std::vector<PracticeProgram> PracticeLessonsState::collect_programs() const {
    std::vector<PracticeProgram> programs;
    programs.reserve(practice_programs.size());
    // The shown program comes from its rows because its stored copy lags behind while a batch is
    // open.
    for (std::size_t i = 0; i < practice_programs.size(); ++i)
        programs.push_back(blank_program(static_cast<int>(i) == current_program_index
                                             ? current_program_record()
                                             : practice_programs[i]));
    return programs;
}

std::vector<PracticeLesson> PracticeLessonsState::collect_lessons(bool include_incomplete) const {
    return flatten_practice_lessons(collect_programs(), include_incomplete);
}

// ---------------------------------------------------------------- quick fill

void PracticeLessonsState::set_same_vehicle(bool on) {
    OrvikLessonsState::EditScope step(main_, "Ίδιο όχημα");
    same_vehicle = on;
    view().flags_changed();
    // Runs when the flag is switched off too. The vehicles then stay as they are, and a category
    // is written only into rows that have none.
    apply_defaults();
}

void PracticeLessonsState::set_same_instructor(bool on) {
    OrvikLessonsState::EditScope step(main_, "Ίδιος εκπαιδευτής");
    same_instructor = on;
    view().flags_changed();
    // With the flag off the instructors stay, yet the vehicle is still applied to the rows if
    // same_vehicle is on.
    apply_defaults();
}

void PracticeLessonsState::apply_defaults() {
    OrvikLessonsState::EditScope step(main_, "Γρήγορη συμπλήρωση");
    batch([&] {
        const std::string vehicle = trim(default_vehicle_var.get());
        // The category recorded for the vehicle wins over the one chosen in the quick-fill list,
        // which serves only when the lookup returns nothing.
        std::string category = vehicle_category(vehicle);
        if (category.empty())
            category = trim(default_category_var.get());
        const std::string instructor = trim(default_instructor_var.get());
        for (const auto &row : rows_) {
            // With a common vehicle, vehicle and category overwrite every row. Otherwise only gaps
            // are filled: with category A, rows holding B and nothing become B and A.
            if (same_vehicle && !vehicle.empty()) {
                row->vehicle.set(vehicle);
                if (!category.empty())
                    row->category.set(category);
            } else if (!category.empty() && trim(row->category.get()).empty()) {
                row->category.set(category);
            }
        }
        if (same_instructor && !instructor.empty())
            for (const auto &row : rows_)
                row->instructor.set(instructor);
        // Needed even when no row was set: the quick-fill category and instructor belong to the
        // program, and their own watchers only note the edit without storing it.
        store_current_program();
    });
}

// ---------------------------------------------------------------- choices

std::vector<std::string> PracticeLessonsState::vehicle_plates() const {
    // The namespace is spelled out because the bare name would find this member and hide the free
    // function. The same holds for the other lookups that share a member's name.
    return rurez::vehicle_plates(vehicles());
}

std::vector<std::string> PracticeLessonsState::instructors() const {
    return main_.instructors();
}

std::string PracticeLessonsState::vehicle_category(const std::string &plate) const {
    return rurez::vehicle_category(vehicles(), plate);
}

std::optional<std::string> PracticeLessonsState::school_plate(const std::string &plate) const {
    return rurez::school_plate(vehicles(), plate);
}

void PracticeLessonsState::refresh_vehicles() {
    view().vehicle_choices_changed();
}

void PracticeLessonsState::refresh_instructors() {
    view().instructor_choices_changed();
}

bool PracticeLessonsState::save_vehicles(const Json &list) {
    const bool saved = main_.save_vehicles(list, &ui());
    // The main state refreshes the practice window it owns; a state it does not own is told here.
    if (main_.practice_window.get() != this)
        refresh_vehicles();
    return saved;
}

// ---------------------------------------------------------------- rows

PracticeRow *PracticeLessonsState::row_by_serial(std::uint64_t serial) {
    // Serials only grow and are not reused. Rebuilding the table, as load_program and delete_row
    // do, gives every row a new one, so a serial kept across a rebuild finds nothing.
    for (const auto &row : rows_)
        if (row->serial == serial)
            return row.get();
    return nullptr;
}

// Call once per row; a second call would add a second set of watchers. The callback captures the
// state and not the row, so it needs no row lookup.
void PracticeLessonsState::watch_row(PracticeRow &row) {
    for (TextVar *var : {&row.date, &row.vehicle, &row.category, &row.instructor, &row.hours,
                         &row.start, &row.end})
        var->watch([this](const std::string &) {
            main_.note_edit();
            refresh_summary();
        });
}

PracticeRow &PracticeLessonsState::add_row(const PracticeLesson *lesson) {
    OrvikLessonsState::EditScope step(main_, "Προσθήκη πρακτικού");
    auto row = std::make_unique<PracticeRow>();
    row->serial = next_row_serial_++;
    set_values(*row, row_starting_values(lesson, quick_fill(), vehicles()));
    row->extra = row_extra(lesson);
    // Watched only now, so building a row refreshes nothing by itself.
    watch_row(*row);
    // Taken before the move, which leaves the pointer null. The row lives on the heap, so the
    // reference stays valid as rows_ grows and ends only when the table is cleared.
    PracticeRow &added = *row;
    rows_.push_back(std::move(row));
    view().row_added(added);
    refresh_summary();
    return added;
}

void PracticeLessonsState::clear_table() {
    // The view is told while the rows still exist, so it can drop its references before they
    // dangle.
    view().rows_clearing();
    rows_.clear();
}

// The row is matched by address, not by content, so two rows with equal values are not confused.
void PracticeLessonsState::delete_row(const PracticeRow &row) {
    auto found = std::find_if(rows_.begin(), rows_.end(),
                              [&](const auto &candidate) { return candidate.get() == &row; });
    if (found == rows_.end())
        return;
    OrvikLessonsState::EditScope step(main_, "Διαγραφή γραμμής");
    // Worked out before the table is cleared, since row refers to an object that clear_table
    // destroys.
    const auto position = static_cast<std::size_t>(found - rows_.begin());
    batch([&] {
        // Blank rows must be included so that lesson and row positions agree. With rows A, blank,
        // C, deleting C means position 2; a list without the blank would have only two entries and
        // the erase would fall outside it.
        std::vector<PracticeLesson> lessons = serialize_current_rows(true);
        lessons.erase(lessons.begin() + static_cast<std::ptrdiff_t>(position));
        clear_table();
        for (const PracticeLesson &lesson : lessons)
            add_row(&lesson);
        // Deleting the last row leaves one fresh row with the quick-fill values, so the table is
        // not left empty.
        if (rows_.empty())
            add_row();
        view().rows_rebuilt();
        refresh_pending_ = true;
    });
}

// Calls may nest. The outermost one finds the flag down and lowers it again at the end, also on an
// exception; an inner one finds it up and leaves it up for the rest of the outer change.
void PracticeLessonsState::edit_rows(const std::function<void()> &change) {
    const bool outermost = !editing_rows_;
    editing_rows_ = true;
    try {
        batch(change);
    } catch (...) {
        editing_rows_ = !outermost;
        throw;
    }
    editing_rows_ = !outermost;
}

void PracticeLessonsState::open_date_picker(const PracticeRow &row) {
    // Text that does not read as a whole number opens the picker at 1, a value of 0 is raised to
    // 1, and one above the day limit is lowered to it.
    const int hours = std::clamp(whole_number(row.hours.get()).value_or(1), 1, PRACTICE_DAY_LIMIT);
    view().open_date_picker(row, parse_date(row.date.get()), hours);
}

void PracticeLessonsState::apply_date(std::uint64_t serial, const std::string &date, int hours) {
    PracticeRow *row = row_by_serial(serial);
    if (!row)
        return;
    OrvikLessonsState::EditScope step(main_, "Ημερομηνία πρακτικού");
    batch([&] {
        row->date.set(date);
        // Set before auto_end, which works out the end time from the hours held in the row.
        row->hours.set(std::to_string(std::clamp(hours, 1, PRACTICE_DAY_LIMIT)));
        auto_end(*row);
    });
    // Comes after the batch, so the focus moves once the new values and the summary are in place.
    view().focus_row_vehicle(*row);
}

void PracticeLessonsState::on_vehicle_changed(PracticeRow &row) {
    OrvikLessonsState::EditScope step(main_, "Όχημα");
    batch([&] {
        // A plate typed in Latin look-alikes is the school's car, spelled as the school does.
        if (const auto spelled = school_plate(row.vehicle.get());
            spelled && *spelled != row.vehicle.get())
            row.vehicle.set(*spelled);
        // Looked up after the spelling is corrected, so the school's own form of the plate is the
        // one searched. A plate without a category leaves the row's category alone.
        if (std::string category = vehicle_category(row.vehicle.get()); !category.empty())
            row.category.set(category);
        // Within edited rows (a paste, a Delete) each plate is its own row's:
        // a pasted column of plates is not one car for every row.
        if (same_vehicle && !editing_rows_) {
            // The values are copied first because the loop also writes to this row. An emptied
            // vehicle is spread to the other rows as well, while an empty category is not.
            const std::string vehicle = trim(row.vehicle.get());
            const std::string category = trim(row.category.get());
            for (const auto &each : rows_) {
                each->vehicle.set(vehicle);
                if (!category.empty())
                    each->category.set(category);
            }
        }
        // Asks for the refresh outright, since none of the branches above may have set a value.
        refresh_pending_ = true;
    });
}

void PracticeLessonsState::on_instructor_changed(PracticeRow &row) {
    OrvikLessonsState::EditScope step(main_, "Εκπαιδευτής");
    batch([&] {
        // With the flag off the row keeps its own instructor and only the refresh below is asked
        // for.
        if (same_instructor) {
            const std::string instructor = trim(row.instructor.get());
            for (const auto &each : rows_)
                each->instructor.set(instructor);
        }
        refresh_pending_ = true;
    });
}

void PracticeLessonsState::auto_end(PracticeRow &row) {
    // Done before the calculation and outside the batch, so the tidied start time stays even when
    // no end can be worked out and the function returns early.
    keep_as_time(row.start);
    const std::optional<AutoEnd> times = rurez::auto_end(row.start.get(), row.hours.get());
    if (!times)
        return;
    OrvikLessonsState::EditScope step(main_, "Ώρες πρακτικού");
    batch([&] {
        // The calculation may return other hours than the row holds; they are written back so that
        // the hours match the end time set below.
        if (times->hours != row.hours.get())
            row.hours.set(times->hours);
        row.start.set(times->start);
        row.end.set(times->end);
        refresh_pending_ = true;
    });
}

// The reverse of auto_end: the times stand and only the hours follow. Neither function is called
// from a row watcher, so writing the hours here does not set off a new calculation of the end.
void PracticeLessonsState::sync_hours_from_times(PracticeRow &row) {
    keep_as_time(row.end);
    const std::optional<std::string> hours =
        rurez::sync_hours_from_times(row.start.get(), row.end.get());
    if (!hours)
        return;
    OrvikLessonsState::EditScope step(main_, "Ώρα λήξης");
    batch([&] {
        row.hours.set(*hours);
        refresh_pending_ = true;
    });
}

// ---------------------------------------------------------------- summary and validation

Candidate PracticeLessonsState::student_dates() const {
    // Only these two fields are filled, and they are read on each call so that changes to the
    // student's data count in the next check.
    Candidate candidate;
    candidate.issue_date = main_.student_var("issue_date").get();
    candidate.created_at = main_.student_var("created_at").get();
    return candidate;
}

// Works on collected programs, so it sees the rows as they stand even while a refresh is held
// back.
std::vector<std::string> PracticeLessonsState::validate(bool require_complete) {
    return validate_practice(collect_programs(), student_dates(), theory_programs(),
                             require_complete);
}

void PracticeLessonsState::refresh_summary() {
    // While a batch is open the request is only remembered; the outermost batch carries it out.
    if (refresh_hold_ > 0) {
        refresh_pending_ = true;
        return;
    }
    refresh_pending_ = false;
    // Runs on every change: the stored programs are read in place rather
    // than collected, which would copy every lesson. Storing the shown
    // program first makes its lessons its rows.
    store_current_program();
    // The overall figure covers all programs, the current one only the shown program. With
    // programs of 4 and 6 hours and the second shown, current is 6 and overall is 10.
    double overall = 0;
    for (const PracticeProgram &program : practice_programs)
        overall += sum_hours(program.lessons);
    std::string label;
    double current = 0;
    if (current_program_index >= 0 &&
        current_program_index < static_cast<int>(practice_programs.size())) {
        const PracticeProgram &program =
            practice_programs[static_cast<std::size_t>(current_program_index)];
        label = program_label(program, current_program_index);
        current = sum_hours(program.lessons);
    }
    summary_var.set(practice_summary_text(label, current, overall));
    // The running check does not require complete lessons, so rows still being filled in are
    // judged leniently; an export asks for the strict check.
    validation_var.set(practice_validation_text(
        validate_practice(practice_programs, student_dates(), theory_programs(), false)));
}

// ---------------------------------------------------------------- toolbar actions

Json PracticeLessonsState::hand_back() {
    // Both the list by program and the flat list are updated before collect_project, so the
    // returned document is built after the main state has received the rows.
    main_.practice_programs = collect_programs();
    main_.practice_lessons = collect_lessons(true);
    return main_.collect_project(false);
}

bool PracticeLessonsState::save_project() {
    return main_.save_project_action();
}

void PracticeLessonsState::export_pdf() {
    run_practice_export(ExportKindId::PracticePdf);
}

void PracticeLessonsState::export_excel() {
    run_practice_export(ExportKindId::PracticeXlsx);
}

// The strict check first; the written file is not opened and the main
// window's status line stays as it was.
void PracticeLessonsState::run_practice_export(ExportKindId id) {
    // Any message ends the export here, before a file is written or the programs are handed back.
    if (const std::vector<std::string> messages = validate(true); !messages.empty()) {
        ui().show_error(PRACTICE_CHECK_TITLE, practice_check_text(messages));
        return;
    }
    main_.warn_school_clashes(ui());
    // The document is built when write_export calls back, not before. The callback captures this
    // object, which must therefore exist for as long as it can be called.
    main_.write_export(ui(), id, [this] { return hand_back(); });
}

} // namespace rurez
