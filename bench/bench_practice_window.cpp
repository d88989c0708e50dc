// The practice window over a large plan: three programs of a hundred lessons
// each, opened from the main window, and a switch between two of them.
#include "app.h"
#include "catalogue.h"
#include "dates.h"
#include "practice_ui.h"
#include "project_document.h"
#include "storage.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRowsPerProgram = 100;

rurez::StartupData startup_data() {
    rurez::StartupData data;
    data.settings = rurez::default_settings();
    data.settings["school_name"] = "Σχολή";
    data.settings["instructors"] = rurez::Json::array({"Κ1 / Νίκος Παπάς", "Κ2 / Μαρία Ιωάννου"});
    data.settings["vehicles"] = rurez::Json::parse(R"([
        {"plate": "ΙΡΧ-1234", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"plate": "ΙΒΧ-55", "category": "ΜΟΤΟ A1"},
        {"plate": "ΚΗΧ-900", "category": "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"}
    ])");
    data.categories = rurez::load_categories();
    return data;
}

// A main window whose card has three protocols, each with a saved practice
// program of a hundred dated lessons.
std::unique_ptr<rurez::OrvikLessonsApp> three_programs(rurez::ScriptedUserPort &ui) {
    auto window = std::make_unique<rurez::OrvikLessonsApp>(startup_data(), &ui);
    window->show();
    auto &state = window->state();
    state.set_theory_programs(rurez::theory_programs_from_records(rurez::Json::parse(R"([
        {"protocol_number": "1/2025", "requested_category": "B", "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"protocol_number": "2/2025", "requested_category": "A1", "training_category": "ΜΟΤΟ"},
        {"protocol_number": "3/2025", "requested_category": "C", "training_category": "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"}
    ])")));
    const char *plates[] = {"ΙΡΧ-1234", "ΙΒΧ-55", "ΚΗΧ-900"};
    const char *categories[] = {"ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "ΜΟΤΟ A1", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"};
    rurez::Json programs = rurez::Json::array();
    for (int p = 0; p < 3; ++p) {
        rurez::Json lessons = rurez::Json::array();
        for (int k = 0; k < kRowsPerProgram; ++k)
            lessons.push_back({{"date", rurez::format_date({2025, 1 + k / 28 % 12, 1 + k % 28})},
                               {"vehicle", plates[p]},
                               {"category", categories[p]},
                               {"instructor", "Κ1 / Νίκος Παπάς"},
                               {"teaching_hours", "1"},
                               {"start", p == 0 ? "08:00" : (p == 1 ? "10:00" : "12:00")},
                               {"end", p == 0 ? "08:45" : (p == 1 ? "10:45" : "12:45")}});
        programs.push_back({{"protocol_number", std::to_string(p + 1) + "/2025"},
                            {"requested_category", p == 0 ? "B" : (p == 1 ? "A1" : "C")},
                            {"practice_category", categories[p]},
                            {"lessons", lessons}});
    }
    state.practice_programs = rurez::practice_programs_from_records(programs);
    QApplication::processEvents();
    return window;
}

void close_practice(rurez::OrvikLessonsApp &window) {
    window.state().close_practice_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

rurez::PracticeLessonsWindow *practice_of(const rurez::OrvikLessonsApp &window) {
    for (auto *practice : window.findChildren<rurez::PracticeLessonsWindow *>())
        if (practice->isVisible())
            return practice;
    return nullptr;
}

// "Πρακτικά μαθήματα" on three programs of a hundred rows, timed until the
// window is laid out and painted with its first rows, or until every row has
// its widgets (the rest come in batches while the window is idle).
void open_practice_window(benchmark::State &state, bool every_row) {
    rurez::ScriptedUserPort ui;
    auto window = three_programs(ui);
    for (auto _ : state) {
        window->state().open_practice_lessons();
        rurez::PracticeLessonsWindow *practice = practice_of(*window);
        // Layout and painting are posted events.
        QCoreApplication::sendPostedEvents();
        while (every_row && !practice->table_complete())
            QApplication::processEvents();
        state.PauseTiming();
        if (!every_row && practice->table_complete())
            state.SkipWithError("every row was built before the first paint");
        close_practice(*window);
        state.ResumeTiming();
    }
}

void BM_OpenPracticeWindow(benchmark::State &state) {
    open_practice_window(state, false);
}
BENCHMARK(BM_OpenPracticeWindow)->Unit(benchmark::kMillisecond);

void BM_OpenPracticeWindowAllRows(benchmark::State &state) {
    open_practice_window(state, true);
}
BENCHMARK(BM_OpenPracticeWindowAllRows)->Unit(benchmark::kMillisecond);

// Picking another program of a hundred rows in the open window.
void BM_SwitchToHundredRowProgram(benchmark::State &state) {
    rurez::ScriptedUserPort ui;
    auto window = three_programs(ui);
    window->state().open_practice_lessons();
    QApplication::processEvents();
    auto *selector = window->findChild<QComboBox *>("program_selector");
    int next = 1;
    for (auto _ : state) {
        selector->setCurrentIndex(next);
        QApplication::processEvents();
        next = next == 1 ? 2 : 1;
    }
    close_practice(*window);
}
BENCHMARK(BM_SwitchToHundredRowProgram)->Unit(benchmark::kMillisecond);

} // namespace
