#include "exporter.h"

#include "dates.h"
#include "practice_pdf.h"
#include "storage.h"
#include "theory_pdf.h"
#include "xlsx_sheets.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace rurez {

namespace {

// A folder of its own for one export, removed whatever happens. The writers
// (libxlsxwriter, MuPDF) write to a file name; the finished bytes then go
// through the safe save, which keeps links and permissions and never leaves
// half a document under the target's name.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<unsigned> counter{0};
        const fs::path base = fs::temp_directory_path();
        const auto stamp = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate =
                base / ("rurez-export-" + std::to_string(stamp) + "-" + std::to_string(counter++));
            if (fs::create_directory(candidate)) {
                path_ = candidate;
                return;
            }
        }
        throw ExportError("Δεν δημιουργήθηκε προσωρινός φάκελος για την εξαγωγή.");
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

void write_through_scratch(const fs::path &target, const std::string &scratch_name,
                           const std::function<void(const fs::path &)> &writer) {
    ScratchFolder scratch;
    const fs::path scratch_file = scratch.path() / scratch_name;
    writer(scratch_file);
    // Made only once the document exists, so a failed export adds no folders.
    if (const fs::path parent = target.parent_path(); !parent.empty())
        fs::create_directories(parent);
    write_file_atomically(target, read_file(scratch_file));
}

bool ends_with_pdf(const std::string &name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char &c : tail)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tail == ".pdf";
}

} // namespace

fs::path pdf_target_path(const fs::path &target) {
    if (ends_with_pdf(path_to_utf8(target.filename())))
        return target;
    fs::path result = target;
    result.replace_extension(".pdf");
    return result;
}

void export_xlsx(const fs::path &target, const Json &project) {
    write_through_scratch(target, "export.xlsx",
                          [&](const fs::path &file) { write_theory_workbook(file, project); });
}

void export_practice_xlsx(const fs::path &target, const Json &project) {
    write_through_scratch(target, "export.xlsx",
                          [&](const fs::path &file) { write_practice_workbook(file, project); });
}

std::vector<std::string> export_pdf(const fs::path &target, const Json &project) {
    const std::tm now = local_now();
    std::vector<std::string> warnings;
    write_through_scratch(pdf_target_path(target), "export.pdf", [&](const fs::path &file) {
        warnings = write_theory_pdf(file, project, now);
    });
    return warnings;
}

std::vector<std::string> export_practice_pdf(const fs::path &target, const Json &project) {
    const std::tm now = local_now();
    std::vector<std::string> warnings;
    write_through_scratch(pdf_target_path(target), "export.pdf", [&](const fs::path &file) {
        warnings = write_practice_pdf(file, project, now);
    });
    return warnings;
}

const ExportKinds &export_kinds() {
    static const ExportKinds kinds = [] {
        const FileType excel{"Excel", {"*.xlsx"}, ".xlsx"};
        const FileType pdf{"PDF", {"*.pdf"}, ".pdf"};
        auto as_is = [](void (*exporter)(const fs::path &, const Json &)) {
            return [exporter](const fs::path &target, const Json &project) {
                exporter(target, project);
                return ExportResult(target);
            };
        };
        using PdfWriter = std::vector<std::string> (*)(const fs::path &, const Json &);
        auto as_pdf = [](PdfWriter exporter) {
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
