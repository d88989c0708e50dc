// One refresh of the practice window's lines (the summary and the lenient
// validation over all programs) for three programs of 100 rows, the state as
// the window holds it. Every row shares one vehicle and instructor and two
// rows share each day, so the pairwise overlap rule compares real pairs.
#include "main_state.h"
#include "practice_rules.h"
#include "project_document.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using rurez::Json;

std::string day_text(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/2025", 1 + n % 28, 1 + (n / 28) % 12);
    return buffer;
}

Json practice_programs(int programs, int rows) {
    Json list = Json::array();
    const char *codes[] = {"B", "A1", "C"};
    for (int p = 0; p < programs; ++p) {
        Json lessons = Json::array();
        for (int r = 0; r < rows; ++r)
            lessons.push_back({{"date", day_text(p * rows / 2 + r / 2)},
                               {"vehicle", "ΙΡΧ-1"},
                               {"category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                               {"instructor", "Κ1"},
                               {"teaching_hours", "1"},
                               {"start", r % 2 ? "09:00" : "08:00"},
                               {"end", r % 2 ? "09:45" : "08:45"}});
        list.push_back({{"protocol_number", std::to_string(p + 1) + "/2025"},
                        {"requested_category", codes[p % 3]},
                        {"lessons", lessons}});
    }
    return list;
}

void BM_PracticeRefresh(benchmark::State &bench) {
    rurez::ScriptedUserPort ui;
    const Json catalogue = Json::parse(R"({"ΕΡΑΣΙΤΕΧΝΙΚΗ Β": [], "ΜΟΤΟ": []})");
    rurez::OrvikLessonsState main(ui, Json::object(), catalogue);
    main.set_theory_programs(rurez::theory_programs_from_records(Json::parse(R"([
        {"protocol_number": "1/2025", "requested_category": "B", "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"protocol_number": "2/2025", "requested_category": "A1", "training_category": "ΜΟΤΟ"},
        {"protocol_number": "3/2025", "requested_category": "C", "training_category": "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"}
    ])")));
    main.practice_programs = rurez::practice_programs_from_records(
        practice_programs(3, static_cast<int>(bench.range(0))));
    main.open_practice_lessons();
    rurez::PracticeLessonsState &state = *main.practice_window;
    for (auto _ : bench) {
        state.refresh_summary();
        benchmark::DoNotOptimize(state.validation_var.get().data());
    }
    bench.SetLabel(state.validation_var.get());
}
BENCHMARK(BM_PracticeRefresh)->Arg(100)->Unit(benchmark::kMicrosecond);

// The n-th of as many distinct days as are asked for.
std::string distinct_day(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", 1 + n % 28, 1 + (n / 28) % 12,
                  2025 + n / 336);
    return buffer;
}

// The strict check over `count` flattened lessons of two protocols: every
// lesson a copy of one (a hostile file), or three lessons a day over many days.
void BM_ValidateLessons(benchmark::State &bench) {
    const bool copies = bench.range(1) == 1;
    Json records = Json::array();
    for (int n = 0; n < bench.range(0); ++n) {
        const int slot = copies ? 0 : n % 3;
        const char *starts[] = {"08:00", "09:00", "10:00"};
        const char *ends[] = {"08:45", "09:45", "10:45"};
        records.push_back({{"date", copies ? std::string("05/03/2025") : distinct_day(n / 3)},
                           {"vehicle", "ΙΡΧ-1"},
                           {"category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
                           {"instructor", "Κ1"},
                           {"teaching_hours", "1"},
                           {"start", starts[slot]},
                           {"end", ends[slot]},
                           {"protocol_number", n % 2 ? "2/2025" : "1/2025"},
                           {"requested_category", n % 2 ? "A1" : "B"}});
    }
    const std::vector<rurez::PracticeLesson> flat = rurez::practice_lessons_from_records(records);
    const Json student = {{"issue_date", "01/01/2025"}};
    std::size_t messages = 0;
    for (auto _ : bench)
        messages = rurez::validate_practice(flat, rurez::candidate_from_record(student),
                                            rurez::theory_programs_from_records(Json::array()))
                       .size();
    bench.SetLabel(std::to_string(messages) + " messages");
}
BENCHMARK(BM_ValidateLessons)
    ->ArgsProduct({{6000, 100000}, {0, 1}})
    ->ArgNames({"lessons", "copies"})
    ->Unit(benchmark::kMillisecond);

} // namespace
