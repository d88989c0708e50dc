// The edits of a project, each holding only what it changes: one field of the
// candidate or of a lesson, a run of lessons replaced in one program (rows
// inserted, removed, pasted, filled), a program's own fields, or a whole list
// of programs when programs come or go. An edit applies forward or backward,
// so a step of the history is its edits and nothing else.
#pragma once

#include "project_model.h"

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace rurez {

// One text of the candidate, before and after.
struct CandidateFieldEdit {
    std::string Candidate::*member;
    std::string before, after;
};

// The candidate's members this version does not know.
struct CandidateExtraEdit {
    Json before, after;
};

// One text of one lesson, before and after.
template <typename Lesson> struct LessonFieldEdit {
    std::size_t program, row;
    std::string Lesson::*member;
    std::string before, after;
};

// The rows [at, at + removed.size()) of one program's lessons replaced by
// `inserted`: an insertion removes nothing, a deletion inserts nothing.
template <typename Lesson> struct LessonsEdit {
    std::size_t program, at;
    std::vector<Lesson> removed, inserted;
};

// A program's own fields (its lessons aside), before and after; held apart,
// so that the common small edits do not carry a program's size.
template <typename Program> struct ProgramHeadEdit {
    std::size_t program;
    std::shared_ptr<const Program> before, after; // without lessons
};

// A whole list of programs, when programs were added or removed.
template <typename Program> struct ProgramsEdit { std::vector<Program> before, after; };

// The flat list of practice lessons as the file lists them.
struct FlatLessonsEdit {
    std::size_t at;
    std::vector<PracticeLesson> removed, inserted;
};

struct ProjectExtraEdit {
    Json before, after;
};

using ProjectEdit =
    std::variant<CandidateFieldEdit, CandidateExtraEdit, LessonFieldEdit<TheoryLesson>,
                 LessonFieldEdit<PracticeLesson>, LessonsEdit<TheoryLesson>,
                 LessonsEdit<PracticeLesson>, ProgramHeadEdit<TheoryProgram>,
                 ProgramHeadEdit<PracticeProgram>, ProgramsEdit<TheoryProgram>,
                 ProgramsEdit<PracticeProgram>, FlatLessonsEdit, ProjectExtraEdit>;

// The string members of the records, in the files' order: what a field edit names.
const std::vector<std::string Candidate::*> &candidate_members();
const std::vector<std::string TheoryLesson::*> &theory_lesson_members();
const std::vector<std::string PracticeLesson::*> &practice_lesson_members();

// The fewest edits that turn `before` into `after`: per program, the rows
// between the first and the last that differ; a lesson that differs in one
// text only is a field edit. Empty when the two are equal.
std::vector<ProjectEdit> diff_projects(const Project &before, const Project &after);

// Applies `edit` to `project` (forward: before → after; else after → before).
void apply_edit(Project &project, const ProjectEdit &edit, bool forward);
void apply_edits(Project &project, const std::vector<ProjectEdit> &edits, bool forward);

// `edit` undone: its before and after swapped.
ProjectEdit inverse(const ProjectEdit &edit);

// A program as its head edit holds it: everything but the lessons.
TheoryProgram program_head(const TheoryProgram &program);
PracticeProgram program_head(const PracticeProgram &program);

} // namespace rurez
