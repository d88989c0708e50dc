// The date and time rules of the theory lesson rows.
#include "catalogue.h"
#include "main_state.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace rurez;
using rurez::testing::ScopedDataHome;

namespace {

// Remembers what the state asked of its window.
struct RecordingView : MainView {
    // Calls are kept in order, so a test can match each picker with the row that asked for it.
    std::vector<std::pair<std::uint64_t, int>> pickers; // row serial, default hours
    // Overwritten by each call: after several pickers only the last one's day can be checked.
    std::optional<CivilDate> picker_day;
    std::vector<std::uint64_t> focused;
    void open_date_picker(const LessonRow &row, std::optional<CivilDate> day, int hours) override {
        pickers.emplace_back(row.serial, hours);
        picker_day = day;
    }
    void focus_row_start(const LessonRow &row) override { focused.push_back(row.serial); }
};

// The state is declared last, so it is built after the data home, port and view it works with and
// destroyed before them.
struct Table {
    ScopedDataHome home;
    ScriptedUserPort ui;
    RecordingView view;
    OrvikLessonsState state{ui, default_settings(), rurez::testing::shipped_catalogue()};
    Table() {
        state.set_view(&view);
        state.install_blank_program();
        state.category_var.set("ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
        state.rebuild_lessons();
    }
    // Runs before the members are destroyed, so the state no longer points at the view when its
    // own teardown begins.
    ~Table() { state.set_view(nullptr); }
    // Looked up afresh on each call, so it gives the new row after a rebuild; an index past the
    // end throws.
    LessonRow &row(std::size_t i) { return *state.rows.at(i); }
    void date(std::size_t first, int hours, const std::string &text = "05/03/2025") {
        state.apply_date_to_rows(row(first).serial, text, hours);
    }
    // Typing and committing are two steps: the commit handler normalises the text and fills the
    // times from what the row then holds.
    void start(std::size_t i, const std::string &text) {
        row(i).start.set(text);
        state.on_start_time_committed(row(i));
    }
    // "start-end" of rows [from, to).
    std::vector<std::string> times(std::size_t from, std::size_t to) {
        // A row without times gives "-", which is what the tests expect of untouched rows.
        std::vector<std::string> out;
        for (std::size_t i = from; i < to; ++i)
            out.push_back(row(i).start.get() + "-" + row(i).end.get());
        return out;
    }
};

using Times = std::vector<std::string>;

} // namespace

// A lesson lasts 45 minutes: 08:00 gives 08:45, the second lesson ends at 09:30, and the 15 minute
// break puts the third at 09:45. Later lessons follow without another break.
TEST(DayTimes, TheDayFillsFromItsFirstStartWithTheBreakAfterTwoLessons) {
    struct Case {
        int rows;
        Times expected;
    } cases[] = {
        {3, {"08:00-08:45", "08:45-09:30", "09:45-10:30"}},
        {4, {"08:00-08:45", "08:45-09:30", "09:45-10:30", "10:30-11:15"}},
    };
    for (const Case &c : cases) {
        Table t;
        t.date(0, c.rows);
        t.start(0, "0800");
        EXPECT_EQ(t.times(0, static_cast<std::size_t>(c.rows)), c.expected) << c.rows;
        EXPECT_EQ(t.times(c.rows, c.rows + 1), Times{"-"}) << "the next day's row is untouched";
        EXPECT_EQ(t.state.status_var.get(),
                  "Συμπληρώθηκαν αυτόματα " + std::to_string(c.rows) +
                      " ώρες για 05/03/2025: με διάλειμμα 15′ μετά τις δύο πρώτες συνεχόμενες "
                      "ώρες, όπου απαιτείται.");
    }
}

TEST(DayTimes, RowsBeyondTheFirstOnlyGetTheirOwnEnd) {
    Table t;
    // Five rows end up with one date, but the fill from the first start covers only the first
    // four.
    t.date(0, 4);
    t.date(4, 1); // a fifth row on the same day
    t.start(0, "800");
    EXPECT_EQ(t.times(4, 5), Times{"-"}) << "the fifth row of a day gets nothing from the fill";
    t.start(4, "12:00");
    EXPECT_EQ(t.times(4, 5), Times{"12:00-12:45"});

    // The end is emptied so that the commit has something to fill: "9" becomes 09:00 and the end
    // 09:45. The rows above and below are not recalculated.
    t.row(1).end.set("");
    t.start(1, "9");
    EXPECT_EQ(t.times(0, 2), (Times{"08:00-08:45", "09:00-09:45"}))
        << "a start in the second row fills only its own empty end";
    // 09:15 plus 45 minutes would be 10:00, yet the filled end stays at 09:45.
    t.start(1, "0915");
    EXPECT_EQ(t.times(1, 2), Times{"09:15-09:45"}) << "an end already there never changes";

    // Only the day's first row recalculates the others: the 09:15 typed in the second row gives
    // way to 09:45.
    t.start(0, "0900");
    EXPECT_EQ(t.times(0, 4), (Times{"09:00-09:45", "09:45-10:30", "10:45-11:30", "11:30-12:15"}))
        << "a new first start rewrites hand-typed times";
}

TEST(DayTimes, ClockTimesWrapPastMidnightAndMalformedStartsStayAsTyped) {
    Table t;
    t.date(0, 2);
    // 23:30 plus 45 minutes is 00:15 on the clock; the date of the second row does not move on.
    t.start(0, "23:30");
    EXPECT_EQ(t.times(0, 2), (Times{"23:30-00:15", "00:15-01:00"}));
    // Text that is no clock time is neither corrected nor spread, so the second row keeps the
    // times of the earlier fill.
    t.start(0, "25:99");
    EXPECT_EQ(t.row(0).start.get(), "25:99");
    EXPECT_EQ(t.row(1).start.get(), "00:15");

    // The dot separates hours from minutes, so 7.5 means 07:05 and not half past seven.
    t.row(5).start.set("7.5");
    t.state.on_start_time_committed(t.row(5));
    EXPECT_EQ(t.times(5, 6), Times{"07:05-07:50"}) << "an undated row gets its end";
    t.row(5).end.set("8");
    t.state.on_end_time_committed(t.row(5));
    EXPECT_EQ(t.row(5).end.get(), "08:00");
}

TEST(DatePicking, TooFewRowsWarnAndDateWhatIsLeft) {
    Table t;
    const std::size_t n = t.state.rows.size();
    // Four hours are asked for with two rows left, so the warning names 2 and the date goes to
    // those two alone.
    t.date(n - 2, 4);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].title, "Ημερομηνία μαθημάτων");
    EXPECT_EQ(t.ui.messages[0].text, "Υπάρχουν μόνο 2 διαθέσιμες γραμμές από αυτό το σημείο. Η "
                                     "ημερομηνία θα εφαρμοστεί σε αυτές.");
    EXPECT_EQ(t.row(n - 3).date.get(), "");
    EXPECT_EQ(t.row(n - 2).date.get(), "05/03/2025");
    EXPECT_EQ(t.row(n - 1).date.get(), "05/03/2025");
    EXPECT_EQ(t.state.status_var.get(),
              "Η ημερομηνία 05/03/2025 εφαρμόστηκε σε 2 ώρα/ώρες. Πληκτρολογήστε μόνο την πρώτη "
              "ώρα έναρξης, π.χ. 0800.");
    // The focus goes to the first row that got the date, where the first start is to be typed.
    EXPECT_EQ(t.view.focused, std::vector<std::uint64_t>{t.row(n - 2).serial});
    EXPECT_EQ(t.state.total_hours_var.get(), "Άθροισμα των συνολικών ωρών εκπαίδευσης: 2");
}

TEST(DatePicking, OnlyADifferentDateTextAsksAndNoChangesNothing) {
    Table t;
    t.date(0, 2);
    t.start(0, "0800");
    t.ui.messages.clear();
    t.date(0, 2); // the same text: nothing asked
    EXPECT_TRUE(t.ui.messages.empty());

    // The comparison is of text, not of days: "5/3/2025" differs from "05/03/2025" and so raises
    // the question. With no answer scripted it counts as No, and neither row 1 nor the empty row 2
    // is written.
    t.date(1, 2, "5/3/2025"); // the same day in other text, and another day below
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].title, "Αλλαγή ημερομηνίας");
    EXPECT_EQ(t.ui.messages[0].text, "Ορισμένες από τις επόμενες γραμμές έχουν ήδη άλλη "
                                     "ημερομηνία. Να αντικατασταθούν;");
    EXPECT_EQ(t.row(1).date.get(), "05/03/2025");
    EXPECT_EQ(t.row(2).date.get(), "");
    EXPECT_EQ(t.times(0, 2), (Times{"08:00-08:45", "08:45-09:30"}));

    t.ui.yes_no_answers.push_back(true);
    t.date(1, 2, "06/03/2025");
    EXPECT_EQ(t.row(1).date.get(), "06/03/2025");
    EXPECT_EQ(t.row(1).kind.get(), "ΚΟΚ 2");
}

TEST(DatePicking, DefaultHoursComeFromTheRowsSharingTheDate) {
    Table t;
    t.date(0, 2);
    t.state.open_date_picker(t.row(1));
    // Row 2 has no date and shares none, so it gets the smallest default, 1, where row 1 gets 2
    // for the two rows of its day.
    t.state.open_date_picker(t.row(2));
    t.row(3).date.set("31/02/2025");
    t.state.open_date_picker(t.row(3)); // invalid text: today's rows, none
    ASSERT_EQ(t.view.pickers.size(), 3u);
    EXPECT_EQ(t.view.pickers[0], std::make_pair(t.row(1).serial, 2));
    EXPECT_EQ(t.view.pickers[1], std::make_pair(t.row(2).serial, 1));
    EXPECT_EQ(t.view.pickers[2].second, 1);
    EXPECT_EQ(t.view.picker_day, today());

    // A picker answered after its row is gone does nothing.
    const std::uint64_t gone = t.row(0).serial;
    // The rebuilt rows have new serials, so the remembered one matches no row and the late answer
    // is dropped.
    t.state.rebuild_lessons();
    t.state.apply_date_to_rows(gone, "01/01/2025", 1);
    EXPECT_EQ(t.row(0).date.get(), "");
}

TEST(DateCommit, ValidDatesAreRewrittenInvalidOnesStayAndAreNotCounted) {
    Table t;
    // Year-first text is read too, and written back as day/month/year with leading zeros.
    t.row(0).date.set("2025-3-5");
    t.state.on_date_committed(t.row(0));
    t.row(1).date.set("31/02/2025");
    t.state.on_date_committed(t.row(1));
    t.row(2).date.set("3/3/2025");
    t.state.on_date_committed(t.row(2));
    EXPECT_EQ(t.row(0).date.get(), "05/03/2025");
    EXPECT_EQ(t.row(1).date.get(), "31/02/2025");
    EXPECT_EQ(t.row(2).date.get(), "03/03/2025");
    EXPECT_EQ(t.row(0).kind.get(), "ΚΟΚ 2");
    EXPECT_EQ(t.row(2).kind.get(), "ΚΟΚ 1");
    // Three rows hold date text, but 31/02 is no calendar day, so only two hours count.
    EXPECT_EQ(t.state.total_hours_var.get(), "Άθροισμα των συνολικών ωρών εκπαίδευσης: 2");

    // The start is set without its own commit, so the end of 10:45 can only come from committing
    // the date.
    t.row(0).start.set("10:00");
    t.row(0).date.set("5/3/2025");
    t.state.on_date_committed(t.row(0));
    EXPECT_EQ(t.times(0, 1), Times{"10:00-10:45"}) << "a start already there fills the day";
}

TEST(Instructors, TheDefaultFillsAllRowsOrOnlyEmptyOnes) {
    Table t;
    t.row(1).instructor.set("Κ2");
    t.state.fill_all_instructors();
    EXPECT_EQ(t.row(0).instructor.get(), "") << "an empty default changes nothing";
    // The spaces around the default are trimmed before it is written to the rows.
    t.state.default_instructor_var.set(" Κ1 ");
    // With true only rows without an instructor are filled, so row 1 keeps its own; the call
    // without an argument below overwrites it.
    t.state.fill_all_instructors(true);
    EXPECT_EQ(t.row(0).instructor.get(), "Κ1");
    EXPECT_EQ(t.row(1).instructor.get(), "Κ2");
    t.state.fill_all_instructors();
    EXPECT_EQ(t.row(1).instructor.get(), "Κ1");
}
