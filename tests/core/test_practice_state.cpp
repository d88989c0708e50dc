// The practice window's state over a real main state: opening and closing,
// programs, rows and their rules, the lines it shows, the vehicles and the exports.
#include "main_state.h"
#include "project_document.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::ScopedDataHome;

namespace {

// One lesson for each of the two training categories the fixture's theory programs use, so both
// programs find their category in the catalogue.
Json small_catalogue() {
    return Json::parse(R"({
        "ΕΡΑΣΙΤΕΧΝΙΚΗ Β": [{"lesson": "B1", "kok": "ΚΟΚ 1", "hours": "1", "desc": "Σήμανση"}],
        "ΜΟΤΟ": [{"lesson": "M1", "kok": "ΜΟΤΟ 1", "hours": "1", "desc": "Κράνος"}]
    })");
}

// Counts the calls instead of raising or closing a window. A second open of the same window raises
// `shown` again, which is how a test tells raising from rebuilding.
struct RecordingMainView : MainView {
    int shown = 0;
    int closed = 0;
    void show_practice_window() override { ++shown; }
    void practice_window_closed() override { ++closed; }
};

// Keeps the last arguments of the selector and the picker and counts the other calls. The fixture
// attaches it only after the window is open, so what the first opening itself reports is not
// recorded here.
struct RecordingPracticeView : PracticeView {
    std::vector<std::string> labels;
    // No program has the index -2, so an index read here later must have come from a call.
    int current = -2;
    int vehicles = 0;
    int instructors = 0;
    int rebuilt = 0;
    std::vector<std::uint64_t> focused;
    std::optional<CivilDate> picker_day;
    int picker_hours = 0;
    void program_selector_changed(const std::vector<std::string> &l, int c) override {
        labels = l;
        current = c;
    }
    void rows_rebuilt() override { ++rebuilt; }
    void vehicle_choices_changed() override { ++vehicles; }
    void instructor_choices_changed() override { ++instructors; }
    void open_date_picker(const PracticeRow &, std::optional<CivilDate> day, int hours) override {
        picker_day = day;
        picker_hours = hours;
    }
    // The serial is stored rather than the row, so it can still be compared after the row itself
    // is deleted.
    void focus_row_vehicle(const PracticeRow &row) override { focused.push_back(row.serial); }
};

// A main state with two vehicles, two instructors and two theory programs, the second without
// theory lessons. Members are built in the order they are declared, so the home and both ports
// exist before `main` and outlive it, while the two views are built after it and die before it.
struct Fixture {
    ScopedDataHome home;
    ScriptedUserPort ui;
    ScriptedUserPort practice_ui; // the practice window's own, where the tests give it
    OrvikLessonsState main{ui, default_settings(), small_catalogue()};
    RecordingMainView main_view;
    RecordingPracticeView view;
    std::vector<std::pair<fs::path, Json>> written;
    std::string failure; // the next write throws this when not empty

    // ΙΡΧ-1 has a category and ΙΡΧ-2 has none, so tests can show both what a vehicle brings along
    // and what it leaves alone. The default instructor Κ9 is not in the list of instructors, so a
    // Κ9 in a row can only be the default.
    Fixture() {
        main.set_view(&main_view);
        main.settings["vehicles"] = Json::parse(R"([{"plate": "ΙΡΧ-1", "category": "ΜΟΤΟ A2"},
                                                    {"plate": "ΙΡΧ-2", "category": ""}])");
        main.settings["instructors"] = Json::array({"Κ1", "Κ2"});
        main.student_var("last_name").set("ΠΑΠΑΔΟΠΟΥΛΟΣ");
        main.student_var("first_name").set("ΝΙΚΟΣ");
        main.student_var("father_name").set("ΓΙΩΡΓΟΣ");
        main.student_var("created_at").set("01/03/2025 09:00");
        // The only theory lesson ends on 04/03/2025 at 10:00, and practice of the first program
        // may not start before that moment. The tests' other lessons are dated later for this
        // reason.
        main.set_theory_programs(theory_programs_from_records(Json::parse(R"([
            {"protocol_number": "1/2025", "requested_category": "B",
             "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
             "lessons": [{"date": "04/03/2025", "start": "09:15", "end": "10:00"}]},
            {"protocol_number": "2/2025", "requested_category": "A1", "training_category": "ΜΟΤΟ"}
        ])")));
        main.default_instructor_var.set("Κ9");
        // Both kinds write through the same callback, so `written` and `failure` serve the PDF and
        // the Excel export alike.
        main.export_kinds = {kind(ExportKindId::PracticePdf, "PDF πρακτικών", "praktika.pdf",
                                  "Αποτυχία δημιουργίας: ", "pdf ok"),
                             kind(ExportKindId::PracticeXlsx, "Excel πρακτικών", "praktika.xlsx",
                                  "Αποτυχία εξαγωγής: ", "excel ok")};
    }
    // The views are declared after `main` and so are destroyed first; detaching them here keeps
    // the states from holding pointers to dead views. The practice window is null if it was never
    // opened or has been closed, hence the check.
    ~Fixture() {
        if (main.practice_window)
            main.practice_window->set_view(nullptr);
        main.set_view(nullptr);
    }

    // Makes an export that records instead of writing a file. The callback captures `this`, so the
    // fixture must stay where it was built for as long as `main` holds the kinds.
    ExportKind kind(ExportKindId id, std::string title, std::string extension, std::string lead_in,
                    std::string success) {
        return {id,
                "",
                std::move(title),
                {"Αρχείο", {"*"}, ""},
                std::move(extension),
                std::move(lead_in),
                std::move(success),
                [this](const fs::path &target, const Json &project) {
                    // The throw comes before the recording, so a failed export leaves `written` as
                    // it was.
                    if (!failure.empty())
                        throw std::runtime_error(failure);
                    written.emplace_back(target, project);
                    return target;
                }};
    }

    // Can be called again: while the window is open it returns the same state, and after a close
    // it returns a new one with the stored rows.
    PracticeLessonsState &open() {
        main.open_practice_lessons();
        main.practice_window->set_view(&view);
        return *main.practice_window;
    }
    // Looks the row up afresh in the current program, so the same index means another row after a
    // switch of program or a deletion. An index past the end throws.
    PracticeRow &row(std::size_t i) { return *main.practice_window->rows().at(i); }

    // Fills every value of row `i` so the strict check can pass.
    void fill(std::size_t i, const std::string &date, const std::string &start) {
        // The values are those of a car lesson. A test that fills a row of the A1 program has to
        // replace the vehicle and the category afterwards.
        PracticeRow &r = row(i);
        r.date.set(date);
        r.vehicle.set("ΙΡΧ-2");
        r.category.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
        r.instructor.set("Κ1");
        r.start.set(start);
        // The end is worked out from the start and the row's hours at 45 minutes each: a new row
        // has 1 hour, so 08:00 ends at 08:45.
        main.practice_window->auto_end(r);
    }
};

// Reads one field of every row of the current program, top to bottom, so a change that spreads
// over the rows can be checked in one comparison.
std::vector<std::string> column(const PracticeLessonsState &state, TextVar PracticeRow::*var) {
    std::vector<std::string> values;
    for (const auto &row : state.rows())
        values.push_back(((*row).*var).get());
    return values;
}

} // namespace

TEST(PracticeWindow, OpensOnceWithOneProgramPerProtocolAndItsFixedLines) {
    Fixture f;
    // A marker text: anything the opening wrote to the main status would replace it.
    f.main.status_var.set("πριν");
    PracticeLessonsState &state = f.open();
    EXPECT_EQ(f.main_view.shown, 1);
    EXPECT_EQ(state.program_labels(),
              (std::vector<std::string>{"Πρακτικά 1: 1/2025 - B", "Πρακτικά 2: 2/2025 - A1"}));
    EXPECT_EQ(state.candidate_line(),
              "Υποψήφιος: ΠΑΠΑΔΟΠΟΥΛΟΣ ΝΙΚΟΣ | Πατέρας: ΓΙΩΡΓΟΣ | ΔΕΕ: 1/2025 - B | 2/2025 - A1");
    // The fixture has both a B and a motorcycle protocol, which is what the banner depends on when
    // the window opens.
    EXPECT_TRUE(state.banner_visible());
    EXPECT_EQ(state.default_category_var.get(), "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    EXPECT_EQ(state.default_instructor_var.get(), "Κ9") << "the main default instructor";
    ASSERT_EQ(state.rows().size(), 1u);
    EXPECT_EQ(state.rows()[0]->category.get(), "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    EXPECT_EQ(state.rows()[0]->hours.get(), "1");
    // The row already says 1 hour, yet the total is 0,00: a row without date and times adds
    // nothing to the sums.
    EXPECT_EQ(state.summary_var.get(),
              "Πρακτικά 1: 1/2025 - B: 0,00 ώρες | Συνολικές ώρες όλων των πρωτοκόλλων: 0,00");
    EXPECT_EQ(state.validation_var.get(),
              "Προσοχή: 1/2025 - B / γραμμή 1: μη έγκυρη ημερομηνία. • 1/2025 - B: δεν έχει "
              "προγραμματισμένα μαθήματα. • 2/2025 - A1: δεν έχει προγραμματισμένα μαθήματα.")
        << "a new row holds a category and an instructor; neither program has a lesson";
    EXPECT_EQ(f.main.status_var.get(), "πριν") << "opening reports nothing";

    // Typed into the open window so that the second `open` below would lose it if it built the
    // rows again.
    state.rows()[0]->date.set("05/03/2025");
    f.open();
    EXPECT_EQ(f.main_view.shown, 2) << "raised";
    EXPECT_EQ(&*f.main.practice_window, &state) << "not rebuilt";
    EXPECT_EQ(state.rows()[0]->date.get(), "05/03/2025");

    // Leaves the main state with a single B program while the window is open. The window keeps the
    // two programs it read at opening, so neither its labels nor its banner follow.
    f.main.set_theory_programs(
        theory_programs_from_records(Json::parse(R"([{"requested_category": "B"}])")));
    ASSERT_FALSE(f.main.has_b_and_moto_protocols());
    EXPECT_TRUE(state.banner_visible()) << "fixed for the window's life";
    EXPECT_EQ(state.program_labels().size(), 2u);
}

TEST(PracticeWindow, SwitchingProgramsKeepsEachProgramsRowsAndDefaults) {
    Fixture f;
    PracticeLessonsState &state = f.open();
    // The blanks around these values show that leaving a program trims what it stores: " ΜΟΤΟ A "
    // comes back as "ΜΟΤΟ A", and the row's date comes back trimmed too.
    state.default_category_var.set(" ΜΟΤΟ A ");
    state.default_instructor_var.set(" Κ2 ");
    state.default_vehicle_var.set("ΙΡΧ-2");
    f.row(0).date.set(" 05/03/2025 ");
    // Switching first stores the rows and defaults of the program being left, then loads those of
    // the chosen one.
    state.on_program_selected(1);
    EXPECT_EQ(f.view.current, 1);
    // Nothing was stored for the second program, so its default comes from the theory program:
    // training category ΜΟΤΟ with requested category A1 gives "ΜΟΤΟ A1".
    EXPECT_EQ(state.default_category_var.get(), "ΜΟΤΟ A1");
    EXPECT_EQ(state.default_vehicle_var.get(), "");
    state.on_program_selected(0);
    EXPECT_EQ(state.default_category_var.get(), "ΜΟΤΟ A");
    EXPECT_EQ(state.default_instructor_var.get(), "Κ2");
    EXPECT_EQ(state.default_vehicle_var.get(), "") << "the vehicle starts empty each time";
    EXPECT_EQ(f.row(0).date.get(), "05/03/2025");

    // Index 0 is already current and index 7 is past the two programs; both calls must return
    // without touching anything.
    state.on_program_selected(0);
    state.on_program_selected(7);
    EXPECT_EQ(state.current_program_index, 0) << "the same or no entry changes nothing";
}

TEST(PracticeWindow, ClosingHandsBackAndReopeningRestoresAllButTheVehicle) {
    Fixture f;
    // Only protocol 2/2025 has stored practice. The window matches it to the theory program with
    // the same number and category, so it turns up at index 1, not 0.
    f.main.practice_programs = practice_programs_from_records(Json::parse(R"([
        {"protocol_number": "2/2025", "requested_category": "A1", "practice_category": "ΜΟΤΟ A2",
         "default_instructor": "Κ2", "lessons": [{"hours": "2", "category": "ΜΟΤΟ A2"}]}
    ])"));
    PracticeLessonsState &state = f.open();
    state.on_program_selected(1);
    EXPECT_EQ(f.row(0).hours.get(), "2") << "older lessons carry `hours`";
    // Setting the default does not reach existing rows; only the row added next takes it. That is
    // why the first lesson is still stored with an empty vehicle below.
    state.default_vehicle_var.set("ΙΡΧ-1");
    state.add_row();
    EXPECT_EQ(f.row(1).vehicle.get(), "ΙΡΧ-1");

    // Closing hands the programs back to the main state and ends the window's state, so `state`
    // must not be used from here on.
    f.main.close_practice_window();
    EXPECT_EQ(f.main_view.closed, 1);
    EXPECT_FALSE(f.main.practice_window);
    const Json programs = practice_program_records(f.main.practice_programs);
    // The first program had no stored practice, but it was open in the window too and comes back
    // with its one row.
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[1]["lessons"][0],
              Json::parse(R"({"date": "", "vehicle": "", "category": "ΜΟΤΟ A2", "instructor": "Κ2",
                 "teaching_hours": "2", "start": "", "end": ""})"))
        << "absent keys took the defaults, and everything is stored under the lesson keys";
    // One row of the first program and two of the second, in program order, so index 1 is the
    // second program's first lesson.
    ASSERT_EQ(f.main.practice_lessons.size(), 3u) << "incomplete lessons included";
    EXPECT_EQ(f.main.practice_lessons[1].extra["protocol_training_category"], "ΜΟΤΟ");

    // A new state built from what the close handed back: the category and instructor defaults were
    // stored with the program, the default vehicle was not.
    PracticeLessonsState &again = f.open();
    again.on_program_selected(1);
    EXPECT_EQ(again.default_category_var.get(), "ΜΟΤΟ A2");
    EXPECT_EQ(again.default_instructor_var.get(), "Κ2");
    EXPECT_EQ(again.default_vehicle_var.get(), "");
    EXPECT_EQ(again.rows().size(), 2u);
}

TEST(PracticeWindow, CollectingLeavesOutRowsWithOnlyHours) {
    Fixture f;
    PracticeLessonsState &state = f.open();
    // A new row takes its category and instructor from the defaults, so both are cleared to leave
    // hours as the row's only value.
    f.row(0).category.set("");
    f.row(0).instructor.set("");
    f.row(0).hours.set("2");
    state.add_row().category.set("ΜΟΤΟ A");
    const std::vector<PracticeLesson> lessons = state.collect_lessons(false);
    ASSERT_EQ(lessons.size(), 1u) << "a row holding only a category is kept";
    EXPECT_EQ(lessons[0].category, "ΜΟΤΟ A");
    EXPECT_EQ(lessons[0].extra["protocol_number"], "1/2025");
    // With true, rows that hold nothing but hours are collected as well, so both rows come back.
    EXPECT_EQ(state.collect_lessons(true).size(), 2u);
}

TEST(PracticeRows, VehicleAndInstructorPropagate) {
    Fixture f;
    PracticeLessonsState &state = f.open();
    state.add_row();
    state.add_row();
    // Typed in Latin look-alikes, the plate is the school's car, spelled as the school does.
    f.row(1).vehicle.set(" ipx-1 ");
    // Setting a variable changes one row; the spreading happens in this call. The typed plate is
    // trimmed and matched to ΙΡΧ-1, and that vehicle's category ΜΟΤΟ A2 goes to all rows with it.
    state.on_vehicle_changed(f.row(1));
    EXPECT_EQ(column(state, &PracticeRow::vehicle),
              (std::vector<std::string>{"ΙΡΧ-1", "ΙΡΧ-1", "ΙΡΧ-1"}));
    EXPECT_EQ(column(state, &PracticeRow::category),
              (std::vector<std::string>{"ΜΟΤΟ A2", "ΜΟΤΟ A2", "ΜΟΤΟ A2"}));

    // An emptied vehicle spreads like any other. It has no category of its own, so the others take
    // the category of the edited row.
    f.row(2).vehicle.set("");
    f.row(2).category.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    state.on_vehicle_changed(f.row(2));
    EXPECT_EQ(column(state, &PracticeRow::vehicle), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(column(state, &PracticeRow::category),
              (std::vector<std::string>(3, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β")));

    // The trailing blank is trimmed from the edited row too, so all three rows read exactly "Κ2".
    f.row(0).instructor.set("Κ2 ");
    EXPECT_EQ(f.row(1).instructor.get(), "Κ9") << "typing changes that row only";
    state.on_instructor_changed(f.row(0));
    EXPECT_EQ(column(state, &PracticeRow::instructor), (std::vector<std::string>(3, "Κ2")));

    // With the option off only the edited row takes the plate. ΙΡΧ-2 has no category in the list,
    // so the row keeps the one it had.
    state.same_vehicle = false;
    f.row(0).vehicle.set("ΙΡΧ-2");
    state.on_vehicle_changed(f.row(0));
    EXPECT_EQ(column(state, &PracticeRow::vehicle), (std::vector<std::string>{"ΙΡΧ-2", "", ""}));
    EXPECT_EQ(f.row(0).category.get(), "ΕΡΑΣΙΤΕΧΝΙΚΗ Β") << "a vehicle without category";

    // Rows edited together (a paste) keep each its own plate and its category.
    state.same_vehicle = true;
    // The option is on again, yet inside `edit_rows` a vehicle change stays in its own row;
    // otherwise the second plate would overwrite the first. Each plate is still matched to the
    // list, so "ιρχ-1" becomes ΙΡΧ-1 and brings its category.
    state.edit_rows([&] {
        f.row(0).vehicle.set("ιρχ-1");
        state.on_vehicle_changed(f.row(0));
        f.row(1).vehicle.set("ΙΡΧ-2");
        state.on_vehicle_changed(f.row(1));
    });
    EXPECT_EQ(column(state, &PracticeRow::vehicle),
              (std::vector<std::string>{"ΙΡΧ-1", "ΙΡΧ-2", ""}));
    EXPECT_EQ(column(state, &PracticeRow::category),
              (std::vector<std::string>{"ΜΟΤΟ A2", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}));
}

TEST(PracticeRows, QuickFillAppliesAndIsStored) {
    Fixture f;
    PracticeLessonsState &state = f.open();
    state.add_row();
    // One row without a category and one with, to show which of them the default may fill.
    f.row(0).category.set("");
    f.row(1).category.set("ΜΟΤΟ A");
    state.default_vehicle_var.set("");
    state.default_category_var.set(" ΕΠΑΓΓΕΛΜΑΤΙΚΗ C ");
    state.default_instructor_var.set("Κ1");
    // The category fills gaps only, while the instructor replaces the Κ9 both rows started with.
    // The trimmed default is also stored in the current program.
    state.apply_defaults();
    EXPECT_EQ(column(state, &PracticeRow::category),
              (std::vector<std::string>{"ΕΠΑΓΓΕΛΜΑΤΙΚΗ C", "ΜΟΤΟ A"}))
        << "without a vehicle only empty categories are filled";
    EXPECT_EQ(column(state, &PracticeRow::instructor), (std::vector<std::string>(2, "Κ1")));
    EXPECT_EQ(state.practice_programs[0].practice_category, "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C");

    state.default_vehicle_var.set("ΙΡΧ-1");
    // Changing this option applies the defaults again by itself: the vehicle reaches both rows
    // with no further call to `apply_defaults`.
    state.set_same_instructor(false);
    EXPECT_EQ(column(state, &PracticeRow::vehicle), (std::vector<std::string>(2, "ΙΡΧ-1")));
    EXPECT_EQ(column(state, &PracticeRow::category), (std::vector<std::string>(2, "ΜΟΤΟ A2")))
        << "the vehicle's category wins over the default";
}

TEST(PracticeRows, TimesDatesAndDeletion) {
    Fixture f;
    PracticeLessonsState &state = f.open();
    PracticeRow &row = f.row(0);
    // Two teaching hours of 45 minutes are 90 minutes, so 08:30 ends at 10:00. The start is first
    // rewritten from 0830.
    row.hours.set("2");
    row.start.set("0830");
    state.auto_end(row);
    EXPECT_EQ(row.start.get(), "08:30");
    EXPECT_EQ(row.end.get(), "10:00");
    // The other direction: 08:30 to 09:15 is 45 minutes, which sets the hours back to 1.
    row.end.set("09:15");
    state.sync_hours_from_times(row);
    EXPECT_EQ(row.hours.get(), "1");
    // A committed time reads as HH:MM even where nothing follows from it;
    // what is no time stays as typed.
    row.hours.set("");
    row.start.set("0900");
    state.auto_end(row);
    EXPECT_EQ(row.start.get(), "09:00");
    row.end.set("1000");
    state.sync_hours_from_times(row);
    EXPECT_EQ(row.end.get(), "10:00");
    row.end.set("25:99");
    state.sync_hours_from_times(row);
    EXPECT_EQ(row.end.get(), "25:99");
    // Puts back a valid start, from which `apply_date` works out the end further down.
    row.start.set("08:30");

    // Hours that are no number make the picker start from 1, and the row's empty date reaches it
    // as no day at all.
    row.hours.set("x");
    state.open_date_picker(row);
    EXPECT_FALSE(f.view.picker_day);
    EXPECT_EQ(f.view.picker_hours, 1);
    // Finds the row by its serial, sets date and hours, and works out the end again: 08:30 plus 3
    // times 45 minutes is 10:45. Then the view is asked to focus the row's vehicle.
    state.apply_date(row.serial, "06/03/2025", 3);
    EXPECT_EQ(row.date.get(), "06/03/2025");
    EXPECT_EQ(row.end.get(), "10:45");
    EXPECT_EQ(f.view.focused, std::vector<std::uint64_t>{row.serial});
    EXPECT_EQ(state.summary_var.get(),
              "Πρακτικά 1: 1/2025 - B: 3,00 ώρες | Συνολικές ώρες όλων των πρωτοκόλλων: 3,00")
        << "every change refreshes the summary";

    state.default_instructor_var.set("Κ2");
    // Copied now because `row` refers to nothing once the row is deleted.
    const std::uint64_t old = row.serial;
    state.delete_row(row);
    ASSERT_EQ(state.rows().size(), 1u) << "the only row gives way to a new one";
    EXPECT_EQ(f.row(0).date.get(), "");
    EXPECT_EQ(f.row(0).instructor.get(), "Κ2");
    // No row has this serial any more, and the new row in the same place must not receive the date
    // by mistake.
    state.apply_date(old, "07/03/2025", 1);
    EXPECT_EQ(f.row(0).date.get(), "") << "a row gone meanwhile is left alone";

    state.add_row().date.set("08/03/2025");
    // The default changes after the second row took Κ2. If deleting a row applied the defaults
    // again, the row that stays would turn to Κ1.
    state.default_instructor_var.set("Κ1");
    PracticeRow &first = f.row(0);
    state.delete_row(first);
    ASSERT_EQ(state.rows().size(), 1u);
    EXPECT_EQ(f.row(0).date.get(), "08/03/2025");
    EXPECT_EQ(f.row(0).instructor.get(), "Κ2") << "kept as stored, no defaults applied";
}

TEST(PracticeWindow, ValidationSeesTheTheoryProgramsAndNumbersAllRows) {
    Fixture f;
    PracticeLessonsState &state = f.open();
    // Starts at 09:30, half an hour before the program's last theory lesson ends, so the check
    // must complain.
    f.fill(0, "04/03/2025", "09:30");
    const std::string unplanned = "2/2025 - A1: δεν έχει προγραμματισμένα μαθήματα.";
    EXPECT_EQ(state.validate(true),
              (std::vector<std::string>{"1/2025 - B / γραμμή 1: το πρακτικό πρέπει να αρχίζει "
                                        "μετά το τελευταίο θεωρητικό του ίδιου πρωτοκόλλου "
                                        "(04/03/2025 10:00).",
                                        unplanned}));
    // Starting at the very minute the theory ends is allowed; only the message about the second
    // program is left.
    f.fill(0, "04/03/2025", "10:00");
    EXPECT_EQ(state.validation_var.get(), "Προσοχή: " + unplanned);
    // Without defaults the two added rows are empty and cause no messages of their own, but they
    // still count in the numbering: three rows here make the next program's first row number 4.
    state.default_category_var.set("");
    state.default_instructor_var.set("");
    state.add_row();
    state.add_row();
    state.on_program_selected(1);
    // The day does not exist, though its form is right. Setting it is enough for the message to be
    // made again, with no call to `validate`.
    f.row(0).date.set("31/02/2025");
    EXPECT_EQ(state.validation_var.get(),
              "Προσοχή: 2/2025 - A1 / γραμμή 4: μη έγκυρη ημερομηνία. • " + unplanned)
        << "the second program's first row follows the first program's three";
    f.row(0).date.set("");
    f.fill(0, "05/03/2025", "12:00");
    // `fill` put in a car and its category; the A1 program needs a motorcycle. The plate is not in
    // the school's list, and the check accepts it all the same.
    f.row(0).vehicle.set("ΜΟΤ-1");
    f.row(0).category.set("ΜΟΤΟ A1");
    EXPECT_EQ(state.validation_var.get(), PRACTICE_NO_VIOLATIONS) << "both programs hold lessons";
}

TEST(PracticeWindow, HelpAndVehicleAndInstructorLists) {
    Fixture f;
    PracticeLessonsState &state = f.open();
    state.toggle_practice_help();
    EXPECT_TRUE(state.help_visible);
    EXPECT_EQ(state.help_button_var.get(), "Απόκρυψη οδηγιών πρακτικών ▲");
    state.toggle_practice_help();
    EXPECT_EQ(state.help_button_var.get(), "Οδηγίες πρακτικών ▼");

    EXPECT_EQ(state.vehicle_plates(), (std::vector<std::string>{"ΙΡΧ-1", "ΙΡΧ-2"}));
    // This plate is missing from the list saved next, which shows that replacing the list does not
    // touch rows that use it.
    f.row(0).vehicle.set("ΙΡΧ-2");
    // Replaces the whole list, both in the settings in memory and in the stored ones, which
    // `load_settings` reads back. The report goes to the main window's status line.
    ASSERT_TRUE(state.save_vehicles(Json::parse(R"([{"plate": "ΝΕΟ-1", "category": "ΜΟΤΟ A"}])")));
    EXPECT_EQ(f.main.settings["vehicles"][0]["plate"], "ΝΕΟ-1");
    EXPECT_EQ(load_settings()["vehicles"][0]["plate"], "ΝΕΟ-1");
    EXPECT_EQ(f.main.status_var.get(), "Η λίστα οχημάτων αποθηκεύτηκε τοπικά.");
    EXPECT_EQ(f.view.vehicles, 1);
    EXPECT_EQ(state.vehicle_plates(), std::vector<std::string>{"ΝΕΟ-1"});
    EXPECT_EQ(f.row(0).vehicle.get(), "ΙΡΧ-2") << "rows keep their vehicles";

    // Saved through the main state, yet the open practice window's view is told and the window
    // reads the new list.
    ASSERT_TRUE(f.main.save_instructors({"Κ5"}));
    EXPECT_EQ(f.view.instructors, 1);
    EXPECT_EQ(state.instructors(), std::vector<std::string>{"Κ5"});
}

TEST(PracticeExports, RefusedWithTheFirstTwentyMessagesAndNothingAsked) {
    Fixture f;
    PracticeLessonsState &state = f.open();
    state.set_ui(&f.practice_ui);
    // With the row from the opening this makes 25 rows. Each lacks a date, a vehicle and times, so
    // there are more messages than the 20 that are shown.
    for (int i = 0; i < 24; ++i)
        state.add_row();
    state.export_pdf();
    ASSERT_EQ(f.practice_ui.messages.size(), 1u);
    EXPECT_EQ(f.practice_ui.messages[0].kind, "error");
    EXPECT_EQ(f.practice_ui.messages[0].title, "Έλεγχος πρακτικών");
    const std::string &text = f.practice_ui.messages[0].text;
    // Searching backwards from position 0 can match only there, so this checks how the text
    // begins.
    EXPECT_EQ(text.rfind("• 1/2025 - B / γραμμή 1: απαιτούνται ημερομηνία", 0), 0u);
    EXPECT_NE(text.find("γραμμή 20:"), std::string::npos);
    EXPECT_EQ(text.find("γραμμή 21:"), std::string::npos);
    EXPECT_TRUE(f.practice_ui.file_questions.empty());
    EXPECT_TRUE(f.written.empty());
    EXPECT_TRUE(f.ui.messages.empty()) << "the main window's port is not asked";
}

TEST(PracticeExports, CancelFailureAndSuccess) {
    Fixture f;
    PracticeLessonsState &state = f.open();
    state.set_ui(&f.practice_ui);
    f.fill(0, "05/03/2025", "08:00");
    // Both programs hold a lesson, so the check lets the export through.
    state.on_program_selected(1);
    // Dated after the first program's lesson, so the two lessons do not meet in time.
    f.fill(0, "06/03/2025", "08:00");
    f.row(0).vehicle.set("ΜΟΤ-1");
    f.row(0).category.set("ΜΟΤΟ A1");
    state.on_program_selected(0);
    f.main.status_var.set("πριν");

    state.export_excel(); // no answer: cancelled
    ASSERT_EQ(f.practice_ui.file_questions.size(), 1u);
    EXPECT_EQ(f.practice_ui.file_questions[0].title, "Excel πρακτικών");
    // Built from the last name, the requested categories of both programs and the extension of the
    // export kind.
    EXPECT_EQ(f.practice_ui.file_questions[0].suggested_name, "ΠΑΠΑΔΟΠΟΥΛΟΣ_B_A1.praktika.xlsx");
    EXPECT_TRUE(f.written.empty());
    // The programs go back to the main state only once a file has been chosen.
    EXPECT_TRUE(f.main.practice_programs.empty()) << "no hand-back on cancel";

    f.failure = "δίσκος γεμάτος";
    // Queued before the export, because the scripted port answers a file question from this list
    // and takes an empty list as a cancel.
    f.practice_ui.file_answers.push_back(fs::path("/tmp/x.pdf"));
    state.export_pdf();
    EXPECT_EQ(f.practice_ui.messages.back().kind, "error");
    EXPECT_EQ(f.practice_ui.messages.back().title, "PDF πρακτικών");
    // The text is the kind's lead-in followed by what the exception says.
    EXPECT_EQ(f.practice_ui.messages.back().text, "Αποτυχία δημιουργίας: δίσκος γεμάτος");
    EXPECT_EQ(f.main.practice_programs.size(), 2u) << "handed back before the export";

    f.failure.clear();
    f.practice_ui.file_answers.push_back(fs::path("/tmp/x.xlsx"));
    state.export_excel();
    EXPECT_EQ(f.practice_ui.messages.back().kind, "info");
    EXPECT_EQ(f.practice_ui.messages.back().text, "excel ok");
    // Only this last export got as far as recording: the first was cancelled and the second threw.
    ASSERT_EQ(f.written.size(), 1u);
    EXPECT_EQ(f.written[0].first, fs::path("/tmp/x.xlsx"));
    EXPECT_EQ(f.written[0].second["practice_lessons"][0]["start"], "08:00");
    EXPECT_EQ(f.written[0].second["practice_programs"].size(), 2u);
    EXPECT_TRUE(f.practice_ui.opened.empty() && f.ui.opened.empty()) << "the file is not opened";
    EXPECT_EQ(f.main.status_var.get(), "πριν") << "the main status is untouched";
    EXPECT_TRUE(f.ui.messages.empty() && f.ui.file_questions.empty())
        << "every box and dialog belongs to the practice window's port";
}
