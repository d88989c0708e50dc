// The undo history of the open project: the project after each user action,
// one step per action, and the step that matches the file ("clean").
//
// Each step holds a whole project, but a record that did not change since the
// step before is shared with it, not copied: a step costs the lessons it
// changed and the lists that hold them. At most MAX_STEPS steps are kept; the
// oldest go first.
#pragma once

#include "project_model.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rurez {

class ProjectHistory {
public:
    static constexpr std::size_t MAX_STEPS = 1000;

    ProjectHistory();
    ~ProjectHistory();
    ProjectHistory(const ProjectHistory &) = delete;
    ProjectHistory &operator=(const ProjectHistory &) = delete;

    // Forgets every step: `project` is the only state, and the clean one.
    void reset(const Project &project);
    // The project after the user action `name`. False, and no step, when it
    // equals the current state; otherwise the steps that were undone are gone.
    bool record(const std::string &name, const Project &project);

    // `project` takes the place of the current state without a step: the same
    // project in a fuller form, which is no edit.
    void rebase(const Project &project);

    bool can_undo() const { return position_ > 0; }
    bool can_redo() const;
    // The action a press of undo or redo would reverse or repeat; "" when none.
    std::string undo_name() const;
    std::string redo_name() const;
    // The state before or after, now the current one; nothing when there is none.
    std::optional<Project> undo();
    std::optional<Project> redo();

    // The current state is what the file holds.
    void mark_clean() { clean_ = position_; }
    bool is_clean() const { return clean_ && *clean_ == position_; }
    // True when `project` is the current state, so nothing is left to record.
    bool is_current(const Project &project) const;
    Project current() const;
    std::size_t size() const;

    struct Frozen;

private:
    struct Step;
    std::vector<Step> steps_;
    std::size_t position_ = 0;
    std::optional<std::size_t> clean_;
};

} // namespace rurez
