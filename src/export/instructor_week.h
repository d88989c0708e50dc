// An instructor's week as the school prints it: plain lessons gathered from
// every candidate's project, the texts both documents show for them, and the
// PDF with one page per instructor per week. The workbook is in xlsx_sheets.h;
// both are written through the exporter's entry points.
#pragma once

#include "dates.h"
#include "pdf_drawing.h"
#include "records.h"

#include <array>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rurez {

// One lesson of the week, whatever project it comes from. `what` is the
// theory kind ("ΚΟΚ 3"), or the car's plate for a practice lesson.
struct WeekLesson {
    CivilDate day;
    int start_minutes = 0; // from midnight
    int end_minutes = 0;
    std::string candidate;
    std::string what;
    bool practice = false;
};

// One instructor's lessons of the seven days from `monday`; lessons on other
// days are left out of both documents.
struct InstructorWeek {
    std::string instructor;
    CivilDate monday;
    std::vector<WeekLesson> lessons;
};

class SchoolFolder;

// The Monday of the week a day falls in.
CivilDate monday_of(const CivilDate &day);
// The weeks of the school's folder from `monday`: one for `instructor`
// (trimmed; an empty week when nobody booked them), or, with no instructor,
// one for each instructor with a lesson that week, in name order.
std::vector<InstructorWeek> instructor_weeks(const SchoolFolder &school, const CivilDate &monday,
                                             const std::string &instructor = {});

// ---- What both documents print ------------------------------------------------------

// "Δευτέρα" … "Κυριακή", by the day's own weekday.
std::string_view greek_day_name(const CivilDate &day);

// "Εβδομάδα εκπαιδευτή: ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ".
std::string week_title(const InstructorWeek &week);

// "Δευτέρα 03/03/2025 – Κυριακή 09/03/2025".
std::string week_span(const InstructorWeek &week);

// "HH:MM" of minutes from midnight, clamped to the day (24:00 at most).
std::string clock_text(int minutes);

// A lesson's three lines: "09:00–09:45", the candidate, and "Θεωρία · ΚΟΚ 3"
// or "Πρακτικό · ΙΡΧ-1234"; texts cleaned as every document cleans them.
std::array<std::string, 3> week_lesson_lines(const WeekLesson &lesson);

// The day's column (0 Monday … 6 Sunday), or -1 for a day outside the week.
int week_column(const InstructorWeek &week, const CivilDate &day);

// The hours the grid shows, [first, last): from the earliest start's hour to
// the latest end's, never less than 08:00 to 16:00, within the day.
struct WeekHours {
    int first = 8;
    int last = 16;
};
WeekHours week_hours(const InstructorWeek &week);

// ---- The PDF ---------------------------------------------------------------------------

// A page shows at most this many hours, so that a lesson of 45 minutes holds
// its three lines at 6.5 points or more.
inline constexpr int WEEK_PAGE_HOURS = 12;

// The hours of each page of a week: `week_hours` on one page when they are
// few enough, else pages of at most WEEK_PAGE_HOURS, each lesson whole on the
// page where it starts.
std::vector<WeekHours> week_pages(const InstructorWeek &week);

// `text` made to fit `width` at `size` without breaking a word: names after
// the first cut to initials from the last back, then the first cut short
// with a full stop; with `keep_last`, the last word alone first (a plate).
std::string fit_week_text(const PdfFont &font, const std::string &text, double width, double size,
                          bool keep_last);

// Writes the pages of each week, in order, straight to `path`, with the
// school's lines from `settings` at the top of each; `now` goes into the
// footers and the document information. Lessons at the same time are framed
// in red; more than two at once share one box, and are listed whole on a
// page after their week. A class of one kind at one time is one box naming
// its candidates. Throws ExportError when there is no week or no font.
// Returns the document's warnings.
std::vector<std::string>
write_instructor_week_pdf(const std::filesystem::path &path,
                          const std::vector<InstructorWeek> &weeks, const Json &settings,
                          const std::tm &now,
                          const std::vector<FontFiles> &font_candidates = system_font_candidates());

} // namespace rurez
