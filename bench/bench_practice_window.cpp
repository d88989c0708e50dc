// The practice window over a large plan: three programs of a hundred lessons
// each opened from the main window, a switch between two of them, a program of
// a thousand lessons, and a block pasted into the table.
#include "app.h"
#include "catalogue.h"
#include "dates.h"
#include "lesson_table_view.h"
#include "practice_lesson_model.h"
#include "practice_ui.h"
#include "project_document.h"
#include "storage.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRowsPerProgram = 100;
constexpr int kLongProgram = 1000;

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
// program of a hundred dated lessons, the first one of `rows`.
std::unique_ptr<rurez::OrvikLessonsApp> three_programs(rurez::ScriptedUserPort &ui,
                                                       int rows = kRowsPerProgram) {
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
        for (int k = 0; k < (p == 0 ? rows : kRowsPerProgram); ++k)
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

// "Πρακτικά μαθήματα" on three programs, the shown one of `rows` lessons, timed until the
// window is laid out and painted.
void open_practice_window(benchmark::State &state, int rows) {
    rurez::ScriptedUserPort ui;
    auto window = three_programs(ui, rows);
    for (auto _ : state) {
        window->state().open_practice_lessons();
        rurez::PracticeLessonsWindow *practice = practice_of(*window);
        // Layout and painting are posted events.
        QCoreApplication::sendPostedEvents();
        state.PauseTiming();
        if (practice == nullptr)
            state.SkipWithError("no practice window");
        close_practice(*window);
        state.ResumeTiming();
    }
}

void BM_OpenPracticeWindow(benchmark::State &state) {
    open_practice_window(state, kRowsPerProgram);
}
BENCHMARK(BM_OpenPracticeWindow)->Unit(benchmark::kMillisecond);

void BM_OpenThousandRowProgram(benchmark::State &state) {
    open_practice_window(state, kLongProgram);
}
BENCHMARK(BM_OpenThousandRowProgram)->Unit(benchmark::kMillisecond);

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

// Ctrl+V of 20 rows × 4 cells (instructor, hours, start, end) into the open
// hundred-row program: every cell through its commit, one undo step, the
// summary once, and the repaint.
void BM_PasteTwentyByFour(benchmark::State &state) {
    rurez::ScriptedUserPort ui;
    auto window = three_programs(ui);
    window->state().open_practice_lessons();
    QApplication::processEvents();
    rurez::PracticeLessonsWindow *practice = practice_of(*window);
    rurez::LessonTableView *view = practice->lesson_view();
    QString blocks[2];
    for (int b = 0; b < 2; ++b)
        for (int row = 0; row < 20; ++row)
            blocks[b] += QString("%1\t%2\t%3\t%4\n")
                             .arg(b == 0 ? "Κ2 / Μαρία Ιωάννου" : "Κ1 / Νίκος Παπάς")
                             .arg(b == 0 ? "2" : "1")
                             .arg(b == 0 ? "0900" : "1400")
                             .arg(b == 0 ? "10:30" : "14:45");
    int next = 0;
    for (auto _ : state) {
        view->setCurrentIndex(
            practice->lesson_model()->index(10, rurez::PracticeLessonModel::Instructor));
        view->paste_text(blocks[next]);
        QCoreApplication::sendPostedEvents();
        next = 1 - next;
    }
    close_practice(*window);
}
BENCHMARK(BM_PasteTwentyByFour)->Unit(benchmark::kMillisecond);

} // namespace
