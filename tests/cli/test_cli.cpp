// rurez-cli run as a process: its output, its exit codes, nothing else on the terminal.
#include "card_generator.h"
#include "catalogue.h"
#include "orvik_reader.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <mupdf/fitz.h>

#include <cstring>
#include <map>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::read_text;
using rurez::testing::ScopedDataHome;
using rurez::testing::TempDir;
using rurez::testing::write_text;

namespace {

// What one process run left behind. run_cli_text fills it by position, so the order code, out, err
// has to match its return statement.
struct Outcome {
    // The process's exit code; on POSIX it is -1 when the shell did not exit normally, a value
    // none of the tests expects.
    int code;
    std::string out, err;
};

#ifdef _WIN32
// The C runtime's quoting, which cmd.exe passes on untouched as long as no
// argument holds its own special characters (none of the tests' do).
std::string quoted(const std::string &arg) {
    // Backslashes are literal in this quoting unless they run up to a double quote, so the length
    // of the current run is counted and the doubling decided only when a quote or the end of the
    // argument arrives.
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
        } else {
            // The run's backslashes are already in q, so adding as many again plus one doubles
            // them and escapes the quote: one backslash before a quote becomes three, which is
            // read back as one backslash and a literal quote.
            if (c == '"')
                q.append(backslashes + 1, '\\');
            // Any character other than a backslash ends the run, so backslashes inside a path such
            // as C:\a\b stay single.
            backslashes = 0;
        }
        q += c;
    }
    q.append(backslashes, '\\');
    return q + "\"";
}

// _wsystem, as the narrow form would read the Greek arguments in the ANSI code page.
int run_shell(const std::string &command) {
    // cmd.exe drops the first and last quote of a line that starts with one.
    const std::wstring wide = path_from_utf8("\"" + command + "\"").wstring();
    // The value returned here is already the exit code of the command, so it needs no decoding as
    // the POSIX form does.
    return _wsystem(wide.c_str());
}
#else
// Between single quotes a POSIX shell takes each character as it stands, so spaces, dollar signs
// and Greek need no care. A single quote itself closes the string, is added escaped, and opens it
// again: it's becomes 'it'\''s'. The result can be quoted a second time, which the full-device
// test relies on.
std::string quoted(const std::string &arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// std::system hands back a wait status, not an exit code. The code can be taken out only when the
// shell exited normally; otherwise the result is -1, so a run that broke off cannot pass for one
// of the expected codes.
int run_shell(const std::string &command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// Any shell command, its output and exit code.
Outcome run_cli_text(const std::string &command) {
    // A fresh folder for each run keeps one run's output from being read as another's. The two
    // files are read while the return value is built, which is before dir is destroyed.
    TempDir dir;
    // The streams go to separate files so that a test can require one to be empty while the other
    // is not. The redirections stand after the command, so a nested shell in it may still send its
    // own standard output elsewhere.
    const std::string full = command + " >" + quoted(path_to_utf8(dir.path() / "out")) + " 2>" +
                             quoted(path_to_utf8(dir.path() / "err"));
    const int code = run_shell(full);
    return {code, read_text(dir.path() / "out"), read_text(dir.path() / "err")};
}

// Quotes the program's path and each argument on its own, so an argument with spaces, quotes or
// Greek letters reaches the program as one piece. An empty list runs the program with no
// arguments, which the usage test needs.
Outcome run_cli(const std::vector<std::string> &args) {
    std::string command = quoted(RUREZ_CLI_PATH);
    for (const std::string &arg : args)
        command += " " + quoted(arg);
    return run_cli_text(command);
}

// A project both checks pass: the motorcycle program planned two 45-minute
// lessons a day from the day after the card was made, and one practice lesson.
Json planned_project() {
    // One lesson is made for each catalogue item, so the row count follows the shipped catalogue
    // instead of a number fixed here.
    const std::size_t rows = catalogue_items(rurez::testing::shipped_catalogue(), "ΜΟΤΟ").size();
    Json lessons = Json::array();
    for (std::size_t i = 0; i < rows; ++i) {
        // Integer division puts two lessons on each day: i = 0 and 1 give 03/03, i = 2 and 3 give
        // 04/03. The dates stay within March for up to 58 rows, as i = 57 gives day 31.
        const std::size_t day = 3 + i / 2;
        // Dates are written dd/mm/yyyy, so a one-digit day gets its leading zero: 3 becomes
        // 03/03/2025.
        const std::string date = (day < 10 ? "0" : "") + std::to_string(day) + "/03/2025";
        // The odd lesson starts at 08:45, the minute the even one ends, so the day's two lessons
        // touch without overlapping.
        lessons.push_back({{"date", date},
                           {"instructor", "Κ1"},
                           {"start", i % 2 ? "08:45" : "08:00"},
                           {"end", i % 2 ? "09:30" : "08:45"}});
    }
    // The lessons sit at the top level here, not inside theory_programs as in the document
    // new-project writes. The school test depends on the practice lesson's date, times, instructor
    // and vehicle, since two copies of this project must clash there, and the week test depends on
    // the theory dates.
    return {
        {"student", {{"last_name", "Α"}, {"first_name", "Β"}, {"created_at", "02/03/2025 10:00"}}},
        {"training_category", "ΜΟΤΟ"},
        {"lessons", lessons},
        {"practice_lessons", Json::array({{{"date", "10/04/2025"},
                                           {"vehicle", "ΙΚΑ1234"},
                                           {"category", "A1"},
                                           {"instructor", "Κ1"},
                                           {"teaching_hours", "1"},
                                           {"start", "10:00"},
                                           {"end", "10:45"}}})}};
}

// The school's cars: a car, an A2 motorcycle and a truck.
const char *const SCHOOL_CARS = R"({"school_name": "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ", "vehicles": [
    {"plate": "ΙΡΧ-1", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}, {"plate": "ΜΟΤ-1", "category": "ΜΟΤΟ A2"},
    {"plate": "ΦΟΡ-1", "category": "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"}]})";

// Joins the text to itself the given number of times; zero or a negative count gives an empty
// string.
std::string repeated(const std::string &text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The PDF's author as a reader shows it.
std::string pdf_author(const fs::path &path) {
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    // A new context knows no document formats; without this call the open below would fail for a
    // perfectly good PDF.
    fz_register_document_handlers(ctx);
    std::string author;
    fz_document *doc = nullptr;
    // fz_try is built on setjmp, so a local assigned inside it may lose its value when an error
    // jumps out. fz_var keeps doc current, so that fz_always drops the document that was really
    // opened.
    fz_var(doc);
    fz_try(ctx) {
        doc = fz_open_document(ctx, path_to_utf8(path).c_str());
        char buffer[256];
        // The lookup gives the size needed including the terminator, or a negative number when the
        // key is absent, in which case author stays empty. A longer value would be cut to the
        // buffer; the name the tests look for takes 32 bytes in UTF-8.
        if (fz_lookup_metadata(ctx, doc, FZ_META_INFO_AUTHOR, buffer, sizeof buffer) > 0)
            author = buffer;
    }
    fz_always(ctx) {
        // Runs on success and on error alike; when the open itself failed doc is still null, which
        // the drop accepts.
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        // The MuPDF error ends here and turns into a text that matches no expected author, so the
        // failure shows up as an ordinary mismatch in the calling test.
        author = "(unreadable)";
    }
    // The context goes last because dropping the document still needs it.
    fz_drop_context(ctx);
    return author;
}

// The text of every page, in content order, as MuPDF extracts it.
std::string pdf_text(const fs::path &path) {
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    fz_register_document_handlers(ctx);
    std::string text;
    fz_document *doc = nullptr;
    fz_buffer *buffer = nullptr;
    fz_var(doc);
    // The buffer is replaced on each page inside fz_try, so it needs the same protection as doc
    // for fz_always to see the latest pointer.
    fz_var(buffer);
    fz_try(ctx) {
        doc = fz_open_document(ctx, path_to_utf8(path).c_str());
        for (int i = 0; i < fz_count_pages(ctx, doc); ++i) {
            // Frees the previous page's text; on the first page the pointer is null and nothing
            // happens.
            fz_drop_buffer(ctx, buffer);
            // The pointer is cleared before the next extraction because that call may throw.
            // Without this, fz_always would drop a buffer that has already been dropped.
            buffer = nullptr;
            buffer = fz_new_buffer_from_page_number(ctx, doc, i, nullptr);
            // The string belongs to the buffer, so it is copied into text before the next turn
            // drops that buffer.
            text += fz_string_from_buffer(ctx, buffer);
        }
    }
    fz_always(ctx) {
        // Drops the last page's buffer, or the null left behind when a page failed or the document
        // has no pages.
        fz_drop_buffer(ctx, buffer);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        // Replaces whatever earlier pages had already added, so a half-read document cannot
        // satisfy a search for its first lines.
        text = "(unreadable)";
    }
    fz_drop_context(ctx);
    return text;
}

} // namespace

// Compares the whole of standard output, so an extra line or a lost final newline fails as well as
// a changed version.
TEST(Cli, Version) {
    Outcome run = run_cli({"--version"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Rurez Uvoveve Zeduvid 1.0.2\n");
    EXPECT_EQ(run.err, "");
}

TEST(Cli, ReadPrintsTheRecordAsJson) {
    TempDir dir;
    fs::path card = dir.path() / path_from_utf8("κάρτα.pdf");
    rurez::testing::write_card_pdf(card, {rurez::testing::sample_card_lines()});
    Outcome run = run_cli({"read", path_to_utf8(card)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // The record carries the card's path in resolved form, so the expected one is made canonical
    // too; a temporary folder reached through a symbolic link would otherwise differ. The card has
    // to exist by now, as canonical throws for a path that does not.
    std::string expected =
        rurez::testing::sample_card_dict(path_to_utf8(fs::canonical(card))).dump(2) + "\n";
    EXPECT_EQ(run.out, expected);
    // The expected text comes from the same kind of dump, so escaped Greek could appear on both
    // sides and still match. This looks for the literal letters.
    EXPECT_NE(run.out.find("\"last_name\": \"ΠΑΠΑΔΟΠΟΥΛΟΣ\""), std::string::npos);
}

TEST(Cli, RefusedCardPrintsOnlyTheMessage) {
    TempDir dir;
    fs::path scan = dir.path() / "scan.pdf";
    rurez::testing::write_image_only_pdf(scan);
    std::string expected;
    // The expected wording is taken from the reader itself, run in this process on the same file,
    // so the test does not hold a second copy of the message.
    try {
        read_orvik_pdf(scan);
    } catch (const OrvikReadError &e) {
        expected = std::string(e.what()) + "\n";
    }
    // Had the reader accepted the scan, expected would still be empty and the comparison at the
    // end would mean nothing, so the test stops here.
    ASSERT_FALSE(expected.empty());
    for (const fs::path &path : {scan, dir.path() / "missing.pdf"}) {
        Outcome run = run_cli({"read", path_to_utf8(path)});
        EXPECT_EQ(run.code, 1) << path;
        EXPECT_EQ(run.out, "") << path;
        // The first newline must also be the last character: for a message of 20 characters and
        // its newline, both sides are 20.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    // The reader's message is compared for the scan alone, since a path with no file behind it has
    // a different reason.
    EXPECT_EQ(run_cli({"read", path_to_utf8(scan)}).err, expected);
}

TEST(Cli, UsageErrorsExitTwo) {
    // Covers no command, too few and too many arguments, and an unknown command. No test creates
    // the files named here, so exit code 2 instead of 1 also shows that the arguments are judged
    // before a file is opened.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"read"},
        {"read", "a.pdf", "b.pdf"},
        {"write", "a.pdf"},
        {"--version", "x"},
        {"validate"},
        {"validate", "a.json", "b.json"},
        {"new-project", "a.pdf"},
        {"new-project", "a.pdf", "b.json", "c.json"}};
    for (const auto &args : cases) {
        Outcome run = run_cli(args);
        EXPECT_EQ(run.code, 2) << args.size();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("rurez-cli read"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("rurez-cli validate"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("rurez-cli new-project"), std::string::npos) << run.err;
    }
}

// The project the window would make from the sample card: two programs, the
// first one's rows built but not planned, the card's copy in the data folder.
TEST(Cli, NewProjectThenValidate) {
    // The program keeps its copy of the card under this folder, so home has to outlive both runs
    // and the reading of the stored copy.
    ScopedDataHome home;
    TempDir dir;
    const fs::path card = dir.path() / path_from_utf8("κάρτα.pdf");
    rurez::testing::write_card_pdf(card, {rurez::testing::sample_card_lines()});
    const fs::path project = dir.path() / path_from_utf8("έργο.orvik.json");

    Outcome made = run_cli({"new-project", path_to_utf8(card), path_to_utf8(project)});
    // Stops the test on failure, because the lines below parse the project file this run should
    // have written.
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(made.out, "");
    EXPECT_EQ(made.err, "");
    const Json document = Json::parse(read_text(project));
    EXPECT_EQ(document["version"], 8);
    EXPECT_EQ(document["student"]["last_name"], "ΠΑΠΑΔΟΠΟΥΛΟΣ");
    ASSERT_EQ(document["theory_programs"].size(), 2u);
    EXPECT_EQ(document["theory_programs"][0]["training_category"], "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    EXPECT_EQ(document["theory_programs"][1]["training_category"], "ΜΟΤΟ");
    const fs::path stored = path_from_utf8(document["student"]["source_pdf"].get<std::string>());
    EXPECT_EQ(stored.parent_path(), home.path() / APP_NAME / "documents");
    // The stored card is compared byte for byte with the one given, so it must be a plain copy and
    // not a PDF written anew.
    EXPECT_EQ(read_text(stored), read_text(card));

    Outcome checked = run_cli({"validate", path_to_utf8(project)});
    // Exit code 1 means the project was opened and the checks had something to say; a project that
    // cannot be opened gives 3.
    EXPECT_EQ(checked.code, 1);
    EXPECT_EQ(checked.err, "");
    const Json result = Json::parse(checked.out);
    EXPECT_EQ(checked.out, result.dump(2) + "\n") << "two-space indent, Greek unescaped";
    ASSERT_EQ(result.size(), 2u);
    // Theory comes first although practice would precede it alphabetically, so this fails if the
    // keys are sorted instead of kept in the order they were added.
    EXPECT_EQ(result.begin().key(), "theory");
    // The practice window opened on the project starts with one row carrying
    // the program's category, which its strict check does not let through.
    EXPECT_EQ(result["practice"],
              Json::array({"12345/2025 - B / γραμμή 1: απαιτούνται ημερομηνία, όχημα, "
                           "κατηγορία, εκπαιδευτής και ώρες.",
                           "12345/2025 - B: δεν έχει προγραμματισμένα μαθήματα.",
                           "12346/2025 - A2: δεν έχει προγραμματισμένα μαθήματα."}));
    const std::size_t rows = document["theory_programs"][0]["lessons"].size();
    // Ties the row count to the catalogue before it is used below; an empty or short program would
    // otherwise produce an equally short expected list and pass.
    ASSERT_EQ(rows, catalogue_items(rurez::testing::shipped_catalogue(), "ΕΡΑΣΙΤΕΧΝΙΚΗ Β").size());
    Json expected = Json::array();
    // The messages number rows from 1, so the loop runs from 1 up to and including rows.
    for (std::size_t row = 1; row <= rows; ++row)
        expected.push_back("Πρόγραμμα 1 (12345/2025 - B), γραμμή " + std::to_string(row) +
                           ": δεν έχουν συμπληρωθεί ημερομηνία/διδάσκων/ώρες.");
    // The second program was never shown, so it has no rows to certify.
    expected.push_back("Πρόγραμμα 2 (12346/2025 - A2): δεν έχει προγραμματισμένα μαθήματα.");
    EXPECT_EQ(result["theory"], expected);
}

TEST(Cli, ValidatePlannedProjectExitsZero) {
    ScopedDataHome home;
    TempDir dir;
    const Json document = planned_project();
    const fs::path project = dir.path() / "planned.json";
    write_text(project, document.dump());
    Outcome run = run_cli({"validate", path_to_utf8(project)});
    EXPECT_EQ(run.code, 0) << run.out;
    // Compares the raw text, which fixes both empty lists, their order and the two-space layout at
    // once.
    EXPECT_EQ(run.out, "{\n  \"theory\": [],\n  \"practice\": []\n}\n");
    EXPECT_EQ(run.err, "");
}

TEST(Cli, ValidateRefusesWhatTheWindowRefuses) {
    ScopedDataHome home;
    TempDir dir;
    struct Case {
        // The name serves as file name and failure label. Null content means the file is not
        // created. The message is a required beginning: where it ends in a newline it is the whole
        // output, elsewhere the detail that follows is left open.
        const char *name, *content, *message;
    };
    const std::vector<Case> cases = {
        {"unknown.json", R"({"theory_programs": [{"training_category": "ΤΡΑΚΤΕΡ"}]})",
         "Το έργο περιέχει άγνωστο είδος εκπαίδευσης: ΤΡΑΚΤΕΡ\n"},
        {"broken.json", R"({"student": )", "Δεν ήταν δυνατό να ανοίξει το έργο: "},
        {"list.json", "[]", "Δεν ήταν δυνατό να ανοίξει το έργο: "},
        {"missing.json", nullptr, "Δεν ήταν δυνατό να ανοίξει το έργο: "},
        // A project's text reaches the terminal with its control characters spelt out.
        {"control.json",
         "{\"theory_programs\": [{\"training_category\": "
         "\"\\u001b]0;τίτλος\\u0007\\u0000\\u0085\"}]}",
         "Το έργο περιέχει άγνωστο είδος εκπαίδευσης: \\x1B]0;τίτλος\\x07\\x00\\u0085\n"},
    };
    for (const Case &c : cases) {
        const fs::path path = dir.path() / c.name;
        if (c.content)
            write_text(path, c.content);
        Outcome run = run_cli({"validate", path_to_utf8(path)});
        // Exit code 3 keeps a project that cannot be opened apart from one that was opened and has
        // messages, which gives 1.
        EXPECT_EQ(run.code, 3) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_TRUE(run.err.starts_with(c.message)) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

// Whatever stops the project, no file is left where it was to be written.
TEST(Cli, NewProjectRefusalsWriteNothing) {
    ScopedDataHome home;
    TempDir dir;
    const fs::path scan = dir.path() / "scan.pdf";
    rurez::testing::write_image_only_pdf(scan);
    std::string unreadable;
    // As in the refused card test, the reader supplies the expected message, and the assertion
    // below stops the test if it supplied none.
    try {
        read_orvik_pdf(scan);
    } catch (const OrvikReadError &e) {
        unreadable = e.what();
    }
    ASSERT_FALSE(unreadable.empty());

    // A card whose protocols name no category the program trains for.
    std::vector<std::string> lines = rurez::testing::sample_card_lines();
    // Swaps the category at the end of each protocol line and leaves the rest alone: a line ending
    // in 12345/2025 - B loses its last four bytes and ends in 12345/2025 - T. A line changed for
    // the first suffix no longer matches the second.
    for (std::string &line : lines)
        for (const char *category : {" - B", " - A2"})
            if (line.ends_with(category))
                line = line.substr(0, line.size() - std::strlen(category)) + " - T";
    const fs::path untyped = dir.path() / "untyped.pdf";
    rurez::testing::write_card_pdf(untyped, {lines});
    const fs::path card = dir.path() / "card.pdf";
    rurez::testing::write_card_pdf(card, {rurez::testing::sample_card_lines()});

    struct Case {
        fs::path card, out;
        int code;
        std::string message;
    };
    // The first three fail because of the card and exit with 1; the last has a good card but
    // nowhere to write, and exits with 3.
    const std::vector<Case> cases = {
        {scan, dir.path() / "a.orvik.json", 1, unreadable + "\n"},
        {dir.path() / "none.pdf", dir.path() / "b.orvik.json", 1,
         "Δεν βρέθηκε το αρχείο: " + path_to_utf8(dir.path() / "none.pdf") + "\n"},
        {untyped, dir.path() / "c.orvik.json", 1, "Επιλέξτε πρώτα είδος εκπαίδευσης.\n"},
        {card, dir.path() / "no-folder" / "d.orvik.json", 3,
         "το αρχείο ή ο φάκελος δεν υπάρχει: " +
             path_to_utf8(dir.path() / "no-folder" / "d.orvik.json") + "\n"},
    };
    for (const Case &c : cases) {
        Outcome run = run_cli({"new-project", path_to_utf8(c.card), path_to_utf8(c.out)});
        EXPECT_EQ(run.code, c.code) << c.out;
        EXPECT_EQ(run.out, "") << c.out;
        EXPECT_EQ(run.err, c.message) << c.out;
        EXPECT_FALSE(fs::exists(c.out)) << c.out;
    }
    // new-project does not create the folder for its output, unlike export, which makes the
    // folders its target needs.
    EXPECT_FALSE(fs::exists(dir.path() / "no-folder"));
}

// The four kinds through the command line: refused with the check's messages
// unless told to skip it, otherwise written where the window would write.
// A document written with a blank where a text did not fit still exits 0 and
// prints its path alone on standard output; the warning goes to standard error.
TEST(Cli, ExportTellsWhatDidNotFitAndStillSucceeds) {
    ScopedDataHome home;
    TempDir dir;
    // The name is 2000 letters, 4000 bytes in UTF-8, so it cannot fit the places on the form that
    // show it. The settings are written before the run because the program reads the school's name
    // from them.
    write_text(settings_path(), Json{{"school_name", repeated("Ω", 2000)}}.dump());
    const fs::path planned = dir.path() / "planned.json";
    write_text(planned, planned_project().dump());
    const fs::path target = dir.path() / path_from_utf8("θεωρία.pdf");
    const Outcome run =
        run_cli({"export", "theory-pdf", path_to_utf8(planned), path_to_utf8(target)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, path_to_utf8(target) + "\n");
    EXPECT_EQ(run.err, "• Κείμενα που δεν χωρούν στη θέση τους έμειναν κενά στο PDF: "
                       "«Επωνυμία σχολής», «Σφραγίδα σχολής».\n");
    EXPECT_TRUE(fs::exists(target));
}

TEST(Cli, ExportWritesWhatTheChecksAllow) {
    ScopedDataHome home;
    TempDir dir;
    write_text(settings_path(), R"({"school_name": "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ"})");
    const fs::path planned = dir.path() / "planned.json";
    write_text(planned, planned_project().dump());
    const fs::path card = dir.path() / path_from_utf8("κάρτα.pdf");
    rurez::testing::write_card_pdf(card, {rurez::testing::sample_card_lines()});
    const fs::path unplanned = dir.path() / "unplanned.orvik.json";
    // Gives a project whose rows exist but are not planned, which the refusal cases and the
    // skipped check below both need.
    ASSERT_EQ(run_cli({"new-project", path_to_utf8(card), path_to_utf8(unplanned)}).code, 0);

    // The args follow the word export. When written is empty the run must fail with first_error
    // opening its message; otherwise first_error is null and is not looked at.
    struct Case {
        std::vector<std::string> args;
        int code;
        fs::path written; // empty: nothing written
        const char *first_error;
    };
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    // The targets also fix how the output path is formed: θεωρία.txt is written as θεωρία.pdf, a
    // name with no extension gains .pdf, and two folders that do not exist yet are created. A
    // target beneath planned.json cannot work, as that is a file, and gives exit code 3.
    const std::vector<Case> cases = {
        {{"theory-xlsx", path_to_utf8(planned), path_to_utf8(out / path_from_utf8("θεωρία.xlsx"))},
         0,
         out / path_from_utf8("θεωρία.xlsx"),
         nullptr},
        {{"theory-pdf", path_to_utf8(planned), path_to_utf8(out / path_from_utf8("θεωρία.txt"))},
         0,
         out / path_from_utf8("θεωρία.pdf"),
         nullptr},
        {{"practice-xlsx", path_to_utf8(planned),
          path_to_utf8(out / path_from_utf8("πρακτικά.xlsx"))},
         0,
         out / path_from_utf8("πρακτικά.xlsx"),
         nullptr},
        {{"practice-pdf", path_to_utf8(planned), path_to_utf8(out / path_from_utf8("πρακτικά"))},
         0,
         out / path_from_utf8("πρακτικά.pdf"),
         nullptr},
        {{"theory-pdf", path_to_utf8(unplanned), path_to_utf8(out / "refused.pdf")},
         1,
         {},
         "• Πρόγραμμα 1 (12345/2025 - B), γραμμή 1: "},
        {{"practice-xlsx", path_to_utf8(unplanned), path_to_utf8(out / "refused.xlsx")},
         1,
         {},
         "• 12345/2025 - B / γραμμή 1: απαιτούνται "},
        {{"--skip-checks", "practice-pdf", path_to_utf8(unplanned),
          path_to_utf8(out / "skipped.pdf")},
         0,
         out / "skipped.pdf",
         nullptr},
        {{"theory-xlsx", path_to_utf8(planned),
          path_to_utf8(dir.path() / path_from_utf8("νέος") / path_from_utf8("υπο") / "a.xlsx")},
         0,
         dir.path() / path_from_utf8("νέος") / path_from_utf8("υπο") / "a.xlsx",
         nullptr},
        {{"theory-xlsx", path_to_utf8(planned),
          path_to_utf8(dir.path() / "planned.json" / "a.xlsx")},
         3,
         {},
         "Αποτυχία εξαγωγής: "},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = run_cli(args);
        EXPECT_EQ(run.code, c.code) << c.args[1] << run.err;
        if (c.written.empty()) {
            EXPECT_EQ(run.out, "");
            // rfind with position 0 can match only at the start, so this is a test for a prefix.
            EXPECT_EQ(run.err.rfind(c.first_error, 0), 0u) << run.err;
        } else {
            EXPECT_EQ(run.out, path_to_utf8(c.written) + "\n");
            EXPECT_EQ(run.err, "");
            const std::string bytes = read_text(c.written);
            // A PDF opens with %PDF- and an xlsx workbook, being a zip archive, with PK; this
            // shows that a real document was written, not which of the two kinds.
            EXPECT_TRUE(bytes.rfind("%PDF-", 0) == 0 || bytes.rfind("PK", 0) == 0);
        }
    }
    for (const char *refused : {"refused.pdf", "refused.xlsx"})
        EXPECT_FALSE(fs::exists(out / refused));
    // The school's name comes from the settings file, as in the window.
    EXPECT_EQ(pdf_author(out / path_from_utf8("θεωρία.pdf")), "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ");
    // An unknown kind of document and an absent target are both usage errors, with exit code 2,
    // where a refused check gives 1.
    EXPECT_EQ(run_cli({"export", "theory-odt", path_to_utf8(planned), "x"}).code, 2);
    EXPECT_EQ(run_cli({"export", "theory-pdf", path_to_utf8(planned)}).code, 2);
}

// A card made into a project, planned in one go, then checked: both lists are
// empty. A first day before the card is refused with the reason, nothing written.
TEST(Cli, PlanThenValidate) {
    ScopedDataHome home;
    write_text(settings_path(), SCHOOL_CARS);
    TempDir dir;
    const fs::path card = dir.path() / path_from_utf8("κάρτα.pdf");
    rurez::testing::write_card_pdf(card, {rurez::testing::sample_card_lines()});
    const fs::path project = dir.path() / path_from_utf8("έργο.orvik.json");
    ASSERT_EQ(run_cli({"new-project", path_to_utf8(card), path_to_utf8(project)}).code, 0);

    const fs::path planned = dir.path() / path_from_utf8("σχέδιο.orvik.json");
    // The sample card was issued on 15/01/2025, so a first day of the 14th is one day too early.
    // The refusal exits with 1, not 2, because the date itself is well formed.
    Outcome early = run_cli({"plan", path_to_utf8(project), path_to_utf8(planned), "--from",
                             "14/01/2025", "--instructor", "Κ1", "--vehicle", "ΙΡΧ-1"});
    EXPECT_EQ(early.code, 1);
    EXPECT_EQ(early.err,
              "Η πρώτη ημέρα (14/01/2025) είναι πριν από την έκδοση του ΔΕΕ (15/01/2025).\n");
    EXPECT_FALSE(fs::exists(planned));

    // Weekdays 1-6 leave out Sundays: 16/01 to 29/01 is 14 calendar days, less the 19th and the
    // 26th, which gives the 12 days in the summary. The start is given without a colon and must be
    // stored as 09:00.
    Outcome plan = run_cli({"plan", path_to_utf8(project), path_to_utf8(planned), "--from",
                            "15/01/2025", "--weekdays", "1-6", "--start", "0900",
                            "--practice-hours", "6", "--instructor", "Κ1", "--vehicle", "ΙΡΧ-1"});
    ASSERT_EQ(plan.code, 0) << plan.err;
    EXPECT_EQ(plan.err, "");
    // 21 + 11 theory lessons from Thursday 16/01 (the card was made at 10:32
    // on the 15th), Saturdays included; then each protocol's row of one hour
    // and rows added up to 6 hours: 2, 2 and 1; two practice hours a day at
    // most, over both protocols together.
    EXPECT_EQ(plan.out, "39 μαθήματα σε 12 ημέρες, 16/01/2025 – 29/01/2025\n");
    const Json document = Json::parse(read_text(planned));
    // Hours are added up by date over both programs, because the limit of two a day belongs to the
    // candidate's day and not to one program.
    std::map<std::string, int> practice_hours;
    for (const Json &program : document["practice_programs"])
        for (const Json &lesson : program["lessons"])
            practice_hours[lesson["date"].get<std::string>()] +=
                std::stoi(lesson["teaching_hours"].get<std::string>());
    for (const auto &[date, hours] : practice_hours)
        EXPECT_LE(hours, 2) << date;
    EXPECT_EQ(document["theory_programs"][0]["lessons"][0]["start"], "09:00");
    EXPECT_EQ(document["practice_programs"][0]["lessons"][0]["vehicle"], "ΙΡΧ-1");
    EXPECT_EQ(document["practice_programs"][1]["lessons"][0]["vehicle"], "ΜΟΤ-1")
        << "the A2 program takes the school's A2 motorcycle, not the given car";

    Outcome checked = run_cli({"validate", path_to_utf8(planned)});
    EXPECT_EQ(checked.out, "{\n  \"theory\": [],\n  \"practice\": []\n}\n");
    EXPECT_EQ(checked.code, 0) << checked.out;

    // In turn: no first day, a day that is not in the calendar, a number of lessons a day and a
    // weekday outside what is accepted, and no output path. Each must end in the usage text,
    // before any planning.
    for (const std::vector<std::string> &wrong :
         {std::vector<std::string>{"plan", path_to_utf8(project), path_to_utf8(planned)},
          {"plan", path_to_utf8(project), path_to_utf8(planned), "--from", "31/02/2025"},
          {"plan", path_to_utf8(project), path_to_utf8(planned), "--from", "16/01/2025",
           "--per-day", "5"},
          {"plan", path_to_utf8(project), path_to_utf8(planned), "--from", "16/01/2025",
           "--weekdays", "0"},
          {"plan", path_to_utf8(project), "--from", "16/01/2025"}}) {
        Outcome run = run_cli(wrong);
        EXPECT_EQ(run.code, 2) << wrong.back();
        EXPECT_NE(run.err.find("rurez-cli plan"), std::string::npos) << run.err;
    }
}

// Two cards of two categories each, planned one after the other from the same
// day with the same instructor: each program takes a car of its own category,
// and the second plan keeps clear of the first (the project's own folder is
// the school's), so the folder has no clash. Plates the school does not have,
// or that fit no program, are refused with nothing written.
TEST(Cli, PlanGivesEachProgramItsCarAndKeepsClearOfTheSchool) {
    ScopedDataHome home;
    write_text(settings_path(), SCHOOL_CARS);
    TempDir dir;
    std::vector<fs::path> planned;
    for (const char *name : {"ΠΡΩΤΟΣ", "ΔΕΥΤΕΡΟΣ"}) {
        std::vector<std::string> lines = rurez::testing::sample_card_lines();
        for (std::string &line : lines) {
            if (line.rfind("ΕΠΩΝΥΜΟ:", 0) == 0)
                line = std::string("ΕΠΩΝΥΜΟ: ") + name;
            // planned is still empty on the first pass, so the two cards get different document
            // codes as well as different surnames.
            if (line.rfind("Κωδικός εγγράφου:", 0) == 0)
                line = std::string("Κωδικός εγγράφου: ") + (planned.empty() ? "AAAA-1" : "BBBB-2");
        }
        const fs::path card = dir.path() / (std::string(name) + ".pdf");
        rurez::testing::write_card_pdf(card, {lines});
        const fs::path project = dir.path() / (std::string(name) + ".orvik.json");
        ASSERT_EQ(run_cli({"new-project", path_to_utf8(card), path_to_utf8(project)}).code, 0);
        // The project is both input and output, so it is planned in place, and the second run
        // finds the first plan finished in the same folder. No vehicle is given, which leaves the
        // choice to the cars in the settings.
        Outcome plan = run_cli({"plan", path_to_utf8(project), path_to_utf8(project), "--from",
                                "16/01/2025", "--practice-hours", "4", "--instructor", "Κ1"});
        ASSERT_EQ(plan.code, 0) << plan.err;
        planned.push_back(project);
    }
    for (const fs::path &project : planned) {
        const Json document = Json::parse(read_text(project));
        // Program 1 is the A2 one, and the school has a single A2 motorcycle, so each of its
        // lessons must carry that plate for both candidates.
        for (const Json &lesson : document["practice_programs"][1]["lessons"])
            EXPECT_EQ(lesson["vehicle"], "ΜΟΤ-1") << project;
        EXPECT_EQ(run_cli({"validate", path_to_utf8(project)}).code, 0) << project;
    }
    // The last proof that the two plans fit together: the whole folder is checked at once, and
    // exit code 0 means no clash.
    Outcome school = run_cli({"school", path_to_utf8(dir.path())});
    EXPECT_EQ(school.code, 0) << school.out;
    EXPECT_EQ(Json::parse(school.out)["clashes"], Json::array());

    const fs::path out = dir.path() / "out.orvik.json";
    // The first plate contains quotes and braces and must come back in the message unchanged. The
    // second exists in the settings, but its category matches neither program.
    const std::pair<const char *, const char *> refused[] = {
        {"{\"x\": 1}", "Το όχημα «{\"x\": 1}» δεν υπάρχει στα οχήματα της σχολής.\n"},
        {"ΦΟΡ-1", "Το όχημα «ΦΟΡ-1» (ΕΠΑΓΓΕΛΜΑΤΙΚΗ C) δεν ταιριάζει στην κατηγορία κανενός "
                  "προγράμματος πρακτικών.\n"},
    };
    for (const auto &[plate, reason] : refused) {
        // This project is already planned, so --replace is passed to let the run get as far as the
        // vehicle.
        Outcome run = run_cli({"plan", path_to_utf8(planned[0]), path_to_utf8(out), "--from",
                               "16/01/2025", "--replace", "--vehicle", plate, "--no-school"});
        EXPECT_EQ(run.code, 1) << plate;
        EXPECT_EQ(run.err, reason);
        EXPECT_FALSE(fs::exists(out));
    }
    // Naming a school folder and asking for none contradict each other, so the pair is a usage
    // error.
    EXPECT_EQ(run_cli({"plan", path_to_utf8(planned[0]), path_to_utf8(out), "--from", "16/01/2025",
                       "--school", path_to_utf8(dir.path()), "--no-school"})
                  .code,
              2);
}

// The folder's projects as JSON; the exit code tells whether candidates clash.
TEST(Cli, SchoolPrintsTheFolderAndExitsByItsClashes) {
    ScopedDataHome home;
    TempDir dir;
    Json alpha = planned_project();
    Json gamma = planned_project();
    // The two projects differ only in the surname, so each lesson of one has a twin at the same
    // time with the same instructor.
    gamma["student"]["last_name"] = "Γ";
    write_text(dir.path() / "alpha.orvik.json", alpha.dump());
    write_text(dir.path() / "gamma.orvik.json", gamma.dump());
    write_text(dir.path() / "broken.orvik.json", "{");

    Outcome clashing = run_cli({"school", path_to_utf8(dir.path())});
    EXPECT_EQ(clashing.code, 1) << clashing.err;
    // The broken project does not disturb standard error; it is listed under refused in the
    // report, and the other two are still compared.
    EXPECT_EQ(clashing.err, "");
    const Json report = Json::parse(clashing.out);
    EXPECT_EQ(clashing.out, report.dump(2) + "\n") << "two-space indent, Greek unescaped";
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report.begin().key(), "candidates");
    ASSERT_EQ(report["candidates"].size(), 2u);
    EXPECT_EQ(report["candidates"][0]["name"], "Α Β");
    EXPECT_EQ(report["candidates"][0]["check_messages"], 0);
    // Their theory lessons are classes of the same kind, taught together.
    ASSERT_EQ(report["clashes"].size(), 1u);
    const Json &clash = report["clashes"][0];
    EXPECT_EQ(clash["kind"], "instructor_vehicle");
    EXPECT_EQ(clash["day"], "10/04/2025");
    EXPECT_EQ(clash["start"], "10:00");
    EXPECT_EQ(clash["end"], "10:45");
    ASSERT_EQ(clash["lessons"].size(), 2u);
    EXPECT_EQ(clash["lessons"][0],
              Json::parse(R"({"name": "Α Β", "file": "alpha.orvik.json", "lesson": "practice",
                              "start": "10:00", "end": "10:45"})"));
    EXPECT_EQ(clash["lessons"][1]["file"], "gamma.orvik.json");
    EXPECT_EQ(clash["text"].get<std::string>().rfind("Σύγκρουση: ο εκπαιδευτής Κ1 με το όχημα "
                                                     "ΙΚΑ1234 έχει μάθημα με τον/την Α Β",
                                                     0),
              0u);
    ASSERT_EQ(report["refused"].size(), 1u);
    EXPECT_EQ(report["refused"][0]["file"], "broken.orvik.json");

    // With one project left nothing can clash. The broken file is still in the folder, so exit
    // code 0 also shows that a refused file alone does not count as a failure.
    fs::remove(dir.path() / "gamma.orvik.json");
    Outcome alone = run_cli({"school", path_to_utf8(dir.path())});
    EXPECT_EQ(alone.code, 0) << alone.err;
    EXPECT_EQ(Json::parse(alone.out)["clashes"], Json::array());

    Outcome missing = run_cli({"school", path_to_utf8(dir.path() / "missing")});
    EXPECT_EQ(missing.code, 3);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("Δεν ήταν δυνατό να διαβαστεί ο φάκελος των έργων: ", 0), 0u)
        << missing.err;

    EXPECT_EQ(run_cli({"school"}).code, 2);
}

// The week of one instructor, or of everyone, as a PDF or a workbook.
TEST(Cli, SchoolWritesAnInstructorsWeek) {
    ScopedDataHome home;
    TempDir dir;
    write_text(dir.path() / "alpha.orvik.json", planned_project().dump());
    const fs::path pdf = dir.path() / path_from_utf8("εβδομάδα");
    // 05/03/2025 is a Wednesday, and the page must show Monday 03/03, so any day stands for its
    // whole week. The spaces around the instructor's name have to be dropped for it to match Κ1,
    // and the target without an extension becomes a PDF.
    Outcome week = run_cli({"school", path_to_utf8(dir.path()), "--week", "05/03/2025",
                            "--instructor", " Κ1 ", path_to_utf8(pdf)});
    ASSERT_EQ(week.code, 0) << week.err;
    EXPECT_EQ(week.out, path_to_utf8(pdf) + ".pdf\n");
    const std::string text = pdf_text(path_from_utf8(path_to_utf8(pdf) + ".pdf"));
    EXPECT_NE(text.find("Εβδομάδα εκπαιδευτή: Κ1"), std::string::npos) << text;
    EXPECT_NE(text.find("Δευτέρα 03/03/2025"), std::string::npos) << text;
    EXPECT_NE(text.find("Α Β"), std::string::npos) << "the candidate of the lessons";

    const fs::path xlsx = dir.path() / "week.xlsx";
    // The .xlsx extension selects the workbook, and without --instructor the week covers everyone.
    EXPECT_EQ(
        run_cli({"school", path_to_utf8(dir.path()), "--week", "05/03/2025", path_to_utf8(xlsx)})
            .code,
        0);
    EXPECT_EQ(read_text(xlsx).rfind("PK", 0), 0u) << "a workbook, a zip file";

    // A week without lessons is a valid request with nothing to show, so it exits with 1 and a
    // reason; a date that does not exist, further down, exits with 2.
    Outcome empty = run_cli({"school", path_to_utf8(dir.path()), "--week", "12/03/2030",
                             path_to_utf8(dir.path() / "empty.pdf")});
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(empty.err, "Κανένας εκπαιδευτής δεν έχει μαθήματα την εβδομάδα της 12/03/2030.\n");
    const fs::path nobody = dir.path() / "nobody.pdf";
    Outcome idle = run_cli({"school", path_to_utf8(dir.path()), "--week", "05/03/2025",
                            "--instructor", "Κ9", path_to_utf8(nobody)});
    EXPECT_EQ(idle.code, 1);
    EXPECT_EQ(idle.err, "Ο εκπαιδευτής «Κ9» δεν έχει μαθήματα την εβδομάδα της 05/03/2025.\n");
    EXPECT_FALSE(fs::exists(nobody)) << "nothing written";
    EXPECT_EQ(run_cli({"school", path_to_utf8(dir.path()), "--week", "31/02/2025", "x.pdf"}).code,
              2);
    // An instructor without a week asks for no document at all, so it is refused as a usage error.
    EXPECT_EQ(run_cli({"school", path_to_utf8(dir.path()), "--instructor", "Κ1"}).code, 2);
}

// Output that cannot be written is said, with the exit code of a file not
// written; options that would plan another time or past year 9999 are refused,
// and a folder given as the plan's output is named so.
TEST(Cli, UnwritableOutputAndImpossibleOptionsAreSaid) {
    ScopedDataHome home;
    write_text(settings_path(), SCHOOL_CARS);
    TempDir dir;
    const fs::path project = dir.path() / path_from_utf8("έργο.orvik.json");
    write_text(project, planned_project().dump());
#ifndef _WIN32 // a full device exists only there
    if (fs::exists("/dev/full")) {
        for (const std::string &command : {std::string("validate"), std::string("school")}) {
            // validate takes a project file and school a folder, so the same loop gives each what
            // it expects.
            const std::string target =
                command == "school" ? path_to_utf8(dir.path()) : path_to_utf8(project);
            // The command line is quoted once for the inner shell and again as the single argument
            // of sh -c. The inner redirection sends standard output to the full device, while
            // standard error still reaches the file run_cli_text reads.
            Outcome full = run_cli_text("sh -c " + quoted(quoted(RUREZ_CLI_PATH) + " " + command +
                                                          " " + quoted(target) + " >/dev/full"));
            // The failed write decides the exit code, in place of the 0 or 1 that the command's
            // own result would give.
            EXPECT_EQ(full.code, 3) << command;
            EXPECT_EQ(full.err.rfind("Δεν ήταν δυνατό να γραφτεί η έξοδος: ", 0), 0u)
                << command << ": " << full.err;
        }
    }
#endif
    const fs::path out = dir.path() / "out.orvik.json";
    for (const std::vector<std::string> &wrong :
         {std::vector<std::string>{"--start", "-1:00"}, {"--from", "20/12/9999"}}) {
        // A valid --from is already present, so the second case gives the option twice and the
        // later value, too close to the end of year 9999, is the one that must be refused.
        std::vector<std::string> args = {"plan", path_to_utf8(project), path_to_utf8(out), "--from",
                                         "16/01/2025"};
        args.insert(args.end(), wrong.begin(), wrong.end());
        Outcome run = run_cli(args);
        EXPECT_EQ(run.code, 2) << wrong[1];
        EXPECT_NE(run.err.find("Μη έγκυρη τιμή για " + wrong[0]), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // The added /. makes the output path name the folder itself. The other options are valid, so
    // that the run gets as far as writing and fails there, with 3 instead of 2.
    Outcome into_folder =
        run_cli({"plan", path_to_utf8(project), path_to_utf8(dir.path()) + "/.", "--from",
                 "16/03/2025", "--instructor", "Κ1", "--no-school", "--replace"});
    EXPECT_EQ(into_folder.code, 3);
    EXPECT_NE(into_folder.err.find("στη θέση του αρχείου υπάρχει φάκελος"), std::string::npos)
        << into_folder.err;
}
