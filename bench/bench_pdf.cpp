// Writing the theory and practice PDFs of a typical three-program card (21, 11
// and 15 rows), of a stress project (6 programs of 60 rows) and of a thousand
// pages (50 programs of 226 rows, more than a project opens with, since the
// writers take the document as it is), through the exporter's entry points as
// the windows call them. The counter "bytes" is the size of the written file,
// "pages" its page count and "peak_rss_mb" the process's peak resident memory
// so far (run one benchmark alone, with --benchmark_filter, to read it for that one).
#include "export_fixture.h"
#include "exporter.h"
#include "records.h"
#include "storage.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rurez::Json;
using rurez::bench::school_and_candidate;

// Read in parallel with TRAINING at the same index, p % 6, so both arrays must keep six entries in
// matching order.
const char *const CATEGORIES[] = {"Β", "A1", "A2", "C", "D", "BE"};
const char *const TRAINING[] = {"ΕΡΑΣΙΤΕΧΝΙΚΗ Β",  "ΜΟΤΟ",          "ΜΟΤΟ", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C",
                                "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"};

// Wraps after 28 so that any non-negative n gives a real February date: n = 0 gives 01/02/2024, n
// = 30 gives 03/02/2024.
std::string day(int n) {
    const int d = 1 + n % 28;
    return (d < 10 ? "0" : "") + std::to_string(d) + "/02/2024";
}

// Every fifth description runs to three lines, as the catalogue's long items do.
Json project(const std::vector<int> &rows_per_program) {
    Json document = school_and_candidate();
    Json theory = Json::array();
    Json practice = Json::array();
    // Each program gets as many practice rows as theory rows, so one document serves both writers.
    for (std::size_t p = 0; p < rows_per_program.size(); ++p) {
        Json lessons = Json::array();
        Json drives = Json::array();
        for (int i = 0; i < rows_per_program[p]; ++i) {
            // Four lessons fill an evening, from 17:00 to 20:00, before the date moves on: i = 5
            // falls on day(1), 02/02/2024, at 18:00.
            const std::string hour = std::to_string(17 + i % 4);
            lessons.push_back(
                {{"date", day(i / 4)},
                 {"instructor", "ΚΩΝΣΤΑΝΤΙΝΟΣ ΕΚΠΑΙΔΕΥΤΗΣ"},
                 {"kind", "Θεωρία"},
                 {"hours", "1"},
                 {"start", hour + ":00"},
                 {"end", hour + ":45"},
                 {"description", i % 5 == 0
                                     ? "Κανόνες οδικής κυκλοφορίας, σήματα και "
                                       "προτεραιότητα στις διασταυρώσεις, συμπεριφορά "
                                       "απέναντι σε πεζούς και ποδηλάτες, ενότητα " +
                                           std::to_string(i + 1)
                                     : "Ο οδηγός και το όχημα, ενότητα " + std::to_string(i + 1)}});
            // Practice dates start at 11/02/2024 and move on every three rows. The first row of
            // each three has "1,5" hours, so the column mixes whole and decimal values.
            drives.push_back({{"date", day(10 + i / 3)},
                              {"vehicle", "ΙΚΑ-" + std::to_string(1000 + p)},
                              {"category", std::string(TRAINING[p % 6]) + " " + CATEGORIES[p % 6]},
                              {"instructor", "ΚΩΝΣΤΑΝΤΙΝΟΣ ΕΚΠΑΙΔΕΥΤΗΣ"},
                              {"teaching_hours", i % 3 ? "1" : "1,5"},
                              {"start", "09:00"},
                              {"end", "09:45"}});
        }
        // The theory and practice programs of one p share this number, counted from 1000.
        const std::string number = std::to_string(1000 + p);
        theory.push_back({{"protocol_number", number},
                          {"requested_category", CATEGORIES[p % 6]},
                          {"training_category", TRAINING[p % 6]},
                          {"lessons", lessons}});
        practice.push_back({{"protocol_number", number},
                            {"requested_category", CATEGORIES[p % 6]},
                            {"training_category", TRAINING[p % 6]},
                            {"practice_category", ""},
                            {"lessons", drives}});
    }
    document["theory_programs"] = theory;
    document["practice_programs"] = practice;
    return document;
}

// Reopens the written file with MuPDF and returns its page count, or -1 when it can't be opened or
// counted, so a failure shows in the counter instead of stopping the run.
int page_count(const fs::path &path) {
    const std::string name = rurez::path_to_utf8(path);
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document *doc = nullptr;
    int pages = -1;
    // MuPDF's fz_try is built on setjmp, so a local changed inside it could lose its value when an
    // error jumps out. fz_var guards the two that are used afterwards.
    fz_var(doc);
    fz_var(pages);
    fz_try(ctx) {
        doc = pdf_open_document(ctx, name.c_str());
        pages = pdf_count_pages(ctx, doc);
    }
    // Runs after success and failure alike. When the open itself fails, doc is still null, which
    // the drop function accepts.
    fz_always(ctx) {
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        pages = -1;
    }
    fz_drop_context(ctx);
    return pages;
}

// Takes either writer, as long as it can be called with a path and a document. The document is
// built before the loop and the file is measured after it, so only the export is timed.
template <typename Exporter>
void run(benchmark::State &state, Exporter exporter, const std::vector<int> &rows) {
    const Json document = project(rows);
    // Every iteration writes to this one path, so the size and page count describe the file as the
    // last iteration left it.
    const fs::path path = fs::temp_directory_path() / "rurez-bench-pdf.pdf";
    for (auto _ : state)
        exporter(path, document);
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    state.counters["pages"] = page_count(path);
#ifndef _WIN32
    rusage usage{};
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024. The peak is read after
    // page_count, so the memory MuPDF took to reopen the file counts towards it.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
#endif
    fs::remove(path);
}

void BM_TheoryPdfThreePrograms(benchmark::State &state) {
    run(state, rurez::export_pdf, {21, 11, 15});
}
BENCHMARK(BM_TheoryPdfThreePrograms)->Unit(benchmark::kMillisecond);

void BM_TheoryPdfStress(benchmark::State &state) {
    run(state, rurez::export_pdf, {60, 60, 60, 60, 60, 60});
}
BENCHMARK(BM_TheoryPdfStress)->Unit(benchmark::kMillisecond);

void BM_PracticePdfThreePrograms(benchmark::State &state) {
    run(state, rurez::export_practice_pdf, {21, 11, 15});
}
BENCHMARK(BM_PracticePdfThreePrograms)->Unit(benchmark::kMillisecond);

void BM_PracticePdfStress(benchmark::State &state) {
    run(state, rurez::export_practice_pdf, {60, 60, 60, 60, 60, 60});
}
BENCHMARK(BM_PracticePdfStress)->Unit(benchmark::kMillisecond);

void BM_TheoryPdfThousandPages(benchmark::State &state) {
    // The parentheses matter: they make fifty elements of 226, or 11,300 rows, where braces would
    // make a list of the two numbers 50 and 226.
    run(state, rurez::export_pdf, std::vector<int>(50, 226));
}
// A fixed single iteration keeps the library from repeating so long an export to steady its
// timing.
BENCHMARK(BM_TheoryPdfThousandPages)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
