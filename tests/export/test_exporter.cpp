// The exporter's entry points: where each writes, and what a failure leaves.
#include "exporter.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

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
    const fs::path out = root.path() / "νέος" / "υποφάκελος";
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
    rurez::testing::write_text(out.path() / "αρχείο", "όχι φάκελος");
    const fs::path blocked = out.path() / "αρχείο" / "a.xlsx";
    EXPECT_THROW(export_xlsx(blocked, small_project()), std::exception);
    EXPECT_THROW(export_pdf(blocked, small_project()), std::exception);
    EXPECT_EQ(entries(out.path()), 1u);
    EXPECT_EQ(entries(scratch.path()), 0u);
}
