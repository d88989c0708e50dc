// An instructor's week: the grid's hours and the lessons' texts, and the PDF
// written through the exporter and read back with MuPDF.
#include "exporter.h"
#include "instructor_week.h"
#include "pdf_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::PdfReader;
using rurez::testing::TempDir;
using rurez::testing::TextLine;

namespace {

// A real Monday, so day offset 0 is Monday 03/03/2025 and offset 6 is Sunday 09/03/2025. The
// weekday names and dates expected below are reckoned from it.
constexpr CivilDate MONDAY{2025, 3, 3};

// Builds a lesson from a day offset and two clock texts. Nothing keeps the offset inside the week:
// 7 gives the next Monday, which the grid-hours test uses on purpose.
WeekLesson lesson(int day_offset, const char *start, const char *end, std::string candidate,
                  std::string what, bool practice) {
    // Reads two characters from the start and two after the colon, so "09:45" becomes 9 * 60 + 45
    // = 585 and "24:00" becomes 1440. The hour needs its leading zero: "9:45" would read as 9:05.
    auto minutes = [](const char *hh_mm) {
        return std::stoi(std::string(hh_mm, 2)) * 60 + std::stoi(std::string(hh_mm + 3, 2));
    };
    // Aggregate initialisation goes by position, so this order has to follow the field order of
    // WeekLesson. The two minute values could be swapped without a compile error.
    return {add_days(MONDAY, day_offset), minutes(start),  minutes(end),
            std::move(candidate),         std::move(what), practice};
}

Json settings() {
    return Json{{"school_name", "ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ"},
                {"school_licences", "12/2010"},
                {"school_address", "Ερμού 5"}};
}

// Matches the whole line and returns the first hit, or nullptr. The pointer leads into the
// caller's vector, so the tests keep the page's lines in a named variable while they use it.
const TextLine *find_line(const std::vector<TextLine> &lines, const std::string &text) {
    for (const TextLine &line : lines)
        if (line.text == text)
            return &line;
    return nullptr;
}

bool has_line(const std::vector<TextLine> &lines, const std::string &text) {
    return find_line(lines, text) != nullptr;
}

// The day column of a point on the page, 0 Monday … 6 Sunday, as the grid lays them out.
int column_at(const fz_rect &box) {
    // The grid starts at 24 + 42 = 66 and each day is (842 - 24 - 66) / 7, about 107.4 points
    // wide. A box centred at 200 gives 134 / 107.4 = 1.25, which truncates to 1, Tuesday.
    const double left = 24 + 42, width = (842 - 24 - left) / 7;
    return static_cast<int>(((box.x0 + box.x1) / 2 - left) / width);
}

} // namespace

// The grid covers 8 to 16 at least and only stretches: a start is rounded down to its hour and an
// end is rounded up.
TEST(InstructorWeek, GridHoursFollowTheLessonsWithinTheDay) {
    struct Case {
        const char *name;
        std::vector<WeekLesson> lessons;
        int first, last;
    };
    // In numbers, 07:30 pulls the first hour to 7, 18:10 pushes the last to 19, and 24:00 gives
    // 24. The lesson on day 7 runs from 05:00 to 22:00 yet changes nothing, because it lies
    // outside the week.
    const Case cases[] = {
        {"no lesson", {}, 8, 16},
        {"inside the day", {lesson(1, "09:00", "09:45", "", "", false)}, 8, 16},
        {"early start", {lesson(0, "07:30", "08:15", "", "", true)}, 7, 16},
        {"late end", {lesson(6, "17:00", "18:10", "", "", true)}, 8, 19},
        {"to midnight", {lesson(2, "23:00", "24:00", "", "", true)}, 8, 24},
        {"outside the week", {lesson(7, "05:00", "22:00", "", "", true)}, 8, 16},
    };
    for (const Case &c : cases) {
        const WeekHours hours = week_hours({"Χ", MONDAY, c.lessons});
        EXPECT_EQ(hours.first, c.first) << c.name;
        EXPECT_EQ(hours.last, c.last) << c.name;
    }
}

// The three texts are time span, candidate and kind. The blanks around the candidate's name are
// trimmed.
TEST(InstructorWeek, LessonTextsNameTimesCandidateAndKindOrCar) {
    const auto theory = week_lesson_lines(lesson(0, "09:00", "09:45", " ΠΑΠΑΣ ", "ΚΟΚ 3", false));
    EXPECT_EQ(theory[0], "09:00–09:45");
    EXPECT_EQ(theory[1], "ΠΑΠΑΣ");
    EXPECT_EQ(theory[2], "Θεωρία · ΚΟΚ 3");
    EXPECT_EQ(week_lesson_lines(lesson(0, "14:05", "15:35", "Α", "ΙΡΧ-1234", true))[2],
              "Πρακτικό · ΙΡΧ-1234");
    // Without a car the separator goes too, so no dangling dot is left after the kind.
    EXPECT_EQ(week_lesson_lines(lesson(0, "14:05", "15:35", "Α", "", true))[2], "Πρακτικό");
    EXPECT_EQ(week_span({"Χ", MONDAY, {}}), "Δευτέρα 03/03/2025 – Κυριακή 09/03/2025");
}

TEST(InstructorWeek, PdfHasAPagePerInstructorWeekWithItsLessonsInTheirDays) {
    TempDir dir;
    const std::vector<InstructorWeek> weeks = {
        {"ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ",
         MONDAY,
         {lesson(1, "09:00", "09:45", "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΙΩΡΓΟΣ", "ΚΟΚ 3", false),
          lesson(4, "18:30", "20:00", "ΔΗΜΟΥ ΕΛΕΝΗ", "ΙΡΧ-1234", true)}},
        {"ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ", add_days(MONDAY, 7), {}},
        {"ΙΩΑΝΝΟΥ ΜΑΡΙΑ",
         MONDAY,
         {lesson(2, "10:00", "11:30", "ΚΩΣΤΑΣ ΑΛΦΑ", "ΙΡΧ-1234", true),
          lesson(2, "11:00", "12:30", "ΝΙΚΟΣ ΒΗΤΑ", "ΙΡΧ-1234", true)}},
    };
    // No suffix given: the exporter writes the PDF beside it under .pdf.
    const std::vector<std::string> warnings =
        export_instructor_week_pdf(dir.path() / path_from_utf8("εβδομάδα"), weeks, settings());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const fs::path written = dir.path() / path_from_utf8("εβδομάδα.pdf");
    // Compares the folder's whole listing, so a leftover scratch file would fail here as well as a
    // wrong name. The empty braces stand for the end iterator.
    ASSERT_EQ(std::vector<fs::path>(fs::directory_iterator(dir.path()), {}),
              std::vector<fs::path>{written});

    PdfReader pdf(written);
    // One page for each entry: the same instructor's two weeks stay apart, and the week without
    // lessons is not dropped.
    ASSERT_EQ(pdf.page_count(), 3);
    const auto first = pdf.lines(0);
    // column_at reckons with a page 842 points wide, so the column checks below depend on this.
    EXPECT_EQ(pdf.bounds(0).x1, 842);
    for (const char *text : {"ΣΧΟΛΗ ΟΔΗΓΩΝ ΑΛΦΑ", "Εβδομάδα εκπαιδευτή: ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ",
                             "Δευτέρα 03/03/2025 – Κυριακή 09/03/2025", "Δευτέρα", "Τρίτη",
                             "Τετάρτη", "Πέμπτη", "Παρασκευή", "Σάββατο", "Κυριακή", "04/03/2025",
                             "08:00", "19:00", "Δημιουργήθηκε τοπικά"})
        EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const TextLine &line) {
            // Compares only the beginning of the line, because the footer goes on with the time of
            // creation, which the test cannot know.
            return line.text.rfind(text, 0) == 0;
        })) << text;
    // Labels stand at the start of each hour. The last lesson ends at 20:00, so the grid closes
    // there and 19:00 is the last label.
    EXPECT_FALSE(has_line(first, "20:00")) << "the grid ends with the latest lesson's hour";

    // Time, candidate and kind top to bottom in Tuesday's column.
    const TextLine *time = find_line(first, "09:00–09:45");
    const TextLine *candidate = find_line(first, "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΙΩΡΓΟΣ");
    const TextLine *kind = find_line(first, "Θεωρία · ΚΟΚ 3");
    // The pointers are dereferenced next, so a missing line has to end the test here.
    ASSERT_TRUE(time && candidate && kind);
    // Page coordinates grow downward, so the smaller y0 is the higher line.
    EXPECT_LT(time->box.y0, candidate->box.y0);
    EXPECT_LT(candidate->box.y0, kind->box.y0);
    for (const TextLine *line : {time, candidate, kind})
        EXPECT_EQ(column_at(line->box), 1) << line->text;
    ASSERT_TRUE(find_line(first, "Πρακτικό · ΙΡΧ-1234"));
    EXPECT_EQ(column_at(find_line(first, "Πρακτικό · ΙΡΧ-1234")->box), 4);

    // The empty week keeps its page and its grid of the usual hours.
    const auto empty = pdf.lines(1);
    EXPECT_TRUE(has_line(empty, "Εβδομάδα εκπαιδευτή: ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ"));
    EXPECT_TRUE(has_line(empty, "Δευτέρα 10/03/2025 – Κυριακή 16/03/2025"));
    // The usual grid runs from 8 to 16, so its last label is 15:00.
    EXPECT_TRUE(has_line(empty, "15:00"));
    EXPECT_FALSE(has_line(empty, "16:00"));
    // The middle dot stands between a lesson's kind and its detail, so a page without one shows no
    // such lesson text.
    EXPECT_FALSE(std::any_of(empty.begin(), empty.end(), [](const TextLine &line) {
        return line.text.find("·") != std::string::npos;
    }));

    // Two overlapping lessons of one day: both shown, side by side in Wednesday.
    const auto clash = pdf.lines(2);
    const TextLine *one = find_line(clash, "ΚΩΣΤΑΣ ΑΛΦΑ");
    const TextLine *other = find_line(clash, "ΝΙΚΟΣ ΒΗΤΑ");
    ASSERT_TRUE(one && other);
    EXPECT_EQ(column_at(one->box), 2);
    EXPECT_EQ(column_at(other->box), 2);
    // The lessons share 11:00 to 11:30. The first must end, going across, before the second
    // begins, or their texts would overprint.
    EXPECT_LE(one->box.x1, other->box.x0);
    EXPECT_TRUE(has_line(clash, "10:00–11:30"));
    EXPECT_TRUE(has_line(clash, "11:00–12:30"));
}

TEST(InstructorWeek, NoWeekIsRefusedAndNothingIsWritten) {
    TempDir dir;
    EXPECT_THROW(export_instructor_week_pdf(dir.path() / "w.pdf", {}, settings()), ExportError);
    EXPECT_THROW(export_instructor_week_xlsx(dir.path() / "w.xlsx", {}, settings()), ExportError);
    // Checked after both calls, so it covers the PDF and the workbook alike.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(InstructorWeek, AFolderInTheTargetsPlaceIsRefused) {
    TempDir dir;
    fs::create_directory(dir.path() / "w.pdf");
    // One valid week without lessons, so that the refusal comes from the folder in the way and not
    // from an empty list of weeks.
    const std::vector<InstructorWeek> weeks = {{"Χ", MONDAY, {}}};
    EXPECT_THROW(export_instructor_week_pdf(dir.path() / "w.pdf", weeks, settings()), ExportError);
    fs::create_directory(dir.path() / "w.xlsx");
    EXPECT_THROW(export_instructor_week_xlsx(dir.path() / "w.xlsx", weeks, settings()),
                 ExportError);
}

// A long day, lessons at both ends of it, a class of one kind and three
// lessons at once: every lesson keeps its time, candidate and car or kind in
// the text, no word is broken inside, and what the grid cannot show side by
// side is listed whole after the week.
TEST(InstructorWeek, EveryLessonIsReadableWhateverTheDay) {
    std::vector<WeekLesson> lessons;
    // Seven lessons, at 7, 9 and so on to 19. The hour is padded by hand because lesson() needs
    // two digits, and the temporary strings behind c_str() live until push_back returns.
    for (int hour = 7; hour < 21; hour += 2)
        lessons.push_back(lesson(
            0,
            (hour < 10 ? "0" + std::to_string(hour) + ":00" : std::to_string(hour) + ":00").c_str(),
            (hour < 10 ? "0" + std::to_string(hour) + ":45" : std::to_string(hour) + ":45").c_str(),
            "ΠΑΠΑΔΟΠΟΥΛΟΣ ΑΛΕΞΑΝΔΡΟΣ", "ΙΡΧ-1234", true));
    // Together with the next lesson this forces the grid to run the whole day, from 0 to 24.
    lessons.push_back(lesson(1, "00:00", "00:45", "ΝΥΧΤΑ ΠΡΩΤΗ", "ΙΡΧ-1", true));
    lessons.push_back(lesson(1, "23:30", "24:00", "ΝΥΧΤΑ ΔΕΥΤΕΡΗ", "ΙΡΧ-2", true));
    // Same time, same topic, all theory: this counts as one class, so the names are joined in one
    // box and not treated as a clash.
    for (const char *name : {"ΑΛΦΑ Α", "ΒΗΤΑ Β", "ΓΑΜΑ Γ"})
        lessons.push_back(lesson(2, "09:00", "09:45", name, "ΚΟΚ 1", false));
    // These three all run between 11:00 and 11:30, one more than the grid shows side by side.
    lessons.push_back(lesson(3, "10:00", "11:30", "ΚΩΝΣΤΑΝΤΙΝΟΠΟΥΛΟΣ ΧΑΡΑΛΑΜΠΟΣ", "ΙΡΧ-1", true));
    lessons.push_back(lesson(3, "10:45", "12:15", "ΑΡΓΥΡΟΠΟΥΛΟΥ ΒΑΣΙΛΙΚΗ", "ΙΡΧ-2", true));
    lessons.push_back(lesson(3, "11:00", "11:45", "ΘΕΟΔΩΡΟΠΟΥΛΟΣ ΙΩΑΝΝΗΣ", "ΙΡΧ-3", true));
    // The same first two lessons a day later without the third, so this pair does stand side by
    // side.
    lessons.push_back(lesson(4, "10:00", "11:30", "ΚΩΝΣΤΑΝΤΙΝΟΠΟΥΛΟΣ ΧΑΡΑΛΑΜΠΟΣ", "ΙΡΧ-1", true));
    lessons.push_back(lesson(4, "10:45", "12:15", "ΑΡΓΥΡΟΠΟΥΛΟΥ ΒΑΣΙΛΙΚΗ", "ΙΡΧ-2", true));
    const InstructorWeek week{"Κ1", MONDAY, lessons};

    const std::vector<WeekHours> pages = week_pages(week);
    ASSERT_GE(pages.size(), 2u) << "a whole day does not fit one page readably";
    EXPECT_EQ(pages.front().first, 0);
    EXPECT_EQ(pages.back().last, 24);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_LE(pages[i].last - pages[i].first, WEEK_PAGE_HOURS);
        if (i > 0) {
            // No gap and no overlap between pages. With the first hour 0 and the last 24, this
            // shows that the whole day is covered.
            EXPECT_EQ(pages[i].first, pages[i - 1].last);
        }
    }

    TempDir dir;
    const fs::path path = dir.path() / "w.pdf";
    const std::vector<std::string> warnings = export_instructor_week_pdf(path, {week}, settings());
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    PdfReader pdf(path);
    ASSERT_EQ(pdf.page_count(), static_cast<int>(pages.size()) + 1)
        << "the pages of hours and the lessons at once";
    // Lines of all pages are pooled, since the test does not fix which page a lesson falls on.
    std::vector<std::string> texts;
    for (int page = 0; page < pdf.page_count(); ++page)
        for (const TextLine &line : pdf.lines(page))
            texts.push_back(line.text);
    const auto shown = [&](const std::string &text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (const char *time :
         {"07:00–07:45", "13:00–13:45", "19:00–19:45", "00:00–00:45", "23:30–24:00"})
        EXPECT_TRUE(shown(time)) << time;
    // Exactly seven, one for each lesson of the loop: a shortened name would lower the count and a
    // lesson drawn twice would raise it.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ΠΑΠΑΔΟΠΟΥΛΟΣ ΑΛΕΞΑΝΔΡΟΣ"), 7);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Πρακτικό · ΙΡΧ-1234"), 7);
    EXPECT_TRUE(shown("ΝΥΧΤΑ ΠΡΩΤΗ") && shown("ΝΥΧΤΑ ΔΕΥΤΕΡΗ"));
    EXPECT_TRUE(shown("ΑΛΦΑ Α, ΒΗΤΑ Β, ΓΑΜΑ Γ")) << "one class, one box";
    // The grid gives only the number of lessons here; their details are looked for in the list
    // below.
    EXPECT_TRUE(shown("3 μαθήματα μαζί"));
    // ΘΕΟΔΩΡΟΠΟΥΛΟΣ ΙΩΑΝΝΗΣ belongs only to the group of three, so finding that name whole cannot
    // be owed to Friday's pair.
    for (const char *whole : {"ΚΩΝΣΤΑΝΤΙΝΟΠΟΥΛΟΣ ΧΑΡΑΛΑΜΠΟΣ", "ΑΡΓΥΡΟΠΟΥΛΟΥ ΒΑΣΙΛΙΚΗ",
                              "ΘΕΟΔΩΡΟΠΟΥΛΟΣ ΙΩΑΝΝΗΣ", "10:45–12:15"})
        EXPECT_TRUE(shown(whole)) << whole << ", listed after the week";
    // Two at once stand side by side, cut to fit by whole words.
    for (const std::string &text : texts)
        for (const char *name : {"ΚΩΝΣΤΑΝΤΙΝ", "ΑΡΓΥΡΟΠΟΥΛ"})
            if (text.rfind(name, 0) == 0) {
                // size() counts bytes and a Greek capital takes two, so 20 means ten letters. A
                // line passes with a space after its first word or with a closing dot; a bare
                // fragment such as "ΚΩΝΣΤΑΝΤΙΝΟΠ" has neither and fails.
                const bool whole = text.find(' ') != std::string::npos &&
                                   text.substr(0, text.find(' ')).size() >= 20;
                EXPECT_TRUE(whole || text.back() == '.') << text;
            }
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string &text) {
        return text.find("κόκκινο πλαίσιο: μαθήματα την ίδια ώρα") != std::string::npos;
    }));
}

TEST(InstructorWeek, TextsAreCutByWholeWordsToFit) {
    PdfDocument document(find_system_fonts());
    const PdfFont &font = document.regular();
    const double size = 6;
    // Widths are measured from the expected texts themselves, so the cases hold for whichever
    // system font was found.
    const auto width_of = [&](const std::string &text) { return font.text_width(text, size); };
    const std::string name = "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΕΩΡΓΙΟΣ ΙΩΑΝΝΗΣ";
    // A width exactly equal to the text's own is enough; nothing is shortened.
    EXPECT_EQ(fit_week_text(font, name, width_of(name), size, false), name);
    // Shortening begins with the last word, which becomes its initial and a dot, while the words
    // before it stay whole.
    EXPECT_EQ(fit_week_text(font, name, width_of("ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΕΩΡΓΙΟΣ Ι."), size, false),
              "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΕΩΡΓΙΟΣ Ι.");
    EXPECT_EQ(fit_week_text(font, name, width_of("ΠΑΠΑΔΟΠΟΥΛΟΣ Γ. Ι."), size, false),
              "ΠΑΠΑΔΟΠΟΥΛΟΣ Γ. Ι.");
    // Only when the other names are initials already is the first word cut, and the dot marks the
    // cut.
    EXPECT_EQ(fit_week_text(font, name, width_of("ΠΑΠΑΔ. Γ. Ι."), size, false), "ΠΑΠΑΔ. Γ. Ι.");
    // With the last argument true the kind is given up first and the car's plate is kept whole.
    EXPECT_EQ(fit_week_text(font, "Πρακτικό · ΙΡΧ-1234", width_of("ΙΡΧ-1234"), size, true),
              "ΙΡΧ-1234");
}
