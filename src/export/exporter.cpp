#include "exporter.h"

#include "dates.h"
#include "pdf_sections.h"
#include "practice_pdf.h"
#include "storage.h"
#include "theory_pdf.h"
#include "xlsx_sheets.h"

#include <functional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace rurez {

namespace {

std::string shown(const fs::path &path) {
    return path_to_utf8(path);
}

// Refuses, before anything is built, what the safe save would refuse at the
// end, and a folder named as the file (the given name, before its suffix).
void check_target(const fs::path &given, const fs::path &target) {
    try {
        const fs::path name = given.filename();
        if (name.empty() || name == "." || name == "..")
            check_write_target(given); // no file name: refused as given
        check_write_target(target);
    } catch (const FileMessageError &error) {
        throw ExportError(error.what());
    }
}

// The folders of `folder` that do not exist yet, innermost first.
std::vector<fs::path> missing_folders(const fs::path &folder) {
    std::vector<fs::path> missing;
    for (fs::path at = folder; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
        std::error_code ec;
        // A folder that cannot be looked at is not taken for missing, nor removed later.
        if (fs::exists(at, ec) || ec)
            break;
        missing.push_back(at);
    }
    return missing;
}

// The writers (libxlsxwriter, MuPDF) write to a file name: a private file
// beside the target, named as the safe save names its own, so that a killed
// export leaves the candidate's data only where the document was going and
// the next save there sweeps it. The finished bytes then go through the safe
// save, which keeps links and permissions and never leaves half a document
// under the target's name. A failed export removes the folders it made.
void write_beside(const fs::path &given, const fs::path &target,
                  const std::function<void(const fs::path &)> &writer) {
    check_target(given, target);
    const std::vector<fs::path> made = missing_folders(target.parent_path());
    fs::path scratch;
    try {
        if (!made.empty())
            fs::create_directories(target.parent_path());
        scratch = create_temporary_beside(target);
        try {
            writer(scratch);
        } catch (const ExportError &error) {
            // The user knows the target, not our temporary name.
            std::string text = error.what();
            const std::string internal = shown(scratch);
            if (const std::size_t at = text.find(internal); at != std::string::npos)
                text.replace(at, internal.size(), shown(target));
            throw ExportError(text);
        }
        const std::string bytes = read_file(scratch);
        fs::remove(scratch);
        scratch.clear();
        write_file_atomically(target, bytes);
    } catch (...) {
        std::error_code ignored;
        if (!scratch.empty())
            fs::remove(scratch, ignored);
        for (const fs::path &folder : made)
            fs::remove(folder, ignored);
        throw;
    }
}

} // namespace

fs::path pdf_target_path(const fs::path &target) {
    if (ends_with_ignoring_ascii_case(path_to_utf8(target.filename()), ".pdf"))
        return target;
    fs::path result = target;
    result.replace_extension(".pdf");
    return result;
}

namespace {

// A document's own warnings, then those of the times it left blank.
std::vector<std::string> with_time_warnings(std::vector<std::string> warnings, const Json &project,
                                            DocumentType type) {
    for (std::string &warning : unreadable_time_warnings(project, type))
        warnings.push_back(std::move(warning));
    return warnings;
}

} // namespace

std::vector<std::string> export_xlsx(const fs::path &target, const Json &project) {
    write_beside(target, target,
                 [&](const fs::path &file) { write_theory_workbook(file, project); });
    return with_time_warnings({}, project, DocumentType::Theory);
}

std::vector<std::string> export_practice_xlsx(const fs::path &target, const Json &project) {
    write_beside(target, target,
                 [&](const fs::path &file) { write_practice_workbook(file, project); });
    return with_time_warnings({}, project, DocumentType::Practice);
}

bool stamp_lines_fit(const Json &settings) {
    try {
        PdfDocument document(find_system_fonts());
        return signature_stamp_fits(document, settings);
    } catch (const std::exception &) {
        return true;
    }
}

std::vector<std::string> export_pdf(const fs::path &target, const Json &project) {
    const std::tm now = local_now();
    std::vector<std::string> warnings;
    write_beside(target, pdf_target_path(target),
                 [&](const fs::path &file) { warnings = write_theory_pdf(file, project, now); });
    return with_time_warnings(std::move(warnings), project, DocumentType::Theory);
}

std::vector<std::string> export_practice_pdf(const fs::path &target, const Json &project) {
    const std::tm now = local_now();
    std::vector<std::string> warnings;
    write_beside(target, pdf_target_path(target),
                 [&](const fs::path &file) { warnings = write_practice_pdf(file, project, now); });
    return with_time_warnings(std::move(warnings), project, DocumentType::Practice);
}

std::vector<std::string> export_instructor_week_pdf(const fs::path &target,
                                                    const std::vector<InstructorWeek> &weeks,
                                                    const Json &settings) {
    const std::tm now = local_now();
    std::vector<std::string> warnings;
    write_beside(target, pdf_target_path(target), [&](const fs::path &file) {
        warnings = write_instructor_week_pdf(file, weeks, settings, now);
    });
    return warnings;
}

void export_instructor_week_xlsx(const fs::path &target, const std::vector<InstructorWeek> &weeks,
                                 const Json &settings) {
    write_beside(target, target, [&](const fs::path &file) {
        write_instructor_week_workbook(file, weeks, settings);
    });
}

const ExportKinds &export_kinds() {
    static const ExportKinds kinds = [] {
        using Writer = std::vector<std::string> (*)(const fs::path &, const Json &);
        const FileType excel{"Excel", {"*.xlsx"}, ".xlsx"};
        const FileType pdf{"PDF", {"*.pdf"}, ".pdf"};
        auto as_is = [](Writer exporter) {
            return [exporter](const fs::path &target, const Json &project) {
                return ExportResult(target, exporter(target, project));
            };
        };
        auto as_pdf = [](Writer exporter) {
            return [exporter](const fs::path &target, const Json &project) {
                std::vector<std::string> warnings = exporter(target, project);
                return ExportResult(pdf_target_path(target), std::move(warnings));
            };
        };
        return ExportKinds{
            {ExportKindId::TheoryXlsx, "theory-xlsx", "Εξαγωγή Excel", excel, "xlsx",
             "Αποτυχία εξαγωγής: ", "Το αρχείο Excel δημιουργήθηκε επιτυχώς.", as_is(export_xlsx)},
            {ExportKindId::TheoryPdf, "theory-pdf", "Δημιουργία PDF", pdf, "pdf",
             "Αποτυχία δημιουργίας PDF: ", "Το PDF δημιουργήθηκε επιτυχώς.", as_pdf(export_pdf)},
            {ExportKindId::PracticeXlsx, "practice-xlsx", "Excel πρακτικών", excel, "praktika.xlsx",
             "Αποτυχία εξαγωγής: ",
             "Το Excel πρακτικών δημιουργήθηκε με ξεχωριστό φύλλο για κάθε πρωτόκολλο.",
             as_is(export_practice_xlsx)},
            {ExportKindId::PracticePdf, "practice-pdf", "PDF πρακτικών", pdf, "praktika.pdf",
             "Αποτυχία δημιουργίας: ",
             "Το PDF πρακτικών δημιουργήθηκε με ξεχωριστή ενότητα για κάθε πρωτόκολλο.",
             as_pdf(export_practice_pdf)},
        };
    }();
    return kinds;
}

} // namespace rurez
