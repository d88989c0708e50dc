// Whole reads of generated cards: paths, MuPDF failures, refusals in order.
#include "card_generator.h"
#include "orvik_reader_steps.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::raw_page_pdf;
using rurez::testing::raw_pdf;
using rurez::testing::sample_card_dict;
using rurez::testing::sample_card_lines;
using rurez::testing::TempDir;
using rurez::testing::write_card_pdf;
using rurez::testing::write_text;

namespace {

const std::string kOpenFailed = "Δεν ήταν δυνατό να ανοιχτεί το PDF: ";
const std::string kNotFound = "Δεν βρέθηκε το αρχείο: ";
const std::string kUnreadable = kOpenFailed + "το αρχείο είναι κατεστραμμένο ή δεν είναι PDF";
const std::string kNotACard = "Το PDF δεν μοιάζει με ΔΕΕ: ";
const std::string kTooMuchContent = kNotACard + "έχει πολύ περισσότερο περιεχόμενο από ένα ΔΕΕ.";
const std::string kTooMuchText = kNotACard + "έχει πολύ περισσότερο κείμενο από ένα ΔΕΕ.";
const std::string kUnrecognised =
    "Το αρχείο δεν αναγνωρίστηκε ως «Δελτίο Εκπαίδευσης Υποψηφίου Οδηγού».";

std::string refusal(const fs::path &path) {
    try {
        read_orvik_pdf(path);
    } catch (const OrvikReadError &e) {
        return e.what();
    }
    return "(accepted)";
}

std::string repeat(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// A page tree that lists its one page object `times` times and claims `count` pages.
std::string repeated_page_pdf(std::size_t times, int count) {
    return raw_pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                    "<< /Type /Pages /Kids [" + repeat("3 0 R ", times) + "] /Count " +
                        std::to_string(count) + " >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"});
}

// Restores the working folder and the home folder's variable when it ends.
class ScopedCwdAndHome {
public:
    ScopedCwdAndHome(const fs::path &cwd, const fs::path &home)
        : cwd_(fs::current_path()), home_(HOME_VARIABLE, home) {
        fs::current_path(cwd);
    }
    ~ScopedCwdAndHome() { fs::current_path(cwd_); }

private:
#ifdef _WIN32
    static constexpr const char *HOME_VARIABLE = "USERPROFILE";
#else
    static constexpr const char *HOME_VARIABLE = "HOME";
#endif
    fs::path cwd_;
    rurez::testing::ScopedEnv home_;
};

} // namespace

TEST(OrvikPdf, ReadsACardAndResolvesThePathGiven) {
    TempDir dir;
    fs::create_directories(dir.path() / "sub");
    write_card_pdf(dir.path() / "card.pdf", {sample_card_lines()});
    const std::string resolved = path_to_utf8(fs::canonical(dir.path() / "card.pdf"));
    ScopedCwdAndHome env(dir.path() / "sub", dir.path());
    std::vector<std::string> paths = {"../card.pdf", "~/card.pdf",
                                      path_to_utf8(dir.path() / "sub" / ".." / "card.pdf")};
#ifndef _WIN32 // Windows makes links for administrators only, Wine for nobody
    fs::create_symlink(dir.path() / "card.pdf", dir.path() / "sub" / "link.pdf");
    paths.push_back("./link.pdf");
#endif

    for (const std::string &given : paths) {
        OrvikData data = read_orvik_pdf(given);
        EXPECT_EQ(data.to_dict().dump(2), sample_card_dict(resolved).dump(2)) << given;
    }
    EXPECT_EQ(read_orvik_pdf(fs::path("../card.pdf")).source_pdf, resolved);
}

// Lines come in the order the page's content draws them, not sorted by position,
// and pages are joined so that a value may start the next page.
TEST(OrvikPdf, ContentOrderAcrossPages) {
    TempDir dir;
    fs::path path = dir.path() / "card.pdf";
    write_card_pdf(path,
                   {{"ΔΕΛΤΙΟ ΕΚΠΑΙΔΕΥΣΗΣ ΥΠΟΨΗΦΙΟΥ ΟΔΗΓΟΥ", "ΕΠΩΝΥΜΟ:", "ΠΑΠΑΣ", "ΟΝΟΜΑ:"},
                    {"ΝΙΚΟΣ", "ΗΜ/ΝΙΑ ΛΗΞΗΣ: 1/1/2030"}},
                   {"", true});
    OrvikData data = read_orvik_pdf(path);
    EXPECT_EQ(data.last_name, "ΠΑΠΑΣ");
    EXPECT_EQ(data.first_name, "ΝΙΚΟΣ");
    EXPECT_EQ(data.expiry_date, "1/1/2030");
}

TEST(OrvikPdf, OwnerPasswordAloneDoesNotStopReading) {
    TempDir dir;
    fs::path path = dir.path() / "card.pdf";
    write_card_pdf(path, {sample_card_lines()}, {"encrypt=aes-128,owner-password=school", false});
    EXPECT_EQ(read_orvik_pdf(path).last_name, "ΠΑΠΑΔΟΠΟΥΛΟΣ");
}

// Each refusal with its message; together they follow the order of the checks
// (a missing path before opening, a locked file before counting pages, an
// empty text layer before the title, the title before sufficiency).
TEST(OrvikPdf, RefusalsCarryTheirMessages) {
    TempDir dir;
    const fs::path &d = dir.path();
    const fs::path real = fs::canonical(d);
    struct Case {
        const char *name;
        std::function<void(const fs::path &)> make; // null: nothing is created
        std::string message;                        // exact, or a prefix when `prefix`
        bool prefix;
    } cases[] = {
        {"missing.pdf", nullptr, kNotFound + path_to_utf8(real / "missing.pdf"), false},
        {"folder.pdf", [](const fs::path &p) { fs::create_directory(p); },
         kNotFound + path_to_utf8(real / "folder.pdf"), false},
#ifndef _WIN32
        // A pipe is there, and is said to be no file to read.
        {"pipe.pdf", [](const fs::path &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "Δεν είναι αρχείο PDF: είναι συσκευή, σωλήνωση ή υποδοχή του συστήματος: " +
             path_to_utf8(real / "pipe.pdf"),
         false},
#endif
        // MuPDF's own English never reaches the user.
        {"empty.pdf", [](const fs::path &p) { write_text(p, ""); }, kUnreadable, false},
        {"text.pdf", [](const fs::path &p) { write_text(p, "ΕΠΩΝΥΜΟ: ΠΑΠΑΣ\n"); }, kUnreadable,
         false},
        {"damaged.pdf",
         [](const fs::path &p) { write_text(p, "%PDF-1.7\n\x01\x02 xref 0 obj <<< stream\n"); },
         kUnreadable, false},
        {"locked.pdf",
         [](const fs::path &p) {
             write_card_pdf(p, {sample_card_lines()},
                            {"encrypt=aes-256,user-password=pupil,owner-password=school", false});
         },
         kOpenFailed + "το αρχείο είναι κρυπτογραφημένο και χρειάζεται κωδικό πρόσβασης", false},
        // -1 is no password: a page tree that claims it is merely broken.
        {"negative_count.pdf", [](const fs::path &p) { write_text(p, repeated_page_pdf(1, -1)); },
         kOpenFailed + "το αρχείο είναι κατεστραμμένο (μη έγκυρος αριθμός σελίδων)", false},
        {"pageless.pdf", rurez::testing::write_pageless_pdf, "Το PDF δεν περιέχει σελίδες.", false},
        {"scan.pdf", rurez::testing::write_image_only_pdf,
         "Το PDF δεν περιέχει αναγνώσιμο κείμενο. Η παρούσα έκδοση διαβάζει τα πιστοποιημένα "
         "ψηφιακά PDF του gov.gr, όχι σαρωμένες φωτογραφίες.",
         false},
        {"untitled.pdf",
         [](const fs::path &p) {
             auto lines = sample_card_lines();
             lines.erase(lines.begin() + 1);
             write_card_pdf(p, {lines});
         },
         kUnrecognised, false},
        {"thin.pdf",
         [](const fs::path &p) {
             write_card_pdf(p, {{"ΔΕΛΤΙΟ ΕΚΠΑΙΔΕΥΣΗΣ ΥΠΟΨΗΦΙΟΥ ΟΔΗΓΟΥ", "ΕΠΩΝΥΜΟ: Α",
                                 "ΟΝΟΜΑ ΠΑΤΕΡΑ: Γ", "ΗΜ/ΝΙΑ ΛΗΞΗΣ: 1/1/2030"}});
         },
         "Το PDF αναγνωρίστηκε, αλλά δεν διαβάστηκαν αρκετά πεδία. Ελέγξτε ότι είναι το "
         "πρωτότυπο ψηφιακό PDF και όχι εικόνα/σάρωση.",
         false},
    };
    for (const Case &c : cases) {
        if (c.make)
            c.make(d / c.name);
        std::string message = refusal(d / c.name);
        if (c.prefix) {
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
            EXPECT_GT(message.size(), c.message.size()) << c.name << ": MuPDF's reason is kept";
        } else {
            EXPECT_EQ(message, c.message) << c.name;
        }
    }
}

TEST(OrvikPdf, MuPdfWarningsNeverReachTheTerminal) {
    TempDir dir;
    fs::path card = dir.path() / "card.pdf";
    write_card_pdf(card, {sample_card_lines()});
    std::string bytes = rurez::testing::read_text(card);
    fs::path broken = dir.path() / "broken.pdf";
    // Cut in the middle of the font: MuPDF repairs the file and complains while doing so.
    write_text(broken, bytes.substr(0, bytes.size() / 2));
    ::testing::internal::CaptureStderr();
    std::string message = refusal(broken);
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message, "(accepted)");
    EXPECT_EQ(printed, "");
}

// Small files that would keep MuPDF busy for minutes, or fill the memory, are
// refused on the limit they pass, before their text is read to the end.
TEST(OrvikPdf, FilesFarBeyondACardAreRefused) {
    TempDir dir;
    const std::string show_a = "BT /T 9 Tf 50 800 Td (" + repeat("a", 1000) + ") Tj ET";
    const std::string busy_glyph = repeat("q Q ", 2000) + "0 0 10 10 re f";
    struct Case {
        const char *name;
        std::function<void(const fs::path &)> make;
        std::string message;
    } cases[] = {
        {"many_pages.pdf",
         [](const fs::path &p) { write_text(p, repeated_page_pdf(100000, 100000)); },
         kNotACard + "έχει 100000 σελίδες, ενώ ένα ΔΕΕ έχει μία έως τρεις."},
        // Sparse where the file system allows: the size alone must refuse it.
        {"huge.pdf",
         [](const fs::path &p) {
             write_card_pdf(p, {sample_card_lines()});
             fs::resize_file(p, MAX_PDF_BYTES + std::uintmax_t{1024} * 1024);
         },
         kNotACard + "το αρχείο είναι μεγαλύτερο από 50 MB."},
        {"one_long_string.pdf",
         [](const fs::path &p) {
             write_text(p, raw_page_pdf("BT /F 9 Tf 50 800 Td (" +
                                        repeat("A", MAX_PDF_SHOWN_TEXT_BYTES + 1) + ") Tj ET"));
         },
         kTooMuchText},
        // Operators inside a form count each time the form is drawn.
        {"form_drawn_often.pdf",
         [](const fs::path &p) {
             write_text(p, raw_page_pdf(repeat("/X Do ", 1000),
                                        repeat("q Q ", MAX_PDF_OPERATORS / 2000 + 1)));
         },
         kTooMuchContent},
        {"huge_array.pdf",
         [](const fs::path &p) {
             write_text(p, raw_page_pdf("[" + repeat("0 ", MAX_PDF_MEMORY_BYTES / 32) + "] 0 d"));
         },
         kTooMuchContent},
        // A Type 3 glyph that paints in the current colour cannot be cached and
        // runs its content each time it is shown; one with its own (d1) can.
        {"uncached_type3.pdf",
         [&](const fs::path &p) {
             write_text(p, raw_page_pdf(show_a, "", "0 0 d0 " + busy_glyph));
         },
         kTooMuchContent},
        {"cached_type3.pdf",
         [&](const fs::path &p) {
             write_text(p, raw_page_pdf(show_a, "", "10 0 0 0 10 10 d1 " + busy_glyph));
         },
         kUnrecognised},
    };
    for (const Case &c : cases) {
        c.make(dir.path() / c.name);
        EXPECT_EQ(refusal(dir.path() / c.name), c.message) << c.name;
    }
}
