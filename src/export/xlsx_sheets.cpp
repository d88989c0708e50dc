#include "xlsx_sheets.h"

#include "export_model.h"
#include "exporter.h"
#include "instructor_week.h"
#include "storage.h"
#include "text_lines.h"
#include "unicode_text.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace rurez {

namespace {

constexpr lxw_color_t DARK_BLUE = 0x17365D;
constexpr lxw_color_t PALE_BLUE = 0xD9EAF7;
constexpr lxw_color_t BORDER_GREY = 0x9E9E9E;
constexpr lxw_color_t WHITE = 0xFFFFFF;

constexpr int COLUMNS = 7;
constexpr int HEADING_ROW = 10; // the lesson table's headings; lessons start below
constexpr std::string_view CANDIDATE_SHEET = "Στοιχεία ΔΕΕ";
constexpr std::size_t SHEET_TITLE_LIMIT = 31;

// Column widths count characters of the default font (11 points), and a row of
// the default height (15 points) holds one line of it.
constexpr double DEFAULT_FONT_SIZE = 11;
constexpr double LINE_HEIGHT = LXW_DEF_ROW_HEIGHT / DEFAULT_FONT_SIZE; // × the font size

std::string reason_of(lxw_error error) {
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return "δεν επαρκεί η μνήμη.";
    case LXW_ERROR_CREATING_XLSX_FILE:
        return "δεν ήταν δυνατή η δημιουργία του αρχείου (ο φάκελος λείπει, το αρχείο είναι "
               "ανοιχτό σε άλλο πρόγραμμα ή δεν υπάρχει δικαίωμα εγγραφής).";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return "δεν ήταν δυνατή η χρήση προσωρινού αρχείου.";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return "απέτυχε η συμπίεση του αρχείου (ίσως γέμισε ο δίσκος).";
    default:
        return std::string("σφάλμα της βιβλιοθήκης Excel (") + lxw_strerror(error) + ").";
    }
}

[[noreturn]] void fail(const std::string &reason) {
    throw ExportError("Δεν γράφτηκε το αρχείο Excel: " + reason);
}

void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        fail(reason_of(error));
}

// A cell's write; `field` names what the cell shows, so that a text too long
// for a cell is told by the field the user can shorten.
void check_cell(lxw_error error, std::string_view field) {
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        fail("το πεδίο «" + std::string(field) +
             "» ξεπερνά τους 32.767 χαρακτήρες που χωρά ένα κελί.");
    check(error);
}

// The five styles of the documents, combined into the formats the cells use.
struct Styles {
    explicit Styles(lxw_workbook *workbook) : workbook_(workbook) {
        title = add();
        format_set_bold(title);
        format_set_font_size(title, 15);
        format_set_font_color(title, WHITE);
        dark_fill(title);
        format_set_align(title, LXW_ALIGN_CENTER);

        centred = add();
        format_set_align(centred, LXW_ALIGN_CENTER);

        heading = add();
        format_set_bold(heading);
        format_set_font_size(heading, 13);
        format_set_align(heading, LXW_ALIGN_CENTER);

        label = add();
        format_set_bold(label);

        label_centred = add();
        format_set_bold(label_centred);
        format_set_align(label_centred, LXW_ALIGN_CENTER);

        column_heading = add();
        heading_font(column_heading);
        dark_fill(column_heading);
        format_set_align(column_heading, LXW_ALIGN_CENTER);
        format_set_align(column_heading, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(column_heading);
        grey_border(column_heading);

        for (lxw_format **cell : {&cell, &cell_left, &cell_centred}) {
            *cell = add();
            grey_border(*cell);
            format_set_align(*cell, LXW_ALIGN_VERTICAL_TOP);
            format_set_text_wrap(*cell);
        }
        format_set_align(cell_left, LXW_ALIGN_LEFT);
        format_set_align(cell_centred, LXW_ALIGN_CENTER);

        hour_sum = add();
        format_set_bold(hour_sum);
        format_set_font_size(hour_sum, 11);
        format_set_font_color(hour_sum, DARK_BLUE);
        format_set_align(hour_sum, LXW_ALIGN_LEFT);

        practice_sum = add();
        format_set_bold(practice_sum);
        format_set_font_size(practice_sum, 11);
        format_set_font_color(practice_sum, DARK_BLUE);
        pale_fill(practice_sum);

        completion = add();
        format_set_italic(completion);
        format_set_align(completion, LXW_ALIGN_LEFT);
        format_set_text_wrap(completion);

        stamp = add();
        format_set_align(stamp, LXW_ALIGN_CENTER);
        format_set_align(stamp, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(stamp);
        grey_border(stamp);

        candidate_heading = add();
        heading_font(candidate_heading);
        dark_fill(candidate_heading);

        candidate_label = add();
        format_set_bold(candidate_label);
        pale_fill(candidate_label);
        grey_border(candidate_label);

        candidate_value = add();
        grey_border(candidate_value);

        // Beside a tall row of lessons, the hour they start in reads at its top.
        hour_label = add();
        format_set_bold(hour_label);
        pale_fill(hour_label);
        grey_border(hour_label);
        format_set_align(hour_label, LXW_ALIGN_CENTER);
        format_set_align(hour_label, LXW_ALIGN_VERTICAL_TOP);
    }

    lxw_format *title, *centred, *heading, *label, *label_centred, *column_heading;
    lxw_format *cell, *cell_left, *cell_centred;
    lxw_format *hour_sum, *practice_sum, *completion, *stamp;
    lxw_format *candidate_heading, *candidate_label, *candidate_value;
    lxw_format *hour_label;

private:
    lxw_format *add() {
        lxw_format *format = workbook_add_format(workbook_);
        if (!format)
            fail(reason_of(LXW_ERROR_MEMORY_MALLOC_FAILED));
        return format;
    }
    static void dark_fill(lxw_format *format) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, DARK_BLUE);
    }
    static void pale_fill(lxw_format *format) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, PALE_BLUE);
    }
    static void heading_font(lxw_format *format) {
        format_set_bold(format);
        format_set_font_color(format, WHITE);
    }
    static void grey_border(lxw_format *format) {
        format_set_border(format, LXW_BORDER_THIN);
        format_set_border_color(format, BORDER_GREY);
    }

    lxw_workbook *workbook_;
};

// One workbook being written; freed unwritten when an error leaves it open.
// The writer's own temporary files go into the workbook's folder, so that
// nothing of the candidate's passes through the shared temporary folder.
class Workbook {
public:
    explicit Workbook(const fs::path &path) {
        fs::path folder = path.parent_path();
        std::string tmpdir = path_to_utf8(folder.empty() ? fs::path(".") : folder);
        lxw_workbook_options options{};
        options.tmpdir = tmpdir.data();
        workbook_.reset(workbook_new_opt(path_to_utf8(path).c_str(), &options));
        if (!workbook_)
            fail(reason_of(LXW_ERROR_MEMORY_MALLOC_FAILED));
        styles_.emplace(workbook_.get());
    }

    const Styles &styles() const { return *styles_; }

    lxw_worksheet *add_sheet(const std::string &title) {
        lxw_worksheet *sheet = workbook_add_worksheet(workbook_.get(), title.c_str());
        if (!sheet)
            fail("το φύλλο «" + title + "» δεν ήταν δυνατό να προστεθεί.");
        return sheet;
    }

    void close() {
        // Closing frees the workbook, whatever the outcome.
        check(workbook_close(workbook_.release()));
    }

private:
    struct Free {
        void operator()(lxw_workbook *workbook) const { lxw_workbook_free(workbook); }
    };
    std::unique_ptr<lxw_workbook, Free> workbook_;
    std::optional<Styles> styles_; // made once the workbook exists
};

// A character's width in column characters, which are digits of the default
// font. In the usual faces capitals run a tenth wider than digits, spaces, the
// slim letters and stops half as wide, and bold adds a tenth. Erring wide
// costs a spare line, erring narrow a line printed over the next row.
double character_width(char32_t c, bool bold) {
    static constexpr std::u32string_view NARROW = U" .,:;!'|IilΙιίϊΐ";
    const bool capital = (c >= U'A' && c <= U'Z') || (c >= 0x0386 && c <= 0x03AB && c != 0x0387);
    const double width = NARROW.find(c) != std::u32string_view::npos ? 0.5 : capital ? 1.1 : 1.0;
    return bold ? width * 1.1 : width;
}

// The lines a cell's text takes in a column `width` characters wide. Only a
// wrapping cell breaks its text; any other keeps it on one line.
std::size_t line_count(const std::string &text, double width, const lxw_format *format) {
    if (!format || !format->text_wrap || text.empty())
        return 1;
    const double scale =
        (format->font_size > 0 ? format->font_size : DEFAULT_FONT_SIZE) / DEFAULT_FONT_SIZE;
    const bool bold = format->bold != 0;
    return wrap_lines(
               text, width, [scale, bold](char32_t c) { return character_width(c, bold) * scale; },
               LongWords::Broken)
        .size();
}

// Writes cells by the row numbers a person sees (1 is the first row) and the
// columns 0 (A) to 6 (G), and gives every row the height its cells' lines need
// (a merged cell spreads its need over its rows), since no reader grows a row
// by itself: not for a merged cell, nor, on paper, for a wrapped one.
class SheetWriter {
public:
    SheetWriter(lxw_worksheet *sheet, const Styles &styles, std::vector<double> widths)
        : sheet_(sheet), styles_(styles), widths_(std::move(widths)) {
        for (std::size_t c = 0; c < widths_.size(); ++c)
            check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                       widths_[c], nullptr));
    }

    const Styles &styles() const { return styles_; }
    lxw_worksheet *sheet() const { return sheet_; }

    // `field` names the value for the user; empty for our own labels.
    void text(int row, int column, const std::string &value, lxw_format *format,
              std::string_view field) {
        write(row, column, value, format, field);
        need(row, row, column, column, value, format);
    }

    void label(int row, int column, std::string_view value, lxw_format *format) {
        text(row, column, std::string(value), format, {});
    }

    // The range is merged blank and its first cell written after, since the
    // merge does not pass on a write that failed.
    void merged(int first_row, int last_row, int first_column, int last_column,
                const std::string &value, lxw_format *format, std::string_view field) {
        check(worksheet_merge_range(
            sheet_, static_cast<lxw_row_t>(first_row - 1), static_cast<lxw_col_t>(first_column),
            static_cast<lxw_row_t>(last_row - 1), static_cast<lxw_col_t>(last_column), "", format));
        write(first_row, first_column, value, format, field);
        need(first_row, last_row, first_column, last_column, value, format);
    }

    void merged(int row, int first_column, int last_column, const std::string &value,
                lxw_format *format, std::string_view field) {
        merged(row, row, first_column, last_column, value, format, field);
    }

    // Sets the heights of the rows that need more than the default one.
    void set_row_heights() {
        for (std::size_t row = 1; row < heights_.size(); ++row)
            if (heights_[row] > LXW_DEF_ROW_HEIGHT)
                check(worksheet_set_row(sheet_, static_cast<lxw_row_t>(row - 1), heights_[row],
                                        nullptr));
    }

private:
    void write(int row, int column, const std::string &value, lxw_format *format,
               std::string_view field) {
        check_cell(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row - 1),
                                          static_cast<lxw_col_t>(column), value.c_str(), format),
                   field.empty() ? std::string_view(value) : field);
    }

    void need(int first_row, int last_row, int first_column, int last_column,
              const std::string &value, const lxw_format *format) {
        const double size = format && format->font_size > 0 ? format->font_size : DEFAULT_FONT_SIZE;
        if (size <= DEFAULT_FONT_SIZE && !(format && format->text_wrap))
            return;
        double width = 0;
        for (int c = first_column; c <= last_column; ++c)
            width += widths_.at(static_cast<std::size_t>(c));
        const double lines = static_cast<double>(line_count(value, width, format));
        const double per_row = lines * size * LINE_HEIGHT / (last_row - first_row + 1);
        // Whole pixels (0.75 point), upwards, as the readers draw rows.
        const double height = std::ceil(per_row / 0.75 - 1e-9) * 0.75;
        if (heights_.size() <= static_cast<std::size_t>(last_row))
            heights_.resize(static_cast<std::size_t>(last_row) + 1, 0);
        for (int row = first_row; row <= last_row; ++row)
            heights_[static_cast<std::size_t>(row)] =
                std::max(heights_[static_cast<std::size_t>(row)], height);
    }

    lxw_worksheet *sheet_;
    const Styles &styles_;
    std::vector<double> widths_;  // per column, in characters
    std::vector<double> heights_; // per row (index 0 unused), in points; 0 for the default
};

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
    Json (*narrow)(const Json &project, const Json &program);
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
    writer.merged(s + 1, 0, COLUMNS - 1, std::string(COMPLETION_TEXT), styles.completion, {});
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
    PracticeSummary summary = _practice_summary(project);
    writer.merged(s, 0, COLUMNS - 1,
                  "Συνολικές ώρες πρακτικής εκπαίδευσης: " + format_hours(summary.total),
                  writer.styles().practice_sum, {});
    // Character order of the stored texts, as the school reads its own dates.
    std::sort(summary.by_day.begin(), summary.by_day.end());
    std::sort(summary.by_category.begin(), summary.by_category.end());
    int row = s + 1;
    for (const auto &[day, hours] : summary.by_day)
        writer.merged(row++, 0, 2, day + ": " + format_hours(hours) + " ώρες", nullptr,
                      PRACTICE_HEADERS[0].label);
    for (const auto &[category, hours] : summary.by_category)
        writer.merged(row++, 3, COLUMNS - 1, category + ": " + format_hours(hours) + " ώρες",
                      nullptr, PRACTICE_HEADERS[2].label);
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

    int last_row = HEADING_ROW;
    for (const RowTexts &row : kind.rows(project)) {
        ++last_row;
        for (int c = 0; c < COLUMNS; ++c)
            writer.text(last_row, c, row[c], cell_format(styles, kind.alignment[c]),
                        (*kind.columns)[c].label);
    }

    const int t = kind.summary(writer, project, last_row + 2);
    const SignatureDetails signature = signature_details(project, kind.signer);
    writer.merged(t, 4, LAST, signature.title, styles.label_centred, {});
    if (!signature.person.empty())
        writer.merged(t + 1, 4, LAST, signature.person, styles.centred, signature.title);
    const std::vector<std::string> stamp = stamp_lines_of(project);
    const int r = t + 3;
    const int stamp_rows = std::max(4, static_cast<int>(stamp.size()) + 1);
    std::string stamp_text;
    for (const auto &line : stamp)
        stamp_text += (stamp_text.empty() ? "" : "\n") + line;
    writer.merged(r, r + stamp_rows, 4, LAST, stamp_text, styles.stamp, "ΣΦΡΑΓΙΔΑ ΣΧΟΛΗΣ");
    writer.set_row_heights();

    worksheet_freeze_panes(sheet, HEADING_ROW, 0);
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    if (kind.filter_and_print_titles) {
        check(worksheet_autofilter(sheet, HEADING_ROW - 1, 0, static_cast<lxw_row_t>(last_row - 1),
                                   LAST));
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
    worksheet_fit_to_pages(sheet, 1, 0);
}

// Characters a workbook refuses in a sheet title become "-", and so does a
// closing apostrophe, which a title may not end with either.
std::u32string sheet_title_base(std::string_view text) {
    std::u32string title = utf8_to_u32(text);
    for (char32_t &c : title)
        if (c < 0x20 || std::u32string_view(U"[]:*?/\\").find(c) != std::u32string_view::npos)
            c = U'-';
    return title;
}

std::string finished_title(std::u32string title) {
    if (!title.empty() && title.back() == U'\'')
        title.back() = U'-';
    return u32_to_utf8(title);
}

// The sheet titles of one workbook: the base cut to 31 characters; while an
// earlier sheet bears that title (letter case aside, as the workbook compares
// them), " 2", " 3", … replace its end. Each base resumes at the counter its
// last title reached, so many programs of one category cost no more per sheet
// than a few.
class SheetTitles {
public:
    std::string add(const std::u32string &base) {
        int &counter = next_counter_[base];
        std::string title = finished_title(base.substr(0, SHEET_TITLE_LIMIT));
        for (counter = std::max(counter, 2); taken_.count(unicode_upper(title)); ++counter) {
            std::string suffix(" ");
            suffix += std::to_string(counter);
            title = finished_title(base.substr(0, SHEET_TITLE_LIMIT - suffix.size())) + suffix;
        }
        taken_.insert(unicode_upper(title));
        return title;
    }

private:
    std::set<std::string> taken_; // upper case
    std::map<std::u32string, int> next_counter_;
};

void write_workbook(const fs::path &path, const Json &project, const SheetKind &kind) {
    const std::vector<Json> programs = kind.programs(project);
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
        SheetTitles titles;
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::string category = safe_text_of(programs[i], "requested_category");
            std::string base(category.empty() ? kind.number_prefix : kind.category_prefix);
            base += category.empty() ? std::to_string(i + 1) : category;
            write_program_sheet(workbook.add_sheet(titles.add(sheet_title_base(base))), styles,
                                kind, kind.narrow(project, programs[i]));
        }
        write_candidate_sheet(workbook.add_sheet(std::string(CANDIDATE_SHEET)), styles, project,
                              true);
    }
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

    const WeekHours hours = week_hours(week);
    std::vector<std::array<std::string, DAYS>> cells(
        static_cast<std::size_t>(hours.last - hours.first));
    std::vector<const WeekLesson *> lessons;
    for (const WeekLesson &lesson : week.lessons)
        if (week_column(week, lesson.day) >= 0)
            lessons.push_back(&lesson);
    std::stable_sort(lessons.begin(), lessons.end(), [](const WeekLesson *a, const WeekLesson *b) {
        return a->start_minutes < b->start_minutes;
    });
    for (const WeekLesson *lesson : lessons) {
        const auto lines = week_lesson_lines(*lesson);
        const int hour = std::clamp(lesson->start_minutes / 60, hours.first, hours.last - 1);
        std::string &cell = cells[static_cast<std::size_t>(hour - hours.first)]
                                 [static_cast<std::size_t>(week_column(week, lesson->day))];
        cell += (cell.empty() ? "" : "\n") + lines[0] + " " +
                join_non_empty({lines[1], lines[2]}, " · ");
    }
    for (int hour = hours.first; hour < hours.last; ++hour) {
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
    worksheet_fit_to_pages(sheet, 1, 0);
    check(worksheet_repeat_rows(sheet, DAY_ROW - 1, DAY_ROW - 1));
}

// "ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ 03.03.25": the name cut so that the week always shows.
std::u32string week_sheet_base(const InstructorWeek &week) {
    std::string date = " " + format_date(week.monday);
    std::replace(date.begin(), date.end(), '/', '.');
    if (date.size() == 11)
        date.erase(7, 2); // the century
    std::u32string name = sheet_title_base(trim(clean_text(week.instructor)));
    if (name.empty())
        name = U"Εβδομάδα";
    const std::u32string suffix = utf8_to_u32(date);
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
