// Writing the theory and practice workbooks of a typical three-program card,
// of a stress project (6 programs of 60 rows) and of the most programs a
// project may hold (50 of 30 rows, their six categories repeated, so that the
// sheet titles need their numbers). The counter "bytes" is the size of the
// written file.
#include "export_fixture.h"
#include "records.h"
#include "xlsx_sheets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rurez::Json;
using rurez::bench::school_and_candidate;

// Builds a project document in memory, then times one workbook writer on it over and over.
// theory_project fills the theory programs from a list of row counts, and practice_project calls
// it first and adds practice programs beside them. The BM_ functions pass the finished document to
// run, so building it is not timed. The code indexes this array with p % 6, so it must keep at
// least six entries.
const char *const CATEGORIES[] = {"B", "A1", "A2", "C", "D", "BE"};

// Each element of rows_per_program makes one program with that many lessons; an empty list leaves
// both arrays as []. The base document must already hold "student", which receives the protocol
// entries.
Json theory_project(const std::vector<int> &rows_per_program) {
    Json project = school_and_candidate();
    Json programs = Json::array();
    Json entries = Json::array();
    for (std::size_t p = 0; p < rows_per_program.size(); ++p) {
        Json lessons = Json::array();
        for (int i = 0; i < rows_per_program[p]; ++i) {
            char date[32];
            // Four lessons share a day: row 20 falls on 06/02 and row 59 on 15/02. Dates stay real
            // up to 116 rows, the last on 29/02/2024.
            std::snprintf(date, sizeof date, "%02d/02/2024", 1 + i / 4);
            lessons.push_back({{"date", date},
                               {"instructor", "ΚΩΝΣΤΑΝΤΙΝΟΣ ΕΚΠΑΙΔΕΥΤΗΣ"},
                               {"kind", "Θεωρία"},
                               {"hours", "1"},
                               {"start", "17:00"},
                               {"end", "17:45"},
                               {"description", "Κανόνες οδικής κυκλοφορίας, σήματα και "
                                               "προτεραιότητα στις διασταυρώσεις, ενότητα " +
                                                   std::to_string(i + 1)}});
        }
        // Stays unique where categories repeat: programs 0 and 6 are both "B" but carry 1000 and
        // 1006. The protocol entry below takes the same number and category.
        const std::string number = std::to_string(1000 + p);
        programs.push_back({{"protocol_number", number},
                            {"requested_category", CATEGORIES[p % 6]},
                            {"training_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                            {"default_instructor", ""},
                            {"lessons", lessons}});
        entries.push_back({{"protocol_number", number}, {"requested_category", CATEGORIES[p % 6]}});
    }
    project["student"]["protocol_entries"] = entries;
    project["theory_programs"] = programs;
    return project;
}

// The theory programs stay in the document, and both kinds number program p as 1000 + p, so the
// protocol entries made for theory match the practice programs too.
Json practice_project(const std::vector<int> &rows_per_program) {
    Json project = theory_project(rows_per_program);
    Json programs = Json::array();
    for (std::size_t p = 0; p < rows_per_program.size(); ++p) {
        Json lessons = Json::array();
        for (int i = 0; i < rows_per_program[p]; ++i) {
            char date[32];
            // Three lessons a day, so row 59 falls on 20/03; past 93 rows the day would exceed 31.
            std::snprintf(date, sizeof date, "%02d/03/2024", 1 + i / 3);
            // Vehicles cycle by three and categories by two, so their combinations repeat every
            // six rows.
            lessons.push_back({{"date", date},
                               {"vehicle", "ΙΑΒ-" + std::to_string(1000 + i % 3)},
                               {"category", i % 2 ? "ΕΡΑΣΙΤΕΧΝΙΚΗ Β" : "ΜΟΤΟ A1"},
                               {"instructor", "ΚΩΝΣΤΑΝΤΙΝΟΣ ΕΚΠΑΙΔΕΥΤΗΣ"},
                               {"teaching_hours", "1"},
                               {"start", "09:00"},
                               {"end", "09:45"}});
        }
        programs.push_back({{"protocol_number", std::to_string(1000 + p)},
                            {"requested_category", CATEGORIES[p % 6]},
                            {"training_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                            {"practice_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                            {"default_instructor", ""},
                            {"lessons", lessons}});
    }
    project["practice_programs"] = programs;
    return project;
}

// The folder is created on demand and stays afterwards; run removes only the file.
fs::path scratch_file(const char *name) {
    const fs::path folder = fs::temp_directory_path() / "rurez-bench-workbook";
    fs::create_directories(folder);
    return folder / name;
}

// The writer is a template argument, so its signature must match exactly, void return included.
// Each iteration writes to the same path, and only that call is inside the timed loop.
template <void (*Write)(const fs::path &, const Json &)>
void run(benchmark::State &state, const Json &project, const char *name) {
    const fs::path path = scratch_file(name);
    for (auto _ : state)
        Write(path, project);
    // Read after the loop, when the last written file still exists, and before it is removed.
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    fs::remove(path);
}

void BM_TheoryWorkbook_ThreePrograms(benchmark::State &state) {
    run<rurez::write_theory_workbook>(state, theory_project({21, 11, 15}), "theory3.xlsx");
}
void BM_TheoryWorkbook_Stress(benchmark::State &state) {
    run<rurez::write_theory_workbook>(state, theory_project(std::vector<int>(6, 60)),
                                      "theory6.xlsx");
}
// 1,500 rows in all; with 50 programs over six categories, "B" and "A1" each occur nine times and
// the others eight.
void BM_TheoryWorkbook_FiftyPrograms(benchmark::State &state) {
    run<rurez::write_theory_workbook>(state, theory_project(std::vector<int>(50, 30)),
                                      "theory50.xlsx");
}
void BM_PracticeWorkbook_ThreePrograms(benchmark::State &state) {
    run<rurez::write_practice_workbook>(state, practice_project({21, 11, 15}), "practice3.xlsx");
}
void BM_PracticeWorkbook_Stress(benchmark::State &state) {
    run<rurez::write_practice_workbook>(state, practice_project(std::vector<int>(6, 60)),
                                        "practice6.xlsx");
}
void BM_PracticeWorkbook_FiftyPrograms(benchmark::State &state) {
    run<rurez::write_practice_workbook>(state, practice_project(std::vector<int>(50, 30)),
                                        "practice50.xlsx");
}

// Without UseRealTime, the iteration count follows CPU time rather than elapsed time, so waiting
// on the disk does not count towards it.
BENCHMARK(BM_TheoryWorkbook_ThreePrograms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TheoryWorkbook_Stress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TheoryWorkbook_FiftyPrograms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PracticeWorkbook_ThreePrograms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PracticeWorkbook_Stress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PracticeWorkbook_FiftyPrograms)->Unit(benchmark::kMillisecond);

} // namespace
