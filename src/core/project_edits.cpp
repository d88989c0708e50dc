/*
 * Compares two projects, gives the difference as a list of small edits, and replays such a list in
 * either direction. diff_projects covers the candidate, both program lists, the flat practice
 * lessons and the project's extra in turn, leaving the lists to diff_programs and diff_lessons.
 * apply_edit changes a project in place. Edits name their place by index, so the project must be
 * in the state the edit was made from or, going backward, the state it led to.
 */
#include "project_edits.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace rurez {

namespace {

// Joins the lambdas given to std::visit in apply_edit into one callable. None of them is a
// catch-all, so a new kind in ProjectEdit does not compile until apply_edit handles it.
template <typename... F> struct Overloaded : F... { using F::operator()...; };
template <typename... F> Overloaded(F...) -> Overloaded<F...>;

// Leaves the lessons of the result empty. A field added to the programs belongs here and in
// same_head: left out here, set_head would reset it to its default; left out there, a change to it
// alone would give no head edit.
template <typename Program> Program head_fields(const Program &program) {
    Program head;
    head.protocol_number = program.protocol_number;
    head.requested_category = program.requested_category;
    head.protocol_raw = program.protocol_raw;
    head.training_category = program.training_category;
    head.default_instructor = program.default_instructor;
    if constexpr (std::is_same_v<Program, PracticeProgram>)
        head.practice_category = program.practice_category;
    head.extra = program.extra;
    head.missing = program.missing;
    return head;
}

template <typename Program> bool same_head(const Program &a, const Program &b) {
    bool same = a.protocol_number == b.protocol_number &&
                a.requested_category == b.requested_category && a.protocol_raw == b.protocol_raw &&
                a.training_category == b.training_category &&
                a.default_instructor == b.default_instructor && a.extra == b.extra &&
                a.missing == b.missing;
    if constexpr (std::is_same_v<Program, PracticeProgram>)
        same = same && a.practice_category == b.practice_category;
    return same;
}

// The head's own lesson list is empty, so the program's lessons are moved out before the
// assignment and put back after. Without that, changing a program's field would drop its rows.
template <typename Program> void set_head(Program &program, const Program &head) {
    std::vector lessons = std::move(program.lessons);
    program = head;
    program.lessons = std::move(lessons);
}

template <typename Lesson> const std::vector<std::string Lesson::*> &members_of() {
    if constexpr (std::is_same_v<Lesson, TheoryLesson>)
        return theory_lesson_members();
    else
        return practice_lesson_members();
}

// The one text two lessons differ in; none when they differ in more, or in
// anything but their texts.
template <typename Lesson>
std::string Lesson::*only_differing_member(const Lesson &a, const Lesson &b) {
    // A field edit carries one string, so a difference in extra or missing rules it out and the
    // caller replaces the row instead.
    if (a.extra != b.extra || a.missing != b.missing)
        return nullptr;
    // lesson_id is not in theory_lesson_members, so the loop below would not see it change.
    if constexpr (std::is_same_v<Lesson, TheoryLesson>)
        if (a.lesson_id != b.lesson_id)
            return nullptr;
    std::string Lesson::*found = nullptr;
    for (std::string Lesson::*member : members_of<Lesson>())
        if (a.*member != b.*member) {
            if (found != nullptr)
                return nullptr;
            found = member;
        }
    return found;
}

// The rows between the first and the last that differ, as one edit of
// `program` (a field edit when one text of one row changed).
template <typename Lesson>
void diff_lessons(std::size_t program, const std::vector<Lesson> &before,
                  const std::vector<Lesson> &after, std::vector<ProjectEdit> &edits) {
    std::size_t head = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head] == after[head])
        ++head;
    if (head == before.size() && head == after.size())
        return;
    // The tail may not reach into rows the head already matched. For before A A and after A, head
    // is 1 and shorter - head is 0, so one row is removed at 1; an unbounded tail would count A
    // twice and make the unsigned inserted wrap round.
    std::size_t tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // For before A B C D and after A X D, head and tail are both 1, so removed is 2 and inserted
    // is 1: X replaces B and C at row 1.
    const std::size_t removed = before.size() - head - tail;
    const std::size_t inserted = after.size() - head - tail;
    if (removed == 1 && inserted == 1)
        if (std::string Lesson::*member = only_differing_member(before[head], after[head])) {
            edits.push_back(LessonFieldEdit<Lesson>{program, head, member, before[head].*member,
                                                    after[head].*member});
            return;
        }
    LessonsEdit<Lesson> edit{program, head, {}, {}};
    edit.removed.assign(before.begin() + static_cast<std::ptrdiff_t>(head),
                        before.begin() + static_cast<std::ptrdiff_t>(head + removed));
    edit.inserted.assign(after.begin() + static_cast<std::ptrdiff_t>(head),
                         after.begin() + static_cast<std::ptrdiff_t>(head + inserted));
    edits.push_back(std::move(edit));
}

template <typename Program>
void diff_programs(const std::vector<Program> &before, const std::vector<Program> &after,
                   std::vector<ProjectEdit> &edits) {
    // Programs are paired by index, which works only while the counts agree. With another count
    // both lists are stored whole, and head or lesson edits on top would apply the same change
    // twice.
    if (before.size() != after.size()) {
        edits.push_back(ProgramsEdit<Program>{before, after});
        return;
    }
    for (std::size_t p = 0; p < before.size(); ++p) {
        if (!same_head(before[p], after[p]))
            edits.push_back(
                ProgramHeadEdit<Program>{p, std::make_shared<const Program>(head_fields(before[p])),
                                         std::make_shared<const Program>(head_fields(after[p]))});
        diff_lessons(p, before[p].lessons, after[p].lessons, edits);
    }
}

// Puts in where out stood. Only the size of out is used, and its rows are not compared with those
// erased, so at + out.size() must not exceed lessons.size().
template <typename Lesson>
void splice(std::vector<Lesson> &lessons, std::size_t at, const std::vector<Lesson> &out,
            const std::vector<Lesson> &in) {
    const auto first = lessons.begin() + static_cast<std::ptrdiff_t>(at);
    lessons.erase(first, first + static_cast<std::ptrdiff_t>(out.size()));
    // The erase invalidates first, so the position is worked out again from at.
    lessons.insert(lessons.begin() + static_cast<std::ptrdiff_t>(at), in.begin(), in.end());
}

} // namespace

// Built once and shared by reference. diff_projects emits candidate edits in this order, and a
// text missing from the list would change without giving an edit.
const std::vector<std::string Candidate::*> &candidate_members() {
    static const std::vector<std::string Candidate::*> members = {
        &Candidate::last_name,
        &Candidate::first_name,
        &Candidate::father_name,
        &Candidate::birth_date,
        &Candidate::identity_document,
        &Candidate::afm,
        &Candidate::driving_licence_number,
        &Candidate::driving_licence_categories,
        &Candidate::issue_date,
        &Candidate::expiry_date,
        &Candidate::created_at,
        &Candidate::theory_language,
        &Candidate::document_code,
        &Candidate::source_pdf};
    return members;
}

// If a text were left out, two rows differing in it and in one listed text would pass as a field
// edit of the listed one, and the other change would be lost.
const std::vector<std::string TheoryLesson::*> &theory_lesson_members() {
    static const std::vector<std::string TheoryLesson::*> members = {
        &TheoryLesson::date,       &TheoryLesson::instructor, &TheoryLesson::kind,
        &TheoryLesson::hours,      &TheoryLesson::start,      &TheoryLesson::end,
        &TheoryLesson::description};
    return members;
}

const std::vector<std::string PracticeLesson::*> &practice_lesson_members() {
    static const std::vector<std::string PracticeLesson::*> members = {
        &PracticeLesson::date,       &PracticeLesson::vehicle,        &PracticeLesson::category,
        &PracticeLesson::instructor, &PracticeLesson::teaching_hours, &PracticeLesson::start,
        &PracticeLesson::end};
    return members;
}

TheoryProgram program_head(const TheoryProgram &program) {
    return head_fields(program);
}

PracticeProgram program_head(const PracticeProgram &program) {
    return head_fields(program);
}

std::vector<ProjectEdit> diff_projects(const Project &before, const Project &after) {
    std::vector<ProjectEdit> edits;
    if (!(before.candidate == after.candidate)) {
        for (std::string Candidate::*member : candidate_members())
            if (before.candidate.*member != after.candidate.*member)
                edits.push_back(
                    CandidateFieldEdit{member, before.candidate.*member, after.candidate.*member});
        if (before.candidate.extra != after.candidate.extra)
            edits.push_back(CandidateExtraEdit{before.candidate.extra, after.candidate.extra});
    }
    diff_programs(before.theory_programs, after.theory_programs, edits);
    diff_programs(before.practice_programs, after.practice_programs, edits);
    {
        // Reuses diff_lessons with 0 as a placeholder program number, which is dropped below. At
        // most one edit comes back, since diff_lessons pushes one or none.
        std::vector<ProjectEdit> flat;
        diff_lessons(0, before.practice_lessons, after.practice_lessons, flat);
        for (ProjectEdit &edit : flat) {
            // The flat list is no program: its edits are splices of their own.
            if (auto *field = std::get_if<LessonFieldEdit<PracticeLesson>>(&edit)) {
                // The one changed text becomes a one-row replacement: the old row, and a copy of
                // it with the new text. That copy equals the row in after, as diff_lessons makes a
                // field edit only when nothing else differs.
                PracticeLesson was = before.practice_lessons[field->row];
                PracticeLesson now = was;
                now.*(field->member) = field->after;
                edits.push_back(FlatLessonsEdit{field->row, {std::move(was)}, {std::move(now)}});
            } else {
                auto &run = std::get<LessonsEdit<PracticeLesson>>(edit);
                edits.push_back(
                    FlatLessonsEdit{run.at, std::move(run.removed), std::move(run.inserted)});
            }
        }
    }
    if (before.extra != after.extra)
        edits.push_back(ProjectExtraEdit{before.extra, after.extra});
    return edits;
}

// Programs, and the rows of field edits, are reached with at(), which throws std::out_of_range
// when the index does not fit; splice does not check its position.
void apply_edit(Project &project, const ProjectEdit &edit, bool forward) {
    auto pick = [forward](const auto &before, const auto &after) -> const auto & {
        return forward ? after : before;
    };
    std::visit(
        Overloaded{
            [&](const CandidateFieldEdit &e) {
                project.candidate.*(e.member) = pick(e.before, e.after);
            },
            [&](const CandidateExtraEdit &e) { project.candidate.extra = pick(e.before, e.after); },
            [&](const LessonFieldEdit<TheoryLesson> &e) {
                project.theory_programs.at(e.program).lessons.at(e.row).*(e.member) =
                    pick(e.before, e.after);
            },
            [&](const LessonFieldEdit<PracticeLesson> &e) {
                project.practice_programs.at(e.program).lessons.at(e.row).*(e.member) =
                    pick(e.before, e.after);
            },
            [&](const LessonsEdit<TheoryLesson> &e) {
                // Going backward swaps the roles: with at 1, removed B C and inserted X, the rows
                // A X D lose X and get B C back.
                splice(project.theory_programs.at(e.program).lessons, e.at,
                       forward ? e.removed : e.inserted, forward ? e.inserted : e.removed);
            },
            [&](const LessonsEdit<PracticeLesson> &e) {
                splice(project.practice_programs.at(e.program).lessons, e.at,
                       forward ? e.removed : e.inserted, forward ? e.inserted : e.removed);
            },
            [&](const ProgramHeadEdit<TheoryProgram> &e) {
                set_head(project.theory_programs.at(e.program), *pick(e.before, e.after));
            },
            [&](const ProgramHeadEdit<PracticeProgram> &e) {
                set_head(project.practice_programs.at(e.program), *pick(e.before, e.after));
            },
            [&](const ProgramsEdit<TheoryProgram> &e) {
                project.theory_programs = pick(e.before, e.after);
            },
            [&](const ProgramsEdit<PracticeProgram> &e) {
                project.practice_programs = pick(e.before, e.after);
            },
            [&](const FlatLessonsEdit &e) {
                splice(project.practice_lessons, e.at, forward ? e.removed : e.inserted,
                       forward ? e.inserted : e.removed);
            },
            [&](const ProjectExtraEdit &e) { project.extra = pick(e.before, e.after); },
        },
        edit);
}

// Backward runs from the last edit to the first, because row numbers count from the state the
// earlier edits left. After inserting a row at 0 and then changing row 1, undoing the insertion
// first would put the old text in the wrong row.
void apply_edits(Project &project, const std::vector<ProjectEdit> &edits, bool forward) {
    if (forward)
        for (const ProjectEdit &edit : edits)
            apply_edit(project, edit, true);
    else
        for (auto it = edits.rbegin(); it != edits.rend(); ++it)
            apply_edit(project, *it, false);
}

// Swaps the two sides and keeps the place, which serves both directions, so applying the result
// forward equals applying the edit backward. To invert a list, the caller must also reverse its
// order.
ProjectEdit inverse(const ProjectEdit &edit) {
    return std::visit(
        [](const auto &e) -> ProjectEdit {
            auto swapped = e;
            if constexpr (requires { swapped.removed; })
                std::swap(swapped.removed, swapped.inserted);
            else
                std::swap(swapped.before, swapped.after);
            return swapped;
        },
        edit);
}

} // namespace rurez
