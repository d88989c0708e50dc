// Saving and opening project files through the main state.
#include "catalogue.h"
#include "main_state.h"
#include "project_document.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::read_text;
using rurez::testing::ScopedDataHome;
using rurez::testing::shipped_catalogue;
using rurez::testing::TempDir;
using rurez::testing::write_text;

namespace {

// A test may hold several of these at once, each with its own state, port and files, to play
// separate runs of the program that share only the paths handed between them.
struct Fixture {
    ScopedDataHome home;
    TempDir files;
    ScriptedUserPort ui;
    OrvikLessonsState state{ui, default_settings(), shipped_catalogue()};
    // The blank program has no training type yet, so a save is refused until a test or plan() sets
    // one.
    Fixture() { state.install_blank_program(); }

    // A two-program project with a planned day and practice data.
    void plan() {
        // The creation time is fixed, so that two fixtures planned separately can save identical
        // bytes.
        state.student_var("last_name").set("ΠΑΠΑΔΟΠΟΥΛΟΣ");
        state.student_var("created_at").set("15/01/2025 10:32:11");
        // The first program is the one shown in the table, so the rows used below belong to it;
        // the second is held only as data.
        state.set_theory_programs(theory_programs_from_records(Json::parse(R"([
            {"protocol_number": "1/2025", "requested_category": "B", "protocol_raw": "r1",
             "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "default_instructor": "Κ1"},
            {"protocol_number": "2/2025", "requested_category": "A1", "protocol_raw": "r2",
             "training_category": "ΜΟΤΟ"}
        ])")));
        // The date must come before the start: committing the first start fills the rows of that
        // date, here 08:00-08:45 and 08:45-09:30.
        state.apply_date_to_rows(state.rows[0]->serial, "05/03/2025", 2);
        state.rows[0]->start.set("0800");
        state.on_start_time_committed(*state.rows[0]);
        state.practice_programs =
            practice_programs_from_records(Json::parse(R"([{"protocol_number": "1/2025"}])"));
        // The record holds a date and nothing else, so the tests also cover partial records, which
        // the practice window writes out in full.
        state.practice_lessons =
            practice_lessons_from_records(Json::parse(R"([{"date": "10/03/2025"}])"));
    }
    // Meant for a project not yet bound to a file. A bound one saves without a dialog and would
    // leave the queued path for the next dialog to take.
    bool save_as(const fs::path &path) {
        ui.file_answers.push_back(path);
        return state.save_project_action();
    }
    // With unsaved work the question comes before the file dialog, so a test must queue an answer
    // to it first; otherwise the opening is cancelled and the path stays queued.
    void open(const fs::path &path) {
        ui.file_answers.push_back(path);
        state.load_project_action();
    }
};

} // namespace

TEST(ProjectFiles, SaveOpenAndSaveAgainGivesTheSameBytes) {
    Fixture f;
    f.plan();
    const fs::path first = f.files.path() / "a.orvik.json";
    ASSERT_TRUE(f.save_as(first));
    ASSERT_EQ(f.ui.file_questions.size(), 1u);
    // The suggested name joins the last name with the requested category of each program, B and
    // A1.
    EXPECT_EQ(f.ui.file_questions[0].suggested_name, "ΠΑΠΑΔΟΠΟΥΛΟΣ_B_A1.orvik.json");
    EXPECT_EQ(f.ui.file_questions[0].types[0].patterns, std::vector<std::string>{"*.orvik.json"});
    EXPECT_EQ(f.state.status_var.get(), "Το έργο αποθηκεύτηκε: " + path_to_utf8(first));

    // A second state opens the file, so whatever it shows has come through the file and not from
    // the first one's memory.
    Fixture g;
    g.open(first);
    EXPECT_EQ(g.state.status_var.get(),
              "Άνοιξε το έργο με 2 πρόγραμμα/προγράμματα: " + path_to_utf8(first));
    EXPECT_EQ(g.state.rows[1]->start.get(), "08:45");
    EXPECT_EQ(g.state.practice_lessons, f.state.practice_lessons);
    EXPECT_EQ(g.state.current_project_path, first);
    // The row already holds the program's default instructor, so this write must not alter what is
    // saved.
    g.state.rows[0]->instructor.set("Κ1"); // the same text: nothing really changes
    ASSERT_TRUE(g.state.save_project_action());
    EXPECT_EQ(g.ui.file_questions.size(), 1u) << "only the open dialog: a bound project saves "
                                                 "without asking";
    // Taken after the second state's own save, so the comparisons below cover a document that was
    // opened and written again.
    const std::string saved_once = read_text(first);
    ASSERT_TRUE(g.state.save_project_action());
    EXPECT_EQ(read_text(first), saved_once);

    // Planned from scratch and never opened from a file: equal bytes show that the output depends
    // on the content, not on how the state came by it.
    Fixture h;
    h.plan();
    const fs::path second = h.files.path() / "b.orvik.json";
    ASSERT_TRUE(h.save_as(second));
    EXPECT_EQ(read_text(second), saved_once) << "byte for byte, whoever saves it";

    h.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
    h.state.clear_all();
    // Without a training type the save would stop at a warning before reaching the dialog, and the
    // second question counted below would not come.
    h.state.category_var.set("ΜΟΤΟ");
    EXPECT_FALSE(h.state.save_project_action()) << "after «Νέο» the save asks again (cancelled)";
    EXPECT_EQ(h.ui.file_questions.size(), 2u);
}

// A project in a folder whose name holds Greek letters and spaces opens, and
// so does the same file with the other system's line ends (CR LF from Windows
// on Linux, LF on Windows); either saves again with this system's own.
TEST(ProjectFiles, GreekFolderNamesAndEitherSystemsLineEndsOpenAlike) {
    Fixture f;
    f.plan();
    const fs::path folder = f.files.path() / path_from_utf8("Έργα σχολής/Μάρτιος 2025");
    fs::create_directories(folder);
    const fs::path saved = folder / path_from_utf8("Παπαδόπουλος Β.orvik.json");
    ASSERT_TRUE(f.save_as(saved));
    const std::string bytes = read_text(saved);
    // Both forms are built from the same bytes by dropping each CR and then ending lines with LF
    // alone or with CR LF, so the result does not depend on the system running the test.
    std::string lf, crlf;
    for (char c : bytes) {
        if (c == '\r')
            continue;
        lf += c;
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // Checks first that the saved file has this system's line ends; the choice of the opposite
    // form below rests on it.
    ASSERT_EQ(bytes, rurez::testing::system_line_ends(lf));
    const fs::path other = folder / path_from_utf8("άλλο σύστημα.orvik.json");
    // Writes the form this system does not produce: CR LF if the save gave LF, otherwise LF.
    write_text(other, bytes == lf ? crlf : lf);

    for (const fs::path &path : {saved, other}) {
        Fixture g;
        g.open(path);
        EXPECT_EQ(g.state.current_project_path, path);
        EXPECT_EQ(g.state.rows[1]->start.get(), "08:45") << path_to_utf8(path);
        EXPECT_EQ(g.state.practice_lessons, f.state.practice_lessons);
        // Both rounds save to this one name, so the second replaces the first round's file; each
        // is compared before that happens.
        const fs::path again = folder / path_from_utf8("ξανά.orvik.json");
        g.ui.file_answers.push_back(again);
        ASSERT_TRUE(g.state.save_project_as_action());
        EXPECT_EQ(read_text(again), bytes) << path_to_utf8(path);
    }
}

// The program shown in the table is written back from its rows: what a later
// version put in its lessons and in the program must survive an edit there.
TEST(ProjectFiles, UnknownMembersOfTheShownProgramSurviveAnEditAndASave) {
    Fixture f;
    f.plan();
    const fs::path path = f.files.path() / "a.orvik.json";
    ASSERT_TRUE(f.save_as(path));
    Json document = Json::parse(read_text(path));
    // One unknown member goes into the program and one into its second lesson, as both levels are
    // rebuilt from the table when saving.
    document["theory_programs"][0]["colour"] = "red";
    document["theory_programs"][0]["lessons"][1]["room"] = 3;
    write_text(path, dump_json(document));

    Fixture g;
    g.open(path);
    // The edit is in the third row while the unknown member sits in the second, so a row nobody
    // touched must also keep what its lesson held.
    g.state.rows[2]->description.set("Άλλη περιγραφή");
    g.state.commit_edit("Επεξεργασία");
    ASSERT_TRUE(g.state.save_project_action());
    const Json saved = Json::parse(read_text(path));
    EXPECT_EQ(saved["theory_programs"][0]["colour"], "red");
    EXPECT_EQ(saved["theory_programs"][0]["lessons"][1]["room"], 3);
    EXPECT_EQ(saved["theory_programs"][0]["lessons"][2]["description"], "Άλλη περιγραφή");
    // Members the reader does not know are carried in the lesson's extra field and written out
    // again from there.
    EXPECT_EQ(g.state.project().theory_programs[0].lessons[1].extra, Json({{"room", 3}}));
}

TEST(ProjectFiles, UnknownMembersOfPracticeProgramsAndLessonsSurviveTheWindowAnEditAndASave) {
    Fixture f;
    f.plan();
    const fs::path path = f.files.path() / "a.orvik.json";
    ASSERT_TRUE(f.save_as(path));
    Json document = Json::parse(read_text(path));
    // The first program is the one the practice window shows, with two full lessons; the second
    // stays out of sight with a partial one. Each has unknown members, so both the rebuilt and the
    // untouched path are covered.
    document["practice_programs"] = Json::parse(R"([
        {"protocol_number": "1/2025", "requested_category": "B", "protocol_raw": "r1",
         "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "practice_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
         "default_instructor": "Κ1", "lessons": [
            {"date": "10/03/2025", "vehicle": "ΙΡΧ-1", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
             "instructor": "Κ1", "teaching_hours": "1", "start": "08:00", "end": "08:45",
             "mileage": 12.5},
            {"date": "11/03/2025", "vehicle": "ΙΡΧ-1", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
             "instructor": "Κ1", "teaching_hours": "1", "start": "09:00", "end": "09:45",
             "room": 3}],
         "colour": "red"},
        {"protocol_number": "2/2025", "requested_category": "A1", "lessons": [
            {"date": "12/03/2025", "note": "x"}], "colour": "blue"}
    ])");
    // The flat list is emptied so that the lessons can only come from the programs; the save below
    // builds the list anew.
    document["practice_lessons"] = Json::array();
    write_text(path, dump_json(document));

    Fixture g;
    g.open(path);
    g.state.open_practice_lessons();
    PracticeLessonsState &practice = *g.state.practice_window;
    // The lesson with the mileage goes. The first row is then the former second lesson, so the
    // vehicle set next lands on the one holding "room".
    practice.delete_row(*practice.rows()[0]);
    practice.rows()[0]->vehicle.set("ΙΡΧ-2");
    g.state.commit_edit("Επεξεργασία");
    ASSERT_TRUE(g.state.save_project_action());

    const Json saved = Json::parse(read_text(path));
    const Json &programs = saved["practice_programs"];
    EXPECT_EQ(programs[0]["colour"], "red");
    // One lesson is left, with the new vehicle and its own "room"; the mileage went with its row
    // and did not slip onto the neighbour.
    EXPECT_EQ(programs[0]["lessons"], Json::parse(R"([{"date": "11/03/2025", "vehicle": "ΙΡΧ-2",
        "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "instructor": "Κ1", "teaching_hours": "1",
        "start": "09:00", "end": "09:45", "room": 3}])"))
        << "the shown program's rows write back what their lessons held";
    EXPECT_EQ(programs[1]["colour"], "blue");
    EXPECT_EQ(programs[1]["lessons"][0]["note"], "x");
    // The flat list gathers the lessons of both programs, one left in the first and one in the
    // second. Its records also name the protocol of their program.
    ASSERT_EQ(saved["practice_lessons"].size(), 2u);
    EXPECT_EQ(saved["practice_lessons"][0]["room"], 3);
    EXPECT_EQ(saved["practice_lessons"][0]["protocol_number"], "1/2025");
    EXPECT_EQ(saved["practice_lessons"][1]["note"], "x");
}

TEST(ProjectFiles, SavingWithoutATrainingTypeWarnsAndAFailedSaveStaysUnbound) {
    Fixture f;
    // The missing training type stops the save before the file dialog, so no path is asked for.
    EXPECT_FALSE(f.state.save_project_action());
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].title, "Αποθήκευση");
    EXPECT_EQ(f.ui.messages[0].text, "Επιλέξτε πρώτα είδος εκπαίδευσης.");
    EXPECT_TRUE(f.ui.file_questions.empty());

    // With a type chosen the save gets past the warning and reaches the disk, where the missing
    // folder makes it fail.
    f.state.category_var.set("ΜΟΤΟ");
    EXPECT_FALSE(f.save_as(f.files.path() / "missing-folder" / "x.orvik.json"));
    EXPECT_EQ(f.ui.messages.back().kind, "error");
    EXPECT_EQ(f.ui.messages.back().title, "Αποθήκευση");
    // Only the reason is looked for, as the rest of the text holds a path that differs from run to
    // run.
    EXPECT_NE(f.ui.messages.back().text.find("δεν υπάρχει"), std::string::npos)
        << f.ui.messages.back().text;
    // The path is bound only after a successful write; otherwise the next save would go to the
    // failed place without asking.
    EXPECT_FALSE(f.state.current_project_path);
}

TEST(ProjectFiles, OlderDocumentsOpenAsOneProgram) {
    Fixture f;
    const fs::path path = f.files.path() / "old.json";
    // The old form keeps the lessons, the training type and the protocol number outside any
    // program list; opening gathers them into one program.
    write_text(path, R"({"version": 3, "school_name": "Άλλη σχολή",
        "student": {"last_name": "Π", "protocol_number": "9/2019", "source_pdf": ""},
        "training_category": "ΜΟΤΟ", "default_instructor": "Κ2",
        "lessons": [{"date": "01/02/2020", "instructor": "Κ3"}]})");
    f.open(path);
    ASSERT_EQ(f.state.theory_programs.size(), 1u);
    EXPECT_EQ(f.state.category_var.get(), "ΜΟΤΟ");
    EXPECT_EQ(f.state.student_var("protocol_number").get(), "9/2019");
    // The first row takes the instructor of its lesson. The document has no second lesson, so that
    // row falls back to the document's default instructor, Κ2.
    EXPECT_EQ(f.state.rows[0]->instructor.get(), "Κ3");
    EXPECT_EQ(f.state.rows[1]->instructor.get(), "Κ2");
    EXPECT_EQ(f.state.settings["school_name"], "") << "the machine's settings stay in force";
}

TEST(ProjectFiles, RefusedDocumentsChangeNothing) {
    // In order: unknown training types, which are all named in the message; bytes that are not
    // UTF-8; text cut short; a student that is no object; lessons that are no list; and brackets
    // nested 200 deep. For all but the first only the start of the message is fixed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"theory_programs": [{"training_category": "ΑΓΝΩΣΤΟ"}, {"training_category": "Χ"}]})",
         "Το έργο περιέχει άγνωστο είδος εκπαίδευσης: ΑΓΝΩΣΤΟ, Χ"},
        {"{\"student\": {\"last_name\": \"\xff\"}}", "Δεν ήταν δυνατό να ανοίξει το έργο: "},
        {"{\"student\": ", "Δεν ήταν δυνατό να ανοίξει το έργο: "},
        {R"({"student": []})", "Δεν ήταν δυνατό να ανοίξει το έργο: "},
        {R"({"theory_programs": [{"lessons": 5}]})", "Δεν ήταν δυνατό να ανοίξει το έργο: "},
        {std::string(200, '[') + std::string(200, ']'), "Δεν ήταν δυνατό να ανοίξει το έργο: "},
    };
    for (const auto &[content, message] : cases) {
        Fixture f;
        // The state is given work to lose, so that a refused document which had been applied in
        // part would show in the comparison.
        f.plan();
        const Json before = f.state.collect_project();
        const fs::path path = f.files.path() / "bad.orvik.json";
        write_text(path, content);
        // Discard lets the opening go on to the bad file; it must not clear anything by itself,
        // since the file is then refused.
        f.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
        f.open(path);
        ASSERT_EQ(f.ui.messages.size(), 2u) << content;
        f.ui.messages.erase(f.ui.messages.begin()); // the unsaved-work question
        EXPECT_EQ(f.ui.messages[0].kind, "error");
        EXPECT_EQ(f.ui.messages[0].title, "Άνοιγμα έργου");
        // A search limited to position 0 tests that the text begins with the message; the details
        // after it are left open.
        EXPECT_EQ(f.ui.messages[0].text.rfind(message, 0), 0u) << f.ui.messages[0].text;
        EXPECT_EQ(f.state.collect_project(), before) << content;
        EXPECT_FALSE(f.state.current_project_path);
    }
    // A new fixture has no unsaved work, so no question comes first and the error is message 0.
    Fixture f;
    f.open(f.files.path() / "none.orvik.json");
    EXPECT_EQ(f.ui.messages.at(0).text, "Δεν ήταν δυνατό να ανοίξει το έργο: το αρχείο ή ο φάκελος "
                                        "δεν υπάρχει: " +
                                            path_to_utf8(f.files.path() / "none.orvik.json"));
}

// Files that would block or never end: refused before a byte is read.
TEST(ProjectFiles, OnlyRegularFilesOfAProjectsSizeAreRead) {
    Fixture f;
    const fs::path large = f.files.path() / path_from_utf8("μεγάλο.orvik.json");
    write_text(large, "{}");
    // One byte over the limit: 64 MB is 67108864 bytes, and the file is made one longer. Its first
    // bytes are a valid document, so only the size can be the reason for refusing it.
    fs::resize_file(large, MAX_PROJECT_MEGABYTES * 1024 * 1024 + 1); // sparse: costs no disk
    std::vector<std::pair<fs::path, std::string>> cases = {
        {large, "το αρχείο είναι μεγαλύτερο από 64 MB, όσο δεν γίνεται να είναι ένα έργο: "},
    };
#ifndef _WIN32
    // Opening a pipe for reading waits until someone writes to it, and nobody does here: a read
    // that did not check the file type first would hang the test.
    const fs::path fifo = f.files.path() / path_from_utf8("σωλήνωση.orvik.json");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, "δεν είναι κανονικό αρχείο (είναι συσκευή, σωλήνωση ή υποδοχή): "});
    // The device gives bytes without end and has no useful size, so the size limit alone would not
    // stop it; the file type must.
    cases.push_back(
        {"/dev/zero", "δεν είναι κανονικό αρχείο (είναι συσκευή, σωλήνωση ή υποδοχή): "});
#endif
    for (const auto &[path, reason] : cases) {
        f.ui.messages.clear();
        // Calls the opening itself, without the dialog and the unsaved-work question, so the one
        // message is the refusal.
        EXPECT_FALSE(f.state.open_project_file(path));
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text,
                  "Δεν ήταν δυνατό να ανοίξει το έργο: " + reason + path_to_utf8(path));
    }
}

TEST(ProjectFiles, TheOpenPracticeWindowGivesItsLiveDataAndIsDiscardedByOpening) {
    Fixture f;
    f.plan();
    f.state.open_practice_lessons();
    ASSERT_TRUE(f.state.practice_window);
    // Only the vehicle will be filled in, so the row is an incomplete lesson, of the kind that
    // must not be lost while the window is open.
    PracticeRow &row = f.state.practice_window->add_row();
    row.vehicle.set("ΙΡΧ-1");
    // Collecting the project also copies the window's lessons into the main state, which is why
    // the two agree further down.
    Json document = f.state.collect_project();
    const std::vector<PracticeLesson> live = f.state.practice_window->collect_lessons(true);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back().vehicle, "ΙΡΧ-1");
    EXPECT_EQ(live.back().date, "");
    EXPECT_EQ(document["practice_lessons"], practice_lesson_records(live))
        << "incomplete lessons included";
    EXPECT_EQ(f.state.practice_lessons, live) << "and kept by the main state";
    // The other form of collecting gives the same practice records, incomplete ones included.
    EXPECT_EQ(f.state.collect_project(false)["practice_lessons"], practice_lesson_records(live));

    const fs::path path = f.files.path() / "p.orvik.json";
    ASSERT_TRUE(f.save_as(path));
    f.state.open_practice_lessons();
    // Discard is queued in case the opening asks about unsaved work, so that it can go on to close
    // the window.
    f.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
    f.open(path);
    EXPECT_FALSE(f.state.practice_window);
    // The lessons now come from the file, which was saved with the window's live rows, so the
    // incomplete one has survived as well.
    EXPECT_EQ(f.state.practice_lessons, live);
}

TEST(ExportCheck, ThePlanIsCheckedWithTheCurrentEditsAndTheMessagesShownOnce) {
    Fixture f;
    f.plan();
    f.state.student_var("first_name").set("ΝΙΚΟΣ");
    // Only the two rows that plan() dated get an instructor, so the third is the first faulty one.
    // Messages count from one: index 2 is "γραμμή 3".
    for (std::size_t i = 0; i < f.state.rows.size(); ++i)
        f.state.rows[i]->instructor.set(i < 2 ? "Κ1" : "");
    std::vector<std::string> messages = f.state.validate_project();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Πρόγραμμα 1 (1/2025 - B), γραμμή 3: δεν έχουν συμπληρωθεί "
                           "ημερομηνία/διδάσκων/ώρες.");
    // The check returns false and puts all messages into a single box, one bullet each, instead of
    // a box per message.
    EXPECT_FALSE(f.state.check_before_export());
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].title, "Έλεγχος προγράμματος");
    EXPECT_EQ(f.ui.messages[0].text.rfind("• Πρόγραμμα 1 (1/2025 - B), γραμμή 3:", 0), 0u);
    EXPECT_NE(f.ui.messages[0].text.find("• ...και "), std::string::npos)
        << "more than 18 messages end with the count";
}

TEST(UnsavedWork, AskedOnlyWhenSomethingChangedAndAnsweredEachWay) {
    Fixture f;
    EXPECT_FALSE(f.state.has_unsaved_changes()) << "a new project has nothing to lose";
    // With nothing to lose the action goes straight to the file dialog, where the lack of an
    // answer cancels it.
    f.state.load_project_action(); // cancelled at the file dialog, nothing asked
    EXPECT_TRUE(f.ui.messages.empty());

    f.plan();
    EXPECT_TRUE(f.state.has_unsaved_changes());
    const fs::path path = f.files.path() / "w.orvik.json";

    // Cancel: nothing happens, not even the file dialog.
    f.ui.file_questions.clear();
    // No answer to the question is queued, which counts as Cancel.
    f.state.load_project_action();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "unsaved");
    EXPECT_EQ(f.ui.messages[0].text,
              "Υπάρχουν αλλαγές που δεν έχουν αποθηκευτεί. Να αποθηκευτούν πριν συνεχίσετε;");
    EXPECT_TRUE(f.ui.file_questions.empty());

    // Save: the save runs (its dialog answered), then the open dialog comes (cancelled).
    f.ui.unsaved_answers.push_back(UnsavedChoice::Save);
    // One path is queued for two dialogs: the save takes it, and the open dialog that follows
    // finds none and is cancelled.
    f.ui.file_answers.push_back(path);
    f.state.load_project_action();
    EXPECT_TRUE(fs::exists(path));
    // One question from the save and one from the opening; fewer would mean the action stopped
    // after saving.
    EXPECT_EQ(f.ui.file_questions.size(), 2u);
    EXPECT_FALSE(f.state.has_unsaved_changes());

    // Never asked after a save; asked again after an edit, and Discard goes on.
    f.ui.messages.clear();
    f.state.confirm_unsaved_work();
    EXPECT_TRUE(f.ui.messages.empty());
    // The original text is kept so that it can be put back: unsaved work is found by comparing
    // content, not by a flag that an edit sets for good.
    const std::string instructor = f.state.rows[3]->instructor.get();
    f.state.rows[3]->instructor.set("Κ9");
    EXPECT_TRUE(f.state.has_unsaved_changes());
    f.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
    EXPECT_TRUE(f.state.confirm_unsaved_work());
    f.state.rows[3]->instructor.set(instructor);
    EXPECT_FALSE(f.state.has_unsaved_changes()) << "an edit taken back is no change";

    // A save that does not happen keeps the work: the caller must not go on.
    f.state.rows[3]->instructor.set("Κ9");
    // Unbinding makes the save ask for a path, and with none queued it is cancelled. Had the path
    // stayed bound, the save would have succeeded silently.
    f.state.current_project_path.reset();
    f.ui.unsaved_answers.push_back(UnsavedChoice::Save);
    EXPECT_FALSE(f.state.confirm_unsaved_work()) << "the save dialog was cancelled";
}

TEST(UnsavedWork, OpeningAndClosingThePracticeWindowIsNoEdit) {
    Fixture f;
    f.plan(); // practice records in an older, partial form
    const fs::path path = f.files.path() / "p.orvik.json";
    ASSERT_TRUE(f.save_as(path));
    // Nothing is unsaved after the save, so the file opens without a question, and the state holds
    // the partial records as read from disk.
    f.open(path);
    ASSERT_FALSE(f.state.has_unsaved_changes());

    f.state.open_practice_lessons();
    // The window turns the partial records into full ones; the comparison must treat both as
    // equal, or merely looking at the lessons would count as work to save.
    EXPECT_FALSE(f.state.has_unsaved_changes()) << "the window's full records say the same";
    f.state.close_practice_window();
    EXPECT_FALSE(f.state.has_unsaved_changes());
    EXPECT_TRUE(f.state.confirm_unsaved_work());
    EXPECT_TRUE(f.ui.messages.empty());

    f.state.open_practice_lessons();
    f.state.practice_window->add_row().vehicle.set("ΙΡΧ-1");
    EXPECT_TRUE(f.state.has_unsaved_changes());
    // Closing the window keeps its rows in the main state, so the added lesson is still there to
    // be saved.
    f.state.close_practice_window();
    EXPECT_TRUE(f.state.has_unsaved_changes());
}

// The bound file written meanwhile by another program or computer.
TEST(ProjectFiles, AFileChangedOnDiskIsNotOverwrittenWithoutAQuestion) {
    Fixture f;
    f.plan();
    const fs::path path = f.files.path() / "k.orvik.json";
    const fs::path other = f.files.path() / path_from_utf8("άλλο.orvik.json");
    ASSERT_TRUE(f.save_as(path));
    f.state.student_var("first_name").set("ΝΙΚΟΣ");
    // Each save must also renew what the state knows of the file's content; otherwise its own
    // write would look like somebody else's at the next save.
    ASSERT_TRUE(f.state.save_project_action()) << "our own last save is no change";
    EXPECT_TRUE(f.ui.messages.empty());

    // A line end is added, so the project means the same but the bytes differ; that alone is
    // enough for the question.
    const std::string theirs = read_text(path) + "\n";
    struct Case {
        const char *name;
        std::size_t answer; // Αντικατάσταση, Αποθήκευση ως…, Άκυρο
        bool saved;
        std::string on_disk;
    } cases[] = {
        {"cancel", 2, false, theirs},
        {"save as", 1, true, theirs},
        {"replace", 0, true, ""},
    };
    for (const Case &c : cases) {
        // Saving under another name binds the state to that file, so each case binds it to the
        // contested file again. The replacing case comes last and leaves the state in step with
        // the disk for the checks after the loop.
        f.state.current_project_path = path;
        write_text(path, theirs);
        f.ui.messages.clear();
        f.ui.choice_answers.push_back(c.answer);
        // Only this answer leads to a file dialog; a path queued for the others would be left over
        // for a later one.
        if (c.answer == 1)
            f.ui.file_answers.push_back(other);
        EXPECT_EQ(f.state.save_project_action(), c.saved) << c.name;
        ASSERT_EQ(f.ui.messages.size(), 1u) << c.name;
        EXPECT_EQ(f.ui.messages[0].kind, "choice");
        EXPECT_NE(f.ui.messages[0].text.find("«k.orvik.json» άλλαξε στον δίσκο"),
                  std::string::npos);
        // When replacing, the exact bytes are not listed in the case; it is enough that theirs are
        // gone.
        if (!c.on_disk.empty())
            EXPECT_EQ(read_text(path), c.on_disk) << c.name;
        else
            EXPECT_NE(read_text(path), theirs) << c.name;
    }
    EXPECT_TRUE(fs::exists(other));

    // The same bytes written again, or the file gone: nothing of theirs to lose.
    f.ui.messages.clear();
    // The file gets a new writing time but the same content, so a check by time alone would ask
    // here without need.
    write_text(path, read_text(path));
    ASSERT_TRUE(f.state.save_project_action());
    // A missing file holds nothing that could be overwritten, so the save creates it again without
    // asking.
    fs::remove(path);
    ASSERT_TRUE(f.state.save_project_action());
    EXPECT_TRUE(f.ui.messages.empty());
}

// The bound file, watched: written elsewhere while nothing is unsaved here,
// it is read again; with unsaved work the user is asked, once per content
// (Άκυρο, Κράτηση… and Αποθήκευση ως, Επαναφόρτωση); gone, it is said once.
TEST(ProjectFiles, TheBoundFileWrittenElsewhereIsReadAgainOrAskedAbout) {
    Fixture f;
    f.plan();
    const fs::path path = f.files.path() / "w.orvik.json";
    const fs::path mine = f.files.path() / "mine.orvik.json";
    // Set before the first save, as the helper below changes the file by finding this name in it.
    f.state.student_var("first_name").set("ΝΙΚΟΣ");
    ASSERT_TRUE(f.save_as(path));
    std::string shown = "ΝΙΚΟΣ";
    // Plays the other program by swapping the quoted first name in the file. The name last written
    // is remembered, as the state may hold a different one. The two extra bytes are the quotes,
    // and the lengths are in bytes, so Greek letters fit. The name must be in the file, or the
    // replacement throws.
    auto written_elsewhere = [&](const std::string &name) {
        std::string text = read_text(path);
        text.replace(text.find("\"" + shown + "\""), shown.size() + 2, "\"" + name + "\"");
        write_text(path, text);
        shown = name;
    };
    auto first_name = [&] { return f.state.student_var("first_name").get(); };
    // The file is as the state saved it, so the check has nothing to report.
    f.state.check_project_file();
    EXPECT_TRUE(f.ui.messages.empty());

    written_elsewhere("ΓΙΑΝΝΗΣ");
    f.state.check_project_file();
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(first_name(), "ΓΙΑΝΝΗΣ");
    EXPECT_FALSE(f.state.has_unsaved_changes());
    EXPECT_EQ(f.state.status_var.get(),
              "Το έργο ξαναδιαβάστηκε, γιατί το αρχείο «w.orvik.json» άλλαξε στον δίσκο.");

    // The unsaved edit is what turns the silent reading of the previous step into a question.
    f.state.student_var("first_name").set("ΜΑΡΙΑ");
    written_elsewhere("ΠΕΤΡΟΣ");
    // The user cancels: the edit stays, and this content of the file is remembered as already
    // asked about, so the second check is silent.
    f.ui.choice_answers = {2};
    f.state.check_project_file();
    f.state.check_project_file();
    ASSERT_EQ(f.ui.messages.size(), 1u) << "asked once about one content";
    EXPECT_EQ(f.ui.messages[0].kind, "choice");
    EXPECT_EQ(f.ui.messages[0].title, "Το έργο άλλαξε στον δίσκο");
    EXPECT_EQ(first_name(), "ΜΑΡΙΑ");

    // A new content on disk, so the question comes again although the last one was cancelled.
    written_elsewhere("ΛΕΝΑ");
    f.ui.choice_answers = {1};
    // This choice saves the user's version under another name, so a path is needed; the state is
    // then bound to the new file and the other program's is left as it is.
    f.ui.file_answers.push_back(mine);
    f.state.check_project_file();
    EXPECT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.state.current_project_path, mine);
    EXPECT_NE(read_text(mine).find("\"ΜΑΡΙΑ\""), std::string::npos);
    EXPECT_NE(read_text(path).find("\"ΛΕΝΑ\""), std::string::npos) << "theirs stays";

    // Bound back to the watched file by hand, with a fresh edit, so that the reload below has
    // unsaved work to drop.
    f.state.current_project_path = path;
    f.state.student_var("first_name").set("ΕΛΕΝΗ");
    written_elsewhere("ΚΩΣΤΑΣ");
    // Reloading takes the file's name over the unsaved one, after which the state and the disk
    // agree.
    f.ui.choice_answers = {0};
    f.state.check_project_file();
    EXPECT_EQ(f.ui.messages.size(), 3u);
    EXPECT_EQ(first_name(), "ΚΩΣΤΑΣ");
    EXPECT_FALSE(f.state.has_unsaved_changes());

    // A missing file is told in the status line only: the message count stays at 3.
    fs::remove(path);
    f.state.check_project_file();
    EXPECT_EQ(f.state.status_var.get(), "Το αρχείο «w.orvik.json» του έργου δεν υπάρχει πια "
                                        "στον δίσκο· η αποθήκευση θα το γράψει ξανά.");
    // The status is emptied so that a second report would be seen.
    f.state.status_var.set("");
    f.state.check_project_file();
    EXPECT_EQ(f.state.status_var.get(), "") << "said once";
    EXPECT_EQ(f.ui.messages.size(), 3u);
}

// A file handed to the program: a project opens after the unsaved-work
// question, a name ending in .pdf is read as a card.
TEST(ProjectFiles, AGivenFileOpensAsAProjectOrACard) {
    Fixture f;
    f.plan();
    const fs::path path = f.files.path() / path_from_utf8("δοθέν.orvik.json");
    ASSERT_TRUE(f.save_as(path));
    // The saved file has no first name, so this edit is unsaved work and its disappearance later
    // shows that the file was really read.
    f.state.student_var("first_name").set("ΑΛΛΟ");
    // False means the file was not opened; the edit is still in place for the next attempt.
    EXPECT_FALSE(f.state.open_given_file(path)) << "the question was cancelled";
    EXPECT_EQ(f.ui.messages.back().kind, "unsaved");
    f.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
    EXPECT_TRUE(f.state.open_given_file(path));
    EXPECT_EQ(f.state.student_var("first_name").get(), "");

    f.ui.messages.clear();
    // The suffix is in capitals, so it is matched without regard to case. The file does not exist,
    // which makes the card reader fail, and its title shows which way the file went. The project
    // was just opened, so no question comes before it.
    f.state.open_given_file(f.files.path() / path_from_utf8("κάρτα.PDF"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].title, "Αδυναμία ανάγνωσης");
}

TEST(ProjectFiles, SaveAsAsksForANewFileAndCancelledKeepsTheBinding) {
    Fixture f;
    f.plan();
    const fs::path first = f.files.path() / path_from_utf8("α.orvik.json");
    const fs::path second = f.files.path() / path_from_utf8("β.orvik.json");
    ASSERT_TRUE(f.save_as(first));
    // The state is bound already, yet this action asks each time; a cancelled dialog must leave
    // the earlier binding alone.
    EXPECT_FALSE(f.state.save_project_as_action()) << "cancelled at the file dialog";
    EXPECT_EQ(f.state.current_project_path, first);
    f.ui.file_answers.push_back(second);
    ASSERT_TRUE(f.state.save_project_as_action());
    EXPECT_EQ(f.state.current_project_path, second);
    // Nothing was edited between the two saves, so the copy equals the first file, which is still
    // in its place.
    EXPECT_EQ(read_text(first), read_text(second));
    // The first save, the cancelled dialog and the second "save as" each asked once.
    EXPECT_EQ(f.ui.file_questions.size(), 3u);
}
