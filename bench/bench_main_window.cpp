// Building and showing the main window, the part of start-up this program owns
// (the rest is the toolkit's own start and the window system).
#include "app.h"
#include "catalogue.h"
#include "dates.h"
#include "project_document.h"
#include "storage.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

rurez::StartupData startup_data() {
    rurez::StartupData data;
    data.settings = rurez::default_settings();
    data.settings["school_name"] = "Σχολή";
    data.categories = rurez::load_categories();
    return data;
}

void BM_LoadCatalogue(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(rurez::load_categories());
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMicrosecond);

void BM_BuildAndShowMainWindow(benchmark::State &state) {
    for (auto _ : state) {
        rurez::ScriptedUserPort ui;
        rurez::OrvikLessonsApp window(startup_data(), &ui);
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BuildAndShowMainWindow)->Unit(benchmark::kMillisecond);

// Picking B again, over and over: its table is rebuilt from the catalogue and drawn.
void rebuild_b_repeatedly(benchmark::State &state, rurez::StartupData data) {
    rurez::ScriptedUserPort ui;
    rurez::OrvikLessonsApp window(std::move(data), &ui);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.state().category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
        window.state().rebuild_lessons();
        QApplication::processEvents();
    }
}

// The 21 rows of the shipped B.
void BM_BuildTwentyOneRows(benchmark::State &state) {
    rebuild_b_repeatedly(state, startup_data());
}
BENCHMARK(BM_BuildTwentyOneRows)->Unit(benchmark::kMillisecond);

// A card of B (21 rows) and A2 (11 rows): switching from one program to the other and back.
void BM_SwitchProgramTwice(benchmark::State &state) {
    rurez::ScriptedUserPort ui;
    rurez::OrvikLessonsApp window(startup_data(), &ui);
    window.show();
    window.state().set_theory_programs(rurez::theory_programs_from_records(rurez::Json::parse(R"([
        {"protocol_number": "1/2025", "requested_category": "B", "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"protocol_number": "2/2025", "requested_category": "A2", "training_category": "ΜΟΤΟ"}
    ])")));
    QApplication::processEvents();
    for (auto _ : state) {
        window.state().on_program_selected(1);
        QApplication::processEvents();
        window.state().on_program_selected(0);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchProgramTwice)->Unit(benchmark::kMillisecond);

// A date picked for four rows of a 21-row table whose first row has a start
// time: the dates, kinds, total and the day's times are applied and drawn.
void BM_ApplyDateToADay(benchmark::State &state) {
    rurez::ScriptedUserPort ui;
    rurez::OrvikLessonsApp window(startup_data(), &ui);
    window.show();
    window.state().category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    window.state().rebuild_lessons();
    window.state().rows[0]->start.set("08:00");
    QApplication::processEvents();
    int day = 0;
    for (auto _ : state) {
        const std::string date = rurez::format_date({2025, 3, 1 + day++ % 28});
        window.state().apply_date_to_rows(window.state().rows[0]->serial, date, 4);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ApplyDateToADay)->Unit(benchmark::kMicrosecond);

// Start-up data whose B holds a stress catalogue of 60 units.
rurez::StartupData sixty_units() {
    rurez::StartupData data = startup_data();
    rurez::Json items = rurez::Json::array();
    for (int k = 0; k < 60; ++k)
        items.push_back({{"lesson", "S" + std::to_string(k)},
                         {"kok", "ΚΟΚ " + std::to_string(k / 4 + 1)},
                         {"hours", "1"},
                         {"desc", "Ενότητα " + std::to_string(k)}});
    data.categories["ΕΡΑΣΙΤΕΧΝΙΚΗ Β"] = items;
    return data;
}

// The 60-unit table rebuilt and drawn.
void BM_BuildSixtyRows(benchmark::State &state) {
    rebuild_b_repeatedly(state, sixty_units());
}
BENCHMARK(BM_BuildSixtyRows)->Unit(benchmark::kMillisecond);

// The first drawing of a 60-row table in a fresh window, no rows to reuse.
void BM_FirstSixtyRows(benchmark::State &state) {
    const rurez::StartupData data = sixty_units();
    for (auto _ : state) {
        state.PauseTiming();
        auto ui = std::make_unique<rurez::ScriptedUserPort>();
        auto window = std::make_unique<rurez::OrvikLessonsApp>(data, ui.get());
        window->show();
        QApplication::processEvents();
        state.ResumeTiming();
        window->state().category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
        window->state().rebuild_lessons();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSixtyRows)->Unit(benchmark::kMillisecond);

// A window that opens on a 60-row table, from its making to its first paint.
void BM_FirstPaintWithSixtyRows(benchmark::State &state) {
    const rurez::StartupData data = sixty_units();
    for (auto _ : state) {
        auto ui = std::make_unique<rurez::ScriptedUserPort>();
        auto window = std::make_unique<rurez::OrvikLessonsApp>(data, ui.get());
        window->state().category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
        window->state().rebuild_lessons();
        window->show();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaintWithSixtyRows)->Unit(benchmark::kMillisecond);

} // namespace
