// Opening a ΔΕΕ card from the main state, and showing the kept copy again.
#include "card_generator.h"
#include "catalogue.h"
#include "main_state.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::ScopedDataHome;
using rurez::testing::TempDir;
using rurez::testing::write_card_pdf;
using rurez::testing::write_text;

namespace {

// The optionals tell a hook that was never called from one called with false. busy is a running
// balance, so 0 after an action means each switch to the busy pointer was matched by a switch
// back, also when the action failed.
struct RecordingView : MainView {
    std::optional<bool> indicator, button;
    int repaints = 0, busy = 0, practice_destroyed = 0;
    void multi_category_indicator_changed(bool visible) override { indicator = visible; }
    void source_pdf_button_changed(bool enabled) override { button = enabled; }
    void repaint_now() override { ++repaints; }
    void set_busy(bool on) override { busy += on ? 1 : -1; }
    void destroy_practice_window() override { ++practice_destroyed; }
};

// The view is declared before the state and therefore outlives it, and the destructor detaches it
// as well. The view is attached before the blank program is installed, so hooks called during that
// step are recorded too.
struct Fixture {
    ScopedDataHome home;
    TempDir files;
    ScriptedUserPort ui;
    RecordingView view;
    OrvikLessonsState state{ui, default_settings(), rurez::testing::shipped_catalogue()};
    Fixture() {
        state.set_view(&view);
        state.install_blank_program();
    }
    ~Fixture() { state.set_view(nullptr); }
    fs::path card(const std::vector<std::string> &lines, const std::string &name = "card.pdf") {
        fs::path path = files.path() / name;
        write_card_pdf(path, {lines});
        return path;
    }
    // The chosen path must be queued before open_pdf runs, as the file dialog takes its answer
    // from the queue. If there is unsaved work, the test has to queue an answer to that question
    // separately.
    void open(const fs::path &path) {
        ui.file_answers.push_back(path);
        state.open_pdf();
    }
};

// Removes the protocol lines and keeps the rest, so the text is still recognised as a card but has
// no protocols to split into programs.
std::vector<std::string> without_protocols() {
    std::vector<std::string> lines;
    for (const std::string &line : rurez::testing::sample_card_lines())
        if (line.find("ΠΡΩΤΟΚ") == std::string::npos)
            lines.push_back(line);
    return lines;
}

} // namespace

TEST(OpenCard, ATwoProtocolCardGivesTwoProgramsAndANewProject) {
    Fixture f;
    // Sets up what belongs to an older project: a path, a practice lesson and an open practice
    // window. Opening a card starts a new project, so all three must be gone afterwards.
    f.state.current_project_path = f.files.path() / "old.orvik.json";
    f.state.practice_lessons.emplace_back();
    f.state.open_practice_lessons();

    // No student field was edited, so the practice lesson alone is what makes the project unsaved.
    f.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
    f.open(f.card(rurez::testing::sample_card_lines()));
    EXPECT_EQ(f.ui.messages.at(0).kind, "unsaved") << "the practice plan was work to ask about";
    ASSERT_EQ(f.ui.file_questions.size(), 1u);
    EXPECT_EQ(f.ui.file_questions[0].title, "Επιλογή πιστοποιημένου PDF ΔΕΕ");
    EXPECT_EQ(f.ui.file_questions[0].types[0].patterns, std::vector<std::string>{"*.pdf"});
    // Reading blocks the window, so the status has to be painted before it starts. One repaint is
    // expected, and the busy balance must be back at 0 by the end.
    EXPECT_EQ(f.view.repaints, 1) << "the reading status shows before the read";
    EXPECT_EQ(f.view.busy, 0) << "the busy pointer is back";

    ASSERT_EQ(f.state.theory_programs.size(), 2u);
    EXPECT_EQ(f.state.theory_programs[0].training_category, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    EXPECT_EQ(f.state.theory_programs[1].training_category, "ΜΟΤΟ");
    EXPECT_EQ(f.state.student_var("last_name").get(), "ΠΑΠΑΔΟΠΟΥΛΟΣ");
    EXPECT_EQ(f.state.student_var("protocol_number").get(), "12345/2025");
    // These rows come from the shipped catalogue, not from a small test one, so a change to that
    // file's lessons for this type changes the count.
    EXPECT_EQ(f.state.rows.size(), 21u) << "the first program's table is built at once";
    EXPECT_EQ(f.state.status_var.get(),
              "Διαβάστηκε: ΠΑΠΑΔΟΠΟΥΛΟΣ ΝΙΚΟΛΑΟΣ - 2 προγράμματα/πρωτόκολλα: 12345/2025 - B | "
              "12346/2025 - A2. Η εγκυρότητα δεν ελέγχεται online από την εφαρμογή.");
    EXPECT_EQ(f.view.indicator, true);
    EXPECT_EQ(f.view.button, true);
    // With the old path forgotten, the next save has to ask for a file and cannot overwrite the
    // earlier project with this student's data.
    EXPECT_FALSE(f.state.current_project_path);
    EXPECT_TRUE(f.state.practice_lessons.empty());
    EXPECT_FALSE(f.state.practice_window);
    EXPECT_EQ(f.view.practice_destroyed, 1);

    // source_pdf holds the path of the kept copy, not of the chosen "card.pdf". Showing the card
    // therefore still works after the original has been moved or deleted.
    const fs::path stored = path_from_utf8(f.state.student_var("source_pdf").get());
    EXPECT_EQ(stored, documents_dir() / "8F3A-22C1-9B7E.pdf");
    EXPECT_TRUE(fs::exists(stored));
    f.state.open_saved_source_pdf();
    ASSERT_EQ(f.ui.opened.size(), 1u);
    EXPECT_EQ(f.ui.opened[0].first, stored);
}

TEST(OpenCard, ACardWithoutProtocolLinesGivesOneProgramWithoutAType) {
    Fixture f;
    f.open(f.card(without_protocols()));
    ASSERT_EQ(f.state.theory_programs.size(), 1u);
    EXPECT_EQ(f.state.program_selector_var.get(), "Πρόγραμμα 1: Χωρίς πρωτόκολλο");
    EXPECT_EQ(f.state.category_var.get(), "");
    EXPECT_TRUE(f.state.rows.empty());
    // Compared with false, not just with "not true": the hook must actually have been called to
    // hide the indicator.
    EXPECT_EQ(f.view.indicator, false);
    // One program uses the singular wording, and with no protocol to list the summary is empty,
    // leaving the full stop right after the colon.
    EXPECT_NE(f.state.status_var.get().find("- 1 πρόγραμμα/πρωτόκολλο: ."), std::string::npos)
        << f.state.status_var.get();
}

TEST(OpenCard, ARefusedCardLeavesTheProjectAsItWas) {
    Fixture f;
    f.state.student_var("last_name").set("Παλιός");
    fs::path text = f.files.path() / "not-a-card.pdf";
    // A readable PDF with unrelated text, so the refusal comes from recognising the content and
    // not from a failure to read the file.
    write_card_pdf(text, {{"ΤΙΠΟΤΑ ΣΧΕΤΙΚΟ"}});
    // Discard only allows the opening to go on; it does not clear anything itself. The fields are
    // replaced after a card has been read successfully, which is why the old name is still there
    // after the refusal.
    f.ui.unsaved_answers.push_back(UnsavedChoice::Discard);
    f.open(text);
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[0].kind, "unsaved");
    f.ui.messages.erase(f.ui.messages.begin());
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "error");
    EXPECT_EQ(f.ui.messages[0].title, "Αδυναμία ανάγνωσης");
    EXPECT_EQ(f.ui.messages[0].text,
              "Το αρχείο δεν αναγνωρίστηκε ως «Δελτίο Εκπαίδευσης Υποψηφίου Οδηγού».");
    EXPECT_EQ(f.state.status_var.get(), "Αποτυχία ανάγνωσης PDF.");
    EXPECT_EQ(f.state.student_var("last_name").get(), "Παλιός");
    EXPECT_EQ(f.view.busy, 0);

    f.ui.messages.clear();
    // The failed attempt did not mark the project as saved, so the question comes again. No answer
    // is queued, which counts as cancel, and the number of file questions stays at the 1 from the
    // first attempt.
    f.state.open_pdf(); // the edited name is still unsaved: asked, and cancelled
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "unsaved");
    EXPECT_EQ(f.ui.file_questions.size(), 1u) << "no file dialog after a cancel";
}

TEST(OpenCard, ACopyThatCannotBeStoredWarnsAndTheChosenFileIsShownInstead) {
    Fixture f;
    fs::path path = f.card(rurez::testing::sample_card_lines());
    // A plain file named "documents" prevents the folder from being created. It has to be written
    // before the card is opened, since the copy is made as part of opening.
    write_text(app_data_dir() / "documents", "a file where the folder belongs");
    f.open(path);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "warning");
    EXPECT_EQ(f.ui.messages[0].title, "Αποθήκευση αρχικού ΔΕΕ");
    EXPECT_EQ(f.ui.messages[0].text.rfind("Το PDF διαβάστηκε, αλλά δεν ήταν δυνατό να "
                                          "αποθηκευτεί αντίγραφο στον φάκελο της εφαρμογής:\n",
                                          0),
              0u);
    EXPECT_EQ(f.state.student_var("last_name").get(), "ΠΑΠΑΔΟΠΟΥΛΟΣ");
    // With no copy to point to, source_pdf falls back to the resolved path of the chosen file. The
    // card's data is kept, and the card can be shown for as long as that file stays where it is.
    EXPECT_EQ(path_from_utf8(f.state.student_var("source_pdf").get()), resolve_user_path(path));
    f.state.open_saved_source_pdf();
    ASSERT_EQ(f.ui.opened.size(), 1u);
    EXPECT_EQ(f.ui.opened[0].first, resolve_user_path(path));
    EXPECT_EQ(f.ui.opened[0].second, OpenIntent::Document);
}

TEST(ShowCard, AViewerThatFailsIsReportedWithItsReasonNotThePath) {
    Fixture f;
    f.open(f.card(rurez::testing::sample_card_lines()));
    f.ui.messages.clear();
    // The queued text is the reason the port reports for the failed opening. The attempt is still
    // recorded in opened, so the test can tell a failed viewer from a request that was never made.
    f.ui.open_failures.push_back("δεν βρέθηκε εφαρμογή.");
    f.state.open_saved_source_pdf();
    ASSERT_EQ(f.ui.opened.size(), 1u);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "error");
    EXPECT_EQ(f.ui.messages[0].title, "Προβολή ΔΕΕ");
    EXPECT_EQ(f.ui.messages[0].text, "Δεν ήταν δυνατό να ανοίξει το PDF: δεν βρέθηκε εφαρμογή.");
}

TEST(ShowCard, OnlyAnExistingPdfIsEverHandedToTheSystem) {
    Fixture f;
    fs::path script = f.files.path() / "run.sh";
    write_text(script, "#!/bin/sh\necho hacked\n");
    fs::path renamed_script = f.files.path() / "card.pdf.exe";
    write_text(renamed_script, "MZ\x90");
    // Covers a wrong extension, a name with ".pdf" only in the middle, a folder, a missing PDF and
    // a blank path. The last extension is the one that counts: "card.pdf.exe" is refused.
    const std::vector<std::string> refused = {path_to_utf8(script), path_to_utf8(renamed_script),
                                              path_to_utf8(f.files.path()),
                                              path_to_utf8(f.files.path() / "gone.pdf"), "   "};
    for (const std::string &source : refused) {
        f.ui.messages.clear();
        // Reset in each round, so the false checked below must come from this call and not from
        // the previous one.
        f.view.button.reset();
        f.state.student_var("source_pdf").set(source);
        f.state.open_saved_source_pdf();
        ASSERT_EQ(f.ui.messages.size(), 1u) << source;
        EXPECT_EQ(f.ui.messages[0].title, "Προβολή ΔΕΕ");
        EXPECT_EQ(f.ui.messages[0].text,
                  "Το αποθηκευμένο PDF δεν βρέθηκε στον υπολογιστή. Ανοίξτε ξανά το αρχικό "
                  "ψηφιακό ΔΕΕ για να αποθηκευτεί νέο αντίγραφο.");
        EXPECT_EQ(f.view.button, false) << source;
    }
    EXPECT_TRUE(f.ui.opened.empty()) << "nothing was run or opened";

    // The stored copy deleted after reading.
    f.open(f.card(rurez::testing::sample_card_lines()));
    // The path was valid when the card was read, so this shows that the file is looked for again
    // each time the card is to be shown. A missing copy also switches the button off.
    fs::remove(path_from_utf8(f.state.student_var("source_pdf").get()));
    f.ui.messages.clear();
    f.state.open_saved_source_pdf();
    EXPECT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.view.button, false);
    EXPECT_TRUE(f.ui.opened.empty());
}
