// The parts of a program's section that both PDFs draw with the page
// machinery: the page header, lesson tables that break across pages with the
// zebra fill carried over, the summary box, the signature and stamp block, and
// the whole sectioned document.
#pragma once

#include "pdf_drawing.h"

namespace rurez {

// The school's name, licences and contacts over a rule, as every page of the
// documents begins. Returns the rule's y.
double draw_school_lines(PdfPage &page, const Json &project, const ProgramHeading &heading);

// The school and candidate lines at the top of every page of a section: the
// `heading`, then the rest from its per-program project; `protocol_label`
// leads the protocol line. Returns TABLE_TOP.
double draw_page_header(PdfPage &page, const Json &program_project, const ProgramHeading &heading,
                        std::string_view protocol_label);

struct TableColumn {
    double x;
    double width;
    Align align;
};

// A lesson table: its seven columns and headings, its text sizes and how its
// rows grow with their longest cell.
struct TableLayout {
    std::vector<TableColumn> columns;
    std::vector<std::string_view> headings;
    double heading_size;
    double cell_size;
    double height_per_line; // a row is this × its most wrapped cell's line count + 8
    double min_row_height;
    double max_row_height;
    std::vector<std::string_view> field_names = {}; // the columns as a warning names them
};

// Dark blue heading cells from y to y + 32; returns y + 32.
double draw_table_header(PdfPage &page, double y, const TableLayout &table);

double table_row_height(const PdfFont &font, const std::vector<std::string> &cells,
                        const TableLayout &table);

// The zebra fill on even indexes, white on odd ones; returns y + height.
double draw_table_row(PdfPage &page, double y, const std::vector<std::string> &cells,
                      const TableLayout &table, double height, std::size_t index);

// One program's pages: a new page with `draw_header` and the heading row, then
// the rows in order, a row that would pass ROWS_BOTTOM opening the next page
// (the row index, and so the zebra fill, runs on across pages). Returns the
// last page, where the summary and signature block go; `rows_end` gets the
// bottom of its last row.
PdfPage &draw_table_section(PdfDocument &document, const TableLayout &table,
                            const std::function<void(PdfPage &)> &draw_header,
                            const std::vector<std::vector<std::string>> &rows,
                            double *rows_end = nullptr);

// One text of the summary box.
struct BoxText {
    std::string text;
    PdfRect rect;
    double size;
    bool bold;
    PdfColor colour;
    std::string_view field; // as a warning names it
};

// The pale blue box at the bottom left of a section's last page, with its texts.
void draw_summary_box(PdfPage &page, const std::vector<BoxText> &texts);

// One program's section of a document, ready to draw.
struct PdfSection {
    Json project; // the per-program project: header, signature and stamp
    ProgramHeading heading;
    std::vector<std::vector<std::string>> rows;
    std::vector<BoxText> summary;
};

// The project as each section's per-program copy starts from: the programs
// keep what the protocol line reads and leave their lessons out, so that a
// section does not carry every other program's rows again.
Json project_for_sections(const Json &project);

// The whole document, the way both PDFs are built: the fonts are found first
// among `font_candidates` (a missing font ends it before anything is written),
// then each of the `count` sections, made by `section` only when its turn
// comes, starts on a new page, its last page closes with the summary box and
// the signature block of `signer`; footers go on last, and the file is saved.
// Returns the document's warnings (`PdfDocument::warnings`).
std::vector<std::string>
write_sectioned_pdf(const std::filesystem::path &path, const std::tm &now, const TableLayout &table,
                    std::string_view protocol_label, DocumentType signer, std::size_t count,
                    const std::function<PdfSection(std::size_t)> &section, const PdfInfo &info,
                    const std::vector<FontFiles> &font_candidates);

// The signature title, the person under it when there is one, and the stamp
// frame with the school's stamp lines (or "ΘΕΣΗ ΣΦΡΑΓΙΔΑΣ ΣΧΟΛΗΣ"), at the
// bottom right of a section's last page. A stamp that does not fit the frame
// at 7.8 down to 5.8 points grows it upward, title and person moving up with
// it, until it fits at 6.8 points or more (at most STAMP_MAX_GROWTH).
void draw_signature_stamp(PdfPage &page, const Json &project,
                          DocumentType type = DocumentType::Theory);

inline constexpr double STAMP_MAX_GROWTH = 120;

// How far the stamp frame of `project` grows upward: 0 when its lines fit the
// usual frame, or when no frame up to STAMP_MAX_GROWTH holds them at 6.8
// points (then the frame stays empty and the document says so).
double signature_stamp_growth(PdfDocument &document, const Json &project);

// Whether the stamp lines of `project` (its school's settings) print whole
// and readable in the PDFs' stamp frame, grown as far as it may.
bool signature_stamp_fits(PdfDocument &document, const Json &project);

} // namespace rurez
