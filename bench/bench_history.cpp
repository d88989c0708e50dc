// The undo history: one undoable edit in the theory table, undoing a quick
// fill over a hundred practice rows, and the memory of a thousand steps.
#include "catalogue.h"
#include "dates.h"
#include "main_state.h"
#include "project_document.h"
#include "project_history.h"
#include "storage.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>

#include <memory>
#include <string>

namespace {

constexpr int kRowsPerProgram = 100;

// A state on a card of three protocols, each with a practice program of a
// hundred dated lessons; the theory table of B (21 rows) is shown.
std::unique_ptr<rurez::OrvikLessonsState> three_programs(rurez::ScriptedUserPort &ui) {
    rurez::Json settings = rurez::default_settings();
    settings["instructors"] = rurez::Json::array({"Κ1", "Κ2"});
    settings["vehicles"] =
        rurez::Json::parse(R"([{"plate": "ΙΡΧ-1234", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}])");
    auto state = std::make_unique<rurez::OrvikLessonsState>(ui, settings, rurez::load_categories());
    state->install_blank_program();
    state->set_theory_programs(rurez::theory_programs_from_records(rurez::Json::parse(R"([
        {"protocol_number": "1/2025", "requested_category": "B", "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"protocol_number": "2/2025", "requested_category": "A1", "training_category": "ΜΟΤΟ"},
        {"protocol_number": "3/2025", "requested_category": "C", "training_category": "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"}
    ])")));
    rurez::Json programs = rurez::Json::array();
    for (int p = 0; p < 3; ++p) {
        rurez::Json lessons = rurez::Json::array();
        for (int k = 0; k < kRowsPerProgram; ++k)
            lessons.push_back({{"date", rurez::format_date({2025, 1 + k / 28 % 12, 1 + k % 28})},
                               {"vehicle", ""},
                               {"category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                               {"instructor", "Κ1"},
                               {"teaching_hours", "1"},
                               {"start", "08:00"},
                               {"end", "08:45"}});
        programs.push_back(
            {{"protocol_number", std::to_string(p + 1) + "/2025"}, {"lessons", lessons}});
    }
    state->practice_programs = rurez::practice_programs_from_records(programs);
    state->commit_edit("Επεξεργασία");
    return state;
}

// A start time typed and committed in the 21-row program: the day fill and one step.
void BM_CommitTimeField(benchmark::State &bench) {
    rurez::ScriptedUserPort ui;
    auto state = three_programs(ui);
    state->apply_date_to_rows(state->rows[0]->serial, "05/03/2025", 1);
    int minute = 0;
    for (auto _ : bench) {
        state->rows[0]->start.set("08" + std::to_string(10 + minute++ % 40));
        state->on_start_time_committed(*state->rows[0]);
    }
    bench.counters["steps"] = static_cast<double>(state->history().size());
}
BENCHMARK(BM_CommitTimeField)->Unit(benchmark::kMicrosecond);

// Undo of a quick fill that set the vehicle of a hundred rows (with the
// window's state open), then its redo, timed apart.
void BM_UndoQuickFill(benchmark::State &bench) {
    rurez::ScriptedUserPort ui;
    auto state = three_programs(ui);
    state->open_practice_lessons();
    rurez::PracticeLessonsState &practice = *state->practice_window;
    practice.default_vehicle_var.set("ΙΡΧ-1234");
    practice.apply_defaults();
    for (auto _ : bench) {
        state->undo();
        bench.PauseTiming();
        state->redo();
        bench.ResumeTiming();
    }
    bench.counters["rows"] = static_cast<double>(practice.rows().size());
}
BENCHMARK(BM_UndoQuickFill)->Unit(benchmark::kMicrosecond);

// A thousand steps over a project of three practice programs of a hundred
// lessons and the 21 theory rows, each step one lesson changed: the heap they hold.
void BM_MemoryOfAThousandSteps(benchmark::State &bench) {
    rurez::ScriptedUserPort ui;
    auto state = three_programs(ui);
    const rurez::Project base = state->project();
    for (auto _ : bench) {
        const std::size_t before = mallinfo2().uordblks;
        auto history = std::make_unique<rurez::ProjectHistory>();
        history->reset(base);
        rurez::Project project = base;
        for (int i = 0; i < 1000; ++i) {
            auto &lesson = project.practice_programs[static_cast<std::size_t>(i % 3)]
                               .lessons[static_cast<std::size_t>(i % kRowsPerProgram)];
            lesson.start = std::to_string(i);
            history->record("Ώρα", project);
        }
        const std::size_t after = mallinfo2().uordblks;
        bench.counters["MB"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
        bench.counters["steps"] = static_cast<double>(history->size());
    }
}
BENCHMARK(BM_MemoryOfAThousandSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// A project of one theory program and `programs` practice programs of
// `rows` lessons each, as plain records.
rurez::Project practice_project(int programs, int rows) {
    rurez::Project project;
    project.candidate.last_name = "ΠΑΠΑΔΟΠΟΥΛΟΣ";
    rurez::TheoryProgram theory;
    theory.protocol_number = "1/2025";
    theory.requested_category = "B";
    theory.training_category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    project.theory_programs = {theory};
    for (int p = 0; p < programs; ++p) {
        rurez::PracticeProgram program;
        program.protocol_number = p == 0 ? "1/2025" : std::to_string(p + 1) + "/2025";
        program.requested_category = "B";
        for (int k = 0; k < rows; ++k) {
            rurez::PracticeLesson lesson;
            lesson.date = rurez::format_date({2025, 1 + k / 28 % 12, 1 + k % 28});
            lesson.vehicle = "ΙΡΧ-1234";
            lesson.category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
            lesson.instructor = "Κ1";
            lesson.teaching_hours = "1";
            lesson.start = "08:00";
            lesson.end = "08:45";
            program.lessons.push_back(lesson);
        }
        project.practice_programs.push_back(program);
    }
    return project;
}

// The heap one step of the history holds, over a hundred steps: a cell
// edited in a 3 × 100-row project (0), or the first row of a 300-row
// program deleted (1); through the document's own edits, or (2, 3) through
// the window's record of the project after each action.
void BM_StepMemory(benchmark::State &bench) {
    const bool deleting = bench.range(0) % 2 == 1;
    const bool window = bench.range(0) >= 2;
    const rurez::Project base = deleting ? practice_project(1, 300) : practice_project(3, 100);
    constexpr int STEPS = 100;
    for (auto _ : bench) {
        rurez::ProjectDocument document(base);
        rurez::ProjectHistory history;
        history.reset(base);
        rurez::Project project = base;
        const std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < STEPS; ++i) {
            const auto program = static_cast<std::size_t>(i % 3);
            const auto row = static_cast<std::size_t>(i);
            if (window) {
                if (deleting)
                    project.practice_programs[0].lessons.erase(
                        project.practice_programs[0].lessons.begin());
                else
                    project.practice_programs[program].lessons[row].start = std::to_string(i);
                history.record("Ώρα", project);
            } else if (deleting) {
                document.remove_practice_lessons(0, 0, 1);
            } else {
                document.set_practice_field(program, row, &rurez::PracticeLesson::start,
                                            std::to_string(i));
            }
        }
        const std::size_t after = mallinfo2().uordblks;
        // A deleted row's own bytes leave the project as the step takes them.
        bench.counters["bytes/step"] = static_cast<double>(after - before) / STEPS;
    }
}
BENCHMARK(BM_StepMemory)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// Undo and redo of one cell's edit in a 3 × 100-row document.
void BM_DocumentUndoRedo(benchmark::State &bench) {
    rurez::ProjectDocument document(practice_project(3, 100));
    std::size_t heard = 0;
    document.subscribe([&heard](const rurez::ProjectDocument::Change &) { ++heard; });
    document.set_practice_field(1, 50, &rurez::PracticeLesson::start, "09:00");
    for (auto _ : bench) {
        document.undo();
        document.redo();
    }
    bench.counters["changes told"] = static_cast<double>(heard);
}
BENCHMARK(BM_DocumentUndoRedo)->Unit(benchmark::kMicrosecond);

// A 3 × 100-row project file opened to a ready document.
void BM_DocumentOpen(benchmark::State &bench) {
    const auto dir = std::filesystem::temp_directory_path() / "rurez-bench-document";
    std::filesystem::create_directories(dir);
    const auto file = dir / "p.orvik.json";
    rurez::save_project(file,
                        rurez::project_document(rurez::Json::object(), practice_project(3, 100)));
    const rurez::Json catalogue = rurez::load_categories();
    for (auto _ : bench) {
        rurez::ProjectDocument document;
        if (document.open(file, catalogue))
            bench.SkipWithError("not opened");
        benchmark::DoNotOptimize(document.project());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond);

} // namespace
