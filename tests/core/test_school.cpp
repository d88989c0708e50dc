// The school's folder: projects read as the window reads them, each
// candidate's line, and the clashes across candidates.
#include "catalogue.h"
#include "lesson_times.h"
#include "main_state.h"
#include "practice_state.h"
#include "project_document.h"
#include "school.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::ScopedDataHome;
using rurez::testing::shipped_catalogue;
using rurez::testing::TempDir;
using rurez::testing::write_text;

namespace {

// The defaults describe one complete practice lesson, so a test spells out only what it is about.
// Two untouched shapes in two projects clash on both instructor and car.
struct LessonShape {
    bool practice = true;
    std::string date = "17/03/2026", start = "09:00", end = "10:30", instructor = "Κ1",
                vehicle = "ΙΡΧ-1234", kind = "ΜΟΤΟ 1";
};

// A theory lesson; its kind comes from the number of its day in the program.
LessonShape theory(std::string instructor = "Κ1", std::string start = "09:00",
                   std::string end = "09:45", std::string date = "17/03/2026") {
    // The values follow the order of the fields, not that of the parameters: false for practice
    // first, then date, start, end, instructor, and an empty vehicle and kind.
    return {false, std::move(date), std::move(start), std::move(end), std::move(instructor), "",
            ""};
}

// One motorcycle program, with the given lessons of both sorts.
Project project_of(const std::string &last_name, const std::vector<LessonShape> &lessons) {
    // Sorts the shapes into the program's theory or practice lessons by their flag and keeps their
    // order within each sort. A row number expected by a test therefore counts within one sort.
    // Both programs are added even when no lesson falls to them.
    Project project;
    project.candidate.last_name = last_name;
    project.candidate.first_name = "ΒΗΤΑ";
    // Practice lessons dated before this moment draw a check message, which the tests of the
    // candidate's line and of the flat list count on.
    project.candidate.created_at = "02/03/2026 10:00";
    TheoryProgram program;
    program.protocol_number = "1/2026";
    program.requested_category = "A";
    program.training_category = "ΜΟΤΟ";
    PracticeProgram practice;
    practice.protocol_number = "1/2026";
    practice.requested_category = "A";
    practice.training_category = "ΜΟΤΟ";
    for (const LessonShape &shape : lessons) {
        if (shape.practice) {
            PracticeLesson lesson;
            lesson.date = shape.date;
            lesson.vehicle = shape.vehicle;
            lesson.category = "ΜΟΤΟ A";
            lesson.instructor = shape.instructor;
            lesson.teaching_hours = "2";
            lesson.start = shape.start;
            lesson.end = shape.end;
            practice.lessons.push_back(lesson);
        } else {
            TheoryLesson lesson;
            lesson.date = shape.date;
            lesson.instructor = shape.instructor;
            lesson.kind = shape.kind;
            lesson.hours = "1";
            lesson.start = shape.start;
            lesson.end = shape.end;
            program.lessons.push_back(lesson);
        }
    }
    project.theory_programs.push_back(program);
    project.practice_programs.push_back(practice);
    return project;
}

// Writes through the same document form that the reader takes in, replacing a file already there;
// several tests rewrite a path to change a candidate.
void write_project(const fs::path &path, const Project &project) {
    save_project(path, project_document(Json::object(), project));
}

// The day is fixed at 1 March 2026, so the next lesson of a candidate does not depend on when the
// tests run. The subfolders are left out unless asked for.
SchoolFolder read_folder(const fs::path &folder, unsigned threads = 0, bool recursive = false) {
    return SchoolFolder(folder, shipped_catalogue(), {recursive, threads, {2026, 3, 1}});
}

// Keeps the order of the clash's lessons, so comparing the result also checks that order.
std::vector<std::string> files_of(const Clash &clash) {
    std::vector<std::string> files;
    for (const ClashLesson &lesson : clash.lessons)
        files.push_back(lesson.file);
    return files;
}

// An empty kind means that no clash is expected. The instructor or vehicle is left empty where the
// clash is not about it.
struct ClashCase {
    const char *name;
    std::vector<LessonShape> a, b;
    std::optional<ClashKind> kind;
    std::string instructor, vehicle;
};

} // namespace

TEST(School, PlateKeyTellsLookAlikeLettersAndCaseAlike) {
    // Keys are spelled in Latin letters wherever a Greek capital has a twin of the same look: Ρ
    // becomes P and Χ becomes X, so ΙΡΧ and ipx meet while irx stays apart.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" ΙΡΧ-1234 ", "IPX-1234"}, // Greek capitals, trimmed
        {"ιρχ-1234", "IPX-1234"},   // Greek small letters through upper-casing
        {"irx-1234", "IRX-1234"},   // Latin R is no Greek Ρ
        {"ΑΒΕΖΗΙΚΜΝΟΡΤΥΧ", "ABEZHIKMNOPTYX"},
        {"ΓΔΘΛΞΠΣΦΨΩ", "ΓΔΘΛΞΠΣΦΨΩ"}, // no Latin twin: kept
        {"", ""},
    };
    for (const auto &[plate, key] : cases)
        EXPECT_EQ(plate_key(plate), key) << plate;
    EXPECT_EQ(plate_key("ΙΡΧ-1234"), plate_key("ipx-1234"));
    EXPECT_NE(plate_key("ΙΡΧ-1234"), plate_key("IRX-1234"));
}

TEST(School, ClashCases) {
    // Runs 09:45–11:15 against the default 09:00–10:30, an overlap of 45 minutes, with the
    // instructor shared but not the car.
    LessonShape other_car;
    other_car.vehicle = "ΝΙΚ-5555";
    other_car.start = "09:45";
    other_car.end = "11:15";
    LessonShape other_instructor;
    other_instructor.instructor = "Κ2";
    // Starts at the very minute the default lesson ends. Times are half-open, so 10:30 belongs to
    // the later lesson and the two do not meet.
    LessonShape touching;
    touching.start = "10:30";
    touching.end = "12:00";
    LessonShape next_day;
    next_day.date = "18/03/2026";
    // Overlaps the default lesson in full but shares neither instructor nor car, which makes it
    // the base for the shapes that differ in one shared thing.
    LessonShape both_other = other_instructor;
    both_other.vehicle = "ΝΙΚ-5555";
    LessonShape small_latin = other_instructor;
    small_latin.vehicle = "ipx-1234";
    LessonShape small_greek = other_instructor;
    small_greek.vehicle = " ιρχ-1234";
    // The car is changed as well, so a clash can come only from the instructor's name once its
    // spaces are trimmed.
    LessonShape padded_instructor = both_other;
    padded_instructor.instructor = "  Κ1 ";
    padded_instructor.vehicle = "ΧΧΧ-1";
    // Shares the instructor, car and day with the default lesson; only the unreadable start keeps
    // it from being booked time.
    LessonShape bad_time;
    bad_time.start = "ab";
    LessonShape no_instructor = both_other;
    no_instructor.instructor = "";
    const LessonShape plain;
    // A day before makes the same day's lesson the program's second kind.
    const LessonShape earlier_day = theory("Κ3", "09:00", "09:45", "10/03/2026");
    // The two lessons without an instructor get different cars, leaving the empty name as the one
    // thing they have in common.
    LessonShape no_instructor_a = no_instructor;
    no_instructor_a.vehicle = "ΑΑΑ-1";

    // Theory lessons of the same kind, time and instructor are one class attended by several
    // candidates and do not clash. The instructor clashes when the kinds differ, or when one of
    // the lessons is practice.
    const std::vector<ClashCase> cases = {
        {"same instructor and car",
         {plain},
         {plain},
         ClashKind::InstructorAndVehicle,
         "Κ1",
         "ΙΡΧ-1234"},
        {"same instructor, other cars", {plain}, {other_car}, ClashKind::Instructor, "Κ1", ""},
        {"same car, other instructors",
         {plain},
         {other_instructor},
         ClashKind::Vehicle,
         "",
         "ΙΡΧ-1234"},
        {"touching", {plain}, {touching}, std::nullopt, "", ""},
        {"other day", {plain}, {next_day}, std::nullopt, "", ""},
        {"nothing shared", {plain}, {both_other}, std::nullopt, "", ""},
        {"plate in small Latin look-alikes",
         {plain},
         {small_latin},
         ClashKind::Vehicle,
         "",
         "ΙΡΧ-1234"},
        {"plate in small Greek", {plain}, {small_greek}, ClashKind::Vehicle, "", "ΙΡΧ-1234"},
        {"instructor trimmed", {plain}, {padded_instructor}, ClashKind::Instructor, "Κ1", ""},
        {"time that does not read", {plain}, {bad_time}, std::nullopt, "", ""},
        {"empty instructors are no one", {no_instructor_a}, {no_instructor}, std::nullopt, "", ""},
        {"theory, same kind", {theory()}, {theory()}, std::nullopt, "", ""},
        {"theory, other kinds",
         {theory()},
         {earlier_day, theory()},
         ClashKind::Instructor,
         "Κ1",
         ""},
        {"theory, other kinds, other instructors",
         {theory()},
         {earlier_day, theory("Κ2")},
         std::nullopt,
         "",
         ""},
        {"theory, touching",
         {theory()},
         {earlier_day, theory("Κ1", "09:45", "10:30")},
         std::nullopt,
         "",
         ""},
        {"theory and practice", {theory()}, {plain}, ClashKind::Instructor, "Κ1", ""},
        {"theory and practice, other instructor",
         {theory()},
         {other_instructor},
         std::nullopt,
         "",
         ""},
    };
    for (const ClashCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_project(dir.path() / "alpha.orvik.json", project_of("ΑΛΦΑ", c.a));
        write_project(dir.path() / "gamma.orvik.json", project_of("ΓΑΜΜΑ", c.b));
        const std::vector<Clash> clashes = read_folder(dir.path()).clashes();
        // The streamed front() runs only if the check fails, when there is a clash to show.
        if (!c.kind) {
            EXPECT_TRUE(clashes.empty()) << clashes.front().text;
            continue;
        }
        ASSERT_EQ(clashes.size(), 1u);
        EXPECT_EQ(clashes[0].kind, *c.kind);
        EXPECT_EQ(clashes[0].instructor, c.instructor);
        // The car is reported as the first lesson spells it, ΙΡΧ-1234, and not as the Latin key it
        // was matched by.
        EXPECT_EQ(clashes[0].vehicle, c.vehicle);
        EXPECT_EQ(files_of(clashes[0]),
                  (std::vector<std::string>{"alpha.orvik.json", "gamma.orvik.json"}));
        // The lesson on 10 March, present in some cases, must not lend its day to the clash.
        EXPECT_EQ(clashes[0].day, (CivilDate{2026, 3, 17}));
    }
}

TEST(School, ClashNamesBothCandidatesFilesDayAndTimes) {
    TempDir dir;
    // 09:45–10:30 lies wholly inside the other lesson's 09:00–10:30, and the cars differ, so the
    // sentence names the instructor alone.
    LessonShape later;
    later.start = "09:45";
    later.end = "10:30";
    later.vehicle = "ΝΙΚ-5555";
    later.instructor = "ΠΑΠΑΔΟΠΟΥΛΟΣ";
    LessonShape first;
    first.instructor = "ΠΑΠΑΔΟΠΟΥΛΟΣ";
    // The later lesson's file sorts first: the earlier start still leads.
    write_project(dir.path() / "alpha.orvik.json", project_of("ΑΛΦΑ", {later}));
    write_project(dir.path() / "gamma.orvik.json", project_of("ΓΑΜΜΑ", {first}));
    const std::vector<Clash> clashes = read_folder(dir.path()).clashes();
    ASSERT_EQ(clashes.size(), 1u);
    EXPECT_EQ(clashes[0].text,
              "Σύγκρουση: ο εκπαιδευτής ΠΑΠΑΔΟΠΟΥΛΟΣ έχει μάθημα με τον/την ΓΑΜΜΑ ΒΗΤΑ "
              "(gamma.orvik.json) και τον/την ΑΛΦΑ ΒΗΤΑ (alpha.orvik.json) στις 17/03/2026, "
              "09:00–10:30 και 09:45–10:30.");

    // Now just the car is shared and both lessons start at 09:00. With equal starts the file name
    // decides, and alpha comes first.
    LessonShape car = first;
    car.instructor = "Κ9";
    write_project(dir.path() / "alpha.orvik.json", project_of("ΑΛΦΑ", {car}));
    write_project(dir.path() / "gamma.orvik.json", project_of("ΓΑΜΜΑ", {first}));
    EXPECT_EQ(read_folder(dir.path()).clashes().at(0).text,
              "Σύγκρουση: το όχημα ΙΡΧ-1234 έχει μάθημα με τον/την ΑΛΦΑ ΒΗΤΑ (alpha.orvik.json) "
              "και τον/την ΓΑΜΜΑ ΒΗΤΑ (gamma.orvik.json) στις 17/03/2026, 09:00–10:30 και "
              "09:00–10:30.");
}

TEST(School, ClashesWithinOneProjectAreLeftToItsOwnCheck) {
    TempDir dir;
    // Two identical practice lessons and a theory lesson of the same instructor overlap here, yet
    // they belong to one candidate, so the folder reports nothing.
    write_project(dir.path() / "alpha.orvik.json", project_of("ΑΛΦΑ", {{}, {}, theory()}));
    EXPECT_TRUE(read_folder(dir.path()).clashes().empty());
}

TEST(School, ClashesComeByDayThenTimeThenFiles) {
    TempDir dir;
    auto at = [](std::string date, std::string start, std::string end) {
        LessonShape shape;
        shape.date = std::move(date);
        shape.start = std::move(start);
        shape.end = std::move(end);
        return shape;
    };
    // The files are written out of order, and their lessons out of time order, so neither can
    // produce the expected order by chance.
    write_project(
        dir.path() / "c.orvik.json",
        project_of("Γ", {at("18/03/2026", "08:00", "09:30"), at("17/03/2026", "12:00", "13:30")}));
    write_project(
        dir.path() / "b.orvik.json",
        project_of("Β", {at("17/03/2026", "12:00", "13:30"), at("17/03/2026", "08:00", "09:30")}));
    write_project(
        dir.path() / "a.orvik.json",
        project_of("Α", {at("18/03/2026", "08:45", "10:15"), at("17/03/2026", "12:45", "14:15")}));
    // On 17 March b and c start at 12:00 and a at 12:45, so the files come by start and then by
    // name. The 08:00 lesson of b meets nobody and is missing from the list.
    std::vector<std::tuple<int, std::string, std::vector<std::string>>> order;
    for (const Clash &clash : read_folder(dir.path()).clashes())
        order.emplace_back(clash.day.day, minutes_to_time(clash.start), files_of(clash));
    // Three candidates in one slot are one clash.
    const std::vector<std::tuple<int, std::string, std::vector<std::string>>> expected = {
        {17, "12:00", {"b.orvik.json", "c.orvik.json", "a.orvik.json"}},
        {18, "08:00", {"c.orvik.json", "a.orvik.json"}},
    };
    EXPECT_EQ(order, expected);
    // Each lesson knows its row, for the window to open the project there.
    const Clash first = read_folder(dir.path()).clashes().front();
    // Rows count the lessons as the project stores them, not by time: the 12:00 lesson of b is
    // written before its 08:00 one and is row 0.
    EXPECT_EQ(first.lessons[0].row, 0U) << "b's first row";
    EXPECT_EQ(first.lessons[1].row, 1U) << "c's second row";
    EXPECT_EQ(first.lessons[2].row, 1U) << "a's second row";
    // The slot ends with the last of its lessons: b and c finish at 13:30, a at 14:15.
    EXPECT_EQ(minutes_to_time(first.end), "14:15");
}

// A clash is the slot where the lessons meet, each listed once: a hundred
// candidates in one car at one time are one clash of a hundred lessons; a
// candidate's own lesson that meets only its own stays out of the slot; a
// classroom lesson counts once a practice lesson takes its instructor.
TEST(School, ACrowdedSlotIsOneClashWithEveryLessonOnce) {
    TempDir dir;
    for (int i = 0; i < 100; ++i) {
        Project project = project_of("Π" + std::to_string(i), {LessonShape{}});
        // A card of its own for each candidate, because files with the same card are taken for
        // copies of one candidate and would not clash with each other.
        project.candidate.document_code = "ΔΕΕ-" + std::to_string(i);
        // Names run from p100 to p199, all of one length, so sorting them as text gives the same
        // order as the numbers.
        write_project(dir.path() / ("p" + std::to_string(100 + i) + ".orvik.json"), project);
    }
    SchoolFolder school = read_folder(dir.path());
    ASSERT_EQ(school.clashes().size(), 1u);
    EXPECT_EQ(school.clashes()[0].kind, ClashKind::InstructorAndVehicle);
    EXPECT_EQ(school.clashes()[0].lessons.size(), 100u);
    // rfind() with position 0 is a test for a prefix: the opening and the first entries are
    // checked without spelling out a hundred of them.
    EXPECT_EQ(school.clashes()[0].text.rfind("Σύγκρουση: ο εκπαιδευτής Κ1 με το όχημα ΙΡΧ-1234 "
                                             "έχει 100 μαθήματα που επικαλύπτονται στις "
                                             "17/03/2026, 09:00–10:30: με τον/την Π0 ΒΗΤΑ "
                                             "(p100.orvik.json) 09:00–10:30, τον/την Π1 ΒΗΤΑ",
                                             0),
              0u);
    EXPECT_EQ(school_report(school)["clashes"].size(), 1u);
    EXPECT_EQ(school_report(school)["clashes"][0]["lessons"].size(), 100u);

    TempDir chain;
    auto at = [](std::string start, std::string end, std::string vehicle) {
        LessonShape shape;
        shape.start = std::move(start);
        shape.end = std::move(end);
        shape.vehicle = std::move(vehicle);
        return shape;
    };
    // Own lessons overlap (left to the project's check); only the second meets another's.
    write_project(chain.path() / "a.orvik.json",
                  project_of("Α", {at("08:00", "09:30", "Α-1"), at("09:00", "10:30", "Α-2")}));
    write_project(chain.path() / "b.orvik.json", project_of("Β", {at("10:00", "11:30", "Β-1")}));
    write_project(chain.path() / "c.orvik.json", project_of("Γ", {at("11:00", "12:30", "Γ-1")}));
    std::vector<std::string> lessons;
    const std::vector<Clash> chained = read_folder(chain.path()).clashes();
    ASSERT_EQ(chained.size(), 1u);
    for (const ClashLesson &lesson : chained[0].lessons)
        lessons.push_back(lesson.file + " " + minutes_to_time(lesson.start));
    // a ends at 10:30 and c starts at 11:00, so these two never meet. They share a slot because b,
    // 10:00–11:30, meets both.
    EXPECT_EQ(lessons, (std::vector<std::string>{"a.orvik.json 09:00", "b.orvik.json 10:00",
                                                 "c.orvik.json 11:00"}));
    EXPECT_EQ(minutes_to_time(chained[0].start) + "–" + minutes_to_time(chained[0].end),
              "09:00–12:30");

    TempDir classroom;
    for (const char *name : {"a", "b", "c"})
        write_project(classroom.path() / (std::string(name) + ".orvik.json"),
                      project_of(name, {theory()}));
    EXPECT_TRUE(read_folder(classroom.path()).clashes().empty()) << "one classroom lesson";
    // The practice lesson of d has the same instructor from 09:00 to 10:30, which puts it against
    // each of the three classroom lessons; all four files then belong to one clash.
    write_project(classroom.path() / "d.orvik.json", project_of("d", {LessonShape{}}));
    const std::vector<Clash> taken = read_folder(classroom.path()).clashes();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(files_of(taken[0]), (std::vector<std::string>{"a.orvik.json", "b.orvik.json",
                                                            "c.orvik.json", "d.orvik.json"}));
}

// Every lesson that meets another candidate's in one instructor or car lies in
// a clash of that instructor or car, and no other does: the slots against the
// rule read pair by pair, over a folder drawn at random.
TEST(School, SlotsHoldExactlyTheLessonsThatMeetAnotherCandidates) {
    TempDir dir;
    // The seed is fixed and the standard lays down the generator's output. Taking the remainder
    // avoids the library's distributions, whose results may differ between implementations, so the
    // folder drawn is the same everywhere.
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    struct Drawn {
        std::string file;
        LessonShape shape;
        int start, end;
    };
    std::vector<Drawn> drawn;
    for (int p = 0; p < 30; ++p) {
        const std::string file = "p" + std::to_string(10 + p) + ".orvik.json";
        std::vector<LessonShape> shapes;
        for (int k = 0, count = 1 + pick(3); k < count; ++k) {
            // Starts fall on the quarter hours from 08:00 to 13:45 and a lesson lasts 45 or 90
            // minutes, so overlapping and touching lessons both can come up.
            const int start = 8 * 60 + 15 * pick(24), end = start + 45 * (1 + pick(2));
            LessonShape shape = pick(2) == 0 ? theory() : LessonShape{};
            shape.start = minutes_to_time(start);
            shape.end = minutes_to_time(end);
            // Three instructors and three cars among 30 candidates on a single day make shared
            // bookings frequent.
            shape.instructor = "Κ" + std::to_string(pick(3));
            if (shape.practice)
                shape.vehicle = "ΙΡΧ-" + std::to_string(pick(3));
            shapes.push_back(shape);
            drawn.push_back({file, shape, start, end});
        }
        write_project(dir.path() / file, project_of("Π" + std::to_string(p), shapes));
    }
    // Every theory lesson here is its program's first: one classroom kind.
    auto booked = [](const Drawn &d) {
        // The kind matters for theory alone, so practice lessons get an empty one. The starts and
        // ends are the drawn minutes, which spares this side of the comparison from parsing times.
        return BookedLesson{d.start,          d.end,
                            d.shape.practice, d.shape.instructor,
                            d.shape.vehicle,  d.shape.practice ? "" : "first"};
    };
    using Booked = std::map<std::string, std::set<std::string>>;
    Booked instructors, cars;
    // Each pair is visited in both orders, so it is enough to enter lesson a; b gets its turn when
    // the roles are swapped.
    for (const Drawn &a : drawn)
        for (const Drawn &b : drawn) {
            if (a.file == b.file)
                continue;
            // clash_between() gives the rule for two lessons. The slots of the folder are built
            // over many at once and have to agree with it.
            const SharedBooking shared = clash_between(booked(a), booked(b));
            const std::string lesson = a.file + " " + a.shape.start;
            if (shared.instructor)
                instructors[a.shape.instructor].insert(lesson);
            if (shared.vehicle)
                cars[a.shape.vehicle].insert(lesson);
        }
    Booked found_instructors, found_cars;
    const std::vector<Clash> clashes = read_folder(dir.path()).clashes();
    for (const Clash &clash : clashes)
        for (const ClashLesson &lesson : clash.lessons) {
            const std::string key = lesson.file + " " + minutes_to_time(lesson.start);
            // A clash of instructor and vehicle together is entered in both maps, so leaving out
            // the one other kind is the right condition for each.
            if (clash.kind != ClashKind::Vehicle)
                found_instructors[clash.instructor].insert(key);
            if (clash.kind != ClashKind::Instructor)
                found_cars[clash.vehicle].insert(key);
        }
    // Two empty results would also be equal, so the folder has to show a fair number of clashes
    // for the comparison to mean anything.
    EXPECT_GT(clashes.size(), 3u);
    EXPECT_EQ(found_instructors, instructors);
    EXPECT_EQ(found_cars, cars);
}

TEST(School, RefusedFilesAreListedWithTheWindowsReasons) {
    TempDir dir;
    write_project(dir.path() / "good.orvik.json", project_of("ΑΛΦΑ", {{}}));
    // Text cut off after a colon: the file has the name of a project, so it is listed as refused
    // and not passed over.
    write_text(dir.path() / "broken.orvik.json", "{\"student\": ");
    Project unknown = project_of("ΓΑΜΜΑ", {{}});
    unknown.theory_programs[0].training_category = "ΑΓΝΩΣΤΗ";
    write_project(dir.path() / "unknown.orvik.json", unknown);
    // Without the .orvik.json ending the file is no project, so it appears neither among the
    // candidates nor among the refused.
    write_text(dir.path() / "notes.json", "{}");
    fs::create_directory(dir.path() / "old");
    write_project(dir.path() / "old" / "older.orvik.json", project_of("ΔΕΛΤΑ", {{}}));

    const SchoolFolder school = read_folder(dir.path());
    ASSERT_EQ(school.candidates().size(), 1u);
    EXPECT_EQ(school.candidates()[0].file, "good.orvik.json");
    const std::vector<RefusedFile> refused = school.refused();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].file, "broken.orvik.json");
    // Just the opening is compared, because the parser's own wording follows it.
    EXPECT_EQ(refused[0].reason.rfind("Δεν ήταν δυνατό να ανοίξει το έργο: ", 0), 0u);
    EXPECT_EQ(refused[1].file, "unknown.orvik.json");
    EXPECT_EQ(refused[1].reason, "Το έργο περιέχει άγνωστο είδος εκπαίδευσης: ΑΓΝΩΣΤΗ");

    // Asked for, the subfolder's projects belong to the school too.
    const SchoolFolder deep = read_folder(dir.path(), 0, true);
    ASSERT_EQ(deep.candidates().size(), 2u);
    // The path is given relative to the folder and with a forward slash.
    EXPECT_EQ(deep.candidates()[1].file, "old/older.orvik.json");
    // The project in the subfolder has the same default lesson as good.orvik.json, so reading it
    // brings a clash that the flat read could not see.
    EXPECT_EQ(deep.clashes().size(), 1u);

    // A folder that cannot be read at all throws, unlike a single bad file, which is listed while
    // the rest are read.
    EXPECT_THROW(read_folder(dir.path() / "missing"), SchoolFolderError);
    EXPECT_THROW(read_folder(dir.path() / "good.orvik.json"), SchoolFolderError);
}

TEST(School, CandidateLineAndTheWindowsOwnCheck) {
    ScopedDataHome home;
    TempDir dir;
    LessonShape past;
    past.date = "20/02/2026"; // before the card was made: one practice message
    past.start = "08:00";
    past.end = "08:45";
    LessonShape sixty;
    sixty.date = "05/03/2026";
    sixty.start = "08:00";
    sixty.end = "09:00"; // 60 minutes: one message, 1.33 hours
    // 2 March is after the fixed day of 1 March and before the 5th, so this lesson is the next one
    // even though it is third in the list.
    LessonShape next;
    next.date = "02/03/2026";
    next.start = "07:15";
    next.end = "08:45";
    // The theory lessons of this project are one with times, one with a date but no times, and the
    // undated one added next.
    Project project = project_of(
        "ΑΛΦΑ", {past, sixty, next, theory("Κ1", "08:00", "08:45"), theory("Κ1", "", "")});
    TheoryLesson undated;
    project.theory_programs[0].lessons.push_back(undated);
    TheoryProgram second;
    // No protocol number is set, so the label of this program is the requested category alone,
    // "A2".
    second.training_category = "ΜΟΤΟ";
    second.requested_category = "A2";
    project.theory_programs.push_back(second);
    write_project(dir.path() / "alpha.orvik.json", project);

    const std::vector<CandidateSummary> lines = read_folder(dir.path()).candidates();
    ASSERT_EQ(lines.size(), 1u);
    const CandidateSummary &line = lines[0];
    EXPECT_EQ(line.name, "ΑΛΦΑ ΒΗΤΑ");
    EXPECT_EQ(line.file, "alpha.orvik.json");
    EXPECT_EQ(line.programs, (std::vector<std::string>{"1/2026 - A", "A2"}));
    // The two theory lessons with a date count as planned, with or without times; the undated one
    // does not.
    EXPECT_EQ(line.theory_planned, 2);
    // The first program as the window lays it out: one row per unit of the catalogue.
    EXPECT_EQ(line.theory_required,
              static_cast<int>(catalogue_items(shipped_catalogue(), "ΜΟΤΟ").size()));
    // An hour is 45 minutes: the lesson of 45 minutes gives 1, that of 60 gives 1.33 and that of
    // 90 gives 2, or 4.33 in all. The lesson before the fixed day counts too.
    EXPECT_NEAR(line.practice_hours, 1 + 60.0 / 45 + 2, 1e-9);
    EXPECT_EQ(line.next_date, "02/03/2026");
    EXPECT_EQ(line.next_time, "07:15");

    // The same count as the window's export check and the practice window's strict one.
    ScriptedUserPort ui;
    OrvikLessonsState state{ui, default_settings(), shipped_catalogue()};
    state.install_blank_program();
    ASSERT_FALSE(state.open_project(dir.path() / "alpha.orvik.json"));
    // The theory count is taken before the practice window is opened, so opening it cannot change
    // the result.
    const std::size_t theory = state.validate_project().size();
    state.open_practice_lessons();
    const std::size_t practice = state.practice_window->validate(true).size();
    // Makes sure the practice check adds messages of its own; with none, a folder that left it out
    // could still pass the comparison below.
    EXPECT_GT(practice, 1u);
    EXPECT_EQ(line.check_messages, theory + practice);
}

TEST(School, ResultDoesNotDependOnTheThreads) {
    TempDir dir;
    for (int i = 0; i < 40; ++i) {
        LessonShape lesson;
        lesson.instructor = "Κ" + std::to_string(i % 3);
        lesson.vehicle = "ΙΡΧ-" + std::to_string(i % 4);
        // Odd numbers run 09:00–10:30 and even ones 09:45–11:15. The two groups overlap by 45
        // minutes, so clashes arise both within a group and across them.
        lesson.start = i % 2 ? "09:00" : "09:45";
        lesson.end = i % 2 ? "10:30" : "11:15";
        write_project(dir.path() / ("p" + std::to_string(i) + ".orvik.json"),
                      project_of("Π" + std::to_string(i), {lesson}));
    }
    const SchoolFolder one = read_folder(dir.path(), 1);
    const SchoolFolder many = read_folder(dir.path(), 4);
    // Guards the comparisons that follow, which two empty lists would pass. Comparing the lists
    // whole also checks their order, which must not follow the order in which threads finish.
    EXPECT_FALSE(one.clashes().empty());
    EXPECT_EQ(one.clashes(), many.clashes());
    EXPECT_EQ(one.candidates(), many.candidates());
}

TEST(School, UpdateOfOneFileGivesWhatAFreshReadGives) {
    TempDir dir;
    // From 12:00 the lesson is clear of the default one, so at first a and b clash while c stands
    // alone.
    LessonShape moved;
    moved.start = "12:00";
    moved.end = "13:30";
    write_project(dir.path() / "a.orvik.json", project_of("Α", {{}}));
    write_project(dir.path() / "b.orvik.json", project_of("Β", {{}}));
    write_project(dir.path() / "c.orvik.json", project_of("Γ", {moved}));
    SchoolFolder school = read_folder(dir.path());
    ASSERT_EQ(school.clashes().size(), 1u);

    // Compares the updated folder with one read anew from disk in clashes, candidates and refused
    // files, so leftovers of an earlier state show up after whichever update caused them.
    auto same_as_fresh = [&] {
        const SchoolFolder fresh = read_folder(dir.path());
        EXPECT_EQ(school.clashes(), fresh.clashes());
        EXPECT_EQ(school.candidates(), fresh.candidates());
        EXPECT_EQ(school.refused(), fresh.refused());
    };
    // b moves onto c's time: its old clash with a goes, a new one with c comes.
    write_project(dir.path() / "b.orvik.json", project_of("Β", {moved}));
    school.update("b.orvik.json");
    ASSERT_EQ(school.clashes().size(), 1u);
    EXPECT_EQ(files_of(school.clashes()[0]),
              (std::vector<std::string>{"b.orvik.json", "c.orvik.json"}));
    same_as_fresh();

    write_project(dir.path() / "d.orvik.json", project_of("Δ", {{}}));
    // The file is new to the folder and is named by its full path here, where the other updates
    // use the bare file name; both must reach the same entry.
    school.update(dir.path() / "d.orvik.json");
    // d joins a at 09:00, while b and c still share 12:00.
    EXPECT_EQ(school.clashes().size(), 2u);
    same_as_fresh();

    // c turns from a candidate into a refused file, and its clash with b has to go with it.
    write_text(dir.path() / "c.orvik.json", "broken");
    school.update("c.orvik.json");
    same_as_fresh();
    EXPECT_EQ(school.refused().size(), 1u);

    // An update for a file that no longer exists removes it. That leaves d alone at 09:00 and b
    // alone at 12:00.
    fs::remove(dir.path() / "a.orvik.json");
    school.update("a.orvik.json");
    EXPECT_TRUE(school.clashes().empty());
    same_as_fresh();
}

// The open project meets the folder's other candidates: a clash is told before
// an export and never stops it, and the planner gets their booked time.
TEST(School, TheOpenProjectIsWarnedOfClashesWithOtherCandidates) {
    ScopedDataHome home;
    TempDir dir;
    write_project(dir.path() / "other.orvik.json", project_of("ΓΑΜΜΑ", {LessonShape{}}));
    LessonShape overlapping;
    // The lesson overlaps the other candidate's by 45 minutes, and the car is the same one written
    // in small Latin letters.
    overlapping.start = "09:45";
    overlapping.end = "11:15";
    overlapping.vehicle = "ipx-1234";
    write_project(dir.path() / "own.orvik.json", project_of("ΑΛΦΑ", {overlapping}));

    ScriptedUserPort ui;
    OrvikLessonsState state(ui, default_settings(), shipped_catalogue());
    state.install_blank_program();
    ASSERT_FALSE(state.open_project(dir.path() / "own.orvik.json"));
    EXPECT_TRUE(state.school_clash_warnings().empty()) << "no folder known, nobody to meet";
    // The folder is asked for through a callback, so setting it after the project was opened is
    // early enough.
    state.school_folder_of = [&] { return std::optional<fs::path>(dir.path()); };
    ASSERT_EQ(state.school_others().size(), 1u) << "the other file's lesson, not the project's own";
    EXPECT_EQ(state.school_others()[0].instructor, "Κ1");
    // The warning gives the other candidate's times and spelling of the car, 09:00–10:30 and
    // ΙΡΧ-1234, not those of the open project.
    EXPECT_EQ(state.school_clash_warnings(),
              std::vector<std::string>{"Σύγκρουση με ΓΑΜΜΑ ΒΗΤΑ (other.orvik.json) στις "
                                       "17/03/2026, 09:00–10:30: ο εκπαιδευτής Κ1 με το όχημα "
                                       "ΙΡΧ-1234."});
    // Emptied first, so the count that follows covers this one call.
    ui.messages.clear();
    state.warn_school_clashes(ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, "warning");
    EXPECT_EQ(ui.messages[0].title, "Έλεγχος προγράμματος");
}

// The check leaves the flat practice list out when the saved programs carry
// their lessons; the practice window reads it only when one does not, and in
// the older single-program form. Each file's count is the window's.
TEST(School, TheFlatPracticeListCountsExactlyWhenTheWindowReadsIt) {
    ScopedDataHome home;
    TempDir dir;
    // The flat rows fall before the card was made: a message each wherever they are read.
    Project stray = project_of("ΑΛΦΑ", {LessonShape{}});
    // Three rows, three messages: no other reading of the file gives as many.
    for (const char *day : {"18/02/2026", "19/02/2026", "20/02/2026"})
        stray.practice_lessons.push_back(practice_lesson_from_record({{"date", day},
                                                                      {"vehicle", "ΙΡΧ-9999"},
                                                                      {"category", "ΜΟΤΟ A"},
                                                                      {"instructor", "Κ9"},
                                                                      {"teaching_hours", "2"},
                                                                      {"start", "09:00"},
                                                                      {"end", "10:30"}}));
    Json carried = project_document(Json::object(), stray);
    // Both variants are cut from the same document, so they differ from it in nothing but the
    // members erased or added here.
    Json without_lessons = carried;
    without_lessons["practice_programs"][0].erase("lessons");
    Json older = carried;
    // With both program lists gone, the flat list is the only place left that holds practice
    // lessons.
    older.erase("theory_programs");
    older.erase("practice_programs");
    older["extra_member"] = Json{{"kept", true}};
    const struct {
        const char *name;
        Json document;
        bool flat_read;
    } cases[] = {{"programs carry lessons", carried, false},
                 {"a saved program without lessons", without_lessons, true},
                 {"the older single-program form", older, true}};
    for (const auto &c : cases) {
        // Each case overwrites the same file, so the folder holds one candidate at a time.
        const fs::path path = dir.path() / "p.orvik.json";
        save_project(path, c.document);
        const std::vector<CandidateSummary> lines = read_folder(dir.path()).candidates();
        ASSERT_EQ(lines.size(), 1u) << c.name;

        ScriptedUserPort ui;
        OrvikLessonsState state{ui, default_settings(), shipped_catalogue()};
        state.install_blank_program();
        ASSERT_FALSE(state.open_project(path)) << c.name;
        const std::size_t theory = state.validate_project().size();
        state.open_practice_lessons();
        const std::vector<std::string> practice = state.practice_window->validate(true);
        EXPECT_EQ(lines[0].check_messages, theory + practice.size()) << c.name;
        // Picks out the messages about a lesson dated before the card. The lesson in the program
        // is on 17 March, after the card's 2 March, so it adds none, and the count is that of the
        // flat rows read: three or zero.
        const auto early = std::count_if(practice.begin(), practice.end(), [](auto &message) {
            return message.find("πριν από την έκδοση/δημιουργία του ΔΕΕ") != std::string::npos;
        });
        EXPECT_EQ(early, c.flat_read ? 3 : 0) << c.name;
    }
}

// A copy of a candidate's file beside the original (the same card) is one
// candidate listed twice, not a clash; the open project meets neither its own
// file nor its copies, however the folder's path is spelled.
TEST(School, CopiesOfOneCandidateAreDuplicatesNotClashes) {
    ScopedDataHome home;
    TempDir dir;
    Project original = project_of("ΑΛΦΑ", {LessonShape{}, theory()});
    original.candidate.document_code = "ΔΕΕ-42";
    write_project(dir.path() / "A.orvik.json", original);
    // The name goes through path_from_utf8() because a path made from a narrow string is read in
    // the platform's own encoding, which need not be UTF-8.
    write_project(dir.path() / path_from_utf8("A - αντίγραφο.orvik.json"), original);
    Project other = project_of("ΓΑΜΜΑ", {LessonShape{}});
    other.candidate.document_code = "ΔΕΕ-43";
    write_project(dir.path() / "other.orvik.json", other);

    const SchoolFolder school = read_folder(dir.path());
    // The copies hold the same lessons at the same times, so a clash without ΓΑΜΜΑ in it could
    // only be the candidate meeting itself.
    for (const Clash &clash : school.clashes())
        EXPECT_TRUE(
            std::any_of(clash.lessons.begin(), clash.lessons.end(),
                        [](const ClashLesson &lesson) { return lesson.name == "ΓΑΜΜΑ ΒΗΤΑ"; }))
            << clash.text;
    EXPECT_FALSE(school.clashes().empty()) << "each copy still meets the other candidate";
    // The group comes sorted by bytes: the space after "A" sorts before the full stop.
    EXPECT_EQ(school.duplicates(), (std::vector<std::vector<std::string>>{
                                       {"A - αντίγραφο.orvik.json", "A.orvik.json"}}));
    EXPECT_EQ(school_report(school)["duplicates"],
              Json::parse(R"([["A - αντίγραφο.orvik.json", "A.orvik.json"]])"));

#ifndef _WIN32 // Windows makes links for administrators only, Wine for nobody
    // The link stands beside the folder and not in it, so reading the folder does not come across
    // it.
    const fs::path linked = dir.path().parent_path() / (dir.path().filename().string() + "-link");
    fs::create_symlink(dir.path(), linked);
    ScriptedUserPort ui;
    OrvikLessonsState state(ui, default_settings(), shipped_catalogue());
    state.install_blank_program();
    ASSERT_FALSE(state.open_project(linked / "A.orvik.json"));
    // The project was opened through the link. The folder is then given once by its real path with
    // a trailing separator and once as the link, so comparing paths as text would miss that the
    // file is the project's own.
    for (const fs::path &folder : {dir.path() / "", linked}) {
        // Set again in each turn, since the callback refers to the loop's folder and holds no
        // copy.
        state.school_folder_of = [&] { return std::optional<fs::path>(folder); };
        const std::vector<OtherLesson> others = state.school_others();
        ASSERT_EQ(others.size(), 1u) << folder << ": only the other candidate's lesson";
        for (const std::string &warning : state.school_clash_warnings())
            EXPECT_NE(warning.find("ΓΑΜΜΑ"), std::string::npos) << warning;
    }
    // The link lies outside the temporary folder and has to be removed by hand; this deletes the
    // link and not what it points to.
    fs::remove(linked);
#endif
}

// A lesson past midnight holds its instructor into the next day; the next
// day's early lesson with the same instructor is a clash.
TEST(School, ALessonPastMidnightClashesWithTheNextDaysFirst) {
    TempDir dir;
    // An end earlier than the start is read as falling on the next day, so this lesson runs from
    // 23:30 on 17 March to 00:15 on the 18th.
    LessonShape late;
    late.start = "23:30";
    late.end = "00:15";
    LessonShape early;
    early.date = "18/03/2026";
    early.start = "00:00";
    early.end = "00:45";
    // With another car, the instructor is all that the two share; they meet for the 15 minutes
    // from midnight.
    early.vehicle = "ΝΙΚ-5555";
    write_project(dir.path() / "late.orvik.json", project_of("ΑΡΓΑ", {late}));
    write_project(dir.path() / "early.orvik.json", project_of("ΝΩΡΙΣ", {early}));
    const std::vector<Clash> clashes = read_folder(dir.path()).clashes();
    ASSERT_EQ(clashes.size(), 1u);
    EXPECT_EQ(clashes[0].kind, ClashKind::Instructor);
    // The clash is dated by the day on which the lessons meet, not by the day the earlier one
    // began, while the text keeps that lesson's own times.
    EXPECT_EQ(format_date(clashes[0].day), "18/03/2026");
    EXPECT_NE(clashes[0].text.find("23:30–00:15"), std::string::npos) << clashes[0].text;
}

#ifndef _WIN32
// Links back up the tree are read once: the walk ends, each candidate counts
// once, and the links not followed are said; a folder named as a project is
// refused with its reason.
TEST(School, ARecursiveReadVisitsEachFolderOnce) {
    TempDir dir;
    write_project(dir.path() / "one.orvik.json", project_of("ΑΛΦΑ", {LessonShape{}}));
    fs::create_directories(dir.path() / "sub");
    // A relative target is taken from where the link stands, so both links in sub lead back to the
    // folder being read. Followed without a check, they would go round without end.
    fs::create_directory_symlink("..", dir.path() / "sub" / "up");
    fs::create_directory_symlink("..", dir.path() / "sub" / "again");
    // A folder with the name of a project must not be opened as a file, nor be dropped in silence.
    fs::create_directory(dir.path() / "folder.orvik.json");
    const SchoolFolder school = read_folder(dir.path(), 0, true);
    EXPECT_EQ(school.candidates().size(), 1u);
    EXPECT_TRUE(school.clashes().empty());
    std::vector<std::string> refused;
    for (const RefusedFile &file : school.refused())
        refused.push_back(file.file + ": " + file.reason);
    // The list is in path order, so "again" comes before "up" although its link was made second.
    EXPECT_EQ(refused,
              (std::vector<std::string>{
                  "folder.orvik.json: Είναι φάκελος, όχι αρχείο έργου, παρότι έχει όνομα έργου.",
                  "sub/again: Δεν διαβάστηκε: οδηγεί σε φάκελο που διαβάστηκε ήδη (σύνδεσμος ή "
                  "ίδιος φάκελος με άλλο όνομα).",
                  "sub/up: Δεν διαβάστηκε: οδηγεί σε φάκελο που διαβάστηκε ήδη (σύνδεσμος ή ίδιος "
                  "φάκελος με άλλο όνομα)."}));
}
#endif
