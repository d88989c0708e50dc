// The undo history of a project: the project as it stands, and per user
// action one step holding only the edits that action made (`project_edits`),
// so a step costs what it changed, not the project. The step that matches the
// file is the clean one. At most MAX_STEPS states are kept; the oldest go first.
#pragma once

#include "project_edits.h"
#include "project_model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rurez {

class ProjectHistory {
public:
    static constexpr std::size_t MAX_STEPS = 1000;

    ProjectHistory();

    // Forgets every step: `project` is the only state, and the clean one.
    void reset(const Project &project);
    // The project after the user action `name`. False, and no step, when it
    // equals the current state; otherwise the steps that were undone are gone.
    bool record(const std::string &name, const Project &project);
    bool record(const std::string &name, Project &&project);
    // `edits` applied to the current state as the step `name`. With `merge`,
    // a field edit that follows a step of one edit of the same field (typing
    // on in one cell) joins that step, unless it is the clean one; a step
    // typed back to where it began goes. False when nothing changed.
    bool apply(const std::string &name, std::vector<ProjectEdit> edits, bool merge = false);

    // `project` takes the place of the current state without a step: the same
    // project in a fuller form, which is no edit.
    void rebase(const Project &project);

    bool can_undo() const { return position_ > 0; }
    bool can_redo() const { return position_ < steps_.size(); }
    // The action a press of undo or redo would reverse or repeat; "" when none.
    std::string undo_name() const;
    std::string redo_name() const;
    // The state before or after, now the current one; nothing when there is none.
    std::optional<Project> undo();
    std::optional<Project> redo();
    // The same without the copy: false when there is nothing to undo or redo.
    bool step_back();
    bool step_forward();
    // The edits of the step an undo would reverse (applied backward) or a redo
    // would repeat; empty when there is none.
    const std::vector<ProjectEdit> &undo_edits() const;
    const std::vector<ProjectEdit> &redo_edits() const;

    // The current state is what the file holds.
    void mark_clean() { clean_ = position_; }
    bool is_clean() const { return clean_ && *clean_ == position_; }
    // True when `project` is the current state, so nothing is left to record.
    bool is_current(const Project &project) const { return project == current_; }
    const Project &project() const { return current_; }
    Project current() const { return current_; }
    // The states kept, the current one included.
    std::size_t size() const { return steps_.size() + 1; }

private:
    struct Step {
        std::string name;
        std::vector<ProjectEdit> edits; // from the state before to the one after
    };
    void push(std::string name, std::vector<ProjectEdit> edits);

    Project current_;
    std::vector<Step> steps_; // steps_[i] leads from state i to state i + 1
    std::size_t position_ = 0;
    std::optional<std::size_t> clean_;
};

} // namespace rurez
