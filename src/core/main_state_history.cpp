// The open project as typed records, and its undo history: each user action
// commits one step, undo and redo put an earlier or later project in place.
#include "main_state.h"

#include "project_document.h"

#include <algorithm>

namespace rurez {

Project OrvikLessonsState::project() const {
    Project project;
    for (const CandidateField &field : CANDIDATE_FIELDS)
        if (field.member)
            project.candidate.*field.member = student_var(field.key).get();
    project.candidate.source_pdf = student_var("source_pdf").get();
    project.candidate.extra = candidate_extra_;
    project.theory_programs.reserve(theory_programs.size());
    for (std::size_t i = 0; i < theory_programs.size(); ++i)
        project.theory_programs.push_back(theory_program_from_record(
            static_cast<int>(i) == current_program_index ? current_program_record()
                                                         : theory_programs[i]));
    const Json programs =
        practice_window ? practice_window->collect_programs() : practice_programs_data;
    const Json lessons =
        practice_window ? practice_window->collect_lessons() : practice_lessons_data;
    for (const Json &program : programs)
        project.practice_programs.push_back(practice_program_from_record(program));
    for (const Json &lesson : lessons)
        project.practice_lessons.push_back(practice_lesson_from_record(lesson));
    project.extra = project_extra_;
    return project;
}

OrvikLessonsState::EditScope::EditScope(OrvikLessonsState &state, std::string name)
    : state_(state), name_(std::move(name)) {
    ++state_.edit_depth_;
}

OrvikLessonsState::EditScope::~EditScope() {
    if (--state_.edit_depth_ == 0 && !name_.empty())
        state_.commit_edit(name_);
}

void OrvikLessonsState::commit_edit(const std::string &name) {
    // Putting a step in place writes every field; that is no action of the user.
    if (edit_depth_ > 0 || installing_)
        return;
    if (history_.record(name, project()))
        history_changed();
}

bool OrvikLessonsState::has_unsaved_changes() const {
    return !history_.is_clean() || !history_.is_current(project());
}

void OrvikLessonsState::reset_history() {
    history_.reset(project());
    history_changed();
}

void OrvikLessonsState::mark_saved() {
    // What was typed up to the save is in the file: it is a step of its own.
    commit_edit("Επεξεργασία");
    history_.mark_clean();
    history_changed();
}

void OrvikLessonsState::undo() {
    commit_edit("Επεξεργασία");
    if (std::optional<Project> before = history_.undo()) {
        install_project(*before);
        status_var.set("Αναίρεση.");
    }
    history_changed();
}

void OrvikLessonsState::redo() {
    commit_edit("Επεξεργασία");
    if (std::optional<Project> after = history_.redo()) {
        install_project(*after);
        status_var.set("Επανάληψη.");
    }
    history_changed();
}

void OrvikLessonsState::install_project(const Project &project) {
    installing_ = true;
    try {
        for (const CandidateField &field : CANDIDATE_FIELDS)
            if (field.member)
                student_var(field.key).set(project.candidate.*field.member);
        student_var("source_pdf").set(project.candidate.source_pdf);
        candidate_extra_ = project.candidate.extra;
        project_extra_ = project.extra;
        Json programs = Json::array();
        for (const TheoryProgram &program : project.theory_programs)
            programs.push_back(theory_program_record(program));
        const int shown = std::max(current_program_index, 0);
        set_theory_programs(programs, shown);
        practice_programs_data = Json::array();
        for (const PracticeProgram &program : project.practice_programs)
            practice_programs_data.push_back(practice_program_record(program));
        practice_lessons_data = Json::array();
        for (const PracticeLesson &lesson : project.practice_lessons)
            practice_lessons_data.push_back(practice_lesson_record(lesson));
        if (practice_window)
            practice_window->reload(practice_programs_data);
        update_source_pdf_button();
        update_multi_category_indicator();
    } catch (...) {
        installing_ = false;
        throw;
    }
    installing_ = false;
}

} // namespace rurez
