// Planning a large project in one go: six theory programs of sixty lessons
// and three practice programs of a hundred rows, every row undated.
#include "auto_plan.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// These four counts build the input and also give the row total that the benchmark demands of the
// plan: 6 × 60 + 3 × 100 = 660. Changing one here moves both sides together.
constexpr int kTheoryPrograms = 6;
constexpr int kTheoryLessons = 60;
constexpr int kPracticePrograms = 3;
constexpr int kPracticeRows = 100;

// A catalogue of one training type with sixty units, one kind per day.
rurez::Json catalogue() {
    // Integer division puts four units in a row under one ΚΟΚ: k = 0 to 3 give ΚΟΚ 1, k = 59 gives
    // ΚΟΚ 15.
    rurez::Json items = rurez::Json::array();
    for (int k = 0; k < kTheoryLessons; ++k)
        items.push_back({{"lesson", k + 1},
                         {"kok", "ΚΟΚ " + std::to_string(1 + k / 4)},
                         {"hours", "1"},
                         {"desc", "Ενότητα " + std::to_string(k + 1)}});
    return {{"ΕΡΑΣΙΤΕΧΝΙΚΗ Β", items}};
}

// Theory programs are left without lessons, while practice programs get their rows here with only
// the teaching hours filled in. Both kinds number from 1/2026, so the three practice programs
// carry the same protocol numbers as the first three theory programs.
rurez::Project project() {
    rurez::Project project;
    project.candidate.last_name = "ΠΑΠΑΔΟΠΟΥΛΟΣ";
    project.candidate.first_name = "ΓΙΩΡΓΟΣ";
    project.candidate.created_at = "05/01/2026 10:32";
    for (int p = 0; p < kTheoryPrograms; ++p) {
        rurez::TheoryProgram program;
        program.protocol_number = std::to_string(p + 1) + "/2026";
        program.training_category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
        program.default_instructor = "Κ1";
        project.theory_programs.push_back(program);
    }
    for (int p = 0; p < kPracticePrograms; ++p) {
        rurez::PracticeProgram program;
        program.protocol_number = std::to_string(p + 1) + "/2026";
        program.practice_category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
        program.default_instructor = "Κ2";
        program.lessons.resize(kPracticeRows);
        for (rurez::PracticeLesson &lesson : program.lessons)
            lesson.teaching_hours = "1";
        project.practice_programs.push_back(program);
    }
    return project;
}

void BM_PlanLargeProject(benchmark::State &state) {
    const rurez::Json lessons = catalogue();
    const rurez::Json vehicles =
        rurez::Json::parse(R"([{"plate": "ΙΡΧ-1234", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}])");
    // The inputs and options are built once, before the loop, so their cost stays out of the
    // timing.
    const rurez::Project input = project();
    rurez::PlanOptions options;
    options.first_day = {2026, 1, 7};
    options.vehicles = {"ΙΡΧ-1234"};
    options.closed_days = {{2026, 2, 2}, {2026, 3, 3}};
    for (auto _ : state) {
        rurez::PlanOutcome outcome =
            rurez::plan_project(input, lessons, vehicles, options, rurez::PlanScope{});
        // A plan short of 660 rows would time less work and look faster, so it is reported as an
        // error, with a fixed text when the outcome carries none.
        if (outcome.lessons != kTheoryPrograms * kTheoryLessons + kPracticePrograms * kPracticeRows)
            state.SkipWithError(outcome.error.empty() ? "not every row planned"
                                                      : outcome.error.c_str());
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_PlanLargeProject)->Unit(benchmark::kMillisecond);

} // namespace
