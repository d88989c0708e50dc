// The theory export actions: the check before every export, then the file
// dialog, the exporter from the injected table and the report.
#include "main_state.h"

#include "error_text.h"
#include "storage.h"
#include "theory_validation.h"

#include <optional>

namespace rurez {

std::vector<std::string> OrvikLessonsState::validate_project() {
    // The check reads the kinds its rows' dates give, as the saved file has them.
    store_current_program();
    Json student = Json::object();
    for (const char *key : {"last_name", "first_name", "created_at"})
        student[key] = student_var(key).get();
    return validate_theory(student, all_theory_programs());
}

bool OrvikLessonsState::check_before_export() {
    const std::vector<std::string> messages = validate_project();
    if (messages.empty())
        return true;
    ui_.show_error(EXPORT_CHECK_TITLE, export_check_text(messages));
    return false;
}

bool OrvikLessonsState::write_export(
    UserPort &ui, ExportKindId id, const std::function<Json()> &document,
    const std::function<void(const std::filesystem::path &)> &on_written) {
    const ExportKind *kind = find_export_kind(export_kinds, id);
    if (!kind) {
        ui.show_error("Εξαγωγή", "Οι εξαγωγές δεν είναι διαθέσιμες σε αυτό το πρόγραμμα.");
        return false;
    }
    const std::optional<std::filesystem::path> chosen = ui.ask_save_file(
        kind->title, suggested_filename(kind->suggested_extension), {kind->file_type});
    if (!chosen)
        return false;
    std::optional<ExportResult> result;
    try {
        result = kind->write(*chosen, document());
    } catch (const std::exception &error) {
        ui.show_error(kind->title, kind->lead_in + error_text(error));
        return false;
    }
    if (on_written)
        on_written(result->path);
    ui.show_info(kind->title, kind->success_text);
    // Told after the success, so nobody signs a document with a blank unknowingly.
    if (!result->warnings.empty()) {
        std::string text;
        for (const std::string &warning : result->warnings)
            text += (text.empty() ? "• " : "\n• ") + warning;
        ui.show_info(kind->title, text);
    }
    return true;
}

void OrvikLessonsState::export_excel_action() {
    if (!check_before_export())
        return;
    write_export(
        ui_, ExportKindId::TheoryXlsx, [this] { return collect_project(); },
        [this](const std::filesystem::path &written) {
            status_var.set("Δημιουργήθηκε Excel: " + path_to_utf8(written));
        });
}

void OrvikLessonsState::export_pdf_action() {
    if (!check_before_export())
        return;
    write_export(
        ui_, ExportKindId::TheoryPdf, [this] { return collect_project(); },
        [this](const std::filesystem::path &written) {
            // A browser that cannot be started is no reason to report a failure.
            ui_.open_file(std::filesystem::absolute(written), OpenIntent::Browser, {});
            status_var.set("Δημιουργήθηκε PDF: " + path_to_utf8(written));
        });
}

} // namespace rurez
