// The open project as typed records, and its undo history: each user action
// commits one step, undo and redo put an earlier or later project in place.
#include "main_state.h"
#include "product_config.h"

#include "project_document.h"

#include <algorithm>
#include <exception>

namespace rurez {

Candidate OrvikLessonsState::candidate() const {
    Candidate candidate;
    for (const CandidateField &field : CANDIDATE_FIELDS)
        if (field.member)
            candidate.*field.member = student_var(field.key).get();
    candidate.source_pdf = student_var("source_pdf").get();
    candidate.extra = candidate_extra_;
    return candidate;
}

Project OrvikLessonsState::project() const {
    Project project;
    project.candidate = candidate();
    project.theory_programs = all_theory_programs();
    if (practice_window) {
        project.practice_programs = practice_window->collect_programs();
        project.practice_lessons = flatten_practice_lessons(project.practice_programs);
    } else {
        project.practice_programs = practice_programs;
        project.practice_lessons = practice_lessons;
    }
    project.extra = project_extra_;
    return project;
}

OrvikLessonsState::EditScope::EditScope(OrvikLessonsState &state, std::string name)
    : state_(state), name_(std::move(name)), unwinding_(std::uncaught_exceptions()) {
    ++state_.edit_depth_;
}

OrvikLessonsState::EditScope::~EditScope() {
    if (--state_.edit_depth_ != 0 || name_.empty())
        return;
    // An action that failed halfway is no step to undo into; what it changed
    // stays unsaved work until the next step takes it.
    if (std::uncaught_exceptions() > unwinding_) {
        state_.edits_pending_ = true;
        return;
    }
    state_.record_step(name_);
}

void OrvikLessonsState::watch_edits(TextVar &var) {
    var.watch([this](const std::string &) { edits_pending_ = true; });
}

void OrvikLessonsState::commit_edit(const std::string &name) {
    if (edits_pending_)
        record_step(name);
}

void OrvikLessonsState::record_step(const std::string &name) {
    // Putting a step in place writes every field; that is no action of the user.
    if (edit_depth_ > 0 || installing_)
        return;
    edits_pending_ = false;
    if (history_.record(name, project()))
        history_changed();
}

bool OrvikLessonsState::has_unsaved_changes() const {
    return !history_.is_clean() || (edits_pending_ && !history_.is_current(project()));
}

void OrvikLessonsState::reset_history() {
    history_.reset(project());
    edits_pending_ = false;
    view().project_replaced();
    history_changed();
}

std::string OrvikLessonsState::window_title(const std::string &window) const {
    std::vector<std::string> parts;
    const std::string name = join_non_empty(
        {trim(student_var("last_name").get()), trim(student_var("first_name").get())}, " ");
    if (!name.empty())
        parts.push_back(name);
    const std::string modified = is_modified() ? "*" : "";
    if (current_project_path)
        parts.push_back(path_to_utf8(current_project_path->filename()) + modified);
    else if (is_modified())
        parts.push_back("Νέο έργο*");
    if (!window.empty())
        parts.push_back(window);
    parts.push_back(PRODUCT_NAME);
    return join_non_empty(parts, " — ");
}

void OrvikLessonsState::mark_saved() {
    // What was typed up to the save is in the file: it is a step of its own.
    commit_edit("Επεξεργασία");
    history_.mark_clean();
    history_changed();
}

void OrvikLessonsState::undo() {
    commit_edit("Επεξεργασία");
    if (!history_.can_undo())
        return;
    // Committed just now, the current step is what the window shows.
    const Project now = history_.current();
    install_project(*history_.undo(), &now);
    status_var.set("Αναίρεση.");
    history_changed();
}

void OrvikLessonsState::redo() {
    commit_edit("Επεξεργασία");
    if (!history_.can_redo())
        return;
    const Project now = history_.current();
    install_project(*history_.redo(), &now);
    status_var.set("Επανάληψη.");
    history_changed();
}

PlanOutcome OrvikLessonsState::preview_plan(PlanOptions options, const PlanScope &scope) const {
    const std::vector<CivilDate> closed = closed_days_of(settings);
    options.closed_days.insert(options.closed_days.end(), closed.begin(), closed.end());
    return plan_project(project(), categories, settings.value("vehicles", Json::array()), options,
                        scope);
}

PlanOutcome OrvikLessonsState::apply_plan(const PlanOptions &options, const PlanScope &scope) {
    commit_edit("Επεξεργασία");
    PlanOutcome outcome = preview_plan(options, scope);
    if (!outcome.error.empty() || outcome.lessons == 0) {
        status_var.set(plan_summary(outcome));
        return outcome;
    }
    {
        EditScope step(*this, "Αυτόματος προγραμματισμός");
        const Project shown = project();
        install_project(outcome.project, &shown);
    }
    status_var.set("Αυτόματος προγραμματισμός: " + plan_summary(outcome) + ".");
    return outcome;
}

void OrvikLessonsState::install_project(const Project &project, const Project *shown) {
    installing_ = true;
    try {
        for (const CandidateField &field : CANDIDATE_FIELDS)
            if (field.member)
                student_var(field.key).set(project.candidate.*field.member);
        student_var("source_pdf").set(project.candidate.source_pdf);
        candidate_extra_ = project.candidate.extra;
        project_extra_ = project.extra;
        // What the window shows already stays: a table is rebuilt only when its records differ.
        if (!shown || shown->theory_programs != project.theory_programs)
            set_theory_programs(project.theory_programs, std::max(current_program_index, 0));
        if (!shown || shown->practice_programs != project.practice_programs ||
            shown->practice_lessons != project.practice_lessons) {
            practice_programs = project.practice_programs;
            // An open window flattens its own lessons when it hands back.
            practice_lessons.clear();
            if (practice_window)
                practice_window->reload(practice_programs, project.practice_lessons);
            else
                practice_lessons = project.practice_lessons;
        }
        update_source_pdf_button();
        update_multi_category_indicator();
    } catch (...) {
        installing_ = false;
        throw;
    }
    installing_ = false;
    // The fields now show the step itself.
    edits_pending_ = false;
}

} // namespace rurez
