/*
 * Fills Excel sheets from project data and saves them as workbooks. A theory or practice export
 * goes through write_workbook, which takes its differences from a SheetKind: how to list the
 * programs, narrow the project to one, produce the rows and write the hour summary. Each program
 * gets a sheet, followed by one for the candidate. Instructor weeks take a separate path, one grid
 * of hours and days per week. In each sheet the texts are written first, then the row heights and
 * the page setup; the workbook is closed last.
 */
#include "xlsx_sheets.h"

#include "export_model.h"
#include "exporter.h"
#include "instructor_week.h"
#include "storage.h"
#include "unicode_text.h"
#include "xlsx_workbook.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace rurez {

namespace {

using namespace xlsx;

constexpr int COLUMNS = 7;
// SheetWriter rows count from one and columns from zero, while libxlsxwriter counts both from
// zero; where the library wants this row's own index, it is given HEADING_ROW - 1.
constexpr int HEADING_ROW = 10; // the lesson table's headings; lessons start below
// Greek offices print on A4; a workbook that leaves the paper unsaid prints on
// Letter in LibreOffice and in an Excel set up for the United States.
constexpr uint8_t A4_PAPER = 9;
constexpr std::string_view CANDIDATE_SHEET = "Στοιχεία ΔΕΕ";

// The fallback is static because a reference is returned; a temporary would be gone before the
// caller read it. A project that is no object counts as one without a student.
const Json &student_of(const Json &project) {
    static const Json none = Json::object();
    const auto it = project.is_object() ? project.find("student") : project.end();
    return it != project.end() ? *it : none;
}

enum class CellAlign { Plain, Left, Centre };
using RowTexts = std::array<std::string, COLUMNS>;

// What makes a theory sheet or a practice sheet; everything else about the
// two is the one layout written by `write_program_sheet`.
struct SheetKind {
    std::string_view single_title;    // the program sheet of a one-program workbook
    std::string_view category_prefix; // combined title: prefix and requested category,
    std::string_view number_prefix;   // or prefix and the program's number
    std::vector<Json> (*programs)(const Json &project);
    // Gives the project reduced to one program, the form in which rows and summary receive it.
    Json (*narrow)(const Json &project, const Json &program);
    // Headings, widths, alignment and the cells of each row are matched by index, so a column
    // moved in one must move in all.
    const std::array<ExportField, COLUMNS> *columns;
    std::array<double, COLUMNS> widths;
    std::array<CellAlign, COLUMNS> alignment;
    std::vector<RowTexts> (*rows)(const Json &program_project);
    // Writes the hour summary from row S; gives the signature title's row T.
    int (*summary)(SheetWriter &writer, const Json &program_project, int s);
    bool filter_and_print_titles;
    DocumentType signer;
};

std::vector<RowTexts> theory_rows(const Json &project) {
    std::vector<RowTexts> rows;
    const auto it = project.find("lessons");
    if (it == project.end() || !it->is_array())
        return rows;
    for (const Json &lesson : *it) {
        if (!lesson.is_object())
            continue;
        RowTexts &row = rows.emplace_back();
        for (int c = 0; c < COLUMNS; ++c)
            row[c] = lesson_cell_text(lesson, LESSON_HEADERS[c].key);
    }
    return rows;
}

int theory_summary(SheetWriter &writer, const Json &project, int s) {
    const Styles &styles = writer.styles();
    writer.merged(s, 0, COLUMNS - 1,
                  "Άθροισμα των συνολικών ωρών εκπαίδευσης: " +
                      std::to_string(total_teaching_hours(project)),
                  styles.hour_sum, {});
    writer.merged(s + 1, 0, COLUMNS - 1, theory_completion_text(project), styles.completion, {});
    // Rows s and s + 1 are taken; s + 2 and s + 3 stay blank above the signature.
    return s + 4;
}

std::vector<RowTexts> practice_rows(const Json &project) {
    std::vector<RowTexts> rows;
    const auto it = project.find("practice_lessons");
    if (it == project.end() || !it->is_array())
        return rows;
    for (const Json &lesson : *it)
        if (auto cells = practice_row_cells(lesson))
            rows.push_back(std::move(*cells));
    return rows;
}

int practice_summary(SheetWriter &writer, const Json &project, int s) {
    PracticeSummary summary = practice_summary_of(project);
    writer.merged(s, 0, COLUMNS - 1,
                  "Συνολικές ώρες πρακτικής εκπαίδευσης: " + format_hours(summary.total),
                  writer.styles().practice_sum, {});
    // Character order of the stored texts, as the school reads its own dates.
    std::sort(summary.by_day.begin(), summary.by_day.end());
    std::sort(summary.by_category.begin(), summary.by_category.end());
    // One counter runs through both lists, so the categories, in columns D to G, start below the
    // last day, in columns A to C, and not beside the first.
    int row = s + 1;
    for (const auto &[day, hours] : summary.by_day)
        writer.merged(row++, 0, 2, day + ": " + format_hours(hours) + " ώρες", nullptr,
                      PRACTICE_HEADERS[0].label);
    for (const auto &[category, hours] : summary.by_category)
        writer.merged(row++, 3, COLUMNS - 1, category + ": " + format_hours(hours) + " ώρες",
                      nullptr, PRACTICE_HEADERS[2].label);
    // Here row is the first free one, so at least two blank rows separate the signature from the
    // totals, and it comes no higher than s + 5. With s = 20, no totals give max(23, 25) = 25, and
    // three days with two categories give max(28, 25) = 28.
    return std::max(row + 2, s + 5);
}

const SheetKind THEORY{
    .single_title = "Πρόγραμμα",
    .category_prefix = "Θεωρία ",
    .number_prefix = "Πρόγραμμα ",
    .programs = theory_programs_of,
    .narrow = project_for_theory_program,
    .columns = &LESSON_HEADERS,
    .widths = {15, 32, 22, 9, 15, 15, 70},
    .alignment = {CellAlign::Plain, CellAlign::Plain, CellAlign::Plain, CellAlign::Plain,
                  CellAlign::Plain, CellAlign::Plain, CellAlign::Plain},
    .rows = theory_rows,
    .summary = theory_summary,
    .filter_and_print_titles = true,
    .signer = DocumentType::Theory,
};

// The practice sheet is the theory sheet with these changes.
const SheetKind PRACTICE = [] {
    // Starts from a copy, so a member added to SheetKind and not set here keeps its theory value.
    // THEORY must stay defined above: objects of one file are initialised in the order of their
    // definitions.
    SheetKind kind = THEORY;
    kind.single_title = "Πρακτικά";
    kind.category_prefix = "Πρακτικά ";
    kind.number_prefix = "Πρακτικά ";
    kind.programs = practice_programs_of;
    kind.narrow = project_for_practice_program;
    kind.columns = &PRACTICE_HEADERS;
    kind.widths = {16, 24, 28, 42, 18, 15, 15};
    kind.alignment = {CellAlign::Centre, CellAlign::Left,   CellAlign::Left,  CellAlign::Left,
                      CellAlign::Centre, CellAlign::Centre, CellAlign::Centre};
    kind.rows = practice_rows;
    kind.summary = practice_summary;
    kind.filter_and_print_titles = false;
    kind.signer = DocumentType::Practice;
    return kind;
}();

lxw_format *cell_format(const Styles &styles, CellAlign align) {
    switch (align) {
    case CellAlign::Left:
        return styles.cell_left;
    case CellAlign::Centre:
        return styles.cell_centred;
    case CellAlign::Plain:
        break;
    }
    return styles.cell;
}

// Expects a project already narrowed to one program. The top rows are fixed; from the lessons down
// each block's row depends on the length of the one before it, in the order lessons, summary,
// signature, stamp.
void write_program_sheet(lxw_worksheet *sheet, const Styles &styles, const SheetKind &kind,
                         const Json &project) {
    SheetWriter writer(sheet, styles, {kind.widths.begin(), kind.widths.end()});
    const Json &student = student_of(project);
    constexpr int LAST = COLUMNS - 1;

    const ProgramHeading heading = program_heading(project, kind.signer);
    writer.merged(1, 0, LAST, heading.school_name, styles.title, "ΕΠΩΝΥΜΙΑ ΣΧΟΛΗΣ");
    writer.merged(2, 0, LAST, heading.licences, styles.centred, "ΑΡ. ΑΔΕΙΑΣ ΣΧΟΛΗΣ");
    writer.merged(4, 0, LAST, heading.title, styles.heading, "ΚΑΤΗΓΟΡΙΑ ΕΚΠΑΙΔΕΥΣΗΣ");

    writer.label(6, 0, "ΥΠΟΨΗΦΙΟΣ", styles.label);
    writer.text(6, 1,
                safe_text(text_of(student, "last_name") + " " + text_of(student, "first_name")),
                nullptr, "ΥΠΟΨΗΦΙΟΣ");
    writer.label(6, 3, "ΠΑΤΕΡΑΣ", styles.label);
    writer.text(6, 4, safe_text_of(student, "father_name"), nullptr, "ΠΑΤΕΡΑΣ");
    writer.label(7, 0, "ΑΦΜ", styles.label);
    writer.text(7, 1, safe_text_of(student, "afm"), nullptr, "ΑΦΜ");
    writer.label(7, 3, "ΠΡΩΤΟΚΟΛΛΟ / ΚΑΤΗΓΟΡΙΑ", styles.label);
    writer.text(7, 4, protocol_summary_of(project), nullptr, "ΠΡΩΤΟΚΟΛΛΟ / ΚΑΤΗΓΟΡΙΑ");

    for (int c = 0; c < COLUMNS; ++c)
        writer.label(HEADING_ROW, c, (*kind.columns)[c].label, styles.column_heading);

    // Starts at the headings, so with no lessons it still names a valid row: the summary then
    // begins at row 12 and a filter covers the headings alone.
    int last_row = HEADING_ROW;
    for (const RowTexts &row : kind.rows(project)) {
        ++last_row;
        for (int c = 0; c < COLUMNS; ++c)
            writer.text(last_row, c, row[c], cell_format(styles, kind.alignment[c]),
                        (*kind.columns)[c].label);
    }

    // Plus two leaves one blank row: lessons ending in row 14 put the summary at 16.
    const int t = kind.summary(writer, project, last_row + 2);
    const SignatureDetails signature = signature_details(project, kind.signer);
    writer.merged(t, 4, LAST, signature.title, styles.label_centred, {});
    if (!signature.person.empty())
        writer.merged(t + 1, 4, LAST, signature.person, styles.centred, signature.title);
    const std::vector<std::string> stamp = stamp_lines_of(project);
    const int r = t + 3;
    // The stamp covers stamp_rows + 1 rows, as both ends are included. Up to three lines give 4,
    // so rows r to r + 4; six lines give 7, so eight rows.
    const int stamp_rows = std::max(4, static_cast<int>(stamp.size()) + 1);
    std::string stamp_text;
    for (const auto &line : stamp)
        stamp_text += (stamp_text.empty() ? "" : "\n") + line;
    writer.merged(r, r + stamp_rows, 4, LAST, stamp_text, styles.stamp, "ΣΦΡΑΓΙΔΑ ΣΧΟΛΗΣ");
    writer.set_row_heights();

    worksheet_freeze_panes(sheet, HEADING_ROW, 0);
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, A4_PAPER);
    worksheet_fit_to_pages(sheet, 1, 0);
    if (kind.filter_and_print_titles) {
        // Zero-based at both ends: lessons ending in row 14 give 9 to 13, which is the headings
        // and every lesson but not the summary.
        check(worksheet_autofilter(sheet, HEADING_ROW - 1, 0, static_cast<lxw_row_t>(last_row - 1),
                                   LAST));
        // Repeats all ten top rows, so each printed page names the school and the candidate, not
        // just the columns.
        check(worksheet_repeat_rows(sheet, 0, HEADING_ROW - 1));
    }
}

// The candidate's sheet. In a combined workbook the protocol and category
// rows speak of every program of the project.
void write_candidate_sheet(lxw_worksheet *sheet, const Styles &styles, const Json &project,
                           bool combined) {
    SheetWriter writer(sheet, styles, {42, combined ? 65.0 : 55.0});
    const Json &student = student_of(project);
    writer.label(1, 0, "ΠΕΔΙΟ", styles.candidate_heading);
    writer.label(1, 1, "ΤΙΜΗ", styles.candidate_heading);
    int row = 2;
    // The rows follow PERSONAL_FIELDS. In a combined workbook the student's own value is replaced
    // for two keys by one gathered from the whole project; the other fields read the same in both
    // forms.
    for (const ExportField &field : PERSONAL_FIELDS) {
        std::string value = safe_text_of(student, field.key);
        if (combined && field.key == "protocol_number") {
            value = protocol_summary_of(project);
        } else if (combined && field.key == "requested_category") {
            std::vector<std::string> categories;
            for (const auto &entry : export_protocol_entries(project))
                categories.push_back(entry.requested_category);
            value = join_non_empty(categories, " / ");
        }
        writer.label(row, 0, field.label, styles.candidate_label);
        writer.text(row, 1, value, styles.candidate_value, field.label);
        ++row;
    }
    writer.set_row_heights();
    // The two columns are wider than a portrait page: printed unscaled, the
    // labels and their values would fall on different pages.
    worksheet_set_portrait(sheet);
    worksheet_set_paper(sheet, A4_PAPER);
    worksheet_fit_to_pages(sheet, 1, 0);
}

void write_workbook(const fs::path &path, const Json &project, const SheetKind &kind) {
    const std::vector<Json> programs = kind.programs(project);
    // Refused before the Workbook is made, so nothing has been started at the path.
    if (programs.empty())
        throw ExportError("Δεν γράφτηκε το αρχείο Excel: το έργο δεν έχει πρόγραμμα.");

    Workbook workbook(path);
    const Styles &styles = workbook.styles();
    if (programs.size() == 1) {
        const Json program_project = kind.narrow(project, programs.front());
        write_program_sheet(workbook.add_sheet(std::string(kind.single_title)), styles, kind,
                            program_project);
        write_candidate_sheet(workbook.add_sheet(std::string(CANDIDATE_SHEET)), styles,
                              program_project, false);
    } else {
        // All program titles pass through one SheetTitles: two programs may ask for the same
        // category, and Excel accepts no two sheets with one name.
        SheetTitles titles;
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::string category = safe_text_of(programs[i], "requested_category");
            // For theory, category B gives Θεωρία B; the second program without a category gives
            // Πρόγραμμα 2 if it is second in the whole list, since the number counts the named
            // ones too.
            std::string base(category.empty() ? kind.number_prefix : kind.category_prefix);
            base += category.empty() ? std::to_string(i + 1) : category;
            write_program_sheet(workbook.add_sheet(titles.add(sheet_title_base(base))), styles,
                                kind, kind.narrow(project, programs[i]));
        }
        write_candidate_sheet(workbook.add_sheet(std::string(CANDIDATE_SHEET)), styles, project,
                              true);
    }
    // libxlsxwriter puts the file together on closing, so a full disk or a folder that cannot be
    // written shows up here rather than while cells are filled.
    workbook.close();
}

// An instructor's week: the hours down, the days across, each lesson in the
// row of the hour it starts in, one a line.
void write_week_sheet(lxw_worksheet *sheet, const Styles &styles, const InstructorWeek &week,
                      const Json &settings) {
    constexpr int DAYS = 7;
    constexpr int LAST = DAYS; // column A holds the hours
    constexpr int DAY_ROW = 7;
    SheetWriter writer(sheet, styles, {9, 24, 24, 24, 24, 24, 24, 24});

    const ProgramHeading heading = program_heading(settings, DocumentType::Theory);
    writer.merged(1, 0, LAST, heading.school_name, styles.title, "ΕΠΩΝΥΜΙΑ ΣΧΟΛΗΣ");
    writer.merged(2, 0, LAST, heading.licences, styles.centred, "ΑΡ. ΑΔΕΙΑΣ ΣΧΟΛΗΣ");
    writer.merged(4, 0, LAST, week_title(week), styles.heading, "ΕΚΠΑΙΔΕΥΤΗΣ");
    writer.merged(5, 0, LAST, week_span(week), styles.centred, {});

    writer.label(DAY_ROW, 0, "Ώρα", styles.column_heading);
    for (int column = 0; column < DAYS; ++column) {
        const CivilDate day = add_days(week.monday, column);
        writer.text(DAY_ROW, column + 1, std::string(greek_day_name(day)) + "\n" + format_date(day),
                    styles.column_heading, {});
    }

    // The first hour is included and the last is not: 8 and 21 give 13 rows, for 8:00 to 20:00.
    // The last must exceed the first, or the clamp below has no valid range.
    const WeekHours hours = week_hours(week);
    std::vector<std::array<std::string, DAYS>> cells(
        static_cast<std::size_t>(hours.last - hours.first));
    // Pointers into week.lessons, which stays unchanged here, so sorting copies no lesson. Lessons
    // with a negative column are dropped, as the column indexes the cells below.
    std::vector<const WeekLesson *> lessons;
    for (const WeekLesson &lesson : week.lessons)
        if (week_column(week, lesson.day) >= 0)
            lessons.push_back(&lesson);
    // Cells are filled by appending, so the order must be settled first; a stable sort keeps
    // lessons with equal starts in list order.
    std::stable_sort(lessons.begin(), lessons.end(), [](const WeekLesson *a, const WeekLesson *b) {
        return a->start_minutes < b->start_minutes;
    });
    for (const WeekLesson *lesson : lessons) {
        const auto lines = week_lesson_lines(*lesson);
        // A lesson at 9:45 is 585 minutes, and 585 / 60 = 9 puts it in the 9:00 row. The clamp
        // moves a start outside the range to the first or last row instead of indexing past the
        // cells.
        const int hour = std::clamp(lesson->start_minutes / 60, hours.first, hours.last - 1);
        std::string &cell = cells[static_cast<std::size_t>(hour - hours.first)]
                                 [static_cast<std::size_t>(week_column(week, lesson->day))];
        cell += (cell.empty() ? "" : "\n") + lines[0] + " " +
                join_non_empty({lines[1], lines[2]}, " · ");
    }
    for (int hour = hours.first; hour < hours.last; ++hour) {
        // With a first hour of 8, hour 8 lands in row 8 and hour 10 in row 10; hours without
        // lessons keep their row.
        const int row = DAY_ROW + 1 + hour - hours.first;
        writer.label(row, 0, clock_text(hour * 60), styles.hour_label);
        for (int column = 0; column < DAYS; ++column) {
            const CivilDate day = add_days(week.monday, column);
            writer.text(row, column + 1,
                        cells[static_cast<std::size_t>(hour - hours.first)]
                             [static_cast<std::size_t>(column)],
                        styles.cell, greek_day_name(day));
        }
    }
    writer.set_row_heights();

    worksheet_freeze_panes(sheet, DAY_ROW, 1);
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, A4_PAPER);
    worksheet_fit_to_pages(sheet, 1, 0);
    // Only the day row repeats in print, row 7 as index 6; the school's lines stay on the first
    // page.
    check(worksheet_repeat_rows(sheet, DAY_ROW - 1, DAY_ROW - 1));
}

// "ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ 03.03.25": the name cut so that the week always shows.
std::u32string week_sheet_base(const InstructorWeek &week) {
    std::string date = " " + format_date(week.monday);
    // Excel bars the slash from sheet titles, and sheet_title_base below cleans only the name.
    std::replace(date.begin(), date.end(), '/', '.');
    // Eleven is the leading space and ten characters: 03.03.2025 loses the two at positions 7 and
    // 8 and becomes 03.03.25. A date of another length is left as it is.
    if (date.size() == 11)
        date.erase(7, 2); // the century
    std::u32string name = sheet_title_base(trim(clean_text(week.instructor)));
    if (name.empty())
        name = U"Εβδομάδα";
    const std::u32string suffix = utf8_to_u32(date);
    // The shortened date takes its nine characters first and the name gets the rest: under Excel's
    // limit of 31, its first 22.
    return name.substr(0, SHEET_TITLE_LIMIT - suffix.size()) + suffix;
}

} // namespace

void write_instructor_week_workbook(const fs::path &path, const std::vector<InstructorWeek> &weeks,
                                    const Json &settings) {
    if (weeks.empty())
        throw ExportError("Δεν γράφτηκε το αρχείο Excel: δεν επιλέχθηκε εβδομάδα εκπαιδευτή.");
    Workbook workbook(path);
    SheetTitles titles;
    for (const InstructorWeek &week : weeks)
        write_week_sheet(workbook.add_sheet(titles.add(week_sheet_base(week))), workbook.styles(),
                         week, settings);
    workbook.close();
}

void write_theory_workbook(const fs::path &path, const Json &project) {
    write_workbook(path, project, THEORY);
}

void write_practice_workbook(const fs::path &path, const Json &project) {
    write_workbook(path, project, PRACTICE);
}

} // namespace rurez
