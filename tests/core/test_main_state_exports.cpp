// The main window's two export actions, over the real table of export kinds
// with its writers replaced, so each step's report can be seen.
#include "catalogue.h"
#include "exporter.h"
#include "main_state.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::ScopedDataHome;
using rurez::testing::shipped_catalogue;
using rurez::testing::TempDir;
using rurez::testing::write_text;

namespace {

// The replaced writers hold a pointer to this fixture, so it must stay where it was built: a
// copy's writers would still record into the original.
struct Fixture {
    ScopedDataHome home;
    TempDir files;
    ScriptedUserPort ui;
    OrvikLessonsState state{ui, default_settings(), shipped_catalogue()};
    std::vector<std::pair<fs::path, Json>> written;
    std::string failure; // the next write throws this when not empty

    // Keeps the real kinds with their titles and file types and swaps only the writers, so a test
    // sees the real dialogs and reports without a document being made.
    Fixture() {
        state.install_blank_program();
        state.export_kinds = export_kinds();
        for (ExportKind &kind : state.export_kinds) {
            auto real = kind.write;
            // Whether the kind is a PDF is worked out while wrapping and stored in the writer,
            // which therefore needs no reference to the loop variable later.
            kind.write = [this, real, pdf = kind.file_type.default_suffix == ".pdf"](
                             const fs::path &target, const Json &project) {
                // Thrown before anything is recorded, so a failed export leaves the list of writes
                // empty. The text is not cleared here: each later write fails too until the test
                // empties it.
                if (!failure.empty())
                    throw ExportError(failure);
                written.emplace_back(target, project);
                // The list holds the target as asked for, while the returned path carries the PDF
                // suffix. The state opens and reports the returned one.
                return pdf ? pdf_target_path(target) : target;
            };
        }
        open_planned_project();
    }

    // A plan the check passes: two lessons a day of the motorcycle program.
    void open_planned_project() {
        // The plan gets one lesson for each catalogue item, since a row left without a date,
        // instructor or times would be reported by the check.
        const std::size_t rows = catalogue_items(shipped_catalogue(), "ΜΟΤΟ").size();
        Json lessons = Json::array();
        for (std::size_t i = 0; i < rows; ++i) {
            // Two lessons share a day: items 0 and 1 fall on the 3rd, 2 and 3 on the 4th. From
            // item 14 the day is 10 and needs no leading zero. March has room for 58 items this
            // way.
            const std::size_t day = 3 + i / 2;
            lessons.push_back({{"date", (day < 10 ? "0" : "") + std::to_string(day) + "/03/2025"},
                               {"instructor", "Κ1"},
                               {"start", i % 2 ? "08:45" : "08:00"},
                               {"end", i % 2 ? "09:30" : "08:45"}});
        }
        // The lessons stand beside the student instead of inside a program; opening turns this
        // form into one theory program. The last name and requested category also make up the
        // suggested file name.
        const Json document = {{"student",
                                {{"last_name", "ΠΑΠΑΔΟΠΟΥΛΟΣ"},
                                 {"first_name", "Β"},
                                 {"created_at", "02/03/2025 10:00"},
                                 {"requested_category", "A1"}}},
                               {"training_category", "ΜΟΤΟ"},
                               {"lessons", lessons}};
        const fs::path path = files.path() / "planned.orvik.json";
        write_text(path, document.dump());
        // A failed expectation here does not stop the test, so later failures may only be the
        // result of a project that did not open.
        EXPECT_TRUE(state.open_project_file(path));
        EXPECT_TRUE(state.validate_project().empty());
        // Opening writes its own status, so a known text is put in its place; a test can then tell
        // whether an export touched it.
        state.status_var.set("πριν");
    }
};

} // namespace

TEST(ExportActions, PdfIsWrittenUnderItsSuffixOpenedInTheBrowserAndReported) {
    Fixture f;
    // The user's .txt name is deliberate: the document must end up as .pdf, and the status and the
    // opened path must name that file.
    f.ui.file_answers.push_back(f.files.path() / path_from_utf8("έγγραφο.txt"));
    f.state.export_pdf_action();
    ASSERT_EQ(f.ui.file_questions.size(), 1u);
    EXPECT_EQ(f.ui.file_questions[0].title, "Δημιουργία PDF");
    EXPECT_EQ(f.ui.file_questions[0].suggested_name, "ΠΑΠΑΔΟΠΟΥΛΟΣ_A1.pdf");
    ASSERT_EQ(f.ui.file_questions[0].types.size(), 1u);
    EXPECT_EQ(f.ui.file_questions[0].types[0].patterns, std::vector<std::string>{"*.pdf"});
    ASSERT_EQ(f.written.size(), 1u);
    EXPECT_EQ(f.written[0].second["student"]["last_name"], "ΠΑΠΑΔΟΠΟΥΛΟΣ");
    // The document was opened in its flat form, yet the writer receives it with a list of
    // programs.
    EXPECT_EQ(f.written[0].second["theory_programs"].size(), 1u);
    const fs::path pdf = f.files.path() / path_from_utf8("έγγραφο.pdf");
    ASSERT_EQ(f.ui.opened.size(), 1u);
    EXPECT_EQ(f.ui.opened[0].first, pdf);
    // The export itself opens the PDF with the browser intent; the buttons of the result box use
    // another one, Written.
    EXPECT_EQ(f.ui.opened[0].second, OpenIntent::Browser);
    EXPECT_EQ(f.state.status_var.get(), "Δημιουργήθηκε PDF: " + path_to_utf8(pdf));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "info");
    EXPECT_EQ(f.ui.messages[0].title, "Δημιουργία PDF");
    EXPECT_EQ(f.ui.messages[0].text, "Το PDF δημιουργήθηκε επιτυχώς.");
}

// A document written with warnings gets one warning box that says so, with no
// word of success, and the warnings in it; the export's title. None, the success.
TEST(ExportActions, WarningsReplaceTheSuccessInOneWarningBox) {
    Fixture f;
    // Found by its id, so the order of the kinds does not matter; the kind must be in the list, as
    // the result is dereferenced at once.
    ExportKind &pdf =
        *std::find_if(f.state.export_kinds.begin(), f.state.export_kinds.end(),
                      [](const ExportKind &k) { return k.id == ExportKindId::TheoryPdf; });
    // Takes the place of the fixture's recording writer, so this test is judged by the message
    // alone and the list of writes stays empty.
    pdf.write = [](const fs::path &target, const Json &) {
        return ExportResult(target, {"Πρώτη παρατήρηση.", "Δεύτερη παρατήρηση."});
    };
    f.ui.file_answers.push_back(f.files.path() / path_from_utf8("έγγραφο.pdf"));
    f.state.export_pdf_action();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, "warning");
    EXPECT_EQ(f.ui.messages[0].title, "Δημιουργία PDF");
    EXPECT_EQ(f.ui.messages[0].text,
              "Το αρχείο δημιουργήθηκε, αλλά δεν είναι πλήρες. Ελέγξτε το πριν το υπογράψετε:\n"
              "• Πρώτη παρατήρηση.\n• Δεύτερη παρατήρηση.");
}

// The result box's own buttons open the document or its folder, each at the
// user's asking; a system that cannot open it is said to.
TEST(ExportActions, TheResultOpensTheDocumentOrItsFolderWhenAsked) {
    // Each case gives the pressed button, the system's failure text, whether the folder is meant,
    // and the expected error. Closing the box needs no failure, as nothing is opened.
    const struct {
        std::size_t button; // Άνοιγμα, Άνοιγμα φακέλου, Κλείσιμο
        std::string failure;
        bool folder;
        std::string error;
    } cases[] = {
        {0, "", false, ""},
        {1, "", true, ""},
        {2, "", false, ""},
        {0, "δεν βρέθηκε εφαρμογή.", false,
         "Δεν ήταν δυνατό να ανοίξει το αρχείο: δεν βρέθηκε εφαρμογή."},
        {1, "δεν βρέθηκε εφαρμογή.", true,
         "Δεν ήταν δυνατό να ανοίξει ο φάκελος: δεν βρέθηκε εφαρμογή."},
    };
    for (const auto &c : cases) {
        Fixture f;
        const fs::path target = f.files.path() / path_from_utf8("θεωρία.xlsx");
        f.ui.file_answers.push_back(target);
        f.ui.message_answers.push_back(c.button);
        f.ui.open_failures.push_back(c.failure);
        f.state.export_excel_action();
        if (c.button == 2) {
            EXPECT_TRUE(f.ui.opened.empty());
            continue;
        }
        // The attempt is recorded even when the system is scripted to fail, so this holds for the
        // failing cases too.
        ASSERT_EQ(f.ui.opened.size(), 1u) << c.button;
        EXPECT_EQ(f.ui.opened[0].first, c.folder ? target.parent_path() : target);
        EXPECT_EQ(f.ui.opened[0].second, OpenIntent::Written);
        // After a good opening the last message is still the result box itself; after a failure an
        // error box follows it.
        EXPECT_EQ(f.ui.messages.back().text, c.error.empty() ? f.ui.messages[0].text : c.error);
    }
}

TEST(ExportActions, WorkbookIsReportedAndNotOpened) {
    Fixture f;
    const fs::path target = f.files.path() / path_from_utf8("θεωρία.xlsx");
    f.ui.file_answers.push_back(target);
    f.state.export_excel_action();
    ASSERT_EQ(f.ui.file_questions.size(), 1u);
    EXPECT_EQ(f.ui.file_questions[0].title, "Εξαγωγή Excel");
    EXPECT_EQ(f.ui.file_questions[0].suggested_name, "ΠΑΠΑΔΟΠΟΥΛΟΣ_A1.xlsx");
    ASSERT_EQ(f.written.size(), 1u);
    EXPECT_EQ(f.written[0].first, target);
    // Unlike the PDF, a workbook is opened only by a button of the result box, and no press is
    // scripted here.
    EXPECT_TRUE(f.ui.opened.empty());
    EXPECT_EQ(f.state.status_var.get(), "Δημιουργήθηκε Excel: " + path_to_utf8(target));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Το αρχείο Excel δημιουργήθηκε επιτυχώς.");
}

TEST(ExportActions, CancelAndFailureLeaveTheStatusAlone) {
    Fixture f;
    // No file answer is queued, which the scripted port treats as a cancelled dialog: no write and
    // no message follow.
    f.state.export_excel_action(); // the dialog is cancelled
    EXPECT_TRUE(f.written.empty());
    EXPECT_TRUE(f.ui.messages.empty());

    // One failure text serves both exports. Each kind puts its own words before it and uses its
    // own title.
    f.failure = "Δεν βρέθηκε γραμματοσειρά.";
    f.ui.file_answers.push_back(f.files.path() / "a.pdf");
    f.state.export_pdf_action();
    f.ui.file_answers.push_back(f.files.path() / "a.xlsx");
    f.state.export_excel_action();
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[0].kind, "error");
    EXPECT_EQ(f.ui.messages[0].title, "Δημιουργία PDF");
    EXPECT_EQ(f.ui.messages[0].text, "Αποτυχία δημιουργίας PDF: Δεν βρέθηκε γραμματοσειρά.");
    EXPECT_EQ(f.ui.messages[1].title, "Εξαγωγή Excel");
    EXPECT_EQ(f.ui.messages[1].text, "Αποτυχία εξαγωγής: Δεν βρέθηκε γραμματοσειρά.");
    EXPECT_TRUE(f.ui.opened.empty());
    EXPECT_EQ(f.state.status_var.get(), "πριν");
}
