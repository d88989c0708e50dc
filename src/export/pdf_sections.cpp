#include "pdf_sections.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace rurez {

namespace {

constexpr double EPSILON = 1e-9;

// "Περιγραφή, γραμμή 3": the column as the user knows it, the row by its number in the table.
std::string cell_name(const TableLayout &table, std::size_t column, std::size_t row) {
    const std::string name = column < table.field_names.size()
                                 ? std::string(table.field_names[column])
                                 : std::string(table.headings[column]);
    return name + ", γραμμή " + std::to_string(row + 1);
}

} // namespace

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
    return TABLE_TOP;
}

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

double table_row_height(const PdfFont &font, const std::vector<std::string> &cells,
                        const TableLayout &table) {
    std::size_t most = 1;
    for (std::size_t i = 0; i < table.columns.size() && i < cells.size(); ++i) {
        const double width = std::max(table.columns[i].width - 8, 10.0);
        most = std::max(most, wrap_text(font, cells[i], width, table.cell_size).size());
    }
    const double height = table.height_per_line * static_cast<double>(most) + 8;
    return std::clamp(height, table.min_row_height, table.max_row_height);
}

double draw_table_row(PdfPage &page, double y, const std::vector<std::string> &cells,
                      const TableLayout &table, double height, std::size_t index) {
    const PdfColor fill = index % 2 == 0 ? ZEBRA_FILL : WHITE;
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
                            const std::vector<std::vector<std::string>> &rows) {
    auto new_page = [&]() -> PdfPage & {
        PdfPage &page = document.new_page();
        draw_header(page);
        draw_table_header(page, TABLE_TOP, table);
        return page;
    };
    PdfPage *page = &new_page();
    double y = ROWS_TOP;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const double height = table_row_height(document.regular(), rows[index], table);
        if (y + height > ROWS_BOTTOM + EPSILON) {
            page = &new_page();
            y = ROWS_TOP;
        }
        y = draw_table_row(*page, y, rows[index], table, height, index);
    }
    return *page;
}

void draw_summary_box(PdfPage &page, const std::vector<BoxText> &texts) {
    // From the left margin to 14 points short of the signature block.
    page.draw_rect(
        {PAGE_MARGIN, PAGE_HEIGHT - 126, PAGE_WIDTH - PAGE_MARGIN - 360 - 14, PAGE_HEIGHT - 26},
        PALE_BLUE, DARK_BLUE, 1.0);
    for (const BoxText &text : texts)
        if (!draw_textbox(page, text.rect, text.text, REGULAR_FONT, text.size, text.colour,
                          Align::Left, text.bold))
            page.document().note_unfit(text.field, true);
}

void draw_signature_stamp(PdfPage &page, const Json &project, DocumentType type) {
    constexpr double W = PAGE_WIDTH;
    constexpr double H = PAGE_HEIGHT;
    const SignatureDetails signature = signature_details(project, type);
    PdfDocument &document = page.document();
    draw_textbox(page, {W - 384, H - 126, W - 24, H - 108}, signature.title, REGULAR_FONT, 10,
                 DARK_BLUE, Align::Centre, true);
    if (!signature.person.empty() &&
        !draw_textbox(page, {W - 384, H - 108, W - 24, H - 93}, signature.person, REGULAR_FONT, 8.5,
                      BLACK, Align::Centre))
        document.note_unfit("Υπογραφή");
    const PdfRect frame{W - 384, H - 90, W - 24, H - 26};
    page.stroke_rect(frame, DARK_BLUE, 1.0);
    const std::vector<std::string> lines = stamp_lines_of(project);
    std::string stamp;
    for (const std::string &line : lines) {
        if (!stamp.empty())
            stamp += '\n';
        stamp += line;
    }
    if (stamp.empty())
        stamp = "ΘΕΣΗ ΣΦΡΑΓΙΔΑΣ ΣΧΟΛΗΣ";
    if (!draw_textbox(page, frame.inset(8, 7, 8, 7), stamp, REGULAR_FONT, 7.8, DARK_BLUE,
                      Align::Centre, true))
        document.note_unfit("Σφραγίδα σχολής");
}

Json project_for_sections(const Json &project) {
    Json base = Json::object();
    if (!project.is_object())
        return base;
    for (auto it = project.begin(); it != project.end(); ++it) {
        if (it.key() != "theory_programs" && it.key() != "practice_programs") {
            base[it.key()] = it.value();
            continue;
        }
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
        if (count > 1)
            document.set_program("πρόγραμμα " + std::to_string(number + 1));
        PdfPage &last = draw_table_section(
            document, table,
            [&](PdfPage &page) {
                draw_page_header(page, section.project, section.heading, protocol_label);
            },
            section.rows);
        draw_summary_box(last, section.summary);
        draw_signature_stamp(last, section.project, signer);
    }
    document.draw_footers(now);
    document.save(path, info, now);
    return document.warnings();
}

} // namespace rurez
