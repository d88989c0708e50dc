/*
 * Lays out lesson programs as PDF sections on fixed page coordinates, with y growing downward. For
 * each program, write_sectioned_pdf asks its callback for the data, lets the table code open pages
 * as rows fill them, and closes the last page with the summary box and the signature block. The
 * stamp is measured before it is drawn, because a frame that has to grow may need a page of its
 * own. Text that does not fit its box is mostly reported to the document with note_unfit and
 * drawing goes on, so the caller learns of it from the returned warnings. Footers and saving come
 * after the last section.
 */
#include "pdf_sections.h"

#include <algorithm>
#include <optional>

namespace fs = std::filesystem;

namespace rurez {

namespace {

// Row heights are summed as doubles; this slack keeps a row that ends exactly at ROWS_BOTTOM from
// moving to the next page through rounding.
constexpr double EPSILON = 1e-9;

// "Περιγραφή, γραμμή 3": the column as the user knows it, the row by its number in the table.
std::string cell_name(const TableLayout &table, std::size_t column, std::size_t row) {
    // field_names may be empty or shorter than the columns; the printed heading then serves as the
    // name. Row index 2 is reported as "γραμμή 3".
    const std::string name = column < table.field_names.size()
                                 ? std::string(table.field_names[column])
                                 : std::string(table.headings[column]);
    return name + ", γραμμή " + std::to_string(row + 1);
}

} // namespace

// The boxes have fixed positions, so a missing or unfit line leaves the others, and the returned
// y, where they are.
double draw_school_lines(PdfPage &page, const Json &project, const ProgramHeading &heading) {
    constexpr double LEFT = PAGE_MARGIN;
    constexpr double RIGHT = PAGE_WIDTH - PAGE_MARGIN;
    PdfDocument &document = page.document();
    if (!draw_textbox(page, {LEFT, 15, RIGHT, 38}, heading.school_name, REGULAR_FONT, 16, DARK_BLUE,
                      Align::Centre, true))
        document.note_unfit("Επωνυμία σχολής");
    if (!draw_textbox(page, {LEFT, 37, RIGHT, 51}, heading.licences, REGULAR_FONT, 8.5, GREY,
                      Align::Centre))
        document.note_unfit("Αριθμοί αδειών σχολής");
    const std::string address = safe_text_of(project, "school_address");
    const std::string phone = safe_text_of(project, "school_phone");
    const std::string email = safe_text_of(project, "school_email");
    // The label is added only to a phone that exists; otherwise the part stays empty, and
    // join_non_empty leaves it out along with its separator.
    const std::string phone_text = phone.empty() ? std::string() : "Τηλ: " + phone;
    const std::string contacts = join_non_empty({address, phone_text, email}, " | ");
    if (!draw_textbox(page, {LEFT, 50, RIGHT, 63}, contacts, REGULAR_FONT, 7.5, GREY,
                      Align::Centre))
        document.note_unfit("Διεύθυνση και επικοινωνία σχολής");
    page.draw_line(LEFT, 65, RIGHT, 65, DARK_BLUE, 1.5);
    return 65;
}

double draw_page_header(PdfPage &page, const Json &program_project, const ProgramHeading &heading,
                        std::string_view protocol_label) {
    const Json &project = program_project;
    // Stands in for a missing or malformed student, so that the lookups below have an object to
    // read. It must outlive the `student` reference, which may point to it.
    const Json empty = Json::object();
    const auto student_it = project.find("student");
    const Json &student =
        student_it != project.end() && student_it->is_object() ? *student_it : empty;
    constexpr double LEFT = PAGE_MARGIN;
    constexpr double RIGHT = PAGE_WIDTH - PAGE_MARGIN;

    PdfDocument &document = page.document();
    draw_school_lines(page, project, heading);
    if (!draw_textbox(page, {LEFT, 69, RIGHT, 88}, heading.title, REGULAR_FONT, 11.5, DARK_BLUE,
                      Align::Centre, true))
        document.note_unfit("Τίτλος", true);
    if (!draw_textbox(page, {LEFT, 89, RIGHT, 102},
                      "ΥΠΟΨΗΦΙΟΣ: " + safe_text_of(student, "last_name") + " " +
                          safe_text_of(student, "first_name") +
                          "   |   ΠΑΤΕΡΑΣ: " + safe_text_of(student, "father_name") +
                          "   |   ΑΦΜ: " + safe_text_of(student, "afm"),
                      REGULAR_FONT, 8.2, BLACK, Align::Left, true))
        document.note_unfit("Στοιχεία υποψηφίου");
    if (!draw_textbox(page, {LEFT, 102, RIGHT, 116},
                      std::string(protocol_label) + protocol_summary_of(project) +
                          "   |   ΑΡ. ΑΔΕΙΑΣ: " + safe_text_of(student, "driving_licence_number") +
                          "   |   ΛΗΞΗ ΔΕΕ: " + safe_text_of(student, "expiry_date"),
                      REGULAR_FONT, 8.0, BLACK))
        document.note_unfit("Πρωτόκολλα και άδεια οδήγησης", true);
    // A fixed position, whatever the texts above did; the table code relies on it.
    return TABLE_TOP;
}

// The layout must have a heading for each column, since headings are read by column index. Each
// cell is filled before its text, which would otherwise be covered.
double draw_table_header(PdfPage &page, double y, const TableLayout &table) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const TableColumn &column = table.columns[i];
        const PdfRect cell{column.x, y, column.x + column.width, y + HEADING_ROW_HEIGHT};
        page.draw_rect(cell, DARK_BLUE, DARK_BLUE, 0.7);
        draw_textbox(page, cell.inset(3, 4, 3, 3), table.headings[i], REGULAR_FONT,
                     table.heading_size, WHITE, Align::Centre, true);
    }
    return y + HEADING_ROW_HEIGHT;
}

// Wraps each cell at the drawing size and lets the one with the most lines set the height. With 10
// points per line, a longest cell of 3 lines gives 3 × 10 + 8 = 38, then held between the layout's
// minimum and maximum. Text cut short by the maximum is reported when the row is drawn.
double table_row_height(const PdfFont &font, const std::vector<std::string> &cells,
                        const TableLayout &table) {
    // Starts at 1 so that a row without cells still gets the height of one line.
    std::size_t most = 1;
    for (std::size_t i = 0; i < table.columns.size() && i < cells.size(); ++i) {
        // Wrapping needs a usable width even in a very narrow column: one of 15 points would leave
        // 7, and 10 is used.
        const double width = std::max(table.columns[i].width - 8, 10.0);
        most = std::max(most, wrap_text(font, cells[i], width, table.cell_size).size());
    }
    const double height = table.height_per_line * static_cast<double>(most) + 8;
    return std::clamp(height, table.min_row_height, table.max_row_height);
}

double draw_table_row(PdfPage &page, double y, const std::vector<std::string> &cells,
                      const TableLayout &table, double height, std::size_t index) {
    const PdfColor fill = index % 2 == 0 ? ZEBRA_FILL : WHITE;
    // Goes by columns, not cells: a short row still gets its full run of bordered boxes, and
    // surplus cells are ignored.
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const TableColumn &column = table.columns[i];
        const PdfRect cell{column.x, y, column.x + column.width, y + height};
        page.draw_rect(cell, fill, CELL_BORDER, 0.55);
        if (i < cells.size() && !draw_textbox(page, cell.inset(3, 4, 3, 3), cells[i], REGULAR_FONT,
                                              table.cell_size, CELL_TEXT, column.align))
            page.document().note_unfit(cell_name(table, i, index), true);
    }
    return y + height;
}

PdfPage &draw_table_section(PdfDocument &document, const TableLayout &table,
                            const std::function<void(PdfPage &)> &draw_header,
                            const std::vector<std::vector<std::string>> &rows, double *rows_end) {
    // The heading row's returned y is not used: rows start at ROWS_TOP, which has to match
    // TABLE_TOP plus HEADING_ROW_HEIGHT for them to meet the heading.
    auto new_page = [&]() -> PdfPage & {
        PdfPage &page = document.new_page();
        draw_header(page);
        draw_table_header(page, TABLE_TOP, table);
        return page;
    };
    // Opened before the loop, so a program without rows still gets a page with its header and
    // headings, and rows_end is then ROWS_TOP.
    PdfPage *page = &new_page();
    double y = ROWS_TOP;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const double height = table_row_height(document.regular(), rows[index], table);
        // Tested once per row, before drawing. A row is never split, and one too tall even for a
        // fresh page is drawn there anyway, so the loop cannot keep opening pages.
        if (y + height > ROWS_BOTTOM + EPSILON) {
            page = &new_page();
            y = ROWS_TOP;
        }
        y = draw_table_row(*page, y, rows[index], table, height, index);
    }
    if (rows_end)
        *rows_end = y;
    return *page;
}

void draw_summary_box(PdfPage &page, const std::vector<BoxText> &texts) {
    // From the left margin to 14 points short of the signature block.
    page.draw_rect(
        {PAGE_MARGIN, PAGE_HEIGHT - 126, PAGE_WIDTH - PAGE_MARGIN - 360 - 14, PAGE_HEIGHT - 26},
        PALE_BLUE, DARK_BLUE, 1.0);
    // The rectangles are page coordinates, not relative to the box, so moving the box means moving
    // its texts too.
    for (const BoxText &text : texts)
        if (!draw_textbox(page, text.rect, text.text, REGULAR_FONT, text.size, text.colour,
                          Align::Left, text.bold))
            page.document().note_unfit(text.field, true);
}

namespace {

constexpr double STAMP_SIZE = 7.8;
// The smallest size accepted once the frame has grown. It does not apply to the usual frame, where
// fitting_size alone decides.
constexpr double STAMP_GROWN_SIZE = 6.8;
constexpr double STAMP_GROWTH_STEP = 4;

std::string stamp_text(const Json &project) {
    std::string stamp;
    for (const std::string &line : stamp_lines_of(project)) {
        // A line break goes in only once there is text, so blank lines at the start vanish while
        // those further down stay. If nothing is left, the placeholder is measured and drawn like
        // a real stamp.
        if (!stamp.empty())
            stamp += '\n';
        stamp += line;
    }
    return stamp.empty() ? std::string("ΘΕΣΗ ΣΦΡΑΓΙΔΑΣ ΣΧΟΛΗΣ") : stamp;
}

// Only the top edge moves. The frame is 360 points wide and 64 high; a growth of 20 makes it 84
// high.
PdfRect stamp_frame(double growth) {
    return {PAGE_WIDTH - 384, PAGE_HEIGHT - 90 - growth, PAGE_WIDTH - 24, PAGE_HEIGHT - 26};
}

} // namespace

namespace {

// How far the frame grows for `stamp`; nothing when no frame holds it readably.
std::optional<double> stamp_growth(PdfDocument &document, const std::string &stamp) {
    // Measured in bold because draw_signature_stamp draws the stamp with the bold flag; the inset
    // and starting size must also stay the same in both places.
    PdfFont &font = document.bold();
    // Any size that fits the usual frame is taken, even one below STAMP_GROWN_SIZE: a stamp that
    // fits at 6 points does not make the frame grow.
    if (fitting_size(font, stamp_frame(0).inset(8, 7, 8, 7), stamp, STAMP_SIZE) > 0)
        return 0.0;
    // A school's stamp is printed whole and readable: the frame takes the free
    // space above it, up to a height no real stamp needs.
    for (double growth = STAMP_GROWTH_STEP; growth <= STAMP_MAX_GROWTH; growth += STAMP_GROWTH_STEP)
        if (fitting_size(font, stamp_frame(growth).inset(8, 7, 8, 7), stamp, STAMP_SIZE) >=
            STAMP_GROWN_SIZE)
            return growth;
    // The loop tried 4, 8 and so on up to 120 and returned the first height that fits, so reaching
    // this point means that even the tallest frame is too small.
    return std::nullopt;
}

} // namespace

// Returns 0 both for a stamp that fits as it is and for one that fits nowhere;
// signature_stamp_fits tells the two apart.
double signature_stamp_growth(PdfDocument &document, const Json &project) {
    return stamp_growth(document, stamp_text(project)).value_or(0.0);
}

bool signature_stamp_fits(PdfDocument &document, const Json &project) {
    return stamp_growth(document, stamp_text(project)).has_value();
}

// Works out the growth again from the same project, so it agrees with the value
// write_sectioned_pdf used to choose the page. Title, person and frame top shift by the same
// amount, which keeps the 3 points between person and frame.
void draw_signature_stamp(PdfPage &page, const Json &project, DocumentType type) {
    constexpr double W = PAGE_WIDTH;
    constexpr double H = PAGE_HEIGHT;
    PdfDocument &document = page.document();
    const std::string stamp = stamp_text(project);
    const std::optional<double> grown = stamp_growth(document, stamp);
    const double growth = grown.value_or(0.0);
    const SignatureDetails signature = signature_details(project, type);
    draw_textbox(page, {W - 384, H - 126 - growth, W - 24, H - 108 - growth}, signature.title,
                 REGULAR_FONT, 10, DARK_BLUE, Align::Centre, true);
    if (!signature.person.empty() &&
        !draw_textbox(page, {W - 384, H - 108 - growth, W - 24, H - 93 - growth}, signature.person,
                      REGULAR_FONT, 8.5, BLACK, Align::Centre))
        document.note_unfit("Υπογραφή");
    const PdfRect frame = stamp_frame(growth);
    page.stroke_rect(frame, DARK_BLUE, 1.0);
    // Without a fitting height the text is not attempted: the frame is drawn at its usual size,
    // empty, and the problem is noted.
    if (!grown || !draw_textbox(page, frame.inset(8, 7, 8, 7), stamp, REGULAR_FONT, STAMP_SIZE,
                                DARK_BLUE, Align::Centre, true))
        document.note_unfit("Σφραγίδα σχολής");
}

// Copies all members but `lessons` inside the two program lists. Input that is not an object gives
// an empty object.
Json project_for_sections(const Json &project) {
    Json base = Json::object();
    if (!project.is_object())
        return base;
    for (auto it = project.begin(); it != project.end(); ++it) {
        if (it.key() != "theory_programs" && it.key() != "practice_programs") {
            base[it.key()] = it.value();
            continue;
        }
        // A list of an unexpected type is passed on unchanged, as are odd entries inside a proper
        // list, so the programs keep their positions.
        if (!it->is_array()) {
            base[it.key()] = it.value();
            continue;
        }
        Json programs = Json::array();
        for (const Json &program : *it) {
            if (!program.is_object()) {
                programs.push_back(program);
                continue;
            }
            Json slim = Json::object();
            for (auto member = program.begin(); member != program.end(); ++member)
                if (member.key() != "lessons")
                    slim[member.key()] = member.value();
            programs.push_back(std::move(slim));
        }
        base[it.key()] = std::move(programs);
    }
    return base;
}

std::vector<std::string>
write_sectioned_pdf(const fs::path &path, const std::tm &now, const TableLayout &table,
                    std::string_view protocol_label, DocumentType signer, std::size_t count,
                    const std::function<PdfSection(std::size_t)> &make_section, const PdfInfo &info,
                    const std::vector<FontFiles> &font_candidates) {
    PdfDocument document(find_system_fonts(font_candidates));
    for (std::size_t number = 0; number < count; ++number) {
        // Made and dropped in turn: only the pages outlive a section.
        const PdfSection section = make_section(number);
        // Set before the section draws anything, and only when there are several programs to tell
        // apart; index 0 becomes "πρόγραμμα 1".
        if (count > 1)
            document.set_program("πρόγραμμα " + std::to_string(number + 1));
        // Captures the section by reference, which holds because the lambda is used only within
        // this turn of the loop.
        auto draw_header = [&](PdfPage &page) {
            draw_page_header(page, section.project, section.heading, protocol_label);
        };
        double rows_end = 0;
        PdfPage *last = &draw_table_section(document, table, draw_header, section.rows, &rows_end);
        // A grown stamp that would meet the last rows closes the section on a page of its own.
        const double growth = signature_stamp_growth(document, section.project);
        // Rows may reach ROWS_BOTTOM, and a grown frame takes `growth` points above its usual
        // place. With a growth of 20, rows ending 15 points short of ROWS_BOTTOM would meet it, so
        // the block moves to a new page that has the header but no table headings.
        if (growth > 0 && rows_end > ROWS_BOTTOM - growth) {
            last = &document.new_page();
            draw_header(*last);
        }
        draw_summary_box(*last, section.summary);
        draw_signature_stamp(*last, section.project, signer);
    }
    // Comes after the loop so that pages added for a grown stamp get footers too, and before save,
    // which embeds the fonts' used glyphs.
    document.draw_footers(now);
    document.save(path, info, now);
    return document.warnings();
}

} // namespace rurez
