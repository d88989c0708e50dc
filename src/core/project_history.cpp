#include "project_history.h"

#include <utility>

namespace rurez {

namespace {

template <typename T> using Shared = std::shared_ptr<const T>;
template <typename T> using SharedList = Shared<std::vector<Shared<T>>>;

// `value`, sharing the record of the step before when it is the same.
template <typename T> Shared<T> share(const T &value, const Shared<T> *before) {
    if (before && *before && **before == value)
        return *before;
    return std::make_shared<const T>(value);
}

template <typename T>
SharedList<T> share_list(const std::vector<T> &values, const SharedList<T> *before) {
    const std::vector<Shared<T>> *old = before && *before ? before->get() : nullptr;
    auto list = std::make_shared<std::vector<Shared<T>>>();
    list->reserve(values.size());
    bool same = old && old->size() == values.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Shared<T> *was = old && i < old->size() ? &(*old)[i] : nullptr;
        list->push_back(share(values[i], was));
        same = same && list->back() == *was;
    }
    if (same)
        return *before;
    return list;
}

template <typename T> std::vector<T> thaw_list(const SharedList<T> &list) {
    std::vector<T> values;
    values.reserve(list->size());
    for (const Shared<T> &item : *list)
        values.push_back(*item);
    return values;
}

// A program without its lessons, which are shared one by one.
template <typename Program> Program head_of(const Program &program) {
    Program head;
    head.protocol_number = program.protocol_number;
    head.requested_category = program.requested_category;
    head.protocol_raw = program.protocol_raw;
    head.training_category = program.training_category;
    head.default_instructor = program.default_instructor;
    if constexpr (requires(Program p) { p.practice_category; })
        head.practice_category = program.practice_category;
    head.extra = program.extra;
    // Which members the file lacked: an older file's programs without lessons
    // keep theirs in the flat list, and only this says so.
    head.missing = program.missing;
    return head;
}

template <typename Program, typename Lesson> struct FrozenProgram {
    Shared<Program> head;
    SharedList<Lesson> lessons;
};

template <typename Program, typename Lesson>
std::vector<FrozenProgram<Program, Lesson>>
freeze_programs(const std::vector<Program> &programs,
                const std::vector<FrozenProgram<Program, Lesson>> *before) {
    std::vector<FrozenProgram<Program, Lesson>> frozen;
    frozen.reserve(programs.size());
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const FrozenProgram<Program, Lesson> *was =
            before && i < before->size() ? &(*before)[i] : nullptr;
        frozen.push_back({share(head_of(programs[i]), was ? &was->head : nullptr),
                          share_list(programs[i].lessons, was ? &was->lessons : nullptr)});
    }
    return frozen;
}

template <typename Program, typename Lesson>
std::vector<Program> thaw_programs(const std::vector<FrozenProgram<Program, Lesson>> &frozen) {
    std::vector<Program> programs;
    programs.reserve(frozen.size());
    for (const auto &item : frozen) {
        Program program = *item.head;
        program.lessons = thaw_list(item.lessons);
        programs.push_back(std::move(program));
    }
    return programs;
}

} // namespace

struct ProjectHistory::Frozen {
    Shared<Candidate> candidate;
    Shared<Json> extra;
    std::vector<FrozenProgram<TheoryProgram, TheoryLesson>> theory;
    std::vector<FrozenProgram<PracticeProgram, PracticeLesson>> practice;
    SharedList<PracticeLesson> practice_lessons;

    static Frozen of(const Project &project, const Frozen *before) {
        Frozen frozen;
        frozen.candidate = share(project.candidate, before ? &before->candidate : nullptr);
        frozen.extra = share(project.extra, before ? &before->extra : nullptr);
        frozen.theory =
            freeze_programs(project.theory_programs, before ? &before->theory : nullptr);
        frozen.practice =
            freeze_programs(project.practice_programs, before ? &before->practice : nullptr);
        frozen.practice_lessons =
            share_list(project.practice_lessons, before ? &before->practice_lessons : nullptr);
        return frozen;
    }

    // Frozen over `other`, an unchanged project shares every part with it.
    bool same_as(const Frozen &other) const {
        auto same_programs = [](const auto &a, const auto &b) {
            if (a.size() != b.size())
                return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].head != b[i].head || a[i].lessons != b[i].lessons)
                    return false;
            return true;
        };
        return candidate == other.candidate && extra == other.extra &&
               practice_lessons == other.practice_lessons && same_programs(theory, other.theory) &&
               same_programs(practice, other.practice);
    }

    Project thaw() const {
        Project project;
        project.candidate = *candidate;
        project.extra = *extra;
        project.theory_programs = thaw_programs(theory);
        project.practice_programs = thaw_programs(practice);
        project.practice_lessons = thaw_list(practice_lessons);
        return project;
    }
};

struct ProjectHistory::Step {
    std::string name; // the action that led here; "" for the first state
    Frozen project;
};

ProjectHistory::ProjectHistory() {
    reset(Project{});
}
ProjectHistory::~ProjectHistory() = default;

void ProjectHistory::reset(const Project &project) {
    steps_.clear();
    steps_.push_back({"", Frozen::of(project, nullptr)});
    position_ = 0;
    clean_ = 0;
}

void ProjectHistory::rebase(const Project &project) {
    steps_[position_].project = Frozen::of(project, &steps_[position_].project);
}

bool ProjectHistory::is_current(const Project &project) const {
    const Frozen &now = steps_[position_].project;
    return Frozen::of(project, &now).same_as(now);
}

Project ProjectHistory::current() const {
    return steps_[position_].project.thaw();
}

bool ProjectHistory::record(const std::string &name, const Project &project) {
    Frozen frozen = Frozen::of(project, &steps_[position_].project);
    if (frozen.same_as(steps_[position_].project))
        return false;
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_) + 1, steps_.end());
    if (clean_ && *clean_ > position_)
        clean_.reset();
    steps_.push_back({name, std::move(frozen)});
    ++position_;
    if (steps_.size() > MAX_STEPS) {
        steps_.erase(steps_.begin());
        --position_;
        if (clean_)
            clean_ = *clean_ == 0 ? std::nullopt : std::optional<std::size_t>(*clean_ - 1);
    }
    return true;
}

bool ProjectHistory::can_redo() const {
    return position_ + 1 < steps_.size();
}

std::size_t ProjectHistory::size() const {
    return steps_.size();
}

std::string ProjectHistory::undo_name() const {
    return can_undo() ? steps_[position_].name : std::string();
}

std::string ProjectHistory::redo_name() const {
    return can_redo() ? steps_[position_ + 1].name : std::string();
}

std::optional<Project> ProjectHistory::undo() {
    if (!can_undo())
        return std::nullopt;
    --position_;
    return current();
}

std::optional<Project> ProjectHistory::redo() {
    if (!can_redo())
        return std::nullopt;
    ++position_;
    return current();
}

} // namespace rurez
