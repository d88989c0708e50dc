// The workbook machinery both kinds of workbook share: the styles, the
// checked writes, the rows' heights and the sheet titles. Private to the export
// library.
#pragma once

#include "storage.h"
#include "unicode_text.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rurez::xlsx {

constexpr lxw_color_t DARK_BLUE = 0x17365D;
constexpr lxw_color_t PALE_BLUE = 0xD9EAF7;
constexpr lxw_color_t BORDER_GREY = 0x9E9E9E;
constexpr lxw_color_t WHITE = 0xFFFFFF;

constexpr std::size_t SHEET_TITLE_LIMIT = 31;

// Column widths count characters of the default font (11 points), and a row of
// the default height (15 points) holds one line of it.
constexpr double DEFAULT_FONT_SIZE = 11;
constexpr double LINE_HEIGHT = LXW_DEF_ROW_HEIGHT / DEFAULT_FONT_SIZE; // × the font size

std::string reason_of(lxw_error error);

[[noreturn]] void fail(const std::string &reason);

void check(lxw_error error);

// A cell's write; `field` names what the cell shows, so that a text too long
// for a cell is told by the field the user can shorten.
void check_cell(lxw_error error, std::string_view field);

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
    explicit Workbook(const std::filesystem::path &path) {
        std::filesystem::path folder = path.parent_path();
        std::string tmpdir = path_to_utf8(folder.empty() ? std::filesystem::path(".") : folder);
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
double character_width(char32_t c, bool bold);

// The lines a cell's text takes in a column `width` characters wide. Only a
// wrapping cell breaks its text; any other keeps it on one line.
std::size_t line_count(const std::string &text, double width, const lxw_format *format);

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

// Characters a workbook refuses in a sheet title become "-", and so does a
// closing apostrophe, which a title may not end with either.
std::u32string sheet_title_base(std::string_view text);

std::string finished_title(std::u32string title);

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

} // namespace rurez::xlsx
