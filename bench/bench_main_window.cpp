// Building and showing the main window, the part of start-up this program owns
// (the rest is the toolkit's own start and the window system).
#include "app.h"
#include "catalogue.h"
#include "storage.h"
#include "style.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

rurez::StartupData startup_data() {
    rurez::StartupData data;
    data.settings = rurez::default_settings();
    data.settings["school_name"] = "Σχολή";
    data.categories = rurez::_load_categories();
    return data;
}

void BM_LoadCatalogue(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(rurez::_load_categories());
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

void BM_BuildTwentyOneRows(benchmark::State &state) {
    rurez::ScriptedUserPort ui;
    rurez::OrvikLessonsApp window(startup_data(), &ui);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.state().category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
        window.state().rebuild_lessons();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BuildTwentyOneRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    rurez::_configure_style(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
