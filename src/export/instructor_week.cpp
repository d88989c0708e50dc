#include "instructor_week.h"

#include "export_model.h"
#include "exporter.h"
#include "pdf_sections.h"
#include "product_config.h"
#include "school.h"

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace rurez {

namespace {

constexpr std::array<std::string_view, 7> DAY_NAMES = {"Δευτέρα",   "Τρίτη",   "Τετάρτη", "Πέμπτη",
                                                       "Παρασκευή", "Σάββατο", "Κυριακή"};

constexpr int DAY_MINUTES = 24 * 60;

int clamp_minutes(int minutes) {
    return std::clamp(minutes, 0, DAY_MINUTES);
}

// A lesson typed with its end before its start is shown as starting and
// ending at once rather than reaching back.
int end_of(const WeekLesson &lesson) {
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

std::string clock_text(int minutes) {
    minutes = clamp_minutes(minutes);
    const int hour = minutes / 60, minute = minutes % 60;
    const auto digit = [](int value) { return static_cast<char>('0' + value); };
    return {digit(hour / 10), digit(hour % 10), ':', digit(minute / 10), digit(minute % 10)};
}

std::array<std::string, 3> week_lesson_lines(const WeekLesson &lesson) {
    const std::string what = trim(clean_text(lesson.what));
    std::string kind = lesson.practice ? "Πρακτικό" : "Θεωρία";
    if (!what.empty())
        kind += " · " + what;
    return {clock_text(lesson.start_minutes) + "–" + clock_text(end_of(lesson)),
            trim(clean_text(lesson.candidate)), std::move(kind)};
}

int week_column(const InstructorWeek &week, const CivilDate &day) {
    const long offset = days_from_civil(day) - days_from_civil(week.monday);
    return offset >= 0 && offset < 7 ? static_cast<int>(offset) : -1;
}

WeekHours week_hours(const InstructorWeek &week) {
    WeekHours hours;
    for (const WeekLesson &lesson : week.lessons) {
        if (week_column(week, lesson.day) < 0)
            continue;
        hours.first = std::min(hours.first, clamp_minutes(lesson.start_minutes) / 60);
        hours.last = std::max(hours.last, (end_of(lesson) + 59) / 60);
    }
    return hours;
}

// ---- The PDF ---------------------------------------------------------------------------

namespace {

constexpr double GRID_TOP = 108;
constexpr double DAY_ROW_HEIGHT = 28;
constexpr double HOURS_TOP = GRID_TOP + DAY_ROW_HEIGHT;
constexpr double GRID_BOTTOM = 568; // the footer starts at 576
constexpr double HOUR_COLUMN_WIDTH = 42;
constexpr double DAYS_LEFT = PAGE_MARGIN + HOUR_COLUMN_WIDTH;
constexpr double DAY_WIDTH = (PAGE_WIDTH - PAGE_MARGIN - DAYS_LEFT) / 7;
constexpr double LESSON_TEXT_SIZE = 7.4;
constexpr double SHORTEST_BOX = 9; // a lesson of no length still shows its time

// Practice boxes stand out from the theory ones the way a car differs from a room.
constexpr PdfColor PRACTICE_FILL{0.992, 0.953, 0.886};

// Where a lesson sits in its day's column: lessons that overlap share the
// column's width side by side, so that a clash stays in sight.
struct Placed {
    const WeekLesson *lesson;
    int lane;
    int lanes;
};

// Lanes by first fit in start order; a run of overlapping lessons (a
// cluster) splits the column into as many lanes as it needed at most.
// Touching lessons do not overlap.
std::vector<Placed> place_day(std::vector<const WeekLesson *> lessons) {
    std::sort(lessons.begin(), lessons.end(), [](const WeekLesson *a, const WeekLesson *b) {
        return std::pair(a->start_minutes, end_of(*a)) < std::pair(b->start_minutes, end_of(*b));
    });
    std::vector<Placed> placed;
    std::size_t cluster_begin = 0;
    int cluster_end = -1;
    std::vector<int> lane_ends;
    auto close_cluster = [&] {
        for (std::size_t i = cluster_begin; i < placed.size(); ++i)
            placed[i].lanes = static_cast<int>(lane_ends.size());
        cluster_begin = placed.size();
        lane_ends.clear();
    };
    for (const WeekLesson *lesson : lessons) {
        const int start = clamp_minutes(lesson->start_minutes);
        // A lesson of no length still takes its place, so it cannot hide under another.
        const int end = std::max(end_of(*lesson), start + 1);
        if (start >= cluster_end)
            close_cluster();
        std::size_t lane = 0;
        while (lane < lane_ends.size() && lane_ends[lane] > start)
            ++lane;
        if (lane == lane_ends.size())
            lane_ends.push_back(end);
        else
            lane_ends[lane] = end;
        placed.push_back({lesson, static_cast<int>(lane), 0});
        cluster_end = std::max(cluster_end, end);
    }
    close_cluster();
    return placed;
}

// The size a box's text starts from: the largest, in half points down to the
// text boxes' least, at which the time, the candidate and the kind each fit
// the width whole, else the first two of them (and every word of the rest),
// else the time, else every word. A narrow lane of a clash would otherwise
// break a name mid-word.
double starting_size(const PdfFont &font, const std::array<std::string, 3> &lines, double width) {
    const auto words_fit = [&](std::string_view line, double size) {
        for (std::size_t begin = 0; begin <= line.size();) {
            std::size_t end = line.find(' ', begin);
            if (end == std::string_view::npos)
                end = line.size();
            if (font.text_width(line.substr(begin, end - begin), size) > width)
                return false;
            begin = end + 1;
        }
        return true;
    };
    for (std::size_t whole = lines.size() + 1; whole-- > 0;)
        for (double size = LESSON_TEXT_SIZE; size >= 5.5; size -= 0.5) {
            bool fits = true;
            for (std::size_t i = 0; i < lines.size() && fits; ++i)
                fits = i < whole ? font.text_width(lines[i], size) <= width
                                 : words_fit(lines[i], size);
            if (fits)
                return size;
        }
    return 5.5; // words broken anyway: the fewer breaks the better
}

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

void draw_lessons(PdfPage &page, const InstructorWeek &week, WeekHours hours, double hour_height) {
    std::array<std::vector<const WeekLesson *>, 7> days;
    for (const WeekLesson &lesson : week.lessons)
        if (const int column = week_column(week, lesson.day); column >= 0)
            days[static_cast<std::size_t>(column)].push_back(&lesson);
    const auto y_of = [&](int minutes) {
        return HOURS_TOP + hour_height * (minutes - hours.first * 60) / 60.0;
    };
    for (std::size_t column = 0; column < days.size(); ++column) {
        for (const Placed &placed : place_day(days[column])) {
            const WeekLesson &lesson = *placed.lesson;
            const double width = DAY_WIDTH / placed.lanes;
            const double x =
                DAYS_LEFT + DAY_WIDTH * static_cast<double>(column) + width * placed.lane;
            // A lesson at midnight keeps its shortest box above the grid's end.
            const double top =
                std::min(y_of(clamp_minutes(lesson.start_minutes)), GRID_BOTTOM - SHORTEST_BOX);
            const double bottom = std::max(y_of(end_of(lesson)), top + SHORTEST_BOX);
            const PdfRect box{x + 1.5, top + 0.75, x + width - 1.5, bottom - 0.75};
            page.draw_rect(box, lesson.practice ? PRACTICE_FILL : PALE_BLUE, DARK_BLUE, 0.7);
            const auto lines = week_lesson_lines(lesson);
            const PdfRect inside = box.inset(2.5, 1.5, 2.5, 1);
            const double size = starting_size(page.document().regular(), lines, inside.width());
            if (draw_textbox(page, inside, lines[0] + "\n" + lines[1] + "\n" + lines[2],
                             REGULAR_FONT, size, CELL_TEXT))
                continue;
            // A box too small for its words still shows when the lesson is.
            draw_textbox(page, inside, lines[0], REGULAR_FONT, size, CELL_TEXT);
            page.document().note_unfit("Μάθημα " + format_date(lesson.day) + " " + lines[0], true);
        }
    }
}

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
        if (weeks.size() > 1)
            document.set_program(trim(clean_text(week.instructor)) + ", " +
                                 format_date(week.monday));
        PdfPage &page = document.new_page();
        draw_school_lines(page, settings, heading);
        if (!draw_textbox(page, {LEFT, 69, RIGHT, 88}, week_title(week), REGULAR_FONT, 11.5,
                          DARK_BLUE, Align::Centre, true))
            document.note_unfit("Εκπαιδευτής", true);
        draw_textbox(page, {LEFT, 89, RIGHT, 103}, week_span(week), REGULAR_FONT, 8.5, BLACK,
                     Align::Centre, true);
        const WeekHours hours = week_hours(week);
        const double hour_height = (GRID_BOTTOM - HOURS_TOP) / (hours.last - hours.first);
        draw_grid(page, week, hours, hour_height);
        draw_lessons(page, week, hours, hour_height);
    }
    document.draw_footers(now);
    document.save(path, document_info(weeks, settings), now);
    return document.warnings();
}

CivilDate monday_of(const CivilDate &day) {
    return add_days(day, 1 - iso_weekday(day));
}

std::vector<InstructorWeek> instructor_weeks(const SchoolFolder &school, const CivilDate &monday,
                                             const std::string &instructor) {
    const std::string wanted = trim(instructor);
    std::map<std::string, InstructorWeek> weeks;
    if (!wanted.empty())
        weeks[wanted] = {wanted, monday, {}};
    for (const SchoolLesson &lesson : school.lessons_between(monday, add_days(monday, 6))) {
        if (lesson.instructor.empty() || (!wanted.empty() && lesson.instructor != wanted))
            continue;
        InstructorWeek &week = weeks[lesson.instructor];
        week.instructor = lesson.instructor;
        week.monday = monday;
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
