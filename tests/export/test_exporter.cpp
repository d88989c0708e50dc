// The exporter's entry points: where each writes, and what a failure leaves.
#include "exporter.h"
#include "pdf_reader.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::read_text;
using rurez::testing::ScopedEnv;
using rurez::testing::TempDir;

namespace {

// A small project every export accepts: one theory and one practice program.
Json small_project() {
    return Json::parse(R"({
        "school_name": "ΣΧΟΛΗ ΟΔΗΓΩΝ",
        "student": {"last_name": "ΠΑΠΑΔΟΠΟΥΛΟΣ", "first_name": "ΝΙΚΟΣ"},
        "theory_programs": [{"protocol_number": "1/2025", "requested_category": "B",
            "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
            "lessons": [{"date": "05/03/2025", "instructor": "Κ1", "kind": "Θεωρία",
                         "hours": "1", "start": "08:00", "end": "08:45",
                         "description": "Κανόνες"}]}],
        "practice_programs": [{"protocol_number": "1/2025", "requested_category": "B",
            "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "practice_category": "B",
            "lessons": [{"date": "10/03/2025", "vehicle": "ΙΚΑ1234",
                         "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "instructor": "Κ1",
                         "teaching_hours": "2", "start": "09:00", "end": "10:30"}]}]
    })");
}

std::size_t entries(const fs::path &folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(Exporter, PdfTargetGetsItsSuffix) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a.pdf", "a.pdf"},
        {"a.PDF", "a.PDF"},
        {"a", "a.pdf"},
        {"a.txt", "a.pdf"},
        {"a.b.txt", "a.b.pdf"},
        {"φάκελος.x/α", "φάκελος.x/α.pdf"},
        {"έγγραφο.Pdf", "έγγραφο.Pdf"}};
    for (const auto &[given, expected] : cases)
        EXPECT_EQ(pdf_target_path(path_from_utf8(given)), path_from_utf8(expected)) << given;
}

// Every kind writes its document where it says it did, in folders it makes
// when missing, through the scratch folder, which is gone afterwards.
TEST(Exporter, EachKindWritesItsFileAndLeavesNoScratch) {
    TempDir root;
    TempDir scratch;
    ScopedEnv tmpdir("TMPDIR", scratch.path());
    const fs::path out = root.path() / path_from_utf8("νέος") / path_from_utf8("υποφάκελος");
    for (const ExportKind &kind : export_kinds()) {
        const fs::path chosen = out / (kind.cli_name + ".txt");
        const fs::path written = kind.write(chosen, small_project()).path;
        const bool pdf = kind.file_type.default_suffix == ".pdf";
        EXPECT_EQ(written, pdf ? out / (kind.cli_name + ".pdf") : chosen);
        const std::string bytes = read_text(written);
        EXPECT_EQ(bytes.substr(0, pdf ? 5 : 2), pdf ? "%PDF-" : "PK") << kind.cli_name;
    }
    EXPECT_EQ(entries(out), export_kinds().size());
    EXPECT_EQ(entries(scratch.path()), 0u);
}

TEST(Exporter, AnUnwritableTargetFailsAndLeavesNothingBehind) {
    TempDir out;
    TempDir scratch;
    ScopedEnv tmpdir("TMPDIR", scratch.path());
    rurez::testing::write_text(out.path() / path_from_utf8("αρχείο"), "όχι φάκελος");
    const fs::path blocked = out.path() / path_from_utf8("αρχείο") / "a.xlsx";
    EXPECT_THROW(export_xlsx(blocked, small_project()), std::exception);
    EXPECT_THROW(export_pdf(blocked, small_project()), std::exception);
    EXPECT_EQ(entries(out.path()), 1u);
    EXPECT_EQ(entries(scratch.path()), 0u);
}

// Both PDFs print a time as the check read it, not as a file edited elsewhere
// stored it.
TEST(Exporter, PdfsPrintTheTimesTheCheckRead) {
    TempDir out;
    Json project = small_project();
    project["theory_programs"][0]["lessons"][0]["start"] = "-8:00 π.μ.;DROP";
    project["practice_programs"][0]["lessons"][0]["end"] = "1030x";
    for (const auto &write : {export_pdf, export_practice_pdf}) {
        const fs::path path = out.path() / "a.pdf";
        write(path, project);
        std::string text;
        for (const auto &line : rurez::testing::PdfReader(path).lines(0))
            text += line.text + "\n";
        EXPECT_EQ(text.find("DROP"), std::string::npos) << text;
        EXPECT_EQ(text.find("1030x"), std::string::npos) << text;
        EXPECT_NE(text.find(write == export_pdf ? "08:00" : "10:30"), std::string::npos) << text;
    }
}

// A time no check reads prints as nothing, never as another time, and every
// kind says which one it left blank.
TEST(Exporter, ATimeTheCheckCannotReadIsLeftBlankWithAWarning) {
    TempDir out;
    Json project = small_project();
    project["theory_programs"][0]["lessons"][0]["start"] = "25:99";
    project["practice_programs"][0]["lessons"][0]["end"] = "7:99";
    for (const ExportKind &kind : export_kinds()) {
        const bool theory = kind.cli_name.starts_with("theory");
        const ExportResult result =
            kind.write(out.path() / (kind.cli_name + kind.file_type.default_suffix), project);
        const std::string expected =
            theory ? "Πρόγραμμα 1, γραμμή 1: η ώρα έναρξης «25:99» δεν είναι ώρα της μορφής "
                     "ΩΩ:ΛΛ και το κελί της έμεινε κενό."
                   : "Πρακτικά 1, γραμμή 1: η ώρα λήξης «7:99» δεν είναι ώρα της μορφής ΩΩ:ΛΛ "
                     "και το κελί της έμεινε κενό.";
        EXPECT_EQ(result.warnings, std::vector<std::string>{expected}) << kind.cli_name;
        if (kind.file_type.default_suffix != ".pdf")
            continue;
        std::string text;
        for (const auto &line : rurez::testing::PdfReader(result.path).lines(0))
            text += line.text + "\n";
        for (const char *never : {"25:99", "7:99", "01:39", "07:99"})
            EXPECT_EQ(text.find(never), std::string::npos) << kind.cli_name << ": " << never;
        EXPECT_NE(text.find(theory ? "08:45" : "09:00"), std::string::npos) << text;
    }
}

// Nothing of the candidate's passes through the shared temporary folder: the
// exports work with none at all, and leave only the document behind.
TEST(Exporter, NothingPassesThroughTheSharedTemporaryFolder) {
    TempDir out;
    ScopedEnv tmpdir("TMPDIR", out.path() / "no-such-folder");
    for (const ExportKind &kind : export_kinds())
        EXPECT_NO_THROW(kind.write(out.path() / (kind.cli_name + kind.file_type.default_suffix),
                                   small_project()))
            << kind.cli_name;
    EXPECT_FALSE(fs::exists(out.path() / "no-such-folder"));
    EXPECT_EQ(entries(out.path()), export_kinds().size());
}

// A failed export leaves neither a document nor the folders made for it.
TEST(Exporter, AFailedExportTakesBackTheFoldersItMade) {
    TempDir out;
    Json project = small_project();
    project["school_name"] = std::string(40000, 'x');
    EXPECT_THROW(
        export_xlsx(out.path() / path_from_utf8("νέος") / path_from_utf8("υποφάκελος") / "a.xlsx",
                    project),
        ExportError);
    EXPECT_EQ(entries(out.path()), 0u);
}

#ifndef _WIN32
// A target that is not a plain writable file, or no file name at all, is
// refused with its name and reason before a document is built, and stays as
// it was; a link to a plain file is still followed.
TEST(Exporter, TargetsThatAreNoWritableFileAreRefused) {
    TempDir out;
    const fs::path &dir = out.path();
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
    const bool device = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_directory(dir / "folder.pdf");
    rurez::testing::write_text(dir / "read-only.pdf", "κρατημένο");
    fs::permissions(dir / "read-only.pdf",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    rurez::testing::write_text(dir / "plain.pdf", "παλιό");
    fs::create_symlink(dir / "plain.pdf", dir / "link.pdf");

    const std::string special =
        "στη θέση του αρχείου υπάρχει ειδικό αρχείο του συστήματος, όχι έγγραφο: ";
    struct Case {
        fs::path given;
        std::string reason; // followed by the path as given
    };
    std::vector<Case> cases;
    for (const char *name : {"fifo", "link-to-fifo"})
        cases.push_back({dir / name, special});
    if (device)
        cases.push_back({dir / "null", special});
    cases.push_back({dir / "folder.pdf", "στη θέση του αρχείου υπάρχει φάκελος: "});
    cases.push_back({dir / "read-only.pdf", "το αρχείο επιτρέπει μόνο ανάγνωση: "});
    cases.push_back({dir / ".", "στη θέση του αρχείου υπάρχει φάκελος: "});
    cases.push_back({dir / "folder.pdf" / "", "στη θέση του αρχείου υπάρχει φάκελος: "});
    cases.push_back({dir / "missing" / "", "λείπει το όνομα του αρχείου: "});

    for (const ExportKind &kind : export_kinds()) {
        const bool pdf = kind.file_type.default_suffix == ".pdf";
        for (const Case &c : cases) {
            // A PDF goes to the name with its suffix, beside the suffix-less nodes.
            if (pdf && c.given.has_filename() && c.given.filename() != "." &&
                c.given.extension() != ".pdf")
                continue;
            try {
                kind.write(c.given, small_project());
                ADD_FAILURE() << kind.cli_name << " wrote " << c.given;
            } catch (const ExportError &error) {
                EXPECT_EQ(std::string(error.what()), c.reason + path_to_utf8(c.given))
                    << kind.cli_name;
            }
        }
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-fifo"));
    if (device) {
        EXPECT_TRUE(fs::is_character_file(dir / "null"));
    }
    EXPECT_EQ(read_text(dir / "read-only.pdf"), "κρατημένο");
    EXPECT_FALSE(fs::exists(dir / "missing"));

    export_pdf(dir / "link.pdf", small_project());
    EXPECT_TRUE(fs::is_symlink(dir / "link.pdf"));
    EXPECT_EQ(read_text(dir / "plain.pdf").substr(0, 5), "%PDF-");
}
#endif
