/*
 * Lays out the theory lessons as a PDF with one section per program. The public function takes the
 * programs out of the project and hands write_sectioned_pdf a callback that builds the section of
 * a given index: it narrows the project to that program, then derives the heading, lesson rows and
 * two summary boxes from the narrowed copy. The table layout and the document information are
 * shared by all sections, the latter being drawn from the whole project.
 */
#include "theory_pdf.h"

#include "export_model.h"
#include "pdf_sections.h"
#include "product_config.h"

namespace rurez {

namespace {

// Left edge and width of each column, without gaps: 24 + 76 = 100, 100 + 150 = 250, and the last
// ends at 535 + 283 = 818. A wider column must be paid for by another to keep that right edge.
const TableLayout &lesson_table() {
    static const TableLayout table = [] {
        TableLayout layout{{{24, 76, Align::Centre},
                            {100, 150, Align::Left},
                            {250, 100, Align::Centre},
                            {350, 45, Align::Centre},
                            {395, 70, Align::Centre},
                            {465, 70, Align::Centre},
                            {535, 283, Align::Left}},
                           {},
                           7.2,
                           7.4,
                           9.028,
                           23,
                           52,
                           {"Ημερομηνία", "Διδάσκων", "Είδος εκπαίδευσης", "Ώρες", "Ώρα έναρξης",
                            "Ώρα λήξης", "Περιγραφή"}};
        // lesson_rows walks the same LESSON_HEADERS, which keeps the cells under their headings.
        for (const ExportField &field : LESSON_HEADERS)
            layout.headings.push_back(field.label);
        return layout;
    }();
    return table;
}

// Every lesson of the program, dated or not, in list order.
std::vector<std::vector<std::string>> lesson_rows(const Json &program_project) {
    std::vector<std::vector<std::string>> rows;
    const auto lessons = program_project.find("lessons");
    if (lessons == program_project.end() || !lessons->is_array())
        return rows;
    for (const Json &lesson : *lessons) {
        // Skipped before a row is added, so a malformed entry leaves no blank line.
        if (!lesson.is_object())
            continue;
        std::vector<std::string> &cells = rows.emplace_back();
        for (const ExportField &field : LESSON_HEADERS)
            cells.push_back(lesson_cell_text(lesson, field.key));
    }
    return rows;
}

PdfInfo document_info(const Json &project) {
    std::vector<std::string> categories;
    // Read afresh from the project, so the empty program that write_theory_pdf may add contributes
    // no category.
    for (const Json &program : theory_programs_of(project))
        categories.push_back(trimmed_text_of(program, "training_category"));
    const auto student = project.find("student");
    const std::string last_name =
        student != project.end() ? safe_text_of(*student, "last_name") : std::string();
    return {"Πρόγραμμα μαθημάτων - " + last_name, safe_text_of(project, "school_name"),
            join_non_empty(categories, ", "), PRODUCT_NAME};
}

} // namespace

std::vector<std::string> write_theory_pdf(const std::filesystem::path &path, const Json &project,
                                          const std::tm &now,
                                          const std::vector<FontFiles> &font_candidates) {
    std::vector<Json> programs = theory_programs_of(project);
    // The main window always hands over a program; without one the document
    // still gets its one section rather than no page at all.
    if (programs.empty())
        programs.push_back(Json::object());

    const Json base = project_for_sections(project);
    // The number counts from zero and indexes programs directly; it must stay below
    // programs.size(), the count passed on below.
    auto make_section = [&](std::size_t number) {
        const Json &program = programs[number];
        PdfSection section;
        section.project = project_for_theory_program(base, program);
        section.heading = program_heading(section.project, DocumentType::Theory);
        section.rows = lesson_rows(section.project);
        // Both texts come from the narrowed project, so the hours are this program's alone and not
        // a sum over the document.
        section.summary = {
            {"Άθροισμα των συνολικών ωρών εκπαίδευσης: " +
                 std::to_string(total_teaching_hours(section.project)),
             {34, 479, 434, 503},
             10,
             true,
             DARK_BLUE,
             "Σύνολο ωρών"},
            {theory_completion_text(section.project),
             {34, 507, 434, 559},
             9,
             false,
             SUMMARY_TEXT,
             "Βεβαίωση ολοκλήρωσης"},
        };
        return section;
    };
    return write_sectioned_pdf(path, now, lesson_table(),
                               "ΠΡΩΤΟΚΟΛΛΑ / ΚΑΤΗΓΟΡΙΕΣ: ", DocumentType::Theory, programs.size(),
                               make_section, document_info(project), font_candidates);
}

} // namespace rurez
