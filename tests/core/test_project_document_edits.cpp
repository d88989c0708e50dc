// The open project document: edits that hold only what they change, their
// undo, what listeners hear, and many documents edited and saved at once.
#include "project_document.h"
#include "project_edits.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace rurez;
using rurez::testing::read_text;
using rurez::testing::shipped_catalogue;
using rurez::testing::TempDir;
using rurez::testing::write_text;
namespace fs = std::filesystem;

namespace {

// The same `k` gives the same lesson, so a test can name the row it expects. The remainder keeps
// the day between 1 and 28, and the plate counts from 1000: row 5 has ΙΡΧ-1005.
PracticeLesson practice_lesson(int k) {
    PracticeLesson lesson;
    lesson.date = std::to_string(1 + k % 28) + "/03/2026";
    lesson.vehicle = "ΙΡΧ-" + std::to_string(1000 + k);
    lesson.category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    lesson.instructor = "Κ1";
    lesson.teaching_hours = "1";
    lesson.start = "08:00";
    lesson.end = "08:45";
    return lesson;
}

// A card of B with `rows` practice lessons and three theory rows.
Project project_of(const std::string &last_name, int rows) {
    Project project;
    project.candidate.last_name = last_name;
    project.candidate.created_at = "02/03/2026 10:00";
    TheoryProgram theory;
    theory.protocol_number = "1/2026";
    theory.requested_category = "B";
    theory.training_category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    for (int k = 0; k < 3; ++k) {
        TheoryLesson lesson;
        lesson.date = std::to_string(10 + k) + "/03/2026";
        lesson.start = "08:00";
        lesson.end = "08:45";
        theory.lessons.push_back(lesson);
    }
    PracticeProgram practice;
    practice.protocol_number = "1/2026";
    practice.requested_category = "B";
    practice.training_category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    for (int k = 0; k < rows; ++k)
        practice.lessons.push_back(practice_lesson(k));
    project.theory_programs = {theory};
    project.practice_programs = {practice};
    return project;
}

} // namespace

// Whatever two projects differ in, the edits between them lead from one to
// the other and back; one changed text is one field edit, one deleted row
// one edit holding that row.
TEST(ProjectEdits, TheDifferenceLeadsBothWaysAndHoldsOnlyTheChange) {
    const Project base = project_of("ΑΛΦΑ", 12);
    // A fixed seed, so each run makes the same 200 trials and a failing trial number can be
    // repeated.
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        Project changed = base;
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
            // Taken anew on each turn, because adding a program in case 5 may move the programs
            // and leave an older reference invalid.
            auto &lessons = changed.practice_programs[0].lessons;
            // May be one past the last row. That is a valid place to insert, while the cases that
            // change or erase a row check for it and then do nothing.
            const std::size_t at = random() % (lessons.size() + 1);
            switch (random() % 8) {
            case 0:
                if (at < lessons.size())
                    lessons[at].start = "1" + std::to_string(trial % 10) + ":00";
                break;
            case 1:
                lessons.insert(lessons.begin() + static_cast<long>(at), practice_lesson(trial));
                break;
            case 2:
                if (at < lessons.size())
                    lessons.erase(lessons.begin() + static_cast<long>(at));
                break;
            case 3:
                changed.candidate.afm = std::to_string(trial);
                break;
            case 4:
                changed.theory_programs[0].default_instructor = "Κ" + std::to_string(trial);
                break;
            case 5:
                // The copy makes the two projects differ in their number of programs, not only in
                // what the programs hold.
                changed.practice_programs.push_back(changed.practice_programs[0]);
                break;
            case 6:
                changed.practice_lessons.push_back(practice_lesson(trial));
                break;
            default:
                // An unknown member must be covered by the difference as well. The remainder picks
                // one of the three theory rows.
                changed.theory_programs[0].lessons[at % 3].extra["σημείωση"] = trial;
            }
        }
        const std::vector<ProjectEdit> edits = diff_projects(base, changed);
        Project forward = base;
        // Applied forwards the edits must give the changed project, and applied backwards on that
        // result the first one again.
        apply_edits(forward, edits, true);
        ASSERT_EQ(forward, changed) << "trial " << trial;
        apply_edits(forward, edits, false);
        ASSERT_EQ(forward, base) << "trial " << trial;
        // A trial can end without any change, for example when its only step picked the place past
        // the last row. Then there must be no edits either.
        EXPECT_EQ(edits.empty(), changed == base);
    }

    Project one_cell = base;
    one_cell.practice_programs[0].lessons[5].vehicle = "ΚΚΚ-1";
    const std::vector<ProjectEdit> cell = diff_projects(base, one_cell);
    ASSERT_EQ(cell.size(), 1u);
    const auto *field = std::get_if<LessonFieldEdit<PracticeLesson>>(&cell[0]);
    ASSERT_NE(field, nullptr);
    // The edit names the row and keeps the old text, here the plate of row 5, so going back needs
    // no copy of the lesson.
    EXPECT_EQ(field->row, 5u);
    EXPECT_EQ(field->before, "ΙΡΧ-1005");

    Project first_gone = base;
    // Deleting the first row moves the other eleven up. The difference must see one removed row at
    // 0 and not twelve changed ones.
    first_gone.practice_programs[0].lessons.erase(first_gone.practice_programs[0].lessons.begin());
    const std::vector<ProjectEdit> gone = diff_projects(base, first_gone);
    ASSERT_EQ(gone.size(), 1u);
    const auto *rows = std::get_if<LessonsEdit<PracticeLesson>>(&gone[0]);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->at, 0u);
    EXPECT_EQ(rows->removed, std::vector<PracticeLesson>{practice_lesson(0)});
    EXPECT_TRUE(rows->inserted.empty());
}

// Typing on in one cell is one step, typing back to where it began none; a
// save ends the step, so what comes after is a step of its own; undo and redo
// walk the steps and "modified" is "not at the saved step".
TEST(ProjectDocument, TypingIsOneStepAndModifiedIsAwayFromTheSavedStep) {
    TempDir dir;
    const fs::path file = dir.path() / "a.orvik.json";
    ProjectDocument document(project_of("ΑΛΦΑ", 3));
    EXPECT_FALSE(document.is_modified());
    // The last argument says that the typing goes on, so each text joins the step before it as
    // long as the cell is the same.
    for (const char *typed : {"1", "10", "10:", "10:3", "10:30"})
        document.set_practice_field(0, 1, &PracticeLesson::start, typed, true);
    EXPECT_EQ(document.project().practice_programs[0].lessons[1].start, "10:30");
    EXPECT_TRUE(document.is_modified());
    ASSERT_TRUE(document.undo());
    // Undo goes back to the text before the first key, not to the one before the last.
    EXPECT_EQ(document.project().practice_programs[0].lessons[1].start, "08:00");
    EXPECT_FALSE(document.can_undo()) << "five keys, one step";
    EXPECT_FALSE(document.is_modified());
    ASSERT_TRUE(document.redo());

    ASSERT_EQ(document.save_as(file, Json::object()), std::nullopt);
    EXPECT_FALSE(document.is_modified());
    // Although typing goes on in the same cell, the save closed the earlier step, so this starts a
    // new one. Otherwise the saved text could no longer be reached by undo.
    document.set_practice_field(0, 1, &PracticeLesson::start, "10:45", true);
    // Back at the text this step began with, so the step disappears. What can be undone now is the
    // typing from before the save.
    document.set_practice_field(0, 1, &PracticeLesson::start, "10:30", true);
    EXPECT_FALSE(document.is_modified()) << "typed back to the saved text";
    EXPECT_FALSE(document.can_redo());
    ASSERT_TRUE(document.can_undo());
    EXPECT_EQ(document.undo_name(), "Επεξεργασία πεδίου");

    document.set_candidate_field(&Candidate::afm, "123456789");
    // Removes two rows starting at row 0 of program 0. With the candidate's field this makes two
    // steps, so two undos lead back to the saved state.
    document.remove_practice_lessons(0, 0, 2);
    EXPECT_EQ(document.undo_name(), "Διαγραφή γραμμών");
    ASSERT_TRUE(document.undo());
    ASSERT_TRUE(document.undo());
    EXPECT_FALSE(document.is_modified());
    EXPECT_EQ(document.project().practice_programs[0].lessons.size(), 3u);
    document.set_candidate_field(&Candidate::afm, "1");
    EXPECT_FALSE(document.can_redo()) << "a new edit drops what was undone";
}

// Listeners hear which rows and which field changed, undo included, so a
// view repaints only those.
TEST(ProjectDocument, ListenersHearTheRowsAndFieldsThatChanged) {
    ProjectDocument document(project_of("ΑΛΦΑ", 5));
    std::vector<std::string> heard;
    using Part = ProjectDocument::Change::Part;
    const std::size_t id = document.subscribe([&](const ProjectDocument::Change &change) {
        const char *part = change.part == Part::PracticeLessons ? "practice"
                           : change.part == Part::Candidate     ? "candidate"
                                                                : "other";
        // One line for each change: part, program and row, then the rows removed and inserted,
        // then the field. Changes of whole rows have no field, so their lines end in a blank.
        heard.push_back(std::string(part) + " " + std::to_string(change.program) + ":" +
                        std::to_string(change.row) + " -" + std::to_string(change.removed) + " +" +
                        std::to_string(change.inserted) + " " + change.field);
    });
    // A change in one cell is reported as one row replaced by one row, with the field's name.
    document.set_practice_field(0, 4, &PracticeLesson::vehicle, "ΚΚΚ-1");
    document.remove_practice_lessons(0, 1, 2);
    // The undo is reported as the reverse of the deletion: two rows inserted at row 1.
    document.undo();
    document.set_candidate_field(&Candidate::last_name, "ΒΗΤΑ");
    // After this the undo of the name must not be heard, so the list ends with four entries.
    document.unsubscribe(id);
    document.undo();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"practice 0:4 -1 +1 vehicle", "practice 0:1 -2 +0 ",
                                        "practice 0:1 -0 +2 ", "candidate 0:0 -0 +0 last_name"}));
}

// Fifty projects of a folder open at once with no window, each edited and
// some undone, all saved; each file then holds its own edits and no other's.
TEST(ProjectDocument, FiftyDocumentsOfAFolderEditedAndSavedTogether) {
    TempDir dir;
    constexpr int COUNT = 50;
    // Each project has its own last name and four practice rows, so a mix-up between files would
    // show when they are read again.
    for (int i = 0; i < COUNT; ++i)
        save_project(dir.path() / ("p" + std::to_string(i) + ".orvik.json"),
                     project_document(Json::object(), project_of("Π" + std::to_string(i), 4)));
    std::vector<ProjectDocument> documents(COUNT);
    for (int i = 0; i < COUNT; ++i)
        ASSERT_EQ(documents[static_cast<std::size_t>(i)].open(
                      dir.path() / ("p" + std::to_string(i) + ".orvik.json"), shipped_catalogue()),
                  std::nullopt);
    for (int i = 0; i < COUNT; ++i) {
        ProjectDocument &document = documents[static_cast<std::size_t>(i)];
        document.set_practice_field(0, 0, &PracticeLesson::instructor, "Κ" + std::to_string(i));
        document.remove_practice_lessons(0, 3, 1);
        // Every third document takes back its last step, the deletion, and keeps the changed
        // instructor. It is therefore still modified in the loop below.
        if (i % 3 == 0)
            document.undo(); // the row stays
    }
    for (ProjectDocument &document : documents) {
        EXPECT_TRUE(document.is_modified());
        ASSERT_EQ(document.save(Json::object()), std::nullopt);
        EXPECT_FALSE(document.is_modified());
    }
    for (int i = 0; i < COUNT; ++i) {
        // Opened in a new document, so what is checked comes from the file and not from memory.
        ProjectDocument reread;
        ASSERT_EQ(reread.open(dir.path() / ("p" + std::to_string(i) + ".orvik.json"),
                              shipped_catalogue()),
                  std::nullopt);
        const Project &saved = reread.project();
        EXPECT_EQ(saved.candidate.last_name, "Π" + std::to_string(i));
        const auto &lessons = saved.practice_programs.at(0).lessons;
        ASSERT_EQ(lessons.size(), i % 3 == 0 ? 4u : 3u) << i;
        EXPECT_EQ(lessons[0].instructor, "Κ" + std::to_string(i));
        // The typed project and the form for the file are separate: the flat list follows the
        // programs, with 4 or 3 rows like them.
        EXPECT_EQ(reread.file_form().practice_lessons.size(), lessons.size())
            << "the file's flat list is made from the programs";
    }
}

// A file that cannot be opened leaves the document as it was; a file written
// by someone else after the save is noticed.
TEST(ProjectDocument, RefusedOpenKeepsTheDocumentAndAnOutsideWriteIsNoticed) {
    TempDir dir;
    const fs::path broken = dir.path() / "broken.orvik.json";
    // The text breaks off in the middle of an object, so it cannot be parsed.
    write_text(broken, "{\"student\": ");
    ProjectDocument document(project_of("ΑΛΦΑ", 2));
    // An unsaved edit, to show that the failed open keeps both the contents and the undo steps.
    document.set_candidate_field(&Candidate::afm, "1");
    const std::optional<Failure> failure = document.open(broken, shipped_catalogue());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, FailureKind::FileFailed);
    EXPECT_EQ(document.project().candidate.afm, "1");
    EXPECT_TRUE(document.can_undo());

    EXPECT_EQ(document.save(Json::object())->kind, FailureKind::Refused) << "no file yet";
    // A folder cannot be written as a file. The failed save must not leave its path behind as the
    // document's own.
    const std::optional<Failure> folder = document.save_as(dir.path(), Json::object());
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->kind, FailureKind::FileFailed);
    EXPECT_FALSE(document.path().has_value());

    const fs::path file = dir.path() / "a.orvik.json";
    ASSERT_EQ(document.save_as(file, Json::object()), std::nullopt);
    EXPECT_FALSE(document.changed_on_disk());
    // One more line break is enough for the file to differ from what the document saved.
    write_text(file, read_text(file) + "\n");
    EXPECT_TRUE(document.changed_on_disk());
}
