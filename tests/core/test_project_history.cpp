// The undo history: steps of the typed project, and the open project's actions
// undone and redone through the main state.
#include "main_state.h"
#include "project_document.h"
#include "project_history.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::read_text;
using rurez::testing::ScopedDataHome;
using rurez::testing::shipped_catalogue;
using rurez::testing::TempDir;
using rurez::testing::write_text;

namespace {

// Readable on failure.
std::string text_of_project(const Project &project) {
    // Goes through the saved form, so a mismatch prints as two JSON texts; the comparison covers
    // what project_document() writes onto an empty base object.
    return dump_json(project_document(Json::object(), project));
}

// Two such projects differ in the last name alone, so whether they are equal, and which step is
// current, can be read from that one field.
Project named(const std::string &last_name) {
    Project project;
    project.candidate.last_name = last_name;
    return project;
}

// A state holding a saved project. Member order matters: ui is built before the state that is
// handed it and outlives it, and home and files are in place before the first save.
struct Fixture {
    ScopedDataHome home;
    TempDir files;
    ScriptedUserPort ui;
    OrvikLessonsState state{ui, default_settings(), shipped_catalogue()};
    Fixture() {
        state.settings["instructors"] = Json::array({"Κ1", "Κ2"});
        state.settings["vehicles"] = Json::parse(R"([{"plate": "ΙΡΧ-1", "category": "Β"}])");
        state.install_blank_program();
        // Of the two programs the first names Κ1 as its default instructor and the second names
        // none; the cases below switch the default to Κ2.
        state.set_theory_programs(theory_programs_from_records(Json::parse(R"([
            {"protocol_number": "1/2025", "requested_category": "B",
             "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "default_instructor": "Κ1"},
            {"protocol_number": "2/2025", "requested_category": "A1", "training_category": "ΜΟΤΟ"}
        ])")));
        state.student_var("created_at").set("15/01/2025 10:32:11");
        state.commit_edit("Επεξεργασία");
        // The path must be queued before the save asks for it. Saving makes this the clean point,
        // so a test starts with nothing unsaved. The history need not be empty here, which is why
        // the tests compare its size with one taken earlier.
        ui.file_answers.push_back(files.path() / "p.orvik.json");
        EXPECT_TRUE(state.save_project_action());
    }
    // The cases call this more than once. Opening a window that is already open must record no
    // step, or the count of one step per action would fail.
    PracticeLessonsState &practice() {
        state.open_practice_lessons();
        return *state.practice_window;
    }
};

} // namespace

TEST(ProjectHistory, StepsUndoRedoAndTheCleanState) {
    ProjectHistory history;
    // reset() sets the starting project, which counts as clean and cannot itself be undone.
    history.reset(named("Α"));
    EXPECT_FALSE(history.record("ίδιο", named("Α"))) << "nothing changed, no step";
    EXPECT_TRUE(history.record("Β", named("Β")));
    EXPECT_TRUE(history.record("Γ", named("Γ")));
    EXPECT_FALSE(history.is_clean());
    EXPECT_EQ(history.undo_name(), "Γ");
    // undo() hands back the project that is current afterwards: from Γ to Β, then from Β to Α.
    // With nothing left to undo it returns an empty result, not a project.
    EXPECT_EQ(history.undo()->candidate.last_name, "Β");
    EXPECT_EQ(history.undo()->candidate.last_name, "Α");
    EXPECT_TRUE(history.is_clean()) << "back where the file was";
    EXPECT_FALSE(history.undo());
    EXPECT_EQ(history.redo_name(), "Β");
    EXPECT_EQ(history.redo()->candidate.last_name, "Β");
    // The clean point moves from Α to Β while Γ still waits to be redone. Recording Δ drops Γ, and
    // a single undo then lands on Β, which reads as clean.
    history.mark_clean();
    EXPECT_TRUE(history.record("Δ", named("Δ")));
    EXPECT_FALSE(history.can_redo()) << "a new step drops the undone ones";
    EXPECT_EQ(history.undo()->candidate.last_name, "Β");
    EXPECT_TRUE(history.is_clean());
}

TEST(ProjectHistory, KeepsTheNewestStepsUpToItsCap) {
    ProjectHistory history;
    history.reset(named("0"));
    // Counting the one from reset(), MAX_STEPS + 6 projects pass through the history, named "0" to
    // MAX_STEPS + 5.
    for (std::size_t i = 1; i <= ProjectHistory::MAX_STEPS + 5; ++i)
        history.record("βήμα", named(std::to_string(i)));
    EXPECT_EQ(history.size(), ProjectHistory::MAX_STEPS);
    EXPECT_FALSE(history.is_clean());
    while (history.can_undo())
        history.undo();
    // A size of MAX_STEPS with "6" as the oldest project means that size() counts the projects
    // held, the current one included: "0" to "5" were dropped.
    EXPECT_EQ(history.current().candidate.last_name, "6");
    EXPECT_FALSE(history.is_clean()) << "the clean state went with the oldest steps";
}

// Each kind of user action is one step: undone, the project is as before and
// clean again; redone, as after.
TEST(UndoRedo, EachKindOfActionIsOneStep) {
    struct Case {
        const char *name;
        std::function<void(Fixture &)> act;
        // Runs before the reference project is taken, so what it sets up is not part of the step
        // being counted. The default does nothing.
        std::function<void(Fixture &)> prepare = [](Fixture &) {};
    } cases[] = {
        {"a committed field",
         [](Fixture &f) {
             // set() alone is only typing; commit_edit() turns it into a named step.
             f.state.student_var("last_name").set("ΝΕΟ");
             f.state.commit_edit("Επεξεργασία πεδίου");
         }},
        {"a date pick that fills a day",
         [](Fixture &f) {
             // The start is typed but not committed, so it has to end up in the same step as the
             // dates filled in by the pick. The row is named by its serial, not its index.
             f.state.rows[0]->start.set("0800");
             f.state.apply_date_to_rows(f.state.rows[0]->serial, "05/03/2025", 4);
         }},
        {"a start time",
         [](Fixture &f) {
             f.state.rows[0]->start.set("930");
             f.state.on_start_time_committed(*f.state.rows[0]);
         }},
        {"re-picking the type",
         [](Fixture &f) {
             f.state.category_var.set("ΜΟΤΟ");
             f.state.on_training_type_chosen();
         }},
        {"rebuilding the table",
         [](Fixture &f) {
             f.state.default_instructor_var.set("Κ2"); // the new rows take it
             f.state.rebuild_lessons_action();
         }},
        {"an instructor for every row",
         [](Fixture &f) {
             // Changing the default and filling the rows must come to one step, not two.
             f.state.default_instructor_var.set("Κ2");
             f.state.fill_all_instructors();
         }},
        {"a practice row added", [](Fixture &f) { f.practice().add_row(); }},
        {"a practice row deleted",
         [](Fixture &f) {
             PracticeLessonsState &p = f.practice();
             p.delete_row(*p.rows().front());
         },
         [](Fixture &f) {
             // Saving the added row moves the clean point here. Without it, undoing the deletion
             // would still leave unsaved work and the checks after undo would fail.
             f.practice().add_row().date.set("12/03/2025");
             EXPECT_TRUE(f.state.save_project_action());
         }},
        {"quick fill",
         [](Fixture &f) {
             PracticeLessonsState &p = f.practice();
             p.default_vehicle_var.set("ΙΡΧ-1");
             p.apply_defaults();
         }},
        {"a propagated vehicle",
         [](Fixture &f) {
             PracticeLessonsState &p = f.practice();
             // Set on the first row only; on_vehicle_changed() does the propagating, and the typed
             // value and what follows from it share one step.
             p.rows().front()->vehicle.set("ΙΡΧ-1");
             p.on_vehicle_changed(*p.rows().front());
         }},
        {"a practice date",
         [](Fixture &f) {
             PracticeLessonsState &p = f.practice();
             p.apply_date(p.rows().front()->serial, "12/03/2025", 2);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.practice(); // the window's fuller records are no step, and it stays open
        c.prepare(f);
        const Project before = f.state.project();
        const std::size_t steps = f.state.history().size();
        c.act(f);
        const Project after = f.state.project();
        // Stops a case whose action changed nothing, since undo and redo would then prove nothing.
        ASSERT_NE(after, before);
        EXPECT_EQ(f.state.history().size(), steps + 1) << "one step";
        EXPECT_TRUE(f.state.is_modified());

        f.state.undo();
        EXPECT_EQ(text_of_project(f.state.project()), text_of_project(before));
        // is_modified() goes by committed work, while has_unsaved_changes() also sees typing not
        // yet committed. After the undo both must be false.
        EXPECT_FALSE(f.state.is_modified());
        EXPECT_FALSE(f.state.has_unsaved_changes());
        f.state.redo();
        EXPECT_EQ(text_of_project(f.state.project()), text_of_project(after));
        EXPECT_TRUE(f.state.has_unsaved_changes());
        f.state.undo();
        EXPECT_FALSE(f.state.has_unsaved_changes()) << "an edit undone is no change";
        // The streamed text is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front().text;
    }
}

TEST(UndoRedo, TypingNotYetCommittedIsUnsavedAndUndoneFirst) {
    Fixture f;
    f.state.student_var("first_name").set("ΓΙΑΝΝΗΣ");
    EXPECT_TRUE(f.state.has_unsaved_changes()) << "typed, the field still focused";
    EXPECT_FALSE(f.state.is_modified());
    // Undo has to take the pending text in as a step first. Otherwise it would step back past an
    // earlier edit, and redo would have no name to bring back.
    f.state.undo();
    EXPECT_EQ(f.state.student_var("first_name").get(), "");
    EXPECT_FALSE(f.state.has_unsaved_changes());
    f.state.redo();
    EXPECT_EQ(f.state.student_var("first_name").get(), "ΓΙΑΝΝΗΣ");
}

TEST(UndoRedo, OpeningAProjectAndNewClearTheHistory) {
    Fixture f;
    f.state.student_var("last_name").set("Α");
    f.state.commit_edit("Επεξεργασία πεδίου");
    ASSERT_TRUE(f.state.can_undo());
    // Unsaved work is asked about before the file is chosen, so both answers are queued: Discard
    // for the first question, the path for the second.
    f.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
    f.ui.file_answers.push_back(f.files.path() / "p.orvik.json");
    f.state.load_project_action();
    EXPECT_FALSE(f.state.can_undo());
    EXPECT_FALSE(f.state.is_modified());
    // The reopened file is the one the fixture saved, when the last name was still empty.
    EXPECT_EQ(f.state.student_var("last_name").get(), "");

    f.state.student_var("last_name").set("Β");
    f.state.commit_edit("Επεξεργασία πεδίου");
    f.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
    f.state.clear_all();
    EXPECT_FALSE(f.state.can_undo());
    EXPECT_FALSE(f.state.can_redo());
    EXPECT_FALSE(f.state.is_modified());
}

// Asking changes nothing: no step, the same project.
TEST(UndoRedo, QueriesChangeNothing) {
    Fixture f;
    f.state.rows[0]->kind.set("ΑΛΛΟ"); // a kind its date would not give
    PracticeLessonsState &p = f.practice();
    // The spaces around the plate would vanish if a query tidied the stored value, and the
    // comparison of projects would show it.
    p.rows().front()->vehicle.set(" ΙΡΧ-1 ");
    const Project before = f.state.project();
    const std::vector<PracticeProgram> stored = p.practice_programs;
    const std::size_t steps = f.state.history().size();
    (void)f.state.protocol_summary();
    (void)f.state.all_theory_programs();
    (void)f.state.current_program();
    (void)f.state.candidate();
    (void)f.state.kind_choices();
    (void)f.state.instructors();
    (void)f.state.has_unsaved_changes();
    (void)f.state.suggested_filename("xlsx");
    (void)p.program_labels();
    (void)p.vehicle_plates();
    (void)p.collect_programs();
    (void)p.collect_lessons(false);
    (void)p.validate(true);
    EXPECT_EQ(f.state.project(), before);
    EXPECT_EQ(f.state.history().size(), steps);
    EXPECT_EQ(f.state.rows[0]->kind.get(), "ΑΛΛΟ");
    EXPECT_EQ(p.practice_programs, stored) << "the shown practice program is not stored by asking";
}

// An older file keeps its practice lessons in the flat list beside programs
// without lessons; a step taken before the practice window opened holds them so.
TEST(UndoRedo, UndoWithThePracticeWindowOpenKeepsTheLessonsOfAnOlderFile) {
    Fixture f;
    const fs::path path = f.files.path() / "older.orvik.json";
    // The older shape is made from the file the fixture saved, with just the two practice lists
    // replaced.
    Json document = Json::parse(read_text(f.files.path() / "p.orvik.json"));
    document["practice_programs"] = Json::parse(R"([
        {"protocol_number": "1/2025", "requested_category": "B",
         "practice_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}])");
    document["practice_lessons"] = Json::parse(R"([
        {"date": "10/03/2025", "vehicle": "ΙΡΧ-1", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
         "instructor": "Κ1", "teaching_hours": "1", "start": "08:00", "end": "08:45",
         "protocol_number": "1/2025", "requested_category": "B"},
        {"date": "11/03/2025", "vehicle": "ΙΡΧ-1", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
         "instructor": "Κ1", "teaching_hours": "1", "start": "09:00", "end": "09:45",
         "protocol_number": "1/2025", "requested_category": "B"}])");
    write_text(path, dump_json(document));
    // open_project() returns an error when it fails, so a false result means the file was opened.
    ASSERT_FALSE(f.state.open_project(path));

    f.state.student_var("last_name").set("ΠΑΠΑΣ");
    f.state.commit_edit("Επεξεργασία πεδίου");
    PracticeLessonsState &practice = f.practice();
    // Reads the window's rows afresh at each call, because undo changes them, and passes over rows
    // without a date.
    auto dated = [&] {
        std::vector<std::string> dates;
        for (const auto &row : practice.rows())
            if (!row->date.get().empty())
                dates.push_back(row->date.get());
        return dates;
    };
    const std::vector<std::string> both{"10/03/2025", "11/03/2025"};
    ASSERT_EQ(dated(), both);
    f.state.undo();
    EXPECT_EQ(f.state.student_var("last_name").get(), "");
    EXPECT_EQ(dated(), both) << "the undone step held the lessons in the flat list";

    f.ui.file_answers.push_back(path);
    ASSERT_TRUE(f.state.save_project_action());
    // After the undo the save must write both lessons once, neither lost nor doubled.
    EXPECT_EQ(Json::parse(read_text(path))["practice_lessons"].size(), 2u);
}

// An action that throws halfway leaves no step to undo into.
TEST(UndoRedo, AnActionThatFailsRecordsNoStep) {
    Fixture f;
    const std::size_t steps = f.state.history().size();
    try {
        // EditScope records its step when it ends. Here the throw ends it by unwinding, and that
        // way out must record nothing although the last name has already changed.
        OrvikLessonsState::EditScope step(f.state, "Μισή ενέργεια");
        f.state.student_var("last_name").set("ΜΙΣΟ");
        throw std::runtime_error("διακοπή");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(f.state.history().size(), steps);
    EXPECT_NE(f.state.undo_name(), "Μισή ενέργεια");
    EXPECT_TRUE(f.state.has_unsaved_changes()) << "what it changed is still unsaved work";

    {
        // Left normally, the same kind of scope records its step under the name it was given.
        OrvikLessonsState::EditScope step(f.state, "Ολόκληρη ενέργεια");
        f.state.student_var("first_name").set("ΓΙΑΝΝΗΣ");
    }
    EXPECT_EQ(f.state.undo_name(), "Ολόκληρη ενέργεια");
}
