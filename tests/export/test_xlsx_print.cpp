// The workbooks on paper: converted to PDF by LibreOffice, as a secretary
// would print them, and read back word by word with pdftotext. Skipped where
// either program is missing.
#include "storage.h"
#include "test_support.h"
#include "xlsx_sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rurez {
namespace {

namespace fs = std::filesystem;

bool installed(const std::string &program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string office_program() {
    for (const char *name : {"soffice", "libreoffice"})
        if (installed(name))
            return name;
    return {};
}

std::string quoted(const fs::path &path) {
    return "'" + path_to_utf8(path) + "'";
}

std::string output_of(const std::string &command) {
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

struct Word {
    int page;
    double x0, y0, x1, y1;
    std::string text;
};

double number_in(const std::string &tag, const std::string &name) {
    const std::size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? 0 : std::stod(tag.substr(at + name.size() + 3));
}

// Every word of the document with its page (from 1) and box, in points from
// the page's top-left corner.
std::vector<Word> words_of(const fs::path &pdf) {
    const std::string xhtml = output_of("pdftotext -bbox " + quoted(pdf) + " -");
    std::vector<Word> words;
    int page = 0;
    for (std::size_t at = xhtml.find('<'); at != std::string::npos; at = xhtml.find('<', at + 1)) {
        if (xhtml.compare(at, 6, "<page ") == 0) {
            ++page;
        } else if (xhtml.compare(at, 6, "<word ") == 0) {
            const std::size_t end = xhtml.find('>', at);
            const std::string tag = xhtml.substr(at, end - at);
            words.push_back({page, number_in(tag, "xMin"), number_in(tag, "yMin"),
                             number_in(tag, "xMax"), number_in(tag, "yMax"),
                             xhtml.substr(end + 1, xhtml.find('<', end) - end - 1)});
        }
    }
    return words;
}

// Whether two lines of text print over each other. A word's box spans its
// font's ascent and descent, which the lines of one cell share a little of;
// a line printed over another shares much more. Words of one line are left
// out: a text cut at its cell's edge by its neighbour's (the label
// path_from_utf8("ΠΡΩΤΟΚΟΛΛΟ / ΚΑΤΗΓΟΡΙΑ") in its narrow column) is a matter of widths, not
// heights.
bool overlap(const Word &a, const Word &b) {
    const bool same_line = std::abs(a.y0 - b.y0) < 0.05 && std::abs(a.y1 - b.y1) < 0.05;
    const double x = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const double y = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return a.page == b.page && !same_line && x > 0.5 &&
           y > 0.3 * std::min(a.y1 - a.y0, b.y1 - b.y0);
}

int page_of(const std::vector<Word> &words, const std::string &text) {
    const auto it = std::find_if(words.rbegin(), words.rend(),
                                 [&text](const Word &word) { return word.text == text; });
    return it == words.rend() ? 0 : it->page;
}

// Two programs, so that the combined workbooks are printed; a description and
// school lines long enough to wrap.
Json two_program_project() {
    Json project = {
        {"version", 8},
        {"school_name", "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ ΒΗΤΑ ΚΑΙ ΣΙΑ Ο.Ε."},
        {"school_licences", "1234/2001"},
        {"school_address", "Λεωφόρος Βασιλίσσης Σοφίας 125 και Μιχαλακοπούλου, 11521 Αθήνα"},
        {"school_phone", "2101234567"},
        {"school_email", "grammateia@sxoli-odigon-alfa.gr"},
        {"school_stamp_extra",
         "Παράρτημα: Πλατεία Κολωνακίου 7 και Σκουφά, Κολωνάκι, 10673 Αθήνα\n"
         "Ωράριο: Δευτέρα έως Παρασκευή 09:00 - 21:00, Σάββατο 10:00 - 14:00"},
        {"study_director", "Γ. Διευθυντής"},
        {"school_owner", "Δ. Ιδιοκτήτης"},
        {"student",
         {{"last_name", "ΠΑΠΑΔΟΠΟΥΛΟΣ"},
          {"first_name", "ΓΙΩΡΓΟΣ"},
          {"father_name", "ΝΙΚΟΛΑΟΣ"},
          {"afm", "123456789"},
          {"identity_document", "ΑΚ 123456"},
          {"document_code", "ΚΩΔ-1"},
          {"protocol_entries",
           Json::array({{{"protocol_number", "111"}, {"requested_category", "Β"}},
                        {{"protocol_number", "222"}, {"requested_category", "A1"}}})}}}};
    const char *descriptions[] = {
        "Κανόνες οδικής κυκλοφορίας",
        "Έγγραφα οδηγού και οχήματος, ασφάλιση, ΚΤΕΟ και Σύστημα Ελέγχου Συμπεριφοράς Οδηγών",
        "Περιβάλλον και οικονομική οδήγηση"};
    Json theory = Json::array();
    Json practice = Json::array();
    for (const auto &[number, category] : {std::pair{"111", "Β"}, std::pair{"222", "A1"}}) {
        Json lessons = Json::array();
        Json drives = Json::array();
        for (int i = 0; i < 3; ++i) {
            lessons.push_back({{"date", "0" + std::to_string(i + 3) + "/02/2024"},
                               {"instructor", "Κ. Εκπαιδευτής"},
                               {"kind", "Θεωρία"},
                               {"hours", "1"},
                               {"start", "17:00"},
                               {"end", "17:45"},
                               {"description", descriptions[i]}});
            drives.push_back({{"date", "1" + std::to_string(i + 5) + "/02/2024"},
                              {"vehicle", "ΙΑΒ-1234"},
                              {"category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                              {"instructor", "ΚΩΝΣΤΑΝΤΙΝΟΣ ΕΚΠΑΙΔΕΥΤΗΣ"},
                              {"teaching_hours", "1"},
                              {"start", "09:00"},
                              {"end", "09:45"}});
        }
        const Json program = {{"protocol_number", number},
                              {"requested_category", category},
                              {"training_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                              {"practice_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}};
        theory.push_back(program);
        theory.back()["lessons"] = lessons;
        practice.push_back(program);
        practice.back()["lessons"] = drives;
    }
    project["theory_programs"] = theory;
    project["practice_programs"] = practice;
    return project;
}

TEST(PrintedWorkbooks, NoWordPrintsOverAnotherAndTheCandidateSheetIsOnePageWide) {
    const std::string office = office_program();
    if (office.empty())
        GTEST_SKIP() << "LibreOffice (soffice or libreoffice) is not installed; "
                        "the printed workbooks are not checked";
    if (!installed("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; "
                        "the printed workbooks are not checked";

    testing::TempDir dir;
    const Json project = two_program_project();
    const fs::path theory = dir.path() / "theory.xlsx";
    const fs::path practice = dir.path() / "practice.xlsx";
    write_theory_workbook(theory, project);
    write_practice_workbook(practice, project);
    // A profile of its own, so that a LibreOffice already running is left alone.
    const std::string command = office + " -env:UserInstallation=file://" +
                                path_to_utf8(dir.path() / "profile") +
                                " --headless --convert-to pdf --outdir " + quoted(dir.path()) +
                                " " + quoted(theory) + " " + quoted(practice) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // For a look at the pages: RUREZ_PRINT_DIR=folder keeps the PDFs there.
    const char *keep = std::getenv("RUREZ_PRINT_DIR");
    for (const char *name : {"theory.pdf", "practice.pdf"}) {
        SCOPED_TRACE(name);
        if (keep && *keep)
            fs::copy_file(dir.path() / name, fs::path(keep) / name,
                          fs::copy_options::overwrite_existing);
        const std::vector<Word> words = words_of(dir.path() / name);
        ASSERT_FALSE(words.empty());
        for (std::size_t i = 0; i < words.size(); ++i)
            for (std::size_t j = i + 1; j < words.size(); ++j)
                EXPECT_FALSE(overlap(words[i], words[j]))
                    << "page " << words[i].page << ": «" << words[i].text << "» and «"
                    << words[j].text << "»";
        // The title's row is as tall as its font: the name stands below the
        // page's top margin (the workbook's 0.75 inch) instead of being cut there.
        for (const Word &word : words) {
            if (word.text == "ΣΧΟΛΗ") {
                EXPECT_GE(word.y0, 54 - 0.5) << "page " << word.page;
            }
        }

        EXPECT_EQ(page_of(words, "ΠΕΔΙΟ"), page_of(words, "ΤΙΜΗ"));
        EXPECT_EQ(page_of(words, "ΚΩΔΙΚΟΣ"), page_of(words, "ΚΩΔ-1"));
        EXPECT_EQ(page_of(words, "ΠΕΔΙΟ"), words.back().page) << "the candidate sheet is last";
    }
}

// Both workbooks of a project whose texts hold every C0 control and the
// noncharacters, written into `dir`.
std::vector<fs::path> workbooks_with_every_control(const fs::path &dir) {
    std::string controls;
    for (char c = 0; c < 0x20; ++c)
        controls += std::string("x") + c;
    Json project = two_program_project();
    project["school_name"] = std::string("ΑΡΧΗ\0ΚΡΥΦΟ", 19);
    project["student"]["father_name"] = controls + "\uFFFE\uFFFF\uFDD0";
    project["theory_programs"][0]["lessons"][0]["description"] = controls;
    project["practice_programs"][0]["lessons"][0]["vehicle"] = controls + "\uFFFF";
    std::vector<fs::path> paths = {dir / "theory.xlsx", dir / "practice.xlsx"};
    write_theory_workbook(paths[0], project);
    write_practice_workbook(paths[1], project);
    return paths;
}

// Debian's openpyxl is in the system's Python, which another one on the path may hide.
std::string python_with_openpyxl() {
    for (const char *python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) ==
            0)
            return python;
    return {};
}

TEST(ControlCharacters, WorkbooksOpenInOpenpyxl) {
    const std::string python = python_with_openpyxl();
    if (python.empty())
        GTEST_SKIP() << "python3 with openpyxl (python3-openpyxl) is not installed";
    testing::TempDir dir;
    for (const fs::path &path : workbooks_with_every_control(dir.path())) {
        const std::string title =
            output_of(python +
                      " -c 'import sys, openpyxl; "
                      "print(openpyxl.load_workbook(sys.argv[1]).worksheets[0][\"A1\"].value)' " +
                      quoted(path) + " 2>&1");
        EXPECT_EQ(title, "ΑΡΧΗ ΚΡΥΦΟ\n") << path;
    }
}

TEST(ControlCharacters, WorkbooksOpenInLibreOffice) {
    const std::string office = office_program();
    if (office.empty())
        GTEST_SKIP() << "LibreOffice (soffice or libreoffice) is not installed";
    if (!installed("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    testing::TempDir dir;
    const std::vector<fs::path> paths = workbooks_with_every_control(dir.path());
    const std::string command =
        office + " -env:UserInstallation=file://" + path_to_utf8(dir.path() / "profile") +
        " --headless --convert-to pdf --outdir " + quoted(dir.path()) + " " + quoted(paths[0]) +
        " " + quoted(paths[1]) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char *name : {"theory.pdf", "practice.pdf"}) {
        const std::vector<Word> words = words_of(dir.path() / name);
        const auto has = [&words](const std::string &text) {
            return std::any_of(words.begin(), words.end(),
                               [&text](const Word &word) { return word.text == text; });
        };
        EXPECT_TRUE(has("ΑΡΧΗ") && has("ΚΡΥΦΟ")) << name;
    }
}

} // namespace
} // namespace rurez
