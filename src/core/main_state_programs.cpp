// The theory programs of the project: the current one's write-back, loading,
// the selector and the queries over all programs.
#include "main_state.h"

#include "catalogue.h"
#include "project_document.h"
#include "theory_program.h"
#include "training_types.h"
#include "unicode_text.h"

#include <algorithm>

namespace rurez {

// Moves theory programs between the stored list and the fields on screen, which show one program
// at a time. The list entry at current_program_index can lag behind what is typed until
// store_current_program writes it back, so readers that need the latest text go through
// all_theory_programs, which rebuilds that entry from the fields. A switch must store the old
// program before loading the next, because loading overwrites the shared fields. While fields and
// selector are being filled, suppress_program_switch keeps the selector from starting another
// switch.
std::vector<TheoryLesson> OrvikLessonsState::current_lessons() const {
    std::vector<TheoryLesson> lessons;
    lessons.reserve(rows.size());
    for (const auto &row : rows) {
        TheoryLesson &lesson = lessons.emplace_back();
        lesson.date = trim(row->date.get());
        lesson.instructor = trim(row->instructor.get());
        lesson.kind = trim(row->kind.get());
        lesson.hours = trim(row->hours.get());
        lesson.start = trim(row->start.get());
        lesson.end = trim(row->end.get());
        lesson.description = trim(row->description.get());
        // The id and the extra members have no column to edit, so they are carried over as they
        // are; without this a write-back would lose them.
        lesson.lesson_id = row->lesson_id;
        lesson.extra = row->extra;
    }
    return lessons;
}

TheoryProgram OrvikLessonsState::current_program() const {
    TheoryProgram program = new_theory_program(
        student_var("protocol_number").get(), student_var("requested_category").get(),
        student_var("protocol_raw").get(), category_var.get(), default_instructor_var.get(),
        current_lessons());
    // Members of the program's file that this version does not know stay with it.
    if (current_program_index >= 0 &&
        current_program_index < static_cast<int>(theory_programs.size()))
        program.extra = theory_programs[static_cast<std::size_t>(current_program_index)].extra;
    return program;
}

// Does nothing while no program is current. The kinds are recalculated first because
// current_program copies them out of the rows, and the stored program would otherwise keep kinds
// from before the last date change.
void OrvikLessonsState::store_current_program() {
    if (current_program_index < 0 ||
        current_program_index >= static_cast<int>(theory_programs.size()))
        return;
    recalculate_kinds_by_date();
    theory_programs[static_cast<std::size_t>(current_program_index)] = current_program();
    update_multi_category_indicator();
}

void OrvikLessonsState::refresh_program_selector() {
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < theory_programs.size(); ++i)
        labels.push_back(program_label(theory_programs[i], static_cast<int>(i)));
    bool valid = current_program_index >= 0 &&
                 current_program_index < static_cast<int>(theory_programs.size());
    // The earlier value is put back rather than false, since load_theory_program calls this with
    // the flag already set and still has the table to fill.
    bool was_suppressed = suppress_program_switch;
    suppress_program_switch = true;
    if (!labels.empty() && valid)
        program_selector_var.set(labels[static_cast<std::size_t>(current_program_index)]);
    view().program_selector_changed(labels, valid ? current_program_index : -1);
    suppress_program_switch = was_suppressed;
}

void OrvikLessonsState::load_theory_program(int index) {
    // At least one program must exist before the clamp, whose upper bound would otherwise be -1,
    // below its lower bound. With three programs, index 7 becomes 2 and -1 becomes 0.
    if (theory_programs.empty())
        theory_programs.push_back(new_theory_program());
    index = std::clamp(index, 0, static_cast<int>(theory_programs.size()) - 1);
    current_program_index = index;
    suppress_program_switch = true;
    // A copy: the holders' watchers may store the current program meanwhile.
    const TheoryProgram program = theory_programs[static_cast<std::size_t>(index)];
    student_var("protocol_number").set(program.protocol_number);
    student_var("requested_category").set(program.requested_category);
    student_var("protocol_raw").set(program.protocol_raw);
    const std::string &category = program.training_category;
    category_var.set(has_category(categories, category) ? category : "");
    default_instructor_var.set(program.default_instructor);
    refresh_program_selector();
    if (!category_var.get().empty())
        rebuild_lessons(program.lessons);
    else
        draw_empty_table();
    suppress_program_switch = false;
}

void OrvikLessonsState::set_theory_programs(std::vector<TheoryProgram> programs, int selected) {
    for (TheoryProgram &program : programs)
        program = copy_theory_program(program);
    if (programs.empty())
        programs.push_back(new_theory_program());
    theory_programs = std::move(programs);
    // The old index says nothing about the new list, so no program is current until the load picks
    // one.
    current_program_index = -1;
    load_theory_program(selected);
    update_multi_category_indicator();
}

void OrvikLessonsState::on_program_selected(int index) {
    if (suppress_program_switch)
        return;
    // Choosing the current program again must not reload it: the fields would be refilled from the
    // stored entry and lose what was typed since.
    if (index < 0 || index >= static_cast<int>(theory_programs.size()) ||
        index == current_program_index)
        return;
    // What was typed in the program that goes is a step of its own.
    commit_edit("Επεξεργασία");
    // Must come before the load, which replaces the fields this reads.
    store_current_program();
    load_theory_program(index);
    status_var.set("Επεξεργασία " +
                   program_label(theory_programs[static_cast<std::size_t>(index)], index) + ".");
}

std::string OrvikLessonsState::protocol_summary() const {
    std::vector<std::string> pieces;
    for (const TheoryProgram &program : all_theory_programs())
        pieces.push_back(protocol_details(program));
    return join_non_empty(pieces, " | ");
}

// Leaves the stored list untouched, so const queries can see current typing without a write-back.
// If no program is current, the stored entries are returned as they are.
std::vector<TheoryProgram> OrvikLessonsState::all_theory_programs() const {
    std::vector<TheoryProgram> copies;
    copies.reserve(theory_programs.size());
    for (std::size_t i = 0; i < theory_programs.size(); ++i)
        copies.push_back(static_cast<int>(i) == current_program_index ? current_program()
                                                                      : theory_programs[i]);
    return copies;
}

// Either the protocol's category code or the chosen training is enough, and the two halves may
// come from different programs. It reads the stored list, so changes on screen count after
// store_current_program, which refreshes the indicator itself.
bool OrvikLessonsState::has_b_and_moto_protocols() const {
    bool has_b = false;
    bool has_moto = false;
    for (const TheoryProgram &program : theory_programs) {
        std::string code = category_code(program.requested_category);
        std::string training = unicode_upper(trim(program.training_category));
        has_b = has_b || is_b_code(code) || training == TRAINING_B;
        has_moto = has_moto || is_moto_code(code) || training == TRAINING_MOTO;
    }
    return has_b && has_moto;
}

void OrvikLessonsState::update_multi_category_indicator() {
    view().multi_category_indicator_changed(has_b_and_moto_protocols());
}

} // namespace rurez
