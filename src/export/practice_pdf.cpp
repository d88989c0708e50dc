// The practice PDF is the theory PDF's construction with its own table,
// title, protocol label, summary, signer and document information.
#include "practice_pdf.h"

#include "export_model.h"
#include "pdf_sections.h"
#include "product_config.h"

#include <iterator>

namespace rurez {

namespace {

// Each column gives its left edge and width, and the next begins where it ends: 24 + 80 = 104, 104
// + 108 = 212, up to 738 + 80 = 818. Changing one width therefore means moving every column after
// it. The table is built on the first call and shared afterwards.
const TableLayout &practice_table() {
    static const TableLayout table = [] {
        TableLayout layout{{{24, 80, Align::Centre},
                            {104, 108, Align::Left},
                            {212, 125, Align::Left},
                            {337, 260, Align::Left},
                            {597, 65, Align::Centre},
                            {662, 76, Align::Centre},
                            {738, 80, Align::Centre}},
                           {},
                           7.1,
                           7.5,
                           9.15,
                           24,
                           48,
                           {"Ημερομηνία", "Αρ. κυκλ. οχήματος", "Κατηγορία", "Εκπαιδευτής",
                            "Διδακτικές ώρες", "Ώρα αρχή", "Ώρα τέλος"}};
        // Headings are appended in the order of PRACTICE_HEADERS, so that list must keep the order
        // of the columns above and of the cells from practice_row_cells.
        for (const ExportField &field : PRACTICE_HEADERS)
            layout.headings.push_back(field.label);
        return layout;
    }();
    return table;
}

// A missing or non-array lesson list gives no rows. A lesson for which practice_row_cells returns
// nothing is left out, so there can be fewer rows than lessons.
std::vector<std::vector<std::string>> practice_rows(const Json &program_project) {
    std::vector<std::vector<std::string>> rows;
    const auto lessons = program_project.find("practice_lessons");
    if (lessons == program_project.end() || !lessons->is_array())
        return rows;
    for (const Json &lesson : *lessons)
        if (auto cells = practice_row_cells(lesson))
            rows.emplace_back(std::make_move_iterator(cells->begin()),
                              std::make_move_iterator(cells->end()));
    return rows;
}

// Takes the whole project, since one title covers all the sections. Without a student the last
// name is empty and the title ends after its dash.
PdfInfo document_info(const Json &project) {
    const auto student = project.find("student");
    const std::string last_name =
        student != project.end() ? safe_text_of(*student, "last_name") : std::string();
    return {"Πρακτικά μαθήματα - " + last_name, safe_text_of(project, "school_name"),
            "Πρακτικά μαθήματα οδήγησης ανά πρωτόκολλο ΔΕΕ", PRODUCT_NAME};
}

} // namespace

std::vector<std::string> write_practice_pdf(const std::filesystem::path &path, const Json &project,
                                            const std::tm &now,
                                            const std::vector<FontFiles> &font_candidates) {
    std::vector<Json> programs = practice_programs_of(project);
    // The practice window always hands over a program; without one the
    // document still gets its one section rather than no page at all.
    if (programs.empty())
        programs.push_back(Json{{"lessons", Json::array()}});

    // Common to all sections, so it is prepared once; make_section narrows it to one program at a
    // time.
    const Json base = project_for_sections(project);
    // Captures programs and base by reference, so it may run only while this function does. The
    // heading, rows and total are all read from section.project, which must be narrowed first.
    auto make_section = [&](std::size_t index) {
        const std::size_t number = index + 1;
        PdfSection section;
        section.project = project_for_practice_program(base, programs[index]);
        section.heading = program_heading(section.project, DocumentType::Practice);
        // With two programs the second heading ends in ΠΡΟΓΡΑΜΜΑ 2; a lone program carries no
        // number.
        if (programs.size() > 1)
            section.heading.title += " - ΠΡΟΓΡΑΜΜΑ " + std::to_string(number);
        section.rows = practice_rows(section.project);
        // The total is floating point, so anything below 0.0001 counts as zero: 0 hours gives the
        // no-hours text, 0.5 the certificate.
        const double total = practice_summary_of(section.project).total;
        // No certificate over hours the program does not hold.
        const std::string certificate =
            total < 0.0001 ? std::string(PRACTICE_NO_HOURS_TEXT)
                           : "Ο ανωτέρω υποψήφιος ολοκλήρωσε τις απαιτούμενες ώρες εκπαίδευσης και "
                             "θεωρείται ΙΚΑΝΟΣ να συμμετάσχει στην Πρακτική εξέταση για απόκτηση "
                             "άδειας οδήγησης κατηγορίας " +
                                 practice_certification_category(section.project) + ".";
        section.summary = {
            {"Συνολικές ώρες πρακτικής εκπαίδευσης: " + format_hours(total),
             {34, 478, 434, 498},
             10.2,
             true,
             DARK_BLUE,
             "Σύνολο ωρών"},
            {certificate, {34, 503, 434, 560}, 8.4, false, SUMMARY_TEXT, "Βεβαίωση ολοκλήρωσης"},
        };
        return section;
    };
    return write_sectioned_pdf(path, now, practice_table(),
                               "ΠΡΩΤΟΚΟΛΛΟ / ΚΑΤΗΓΟΡΙΑ: ", DocumentType::Practice, programs.size(),
                               make_section, document_info(project), font_candidates);
}

} // namespace rurez
