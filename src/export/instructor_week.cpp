/*
 * Gathers a school's lessons into one week per instructor and draws the weeks as seven-column
 * timetables in a PDF. `instructor_weeks` builds the weeks; `write_instructor_week_pdf` takes each
 * through `items_by_day`, which merges shared classes, and `week_pages`, which cuts its hours into
 * pages. For each page `draw_grid` paints the table and `draw_lessons` the boxes over it, with
 * lanes from `place_day` and wording from `box_text`. Clusters too crowded for a column are
 * collected over the week's pages and listed by `draw_crowded` after them. Times are minutes from
 * midnight, and items point into the week's lessons, so the weeks must stay unchanged while they
 * are drawn.
 */
#include "instructor_week.h"

#include "export_model.h"
#include "exporter.h"
#include "pdf_sections.h"
#include "product_config.h"
#include "school.h"

#include "unicode_text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fs = std::filesystem;

namespace rurez {

namespace {

// Monday first, so that the ISO weekday (1 to 7) less one is the index.
constexpr std::array<std::string_view, 7> DAY_NAMES = {"Δευτέρα",   "Τρίτη",   "Τετάρτη", "Πέμπτη",
                                                       "Παρασκευή", "Σάββατο", "Κυριακή"};

constexpr int DAY_MINUTES = 24 * 60;

// Pulls a time to the nearer edge of the day, so nothing computed from it leaves the grid: 1530
// (01:30 the next night) becomes 1440.
int clamp_minutes(int minutes) {
    return std::clamp(minutes, 0, DAY_MINUTES);
}

// A lesson typed with its end before its start is shown as starting and
// ending at once rather than reaching back.
int end_of(const WeekLesson &lesson) {
    // Both ends are clamped first, so the result is never below the clamped start: a start of 600
    // with an end of 540 gives 600.
    return std::max(clamp_minutes(lesson.end_minutes), clamp_minutes(lesson.start_minutes));
}

std::string dated(const CivilDate &day) {
    return std::string(greek_day_name(day)) + " " + format_date(day);
}

} // namespace

std::string_view greek_day_name(const CivilDate &day) {
    return DAY_NAMES[static_cast<std::size_t>(iso_weekday(day) - 1)];
}

std::string week_title(const InstructorWeek &week) {
    return "Εβδομάδα εκπαιδευτή: " + trim(clean_text(week.instructor));
}

std::string week_span(const InstructorWeek &week) {
    return dated(week.monday) + " – " + dated(add_days(week.monday, 6));
}

// The clamp keeps the hour to two digits. The day's end prints as "24:00", not "00:00"; 545 prints
// as "09:05".
std::string clock_text(int minutes) {
    minutes = clamp_minutes(minutes);
    const int hour = minutes / 60, minute = minutes % 60;
    const auto digit = [](int value) { return static_cast<char>('0' + value); };
    return {digit(hour / 10), digit(hour % 10), ':', digit(minute / 10), digit(minute % 10)};
}

// The order of the three lines is fixed, since `box_text` and `draw_crowded` pick them by index:
// time, candidate, kind. From 1380 to 1500 the time reads "23:00–01:00", though its box in the
// grid stops at 24:00. A lesson with no `what` shows the bare kind.
std::array<std::string, 3> week_lesson_lines(const WeekLesson &lesson) {
    const std::string what = trim(clean_text(lesson.what));
    std::string kind = lesson.practice ? "Πρακτικό" : "Θεωρία";
    if (!what.empty())
        kind += " · " + what;
    // A lesson past midnight ends at the time the clock then shows.
    const int end = lesson.end_minutes > DAY_MINUTES && lesson.start_minutes < DAY_MINUTES
                        ? lesson.end_minutes - DAY_MINUTES
                        : end_of(lesson);
    return {clock_text(lesson.start_minutes) + "–" + clock_text(end),
            trim(clean_text(lesson.candidate)), std::move(kind)};
}

// 0 for the week's Monday to 6 for its Sunday; -1 for a day outside the week, which callers must
// test before using it as an index.
int week_column(const InstructorWeek &week, const CivilDate &day) {
    const long offset = days_from_civil(day) - days_from_civil(week.monday);
    return offset >= 0 && offset < 7 ? static_cast<int>(offset) : -1;
}

// The hours start from the defaults of `WeekHours` and can only widen, so a week without lessons
// gives those defaults.
WeekHours week_hours(const InstructorWeek &week) {
    WeekHours hours;
    for (const WeekLesson &lesson : week.lessons) {
        if (week_column(week, lesson.day) < 0)
            continue;
        // The start is rounded down to its hour and the end up: 08:30 to 13:10 gives 8 and (790 +
        // 59) / 60 = 14, while an end at exactly 13:00 stays 13.
        hours.first = std::min(hours.first, clamp_minutes(lesson.start_minutes) / 60);
        hours.last = std::max(hours.last, (end_of(lesson) + 59) / 60);
    }
    return hours;
}

// ---- The PDF ---------------------------------------------------------------------------

std::vector<WeekHours> week_pages(const InstructorWeek &week) {
    const WeekHours all = week_hours(week);
    if (all.last - all.first <= WEEK_PAGE_HOURS)
        return {all};
    std::vector<std::pair<int, int>> spans; // start and end minutes, within the day
    for (const WeekLesson &lesson : week.lessons)
        if (week_column(week, lesson.day) >= 0)
            spans.emplace_back(clamp_minutes(lesson.start_minutes), end_of(lesson));
    std::vector<WeekHours> pages;
    // Each page begins at the hour where the one before ended, so the pages leave no gap.
    for (int first = all.first; first < all.last;) {
        int last = std::min(first + WEEK_PAGE_HOURS, all.last);
        // A lesson that would run past the page's end starts the next page instead.
        for (bool moved = true; moved;) {
            // Moving the end earlier can make another lesson cross it, so the spans are gone
            // through again until none does. On a page from 8 to 18, a lesson 17:30–18:30 moves
            // the end to 17, and then one at 16:45–17:15 moves it to 16.
            moved = false;
            // A lesson that starts in the page's first hour cannot move the end, or the page would
            // have no hours and the outer loop would not advance. Its box is cut at the foot of
            // the page instead.
            for (const auto &[start, end] : spans)
                if (start >= first * 60 && start < last * 60 && end > last * 60 &&
                    start / 60 > first) {
                    last = start / 60;
                    moved = true;
                }
        }
        pages.push_back({first, last});
        first = last;
    }
    return pages;
}

std::string fit_week_text(const PdfFont &font, const std::string &text, double width, double size,
                          bool keep_last) {
    // Shortens by steps and returns the first wording that fits: the text as given, the last word
    // alone when `keep_last` is set, then initials, then a cut first word.
    const auto fits = [&](const std::string &candidate) {
        return font.text_width(candidate, size) <= width;
    };
    if (fits(text))
        return text;
    std::vector<std::u32string> words;
    // Words are held as code points, because cutting UTF-8 by bytes would split Greek letters,
    // which take two each. Runs of spaces yield no empty words.
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t space = text.find(' ', begin);
        if (space == std::string::npos)
            space = text.size();
        if (space > begin)
            words.push_back(utf8_to_u32(std::string_view(text).substr(begin, space - begin)));
        begin = space + 1;
    }
    const auto joined = [&] {
        std::u32string line;
        for (const std::u32string &word : words)
            line += (line.empty() ? U"" : U" ") + word;
        return u32_to_utf8(line);
    };
    // Initials from the last word back (the first names after a surname);
    // the plate of a practice line is what matters there, so it goes first.
    if (keep_last && words.size() > 1) {
        // Only the last word is left from here on. If it is still too wide, the loop for initials
        // has nothing to do and the word itself is cut below.
        std::u32string last = words.back();
        words.assign(1, last);
        if (fits(joined()))
            return joined();
    }
    // Stops before index 0, so the first word stays whole: "Επώνυμο Πρώτο Δεύτερο" becomes
    // "Επώνυμο Πρώτο Δ.", then "Επώνυμο Π. Δ.". Words of one or two letters are kept, as an
    // initial with its full stop would be no shorter.
    for (std::size_t i = words.size(); i-- > 1;) {
        if (words[i].size() > 2)
            words[i] = words[i].substr(0, 1) + U".";
        if (fits(joined()))
            return joined();
    }
    // Then the first word, cut short with a full stop: never broken inside.
    const std::u32string first = words.empty() ? std::u32string() : words.front();
    // Drops one letter more each time, down to a single letter and its full stop: "Θεωρία",
    // "Θεωρί.", "Θεωρ." and so on to "Θ.".
    for (std::size_t keep = first.size(); keep-- > 1;) {
        words.front() = first.substr(0, keep) + U".";
        if (fits(joined()))
            return joined();
    }
    // The shortest wording reached, which may still be wider than `width`; the result is not a
    // promise that it fits.
    return joined();
}

namespace {

constexpr double GRID_TOP = 108;
constexpr double DAY_ROW_HEIGHT = 28;
// The hour rows share what lies between here and GRID_BOTTOM: 568 - 136 = 432, so a page of 12
// hours has rows 36 high.
constexpr double HOURS_TOP = GRID_TOP + DAY_ROW_HEIGHT;
constexpr double GRID_BOTTOM = 568; // the footer starts at 576
constexpr double HOUR_COLUMN_WIDTH = 42;
constexpr double DAYS_LEFT = PAGE_MARGIN + HOUR_COLUMN_WIDTH;
// A seventh of the width right of the hour column, so Sunday's column ends at the right margin.
constexpr double DAY_WIDTH = (PAGE_WIDTH - PAGE_MARGIN - DAYS_LEFT) / 7;
constexpr double LESSON_TEXT_SIZE = 7.4;
constexpr double LEAST_TEXT_SIZE = 5.5;
constexpr double SHORTEST_BOX = 12; // a lesson of no length still shows one line
// More lessons at once than this share one box, listed whole after the week.
constexpr int MOST_LANES = 2;

// Practice boxes stand out from the theory ones the way a car differs from a room.
constexpr PdfColor PRACTICE_FILL{0.992, 0.953, 0.886};
constexpr PdfColor CLASH_RED{0.75, 0.1, 0.1};
constexpr PdfColor CLASH_FILL{0.996, 0.9, 0.9};

// What one box shows: a lesson, or a class of one kind taught to several
// candidates at once (their names together).
struct Item {
    // Clamped minutes, with `end` not before `start`; the two may be equal.
    int start = 0, end = 0; // within the day
    bool practice = false;
    std::array<std::string, 3> lines;
    std::size_t candidates = 1;
    // Points into the week's own list and holds at least one lesson; the first stands for the
    // class when another is compared with it.
    std::vector<const WeekLesson *> lessons;
};

// Theory lessons of one day with the same start, end and cleaned `what` become one item, so a
// shared class does not look like a clash. Practice lessons are not merged: two at the same time
// stay two items and show as a clash. Lessons outside the week are left out.
std::array<std::vector<Item>, 7> items_by_day(const InstructorWeek &week) {
    std::array<std::vector<Item>, 7> days;
    for (const WeekLesson &lesson : week.lessons) {
        const int column = week_column(week, lesson.day);
        if (column < 0)
            continue;
        std::vector<Item> &day = days[static_cast<std::size_t>(column)];
        const int start = clamp_minutes(lesson.start_minutes);
        const int end = end_of(lesson);
        if (!lesson.practice) {
            const auto same_class = std::find_if(day.begin(), day.end(), [&](const Item &item) {
                return !item.practice && item.start == start && item.end == end &&
                       trim(clean_text(item.lessons.front()->what)) ==
                           trim(clean_text(lesson.what));
            });
            if (same_class != day.end()) {
                const std::string name = trim(clean_text(lesson.candidate));
                // A candidate without a name adds no stray comma, yet still counts in
                // `candidates`.
                same_class->lines[1] +=
                    same_class->lines[1].empty() || name.empty() ? name : ", " + name;
                ++same_class->candidates;
                same_class->lessons.push_back(&lesson);
                continue;
            }
        }
        day.push_back({start, end, lesson.practice, week_lesson_lines(lesson), 1, {&lesson}});
    }
    return days;
}

// Where an item sits in its day's column: items that overlap share the
// column's width side by side, so that a clash stays in sight.
struct Placed {
    // Points into the caller's items, which must not move while the placement is in use.
    const Item *item;
    int lane;
    // Unknown until the whole cluster has been seen; 0 until `place_day` closes it.
    int lanes;
    int cluster; // items that overlap, directly or through others, share one
};

// Lanes by first fit in start order; a run of overlapping items (a cluster)
// splits the column into as many lanes as it needed at most. Touching
// lessons do not overlap.
std::vector<Placed> place_day(const std::vector<const Item *> &unsorted) {
    std::vector<const Item *> items = unsorted;
    // Start order is what lets one comparison with the latest end so far tell whether a new
    // cluster begins.
    std::sort(items.begin(), items.end(), [](const Item *a, const Item *b) {
        return std::pair(a->start, a->end) < std::pair(b->start, b->end);
    });
    std::vector<Placed> placed;
    std::size_t cluster_begin = 0;
    // Below any clamped start, so the first item opens cluster 0.
    int cluster_end = -1;
    int cluster = -1;
    std::vector<int> lane_ends;
    // Gives every item of the finished cluster the number of lanes it came to need, then empties
    // the lanes for the next cluster.
    auto close_cluster = [&] {
        for (std::size_t i = cluster_begin; i < placed.size(); ++i)
            placed[i].lanes = static_cast<int>(lane_ends.size());
        cluster_begin = placed.size();
        lane_ends.clear();
    };
    for (const Item *item : items) {
        // An item of no length still takes its place, so it cannot hide under another.
        const int end = std::max(item->end, item->start + 1);
        // `cluster_end` is the latest end in the cluster, not that of the item before, so a long
        // lesson keeps those after it in its cluster. An item that starts exactly at that end
        // opens a new one.
        if (item->start >= cluster_end) {
            close_cluster();
            ++cluster;
        }
        // Takes the first lane whose last item has ended. For 9–11, 10–12 and 11–13 the third goes
        // back into lane 0, which is free at 11, so all three form one cluster of two lanes.
        std::size_t lane = 0;
        while (lane < lane_ends.size() && lane_ends[lane] > item->start)
            ++lane;
        if (lane == lane_ends.size())
            lane_ends.push_back(end);
        else
            lane_ends[lane] = end;
        placed.push_back({item, static_cast<int>(lane), 0, cluster});
        cluster_end = std::max(cluster_end, end);
    }
    // The last cluster has no successor to close it; without this its `lanes` would stay 0, and
    // `draw_lessons` divides by that number.
    close_cluster();
    return placed;
}

// Lines of `texts` drawn one under the other at `size` in `box`, each made to
// fit the width whole beforehand, so nothing is left out or broken.
void draw_lines(PdfPage &page, const PdfRect &box, const std::vector<std::string> &texts,
                double size) {
    // The same factor of 1.12 by which `draw_lessons` works out how many lines a box holds; the
    // two must change together.
    const double line_height = 1.12 * size;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double y = box.y0 + line_height * static_cast<double>(i);
        draw_textbox(page, {box.x0, y, box.x1, y + line_height + 0.5}, texts[i], REGULAR_FONT, size,
                     CELL_TEXT);
    }
}

struct BoxText {
    std::vector<std::string> lines;
    double size;
};

// The lines of a box, `count` of them (as many as its height holds): the
// time, the candidate and the kind or car; on fewer lines, joined. At the
// largest size from `largest` down at which each fits the width whole; failing
// that, at the least size, shortened by whole words.
BoxText box_text(const PdfFont &font, const std::array<std::string, 3> &lines,
                 std::size_t candidates, double width, double largest, std::size_t count) {
    // With two lines the kind joins the time, since both are short beside the names; with one line
    // the kind is left out.
    const auto compose = [&](const std::string &time, const std::string &people,
                             const std::string &kind) -> std::vector<std::string> {
        if (count >= 3)
            return {time, people, kind};
        if (count == 2)
            return {time + " " + kind, people};
        return {time + " " + people};
    };
    const std::vector<std::string> whole = compose(lines[0], lines[1], lines[2]);
    // Repeated steps of 0.1 gather rounding error; the small tolerance keeps the least size itself
    // from being missed.
    for (double size = largest; size >= LEAST_TEXT_SIZE - 1e-9; size -= 0.1)
        if (std::all_of(whole.begin(), whole.end(), [&](const std::string &line) {
                return font.text_width(line, size) <= width;
            }))
            return {whole, size};
    // From here the size is fixed and the wording gives way. Each part is first replaced by a
    // shorter one that still makes sense, and only then cut by `fit_week_text`.
    const double size = LEAST_TEXT_SIZE;
    const auto fits = [&](const std::string &text) { return font.text_width(text, size) <= width; };
    std::string people = lines[1];
    // The names of a class give way to their number, as in "3 υποψήφιοι"; a single candidate's
    // name is left to be shortened.
    if (candidates > 1 && !fits(people))
        people = std::to_string(candidates) + " υποψήφιοι";
    std::string kind = lines[2];
    // Drops the leading "Πρακτικό · " or "Θεωρία · " and keeps what follows. A kind without the
    // separator stays as it is.
    if (const std::size_t dot = kind.find(" · "); !fits(kind) && dot != std::string::npos)
        kind = kind.substr(dot + std::string_view(" · ").size());
    std::string time = lines[0];
    // Keeps the start alone: "09:00–10:00" becomes "09:00".
    if (!fits(time))
        time = time.substr(0, time.find("–"));
    std::vector<std::string> shortened = compose(time, people, kind);
    // The last word is favoured only on the third of three lines, where the kind or car stands
    // alone; on fewer lines the last word may belong to a name.
    for (std::size_t i = 0; i < shortened.size(); ++i)
        shortened[i] = fit_week_text(font, shortened[i], width, size, count >= 3 && i == 2);
    return {shortened, size};
}

// Must run before the lessons are drawn, because its filled cells would cover them. The column
// positions use the same sums as `draw_lessons`, so boxes fall in their own day.
void draw_grid(PdfPage &page, const InstructorWeek &week, WeekHours hours, double hour_height) {
    const PdfRect corner{PAGE_MARGIN, GRID_TOP, DAYS_LEFT, HOURS_TOP};
    page.draw_rect(corner, DARK_BLUE, DARK_BLUE, 0.7);
    draw_textbox(page, corner.inset(3, 9, 3, 3), "Ώρα", REGULAR_FONT, 7.2, WHITE, Align::Centre,
                 true);
    for (int column = 0; column < 7; ++column) {
        const CivilDate day = add_days(week.monday, column);
        const double x = DAYS_LEFT + DAY_WIDTH * column;
        const PdfRect cell{x, GRID_TOP, x + DAY_WIDTH, HOURS_TOP};
        page.draw_rect(cell, DARK_BLUE, DARK_BLUE, 0.7);
        draw_textbox(page, cell.inset(3, 3, 3, 2),
                     std::string(greek_day_name(day)) + "\n" + format_date(day), REGULAR_FONT, 8.2,
                     WHITE, Align::Centre, true);
    }
    for (int hour = hours.first; hour < hours.last; ++hour) {
        const double y = HOURS_TOP + hour_height * (hour - hours.first);
        // Counted from the page's first hour, so each page begins with the same stripe.
        const PdfColor fill = (hour - hours.first) % 2 == 0 ? ZEBRA_FILL : WHITE;
        const PdfRect label{PAGE_MARGIN, y, DAYS_LEFT, y + hour_height};
        page.draw_rect(label, fill, CELL_BORDER, 0.55);
        draw_textbox(page, label.inset(3, 3, 3, 0), clock_text(hour * 60), REGULAR_FONT, 7.4,
                     CELL_TEXT, Align::Centre);
        for (int column = 0; column < 7; ++column) {
            const double x = DAYS_LEFT + DAY_WIDTH * column;
            page.draw_rect({x, y, x + DAY_WIDTH, y + hour_height}, fill, CELL_BORDER, 0.55);
        }
    }
}

// One day's cluster of more lessons at once than the column shows side by side.
struct CrowdedCluster {
    CivilDate day;
    std::vector<const Item *> items;
};

// Draws the items that start within the page's hours; returns whether any is
// part of a clash, and adds the crowded clusters to `crowded`.
bool draw_lessons(PdfPage &page, const InstructorWeek &week,
                  const std::array<std::vector<Item>, 7> &days, WeekHours hours, double hour_height,
                  std::vector<CrowdedCluster> &crowded) {
    // Measured from the page's first hour: on a page that starts at 8, 09:30 lies one and a half
    // rows below HOURS_TOP.
    const auto y_of = [&](int minutes) {
        return HOURS_TOP + hour_height * (minutes - hours.first * 60) / 60.0;
    };
    const PdfFont &font = page.document().regular();
    bool clashes = false;
    auto draw_box = [&](double x, double width, int start, int end, bool practice, bool clash,
                        const auto &make_lines) {
        // A lesson at the very end of the day is moved up, so that SHORTEST_BOX still fits above
        // the foot of the grid.
        const double top = std::min(y_of(start), GRID_BOTTOM - SHORTEST_BOX);
        // At least SHORTEST_BOX high, and no lower than the foot of the grid, where a lesson that
        // runs past the page's hours is cut.
        const double bottom =
            std::min(std::max(y_of(end), top + SHORTEST_BOX), std::max(GRID_BOTTOM, top + 1));
        const PdfRect box{x + 1.5, top + 0.75, x + width - 1.5, bottom - 0.75};
        // A clash outranks the kind: its red replaces the practice and theory colours.
        page.draw_rect(box,
                       clash      ? CLASH_FILL
                       : practice ? PRACTICE_FILL
                                  : PALE_BLUE,
                       clash ? CLASH_RED : DARK_BLUE, clash ? 1.4 : 0.7);
        const PdfRect inside = box.inset(2.5, 1.5, 2.5, 1);
        // The largest size at which three lines fit the height, in tenths and within the two
        // limits. A height of 20 gives 20 / 3.36 = 5.95, so 5.9.
        const double largest = std::clamp(std::floor(inside.height() / (3 * 1.12) * 10) / 10,
                                          LEAST_TEXT_SIZE, LESSON_TEXT_SIZE);
        // At that size the height of 20 holds three lines; a height of 14 is held to size 5.5 and
        // takes two (14 / 6.16 = 2.27). One line is drawn even in a box too low for it.
        const auto count = static_cast<std::size_t>(
            std::clamp(std::floor(inside.height() / (1.12 * largest)), 1.0, 3.0));
        const BoxText text = make_lines(inside.width(), largest, count);
        draw_lines(page, inside, text.lines, text.size);
    };
    for (std::size_t column = 0; column < days.size(); ++column) {
        std::vector<const Item *> shown;
        // Chosen by start alone, so a lesson cut at the foot of one page is not repeated on the
        // next. A page that reaches midnight also takes items that start at 24:00, which would
        // otherwise be on no page.
        for (const Item &item : days[column])
            if (item.start >= hours.first * 60 &&
                (item.start < hours.last * 60 || (hours.last * 60 == DAY_MINUTES)))
                shown.push_back(&item);
        const std::vector<Placed> placed = place_day(shown);
        const double left = DAYS_LEFT + DAY_WIDTH * static_cast<double>(column);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Placed &at = placed[i];
            const Item &item = *at.item;
            clashes = clashes || at.lanes > 1;
            if (at.lanes <= MOST_LANES) {
                // The lanes split the day's width evenly, so with two lanes the second box begins
                // at the middle of the column.
                const double width = DAY_WIDTH / at.lanes;
                draw_box(left + width * at.lane, width, item.start, item.end, item.practice,
                         at.lanes > 1, [&](double w, double largest, std::size_t count) {
                             return box_text(font, item.lines, item.candidates, w, largest, count);
                         });
                continue;
            }
            // The first of a crowded cluster draws one box over all of it.
            if (i > 0 && placed[i - 1].cluster == at.cluster)
                continue;
            // `place_day` keeps a cluster's items next to each other, so comparing with the item
            // before is enough to draw its box and list it just once.
            CrowdedCluster &cluster = crowded.emplace_back();
            cluster.day = add_days(week.monday, static_cast<long>(column));
            // The first item has the earliest start, but any of them may end last, so the end is
            // gathered over the whole cluster.
            int end = item.end;
            for (std::size_t j = i; j < placed.size() && placed[j].cluster == at.cluster; ++j) {
                cluster.items.push_back(placed[j].item);
                end = std::max(end, placed[j].item->end);
            }
            const std::string count = std::to_string(cluster.items.size()) + " μαθήματα μαζί";
            const std::string time = clock_text(item.start) + "–" + clock_text(end);
            draw_box(left, DAY_WIDTH, item.start, end, false, true,
                     [&](double w, double largest, std::size_t lines) {
                         // The number of lessons stands where the names would be. Passing one
                         // candidate keeps `box_text` from replacing it with a count of
                         // candidates.
                         return box_text(font, {time, count, "βλ. τέλος εβδομάδας"}, 1, w, largest,
                                         lines);
                     });
        }
    }
    return clashes;
}

// The crowded clusters of one week, listed whole: each lesson on a line of its own.
void draw_crowded(PdfDocument &document, const InstructorWeek &week, const Json &settings,
                  const ProgramHeading &heading, const std::vector<CrowdedCluster> &crowded) {
    constexpr double LEFT = PAGE_MARGIN;
    constexpr double RIGHT = PAGE_WIDTH - PAGE_MARGIN;
    constexpr double LINE = 13;
    PdfPage *page = nullptr;
    double y = 0;
    // Writes at the current `y` of the current page, both taken by reference, so lines after
    // `new_page` land on the new one. A text that does not fit is noted for the warnings.
    auto line = [&](double x0, double x1, const std::string &text, bool bold, PdfColor colour) {
        if (!draw_textbox(*page, {x0, y, x1, y + LINE}, text, REGULAR_FONT, 8.5, colour,
                          Align::Left, bold))
            page->document().note_unfit("Συγκρούσεις", true);
    };
    auto new_page = [&] {
        page = &document.new_page();
        draw_school_lines(*page, settings, heading);
        draw_textbox(*page, {LEFT, 69, RIGHT, 88},
                     "Μαθήματα την ίδια ώρα: " + trim(clean_text(week.instructor)), REGULAR_FONT,
                     11.5, CLASH_RED, Align::Centre, true);
        draw_textbox(*page, {LEFT, 89, RIGHT, 103}, week_span(week), REGULAR_FONT, 8.5, BLACK,
                     Align::Centre, true);
        y = GRID_TOP;
    };
    // `page` is null until this call, and `line` needs it.
    new_page();
    for (const CrowdedCluster &cluster : crowded) {
        // A cluster is kept together with its day line where it can be. A page holds 35 lines (460
        // / 13), so the day line and up to 34 lessons; a longer cluster runs on to further pages
        // line by line.
        if (y + LINE * static_cast<double>(cluster.items.size() + 1) > GRID_BOTTOM)
            new_page();
        line(LEFT, RIGHT, std::string(greek_day_name(cluster.day)) + " " + format_date(cluster.day),
             true, DARK_BLUE);
        y += LINE;
        for (const Item *item : cluster.items) {
            line(LEFT + 12, LEFT + 100, item->lines[0], false, CELL_TEXT);
            line(LEFT + 100, LEFT + 520, item->lines[1], false, CELL_TEXT);
            line(LEFT + 520, RIGHT, item->lines[2], false, CELL_TEXT);
            y += LINE;
            if (y + LINE > GRID_BOTTOM)
                new_page();
        }
        y += LINE / 2;
    }
}

// An instructor with several weeks is named once, in the order of first appearance.
PdfInfo document_info(const std::vector<InstructorWeek> &weeks, const Json &settings) {
    std::vector<std::string> instructors;
    for (const InstructorWeek &week : weeks) {
        std::string name = trim(clean_text(week.instructor));
        if (std::find(instructors.begin(), instructors.end(), name) == instructors.end())
            instructors.push_back(std::move(name));
    }
    return {"Εβδομάδα εκπαιδευτή", safe_text_of(settings, "school_name"),
            join_non_empty(instructors, ", "), PRODUCT_NAME};
}

} // namespace

std::vector<std::string> write_instructor_week_pdf(const fs::path &path,
                                                   const std::vector<InstructorWeek> &weeks,
                                                   const Json &settings, const std::tm &now,
                                                   const std::vector<FontFiles> &font_candidates) {
    if (weeks.empty())
        throw ExportError("Δεν δημιουργήθηκε το PDF: δεν επιλέχθηκε εβδομάδα εκπαιδευτή.");
    PdfDocument document(find_system_fonts(font_candidates));
    const ProgramHeading heading = program_heading(settings, DocumentType::Theory);
    constexpr double LEFT = PAGE_MARGIN;
    constexpr double RIGHT = PAGE_WIDTH - PAGE_MARGIN;
    for (const InstructorWeek &week : weeks) {
        // Names both the instructor and the Monday, since several weeks may share either one.
        if (weeks.size() > 1)
            document.set_program(trim(clean_text(week.instructor)) + ", " +
                                 format_date(week.monday));
        // Declared outside the page loop because `crowded` keeps pointers to these items until
        // `draw_crowded` has listed them.
        const std::array<std::vector<Item>, 7> days = items_by_day(week);
        const std::vector<WeekHours> pages = week_pages(week);
        std::vector<CrowdedCluster> crowded;
        for (const WeekHours &hours : pages) {
            PdfPage &page = document.new_page();
            draw_school_lines(page, settings, heading);
            if (!draw_textbox(page, {LEFT, 69, RIGHT, 88}, week_title(week), REGULAR_FONT, 11.5,
                              DARK_BLUE, Align::Centre, true))
                document.note_unfit("Εκπαιδευτής", true);
            // The grid's height is fixed, so a page with fewer hours gets taller rows.
            const double hour_height = (GRID_BOTTOM - HOURS_TOP) / (hours.last - hours.first);
            draw_grid(page, week, hours, hour_height);
            const bool clashes = draw_lessons(page, week, days, hours, hour_height, crowded);
            // The hours are added only when the week takes several pages, and the note on red
            // frames only on a page that has a clash.
            std::string span = week_span(week);
            if (pages.size() > 1)
                span +=
                    " · ώρες " + clock_text(hours.first * 60) + "–" + clock_text(hours.last * 60);
            if (clashes)
                span += " · κόκκινο πλαίσιο: μαθήματα την ίδια ώρα";
            draw_textbox(page, {LEFT, 89, RIGHT, 103}, span, REGULAR_FONT, 8.5, BLACK,
                         Align::Centre, true);
        }
        if (!crowded.empty())
            draw_crowded(document, week, settings, heading, crowded);
    }
    // Footers wait until all pages exist, those of the crowded lists included. The warnings are
    // read last, so that they hold what any earlier step noted.
    document.draw_footers(now);
    document.save(path, document_info(weeks, settings), now);
    return document.warnings();
}

// A Monday gives itself, a Wednesday goes back 1 - 3 = -2 days and a Sunday six, to the Monday
// before it.
CivilDate monday_of(const CivilDate &day) {
    return add_days(day, 1 - iso_weekday(day));
}

std::vector<InstructorWeek> instructor_weeks(const SchoolFolder &school, const CivilDate &monday,
                                             const std::string &instructor) {
    // Blank means every instructor. Otherwise the stored name must equal the trimmed one exactly,
    // letter case included.
    const std::string wanted = trim(instructor);
    // Keyed by name, which gives one week per instructor and returns them in the byte order of
    // their names.
    std::map<std::string, InstructorWeek> weeks;
    // An instructor asked for by name gets a week even without lessons, so an empty timetable can
    // be drawn. With a blank name and no lessons the result is empty, which
    // `write_instructor_week_pdf` refuses.
    if (!wanted.empty())
        weeks[wanted] = {wanted, monday, {}};
    for (const SchoolLesson &lesson : school.lessons_between(monday, add_days(monday, 6))) {
        // A lesson past midnight shows on the day it began, not again on the next.
        if (lesson.start < 0 || lesson.instructor.empty() ||
            (!wanted.empty() && lesson.instructor != wanted))
            continue;
        InstructorWeek &week = weeks[lesson.instructor];
        week.instructor = lesson.instructor;
        week.monday = monday;
        // The fifth value becomes the text after the kind in the box: the vehicle for practice,
        // the kind of teaching for theory.
        week.lessons.push_back({lesson.day, lesson.start, lesson.end, lesson.name,
                                lesson.practice ? lesson.vehicle : lesson.kind, lesson.practice});
    }
    std::vector<InstructorWeek> out;
    out.reserve(weeks.size());
    for (auto &[name, week] : weeks)
        out.push_back(std::move(week));
    return out;
}

} // namespace rurez
