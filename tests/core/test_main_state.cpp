/*
 * Drives the application's main state without a window. A scripted user port supplies queued
 * answers and records the messages shown, and a recording view, where one is attached, notes the
 * calls made to the window. The cases set the state's variables, run an action, then check the
 * variables, lesson rows, messages and the settings file on disk. Answers have to be queued before
 * the action that asks for them, because an empty queue counts as a cancel or a no. Most cases
 * start from a fixture with a temporary data home and one blank program, so saved settings do not
 * leak between them.
 */
#include "catalogue.h"
#include "dates.h"
#include "main_state.h"
#include "project_document.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::ScopedDataHome;
using rurez::testing::TempDir;
using rurez::testing::write_text;

namespace {

// The string and the number among the lessons are there to be skipped, so the first type yields
// three rows, not five. Hours appear both as text and as a number, and the last type has a lesson
// without a description, to cover the forms a catalogue entry may take.
Json small_catalogue() {
    return Json::parse(R"({
        "ΕΡΑΣΙΤΕΧΝΙΚΗ Β": [
            {"lesson": "B1", "kok": "ΚΟΚ 1", "hours": "1", "desc": "Σήμανση"},
            "line",
            {"lesson": "B2", "kok": "ΚΟΚ 1", "hours": 1, "desc": "Προτεραιότητα"},
            {"lesson": "B3", "kok": "ΚΟΚ 2", "hours": "1", "desc": "Ταχύτητα"},
            7
        ],
        "ΜΟΤΟ": [{"lesson": "M1", "kok": "ΜΟΤΟ 1", "hours": "1", "desc": "Κράνος"}],
        "ΕΠΕΚΤΑΣΗ ΣΕ D αν έχει C": [{"lesson": "D1", "kok": "ΕΠΑΓΓ. D1", "hours": "1"}]
    })");
}

// Members are built in this order and destroyed in reverse, so the temporary data home is in place
// before the state exists and outlasts it. The state works with this same ui object, which is why
// tests can queue answers and read messages through it afterwards.
struct Fixture {
    ScopedDataHome home;
    ScriptedUserPort ui;
    OrvikLessonsState state{ui, default_settings(), small_catalogue()};
    Fixture() { state.install_blank_program(); }
};

// Gives the kinds in table order, so one comparison covers the whole column.
std::vector<std::string> kinds(const OrvikLessonsState &state) {
    std::vector<std::string> out;
    for (const auto &row : state.rows)
        out.push_back(row->kind.get());
    return out;
}

} // namespace

TEST(MainState, StartsWithOneBlankProgramAndTheReadyTexts) {
    Fixture f;
    // The variables form an ordered list of key and value pairs. Pinning the size and the last two
    // positions, 15 and 16, makes a key that is added, dropped or moved ahead of them show up
    // here.
    EXPECT_EQ(f.state.student_vars.size(), 17u);
    EXPECT_EQ(f.state.student_vars[15].first, "protocol_raw");
    EXPECT_EQ(f.state.student_vars[16].first, "source_pdf");
    ASSERT_EQ(f.state.theory_programs.size(), 1u);
    EXPECT_EQ(f.state.current_program_index, 0);
    EXPECT_EQ(f.state.program_selector_var.get(), "Πρόγραμμα 1: Χωρίς πρωτόκολλο");
    EXPECT_EQ(f.state.status_var.get(), "Έτοιμο. Επιλέξτε πιστοποιημένο PDF ΔΕΕ.");
    EXPECT_EQ(f.state.total_hours_var.get(), "Άθροισμα των συνολικών ωρών εκπαίδευσης: 0");
    EXPECT_TRUE(f.state.rows.empty());
}

TEST(MainState, FirstRunPromptIsDueOnceWhenTheSchoolHasNoName) {
    const std::vector<std::pair<Json, bool>> cases = {
        {"", true}, {"   ", true}, {nullptr, true}, {"Σχολή Οδηγών", false}};
    // An empty, blank or null name all count as no name. The first call uses up the prompt, so the
    // second returns false even though the name is still missing.
    for (const auto &[name, due] : cases) {
        ScriptedUserPort ui;
        Json settings = default_settings();
        settings["school_name"] = name;
        OrvikLessonsState state(ui, settings, small_catalogue());
        EXPECT_EQ(state.first_run_prompt_due(), due) << name;
        EXPECT_FALSE(state.first_run_prompt_due()) << "never twice in one run";
    }
}

// «Νέο» cannot be undone, so unsaved work is asked about as closing asks:
// Άκυρο keeps everything, a failed save keeps everything, Απόρριψη clears.
TEST(MainState, NewAsksAboutUnsavedWorkAndClearsOnlyWhenItMayGo) {
    Fixture f;
    f.state.student_var("last_name").set("Παπάς");
    f.state.category_var.set("ΜΟΤΟ");
    f.state.rebuild_lessons();
    f.state.current_project_path = "/tmp/x.orvik.json";
    f.state.practice_lessons.emplace_back();
    f.state.commit_edit("Επεξεργασία");
    ASSERT_TRUE(f.state.has_unsaved_changes());

    // The question is put before anything is touched, so the fields, the table and the project
    // path all survive a cancel.
    f.state.clear_all(); // no answer: the box closed, Άκυρο
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "unsaved");
    EXPECT_EQ(f.ui.messages[0].title, "Μη αποθηκευμένες αλλαγές");
    EXPECT_EQ(f.ui.messages[0].text, OrvikLessonsState::UNSAVED_QUESTION);
    EXPECT_EQ(f.state.student_var("last_name").get(), "Παπάς");
    EXPECT_EQ(f.state.rows.size(), 1u);
    EXPECT_TRUE(f.state.current_project_path.has_value());

    // Without a path, saving has to ask for a file, and no file answer is queued, so that dialog
    // counts as cancelled. Choosing Save is therefore not enough: clearing goes ahead only once
    // the save has succeeded.
    f.state.current_project_path.reset();
    f.ui.unsaved_answers = {UnsavedChoice::Save}; // and the file dialog cancelled
    f.state.clear_all();
    EXPECT_EQ(f.state.student_var("last_name").get(), "Παπάς");
    EXPECT_TRUE(f.state.has_unsaved_changes());

    // The messages are emptied first so that the count below covers this call alone. Discard gives
    // exactly one question and no further notice.
    f.ui.messages.clear();
    f.ui.unsaved_answers = {UnsavedChoice::Discard};
    f.state.clear_all();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "unsaved");
    for (const auto &[key, var] : f.state.student_vars)
        EXPECT_EQ(var->get(), "") << key;
    EXPECT_EQ(f.state.category_var.get(), "");
    EXPECT_TRUE(f.state.rows.empty());
    EXPECT_FALSE(f.state.current_project_path.has_value());
    EXPECT_TRUE(f.state.practice_lessons.empty());
    // Clearing leaves one blank program, not an empty list, so there is still a current program
    // for the fields to belong to.
    EXPECT_EQ(f.state.theory_programs.size(), 1u);
    EXPECT_EQ(f.state.status_var.get(), "Νέο κενό έργο.");

    // The cleared project becomes the new point of comparison for unsaved changes, so clearing it
    // again has nothing to ask about.
    f.ui.messages.clear();
    f.state.clear_all();
    EXPECT_TRUE(f.ui.messages.empty()) << "nothing unsaved: no question";
}

TEST(TheoryPrograms, SetProgramsSkipsNonRecordsAndTakesTheInferredType) {
    Fixture f;
    // Neither entry is an object, so the conversion yields no programs. The state then puts in a
    // blank one, as at startup, and the selector still has something to show.
    f.state.set_theory_programs(theory_programs_from_records(Json::parse(R"([1, "x"])")));
    ASSERT_EQ(f.state.theory_programs.size(), 1u);
    EXPECT_EQ(f.state.program_selector_var.get(), "Πρόγραμμα 1: Χωρίς πρωτόκολλο");

    f.state.set_theory_programs(theory_programs_from_records(Json::parse(R"([
        {"protocol_number": "1/2024", "requested_category": "B", "inferred_training_type": "ΜΟΤΟ"},
        {"protocol_number": "2/2024", "training_category": "", "inferred_training_type": "ΜΟΤΟ"},
        {"protocol_number": "3/2024", "training_category": "ΑΓΝΩΣΤΟ", "lessons": [{"date": "1"}]}
    ])")));
    // The inferred type is used only when training_category is missing from the record. The second
    // record has the key with an empty value, which counts as a decision and stays empty.
    EXPECT_EQ(f.state.theory_programs[0].training_category, "ΜΟΤΟ");
    EXPECT_EQ(f.state.theory_programs[1].training_category, "");
    EXPECT_EQ(f.state.category_var.get(), "ΜΟΤΟ");
    // The first program is loaded at once, and its type has a single lesson in the small
    // catalogue, hence one row.
    EXPECT_EQ(f.state.rows.size(), 1u);

    // A type the catalogue lacks: empty drop-down and table; its lessons go at the next write-back.
    f.state.on_program_selected(2);
    EXPECT_EQ(f.state.category_var.get(), "");
    EXPECT_TRUE(f.state.rows.empty());
    EXPECT_EQ(f.state.status_var.get(), "Επεξεργασία Πρόγραμμα 3: 3/2024.");
    f.state.store_current_program();
    EXPECT_TRUE(f.state.theory_programs[2].lessons.empty());
}

TEST(TheoryPrograms, SwitchingWritesBackOnlyTheCurrentProgram) {
    Fixture f;
    f.state.set_theory_programs(theory_programs_from_records(
        Json::parse(R"([{"protocol_number": "1/2024"}, {"protocol_number": "2/2024"}])")));
    f.state.on_program_selected(1);
    // The edit goes into the shared field, not into the program itself. It reaches programs[1]
    // only when the switch to program 0 writes the current program back, before the fields are
    // filled with "1/2024".
    f.state.student_var("protocol_number").set("22/2024");
    f.ui.messages.clear();
    // A marker text: had the next call done a full switch, the status would have been overwritten.
    f.state.status_var.set("x");
    f.state.on_program_selected(1); // the current one: nothing, no status
    EXPECT_EQ(f.state.status_var.get(), "x");
    f.state.on_program_selected(0);
    EXPECT_EQ(f.state.student_var("protocol_number").get(), "1/2024");
    EXPECT_EQ(f.state.theory_programs[1].protocol_number, "22/2024");
    EXPECT_EQ(f.state.protocol_summary(), "1/2024 | 22/2024");
    // A selection the application makes itself never switches.
    f.state.suppress_program_switch = true;
    // With the flag up the index stays at 0, although 1 is a valid choice. This lets code update
    // the selector without setting off a write-back and reload.
    f.state.on_program_selected(1);
    EXPECT_EQ(f.state.current_program_index, 0);
}

TEST(TheoryPrograms, BAndMotoDetection) {
    // The result is true when one program belongs to the B group and another to the motorcycle
    // group, judged by requested category or by training type. BE counts as B, and "b" and "A 1"
    // match despite the lower case and the space. Two B programs, or B with C1E, do not qualify.
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"([{"requested_category": "BE"}, {"training_category": "ΜΟΤΟ"}])", true},
        {R"([{"requested_category": "b"}, {"requested_category": "A 1"}])", true},
        {R"([{"training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}, {"requested_category": "AM"}])", true},
        {R"([{"requested_category": "B"}, {"requested_category": "B"}])", false},
        {R"([{"requested_category": "B"}, {"requested_category": "C1E"}])", false},
    };
    for (const auto &[programs, expected] : cases) {
        Fixture f;
        f.state.set_theory_programs(theory_programs_from_records(Json::parse(programs)));
        EXPECT_EQ(f.state.has_b_and_moto_protocols(), expected) << programs;
    }
}

TEST(LessonTable, BuildsFromTheCatalogueAndPairsSavedRowsByPosition) {
    Fixture f;
    f.state.category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    f.state.default_instructor_var.set(" Κ1 / Νίκος ");
    // The saved list has one entry for three catalogue lessons. It goes to row 0 by position, even
    // though its identifier "ZZ" matches nothing, and rows 1 and 2 are filled from the catalogue
    // and the default instructor.
    f.state.rebuild_lessons(theory_lessons_from_records(Json::parse(R"([
        {"date": "", "instructor": "", "kind": "X", "hours": 2, "lesson_id": "ZZ"}
    ])")));
    ASSERT_EQ(f.state.rows.size(), 3u) << "separator and non-object entries are skipped";
    EXPECT_EQ(f.state.rows[0]->instructor.get(), "") << "a saved empty instructor stays empty";
    EXPECT_EQ(f.state.rows[0]->kind.get(), "X");
    // The saved number 2 arrives as the text "2", since the rows hold editable text.
    EXPECT_EQ(f.state.rows[0]->hours.get(), "2");
    EXPECT_EQ(f.state.rows[0]->lesson_id, "B1") << "the catalogue's identifier wins";
    // The default instructor is trimmed before use, and it fills only rows that have no saved
    // entry. Row 0 has one, so its empty instructor is kept as a deliberate choice.
    EXPECT_EQ(f.state.rows[1]->instructor.get(), "Κ1 / Νίκος");
    EXPECT_EQ(f.state.rows[1]->hours.get(), "1");
    EXPECT_EQ(f.state.rows[1]->description.get(), "Προτεραιότητα");
    EXPECT_EQ(f.state.status_var.get(), "Δημιουργήθηκαν 3 γραμμές για: ΕΡΑΣΙΤΕΧΝΙΚΗ Β.");
    // Three lessons share two kinds; each kind is offered once, in catalogue order.
    EXPECT_EQ(kind_choices(f.state.categories, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"),
              (std::vector<std::string>{"ΚΟΚ 1", "ΚΟΚ 2"}));
}

TEST(LessonTable, KindsFollowTheOrderOfTheLessonDays) {
    Fixture f;
    f.state.category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    // The three dates cover two distinct days in three spellings. 3 March is the first day and 5
    // March the second, so rows 0 and 2 get the second kind and row 1 the first, whatever their
    // place in the table.
    f.state.rebuild_lessons(theory_lessons_from_records(Json::parse(R"([
        {"date": "5/3/2025"}, {"date": "2025-03-03"}, {"date": "05/03/2025"}
    ])")));
    EXPECT_EQ(kinds(f.state), (std::vector<std::string>{"ΚΟΚ 2", "ΚΟΚ 1", "ΚΟΚ 2"}));
    EXPECT_EQ(f.state.total_hours_var.get(), "Άθροισμα των συνολικών ωρών εκπαίδευσης: 3");
    // No such day exists, so the row counts as undated and its hour leaves the total, 3 - 1 = 2.
    // Setting the variable is enough to refresh the total, but the kinds wait for the explicit
    // call below.
    f.state.rows[1]->date.set("31/02/2025");
    EXPECT_EQ(f.state.total_hours_var.get(), "Άθροισμα των συνολικών ωρών εκπαίδευσης: 2");
    f.state.recalculate_kinds_by_date();
    // Only 5 March is left and becomes the first day, which moves rows 0 and 2 from the second
    // kind to the first. Row 1 is passed over and still has the kind it was given before.
    EXPECT_EQ(kinds(f.state), (std::vector<std::string>{"ΚΟΚ 1", "ΚΟΚ 1", "ΚΟΚ 1"}))
        << "an undated row keeps its kind";

    f.state.category_var.set("ΕΠΕΚΤΑΣΗ ΣΕ D αν έχει C");
    EXPECT_EQ(f.state.kind_for_day(1), "ΕΠΑΓΓ. D1");
    f.state.category_var.set("ΜΟΤΟ");
    // The small catalogue has only "ΜΟΤΟ 1", so for this type the kind is built from the day
    // number and not looked up. A type that is not known gives an empty kind.
    EXPECT_EQ(f.state.kind_for_day(12), "ΜΟΤΟ 12");
    f.state.category_var.set("ΑΛΛΟ");
    EXPECT_EQ(f.state.kind_for_day(1), "");
}

TEST(SettingsSave, SchoolValuesReplaceOnlyTheirKeysAndAFailedWriteIsReported) {
    Fixture f;
    // A key the school dialog does not send. It has to come through the save untouched, both in
    // memory and in the file.
    f.state.settings["extra"] = "κρατιέται";
    Json values = Json::object();
    values["school_name"] = "Σχολή";
    values["school_owner"] = "";
    values["study_director"] = "Διευθυντής";
    ASSERT_TRUE(f.state.save_school_settings(values));
    EXPECT_EQ(f.state.status_var.get(), "Οι ρυθμίσεις της σχολής αποθηκεύτηκαν τοπικά.");
    Json stored = load_settings();
    EXPECT_EQ(stored["extra"], "κρατιέται");
    EXPECT_EQ(stored["school_owner"], "Διευθυντής") << "mirrored at the next load only";
    EXPECT_EQ(f.state.settings["school_owner"], "");

    // The settings file's place taken by a folder: the write fails and says so.
    fs::remove(settings_path());
    // The old file is removed first because a folder cannot be created over it. The file placed
    // inside keeps the folder from being empty, so it cannot simply be deleted to make room
    // either.
    fs::create_directory(settings_path());
    write_text(settings_path() / "keep", "x");
    // The change is made in memory before the write is tried and is not rolled back. The user gets
    // a warning, and the success text must not appear in the status line.
    EXPECT_FALSE(f.state.save_instructors({"Κ1"}));
    EXPECT_EQ(f.state.settings["instructors"], Json::array({"Κ1"})) << "memory keeps the change";
    ASSERT_FALSE(f.ui.messages.empty());
    EXPECT_EQ(f.ui.messages.back().kind, "warning");
    EXPECT_NE(f.state.status_var.get(), "Η λίστα διδασκόντων αποθηκεύτηκε τοπικά.");
}

namespace {

// Records the hooks the state calls on its window.
struct RecordingView : MainView {
    // One list for all hooks, in call order, so a comparison also catches an extra call or a wrong
    // order. Hooks that are not overridden here fall back to the defaults of MainView.
    std::vector<std::string> calls;
    void theory_help_changed(bool visible) override {
        calls.push_back(visible ? "help shown" : "help hidden");
    }
    void open_school_settings() override { calls.push_back("school settings"); }
    void destroy_practice_window() override { calls.push_back("practice destroyed"); }
};

} // namespace

TEST(MainState, FirstRunPromptShowsTheMessageThenTheSchoolDialog) {
    Fixture f;
    RecordingView view;
    f.state.set_view(&view);
    // The message has to come first, because it explains the dialog that opens after it. The test
    // checks that one message was shown and that the dialog was requested exactly once.
    f.state.prompt_initial_school_settings();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "info");
    EXPECT_EQ(f.ui.messages[0].title, "Αρχική ρύθμιση");
    EXPECT_EQ(f.ui.messages[0].text,
              "Συμπληρώστε τα στοιχεία της σχολής που θα εμφανίζονται στα PDF και Excel.");
    EXPECT_EQ(view.calls, std::vector<std::string>{"school settings"});
    // The view is declared after the fixture and so is destroyed before it. Detaching it here
    // keeps the state from holding a pointer to a view that is gone.
    f.state.set_view(nullptr);
}

TEST(MainState, HelpToggleFlipsTheFlagTheCaptionAndThePanel) {
    Fixture f;
    RecordingView view;
    f.state.set_view(&view);
    EXPECT_EQ(f.state.theory_help_button_var.get(), "Οδηγίες θεωρητικών ▼");
    // Flag, caption and view hook change together. The caption names what the next press will do,
    // so it offers hiding while the help is visible.
    f.state.toggle_theory_help();
    EXPECT_TRUE(f.state.theory_help_visible);
    EXPECT_EQ(f.state.theory_help_button_var.get(), "Απόκρυψη οδηγιών θεωρητικών ▲");
    f.state.toggle_theory_help();
    EXPECT_EQ(f.state.theory_help_button_var.get(), "Οδηγίες θεωρητικών ▼");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"help shown", "help hidden"}));
    f.state.set_view(nullptr);
}

TEST(MainState, PracticeWindowHandsBackOnCloseAndIsDiscardedByNew) {
    Fixture f;
    RecordingView view;
    f.state.set_view(&view);
    // The older flat form: one incomplete lesson, no programs.
    f.state.practice_lessons =
        practice_lessons_from_records(Json::parse(R"([{"date": "05/03/2025", "vehicle": ""}])"));

    // Closing hands the window's lessons back to the state. They are grouped into programs, one
    // for each theory program, and also remain in the flat list. The lesson has no vehicle, which
    // shows that the hand-back does not filter out unfinished entries.
    f.state.open_practice_lessons();
    ASSERT_TRUE(f.state.practice_window);
    f.state.close_practice_window();
    EXPECT_FALSE(f.state.practice_window);
    ASSERT_EQ(f.state.practice_programs.size(), 1u) << "one per theory program";
    EXPECT_EQ(f.state.practice_programs[0].lessons.size(), 1u);
    ASSERT_EQ(f.state.practice_lessons.size(), 1u) << "incomplete lessons come back too";
    EXPECT_EQ(f.state.practice_lessons[0].date, "05/03/2025");

    // This time «Νέο» runs while the window is open. The window has to be destroyed without its
    // usual hand-back, or the old lessons would reappear in the new, empty project.
    f.state.open_practice_lessons();
    // Leaves only the calls made by clear_all to be compared.
    view.calls.clear();
    f.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
    f.state.clear_all();
    EXPECT_FALSE(f.state.practice_window);
    EXPECT_TRUE(f.state.practice_programs.empty()) << "no hand-back after «Νέο»";
    EXPECT_TRUE(f.state.practice_lessons.empty());
    EXPECT_EQ(view.calls, std::vector<std::string>{"practice destroyed"});
    f.state.set_view(nullptr);
}

TEST(SettingsSave, SchoolSettingsAreRefusedWithoutASchoolName) {
    Fixture f;
    // The name is checked before anything is stored. The tax number sent along with it therefore
    // reaches neither the settings in memory nor the disk, where no settings file is created at
    // all.
    for (const char *name : {"", "   "}) {
        Json values = Json::object();
        values["school_name"] = name;
        values["school_afm"] = "123";
        f.ui.messages.clear();
        EXPECT_FALSE(f.state.save_school_settings(values));
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].kind, "warning");
        EXPECT_EQ(f.ui.messages[0].title, "Ρυθμίσεις σχολής");
        EXPECT_EQ(f.ui.messages[0].text, "Η επωνυμία της σχολής δεν μπορεί να είναι κενή.");
        EXPECT_EQ(f.state.settings["school_afm"], "") << "nothing stored";
        EXPECT_FALSE(fs::exists(settings_path()));
    }
}

// The closed days are stored as the planner reads them, or refused with the
// line that is no date, nothing stored.
TEST(SettingsSave, ClosedDaysAreStoredInOrderOrRefused) {
    Fixture f;
    // Three entries but two days: "2026-8-14" and "14/08/2026" are the same date. The list is
    // rewritten in one format, without duplicates and sorted by date, so August comes before
    // December.
    Json values = {{"school_name", "Σχολή"},
                   {"closed_days", Json::array({"24/12/2026", "2026-8-14", "14/08/2026"})}};
    ASSERT_TRUE(f.state.save_school_settings(values));
    EXPECT_EQ(f.state.settings["closed_days"], Json::array({"14/08/2026", "24/12/2026"}));
    EXPECT_EQ(load_settings()["closed_days"], f.state.settings["closed_days"]);

    // The first entry is valid, yet one bad line refuses the whole save. The message quotes that
    // line as typed, and the list stored earlier stays in force.
    values["closed_days"] = Json::array({"02/01/2027", "31/02/2027"});
    f.ui.messages.clear();
    EXPECT_FALSE(f.state.save_school_settings(values));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Η γραμμή «31/02/2027» των ημερών που η σχολή είναι κλειστή "
                                     "δεν είναι ημερομηνία (ΗΗ/ΜΜ/ΕΕΕΕ).");
    EXPECT_EQ(f.state.settings["closed_days"], Json::array({"14/08/2026", "24/12/2026"}));
}

TEST(Startup, SettingsFallBackWithAWarningWhenTheDataFolderCannotBeMade) {
    ScopedDataHome home;
    // An ordinary file has taken the name of the data folder, so the folder cannot be created.
    // Startup must still return usable defaults, with the problem described in the warning text
    // instead of thrown.
    write_text(home.path() / APP_NAME, "a file where the data folder belongs");
    StartupData data = load_startup_data();
    EXPECT_EQ(data.settings, default_settings());
    EXPECT_NE(data.settings_warning.find("Οι ρυθμίσεις δεν θα αποθηκευτούν."), std::string::npos);
    EXPECT_EQ(category_names(data.categories).size(), 6u) << "the catalogue beside the tests";
}

TEST(SettingsSave, TheFirstSaveOverAnUnreadableFileNamesTheCopyKeptOfIt) {
    Fixture f;
    // The trailing comma makes this invalid JSON. Saving over it succeeds, but the unreadable text
    // is first kept under another name, so nothing the user wrote by hand is lost.
    write_text(settings_path(), "{\"school_name\": \"Σχολή\",}");
    ASSERT_TRUE(f.state.save_instructors({"Κ1"}));
    const std::string status = f.state.status_var.get();
    // Only the start of the status is compared, up to "settings.broken-", because the rest of the
    // copy's name is not fixed here.
    EXPECT_EQ(status.rfind("Η λίστα διδασκόντων αποθηκεύτηκε τοπικά. Το προηγούμενο αρχείο "
                           "ρυθμίσεων δεν διαβαζόταν και φυλάχθηκε ως «settings.broken-",
                           0),
              0u)
        << status;
    EXPECT_EQ(load_settings()["instructors"], Json::array({"Κ1"}));
    ASSERT_TRUE(f.state.save_instructors({"Κ2"}));
    EXPECT_EQ(f.state.status_var.get(), "Η λίστα διδασκόντων αποθηκεύτηκε τοπικά.")
        << "a readable file is simply replaced";
}

TEST(LessonTable, RebuildingAsksBeforeTypedDatesAndTimesGo) {
    Fixture f;
    f.state.category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    // Choosing a type builds the table, three rows for this one. Default values alone do not count
    // as typed work, so the rebuild after it goes through without a question.
    f.state.on_training_type_chosen();
    ASSERT_EQ(f.state.rows.size(), 3u);
    f.state.rebuild_lessons_action();
    EXPECT_TRUE(f.ui.messages.empty()) << "nothing typed, nothing asked";

    f.state.rows[1]->start.set("08:00");
    // Compared with the type the table was built for, nothing has changed, so the rows are left
    // alone and the typed time survives.
    f.state.on_training_type_chosen();
    EXPECT_TRUE(f.ui.messages.empty()) << "the same type again changes nothing";
    EXPECT_EQ(f.state.rows[1]->start.get(), "08:00");

    struct Case {
        const char *name;
        bool answer;
        std::string type_after, start_after;
    } cases[] = {
        {"no keeps the rows and the type", false, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "08:00"},
        {"yes builds the new type's rows", true, "ΜΟΤΟ", ""},
    };
    // The order of the cases matters. A no restores the earlier type and leaves 08:00 in row 1,
    // which the second case then needs so that there is something to ask about. After the yes the
    // table has a single row, so the check moves to index 0.
    for (const Case &c : cases) {
        f.ui.messages.clear();
        f.ui.yes_no_answers.push_back(c.answer);
        f.state.category_var.set("ΜΟΤΟ");
        f.state.on_training_type_chosen();
        ASSERT_EQ(f.ui.messages.size(), 1u) << c.name;
        EXPECT_EQ(f.ui.messages[0].title, "Δημιουργία / ανανέωση γραμμών");
        EXPECT_EQ(f.state.category_var.get(), c.type_after) << c.name;
        EXPECT_EQ(f.state.rows.at(c.answer ? 0 : 1)->start.get(), c.start_after) << c.name;
    }

    // A typed date is protected in the same way as a typed time. The queue is empty for the first
    // rebuild, which counts as no; the queued yes then lets the second one clear the date.
    f.state.rows[0]->date.set("05/03/2025");
    f.ui.messages.clear();
    f.state.rebuild_lessons_action(); // answered no
    EXPECT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.state.rows[0]->date.get(), "05/03/2025");
    f.ui.yes_no_answers.push_back(true);
    f.state.rebuild_lessons_action();
    EXPECT_EQ(f.state.rows[0]->date.get(), "");
}

// Two running copies over one data folder, each saving what its user changed.
TEST(SettingsSave, TwoCopiesKeepEachOthersSavedLists) {
    ScopedDataHome home;
    ScriptedUserPort ui_a, ui_b;
    // Both copies load before either saves, so each starts with the same empty lists. What one
    // writes later is unknown to the other until it saves or loads.
    OrvikLessonsState a{ui_a, load_settings(), small_catalogue()};
    OrvikLessonsState b{ui_b, load_settings(), small_catalogue()};
    const Json vehicles = Json::parse(R"([{"plate": "ΙΡΧ-1", "category": "ΜΟΤΟ A2"}])");

    ASSERT_TRUE(a.save_school_settings({{"school_name", "Σχολή Α"}, {"school_phone", "210"}}));
    ASSERT_TRUE(a.save_instructors({"Κ1"}));
    // B still holds an empty instructor list here. Its save must change only the vehicles on top
    // of what the file now contains; writing its whole memory would wipe out A's school name and
    // "Κ1".
    ASSERT_TRUE(b.save_vehicles(vehicles));
    Json stored = load_settings();
    EXPECT_EQ(stored["school_name"], "Σχολή Α");
    EXPECT_EQ(stored["instructors"], Json::array({"Κ1"}));
    EXPECT_EQ(stored["vehicles"], vehicles);
    EXPECT_EQ(b.settings["instructors"], Json::array({"Κ1"}))
        << "the copy now holds the file's lists";

    ASSERT_TRUE(a.save_instructors({"Κ2"}));
    // B last saw "Κ1" but did not change the instructors, so A's "Κ2" stands. The phone is not
    // among the values B sends, so "210" stays as well.
    ASSERT_TRUE(b.save_school_settings({{"school_name", "Σχολή Β"}}));
    stored = load_settings();
    EXPECT_EQ(stored["instructors"], Json::array({"Κ2"}));
    EXPECT_EQ(stored["vehicles"], vehicles);
    EXPECT_EQ(stored["school_name"], "Σχολή Β");
    EXPECT_EQ(stored["school_phone"], "210");

    // Both change the same list: B adds one, A (still showing the old list)
    // adds another and takes one away; both additions stay, A's removal too.
    ASSERT_TRUE(b.save_instructors({"Κ2", "Κ3", "Κ5"}));
    // A last saw "Κ2" and now sends "Κ6", which reads as one addition and one removal. Applied to
    // the file's "Κ2", "Κ3", "Κ5" this gives "Κ3", "Κ5", "Κ6". The status mentions the other
    // window, because the result is not the list A sent.
    ASSERT_TRUE(a.save_instructors({"Κ6"}));
    EXPECT_EQ(load_settings()["instructors"], Json::array({"Κ3", "Κ5", "Κ6"}));
    EXPECT_NE(a.status_var.get().find("άλλο ανοιχτό παράθυρο"), std::string::npos)
        << a.status_var.get();
    // After the join A holds the same list as the file, so this save is a plain replacement and
    // the notice does not appear.
    ASSERT_TRUE(a.save_instructors({"Κ3", "Κ5", "Κ6", "Κ7"}));
    EXPECT_EQ(load_settings()["instructors"], Json::array({"Κ3", "Κ5", "Κ6", "Κ7"}));
    EXPECT_EQ(a.status_var.get().find("άλλο ανοιχτό παράθυρο"), std::string::npos)
        << "nothing to join when the file is as this copy last saw it";
}
