// The school's folder: 2,000 projects (two years of a school) read and
// checked for clashes, and one project changed and checked again. Every
// project plans its whole theory table, three lessons a day in classes of the
// candidates who start together, then twenty practice lessons of two teaching
// hours with one of ten instructors and their cars; a few candidates clash,
// as they would in a busy school.
#include "catalogue.h"
#include "lesson_times.h"
#include "project_document.h"
#include "school.h"
#include "storage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace fs = std::filesystem;
using rurez::Json;

namespace {

constexpr int PROJECTS = 2000;
constexpr int PRACTICE_LESSONS = 20;
constexpr int SCHOOL_DAYS = 730;

std::string day_text(int n) {
    // Day n of 2025 onwards; months of 28 days keep every date real.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", 1 + n % 28, 1 + (n / 28) % 12,
                  2025 + n / (28 * 12));
    return buffer;
}

rurez::Project school_project(const Json &catalogue, int index, int shift) {
    rurez::Project project;
    project.candidate.last_name = "ΥΠΟΨΗΦΙΟΣ" + std::to_string(index);
    project.candidate.first_name = "ΟΝΟΜΑ";
    const int first_day = index * SCHOOL_DAYS / PROJECTS;
    project.candidate.created_at = day_text(first_day) + " 08:00";
    rurez::TheoryProgram theory;
    theory.protocol_number = std::to_string(index) + "/2025";
    theory.requested_category = "B";
    theory.training_category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
    // A class starts every ten days and is taught together.
    const int class_day = first_day / 10 * 10;
    theory.default_instructor = "ΘΕΩΡΙΑ " + std::to_string(class_day / 10 % 3);
    const std::vector<Json> items = rurez::catalogue_items(catalogue, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    for (std::size_t k = 0; k < items.size(); ++k) {
        rurez::TheoryLesson lesson;
        lesson.date = day_text(class_day + 1 + static_cast<int>(k) / 3);
        lesson.instructor = theory.default_instructor;
        lesson.kind = rurez::text_of(items[k], "kok");
        lesson.hours = "1";
        const int start = 16 * 60 + rurez::THEORY_DAY_OFFSETS[k % 3];
        lesson.start = rurez::minutes_to_time(start);
        lesson.end = rurez::minutes_to_time(start + rurez::LESSON_MINUTES);
        lesson.lesson_id = rurez::text_of(items[k], "lesson");
        theory.lessons.push_back(lesson);
    }
    rurez::PracticeProgram practice;
    practice.protocol_number = theory.protocol_number;
    practice.requested_category = "B";
    practice.training_category = theory.training_category;
    // Sixty places a day (ten instructors, six times) for about fifty-five
    // candidates in practice at once; every fiftieth takes another's car.
    const int place = index % 60;
    const int instructor = place % 10;
    const int car = index % 50 == 0 ? (instructor + 1) % 10 : instructor;
    const int theory_days = static_cast<int>(items.size() + 2) / 3;
    for (int k = 0; k < PRACTICE_LESSONS; ++k) {
        rurez::PracticeLesson lesson;
        lesson.date = day_text(class_day + theory_days + 1 + k + shift);
        lesson.vehicle = "ΙΡΧ-10" + std::to_string(car);
        lesson.category = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
        lesson.instructor = "ΕΚΠΑΙΔΕΥΤΗΣ " + std::to_string(instructor);
        lesson.teaching_hours = "2";
        const int start = 8 * 60 + 90 * (place / 10);
        lesson.start = rurez::minutes_to_time(start);
        lesson.end = rurez::minutes_to_time(start + 2 * rurez::LESSON_MINUTES);
        practice.lessons.push_back(lesson);
    }
    project.theory_programs.push_back(theory);
    project.practice_programs.push_back(practice);
    return project;
}

fs::path project_path(const fs::path &folder, int index) {
    return folder / ("candidate" + std::to_string(10000 + index) + ".orvik.json");
}

// Made once per run, removed at exit. Crowded: every project is the first
// one under another card, so all of them meet at each of its practice lessons.
struct SchoolFixture {
    fs::path folder;
    Json catalogue = rurez::load_categories();
    explicit SchoolFixture(bool crowded = false) {
        folder = fs::temp_directory_path() /
                 ("rurez-bench-school-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder);
        for (int i = 0; i < PROJECTS; ++i) {
            rurez::Project project = school_project(catalogue, crowded ? 0 : i, 0);
            if (crowded) {
                project.candidate.last_name = "ΑΝΤΙΓΡΑΦΟ" + std::to_string(i);
                project.candidate.document_code = "ΔΕΕ-" + std::to_string(i);
            }
            rurez::save_project(project_path(folder, i),
                                rurez::project_document(Json::object(), project));
        }
    }
    ~SchoolFixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

SchoolFixture &fixture() {
    static SchoolFixture made;
    return made;
}

rurez::SchoolOptions options() {
    rurez::SchoolOptions out;
    out.today = {2025, 6, 1};
    return out;
}

// With every hardware thread (0), and with one, whose CPU time is the whole work's.
void BM_SchoolRead(benchmark::State &bench) {
    SchoolFixture &f = fixture();
    rurez::SchoolOptions read_options = options();
    read_options.threads = static_cast<unsigned>(bench.range(0));
    std::size_t candidates = 0, clashes = 0;
    for (auto _ : bench) {
        rurez::SchoolFolder school(f.folder, f.catalogue, read_options);
        candidates = school.candidates().size();
        clashes = school.clashes().size();
    }
    bench.SetLabel(std::to_string(candidates) + " candidates, " + std::to_string(clashes) +
                   " clashes");
}
BENCHMARK(BM_SchoolRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One candidate's practice moved by a day and back, saved, and checked again.
void BM_SchoolUpdateOne(benchmark::State &bench) {
    SchoolFixture &f = fixture();
    rurez::SchoolFolder school(f.folder, f.catalogue, options());
    const int changed = PROJECTS / 2;
    const fs::path path = project_path(f.folder, changed);
    int shift = 0;
    std::size_t clashes = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        shift = 1 - shift;
        rurez::save_project(path, rurez::project_document(
                                      Json::object(), school_project(f.catalogue, changed, shift)));
        bench.ResumeTiming();
        school.update(path);
        clashes = school.clashes().size();
    }
    bench.SetLabel(std::to_string(clashes) + " clashes");
}
BENCHMARK(BM_SchoolUpdateOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worst a folder can hold: 2,000 candidates in the same car with the same
// instructor at each of twenty times. Clashes are slots, so the report stays
// the size of its lessons: twenty clashes of 2,000 lessons each.
void BM_SchoolCrowded(benchmark::State &bench) {
    static SchoolFixture crowded(true);
    std::size_t clashes = 0, report = 0;
    for (auto _ : bench) {
        rurez::SchoolFolder school(crowded.folder, crowded.catalogue, options());
        clashes = school.clashes().size();
        report = rurez::school_report(school).dump(2).size();
    }
    bench.counters["report_MB"] = static_cast<double>(report) / 1e6;
    bench.SetLabel(std::to_string(clashes) + " clashes");
}
BENCHMARK(BM_SchoolCrowded)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
