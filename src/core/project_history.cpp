/*
 * Keeps one current project and the edits around it, so undo and redo replay edits instead of
 * storing whole projects. current_ is the state after the first position_ steps, and the steps
 * from position_ on can be redone. clean_ is a position in the same count, empty once it can no
 * longer be reached. New steps come from record, which diffs, or apply, which is handed the edits;
 * both update current_ before push stores the step.
 */
#include "project_history.h"

#include <type_traits>
#include <utility>

namespace rurez {

namespace {

template <typename E> bool same_field(const E &a, const E &b) {
    if constexpr (requires { a.row; })
        return a.program == b.program && a.row == b.row && a.member == b.member;
    else
        return a.member == b.member;
}

// For a head edit this compares pointers, not programs; apply asks it only about joined field
// edits.
bool edit_is_void(const ProjectEdit &edit) {
    return std::visit(
        [](const auto &e) {
            if constexpr (requires { e.removed; })
                return e.removed == e.inserted;
            else
                return e.before == e.after;
        },
        edit);
}

} // namespace

ProjectHistory::ProjectHistory() {
    reset(Project{});
}

void ProjectHistory::reset(const Project &project) {
    current_ = project;
    steps_.clear();
    position_ = 0;
    clean_ = 0;
}

void ProjectHistory::push(std::string name, std::vector<ProjectEdit> edits) {
    // A new step ends the redo branch, and a clean_ beyond position_ lay in that branch, so it
    // goes too.
    steps_.resize(position_);
    if (clean_ && *clean_ > position_)
        clean_.reset();
    steps_.push_back({std::move(name), std::move(edits)});
    ++position_;
    // MAX_STEPS counts states, one more than steps: at 3, two steps fit. Dropping the oldest step
    // shifts positions down by one, and a clean_ of 0 is then out of reach.
    if (steps_.size() + 1 > MAX_STEPS) {
        steps_.erase(steps_.begin());
        --position_;
        if (clean_)
            clean_ = *clean_ == 0 ? std::nullopt : std::optional<std::size_t>(*clean_ - 1);
    }
}

bool ProjectHistory::record(const std::string &name, const Project &project) {
    std::vector<ProjectEdit> edits = diff_projects(current_, project);
    if (edits.empty())
        return false;
    current_ = project;
    push(name, std::move(edits));
    return true;
}

bool ProjectHistory::record(const std::string &name, Project &&project) {
    std::vector<ProjectEdit> edits = diff_projects(current_, project);
    if (edits.empty())
        return false;
    current_ = std::move(project);
    push(name, std::move(edits));
    return true;
}

bool ProjectHistory::apply(const std::string &name, std::vector<ProjectEdit> edits, bool merge) {
    if (edits.empty())
        return false;
    apply_edits(current_, edits, true);
    // A step is not extended while the state is clean, as that would change the state clean_
    // stands for without moving position_.
    const bool on_top = position_ > 0 && position_ == steps_.size() && !is_clean();
    if (merge && on_top && edits.size() == 1 && steps_.back().edits.size() == 1) {
        ProjectEdit &last = steps_.back().edits.front();
        const bool joined = std::visit(
            [&](auto &was) {
                using E = std::decay_t<decltype(was)>;
                const E *next = std::get_if<E>(&edits.front());
                if constexpr (requires { was.member; }) {
                    if (next == nullptr || !same_field(was, *next))
                        return false;
                    // The first before is kept: a to ab, then ab to abc, becomes a to abc under
                    // the earlier step's name.
                    was.after = next->after;
                    return true;
                } else {
                    return false;
                }
            },
            last);
        if (joined && steps_.back().edits.size() == 1 && edit_is_void(last)) {
            // Typed back to where it began: the step is no edit.
            steps_.pop_back();
            --position_;
        }
        if (joined)
            return true;
    }
    push(name, std::move(edits));
    return true;
}

// Replaces the current state without adding a step, so position_ and clean_ stay as they are.
void ProjectHistory::rebase(const Project &project) {
    std::vector<ProjectEdit> change = diff_projects(current_, project);
    if (change.empty())
        return;
    // The step into this state now ends in the fuller form, and the step out
    // of it starts from there.
    if (position_ > 0) {
        std::vector<ProjectEdit> &into = steps_[position_ - 1].edits;
        into.insert(into.end(), change.begin(), change.end());
    }
    // When S is rebased to S2, the next step must first return to S, where its own edits begin;
    // hence the inverses go in front, in reverse order.
    if (position_ < steps_.size()) {
        std::vector<ProjectEdit> back;
        for (auto it = change.rbegin(); it != change.rend(); ++it)
            back.push_back(inverse(*it));
        std::vector<ProjectEdit> &out = steps_[position_].edits;
        out.insert(out.begin(), back.begin(), back.end());
    }
    current_ = project;
}

std::string ProjectHistory::undo_name() const {
    return can_undo() ? steps_[position_ - 1].name : std::string();
}

std::string ProjectHistory::redo_name() const {
    return can_redo() ? steps_[position_].name : std::string();
}

// These edits are in forward form, to be applied backward for an undo. The reference points into
// steps_, so it must not be kept across a change of the history.
const std::vector<ProjectEdit> &ProjectHistory::undo_edits() const {
    static const std::vector<ProjectEdit> none;
    return can_undo() ? steps_[position_ - 1].edits : none;
}

const std::vector<ProjectEdit> &ProjectHistory::redo_edits() const {
    static const std::vector<ProjectEdit> none;
    return can_redo() ? steps_[position_].edits : none;
}

bool ProjectHistory::step_back() {
    if (!can_undo())
        return false;
    // position_ moves first here, so that it indexes the step being undone; step_forward moves it
    // last.
    --position_;
    apply_edits(current_, steps_[position_].edits, false);
    return true;
}

bool ProjectHistory::step_forward() {
    if (!can_redo())
        return false;
    apply_edits(current_, steps_[position_].edits, true);
    ++position_;
    return true;
}

std::optional<Project> ProjectHistory::undo() {
    if (!step_back())
        return std::nullopt;
    return current_;
}

std::optional<Project> ProjectHistory::redo() {
    if (!step_forward())
        return std::nullopt;
    return current_;
}

} // namespace rurez
