// The theory export actions: the check before every export, then the file
// dialog, the exporter from the injected table and the report.
#include "main_state.h"

#include "error_text.h"
#include "storage.h"
#include "theory_validation.h"

namespace rurez {

std::vector<std::string> OrvikLessonsState::validate_project() {
    Json student = Json::object();
    for (const char *key : {"last_name", "first_name", "created_at"})
        student[key] = student_var(key).get();
    return validate_theory(student, all_theory_programs());
}

bool OrvikLessonsState::_check_before_export() {
    const std::vector<std::string> messages = validate_project();
    if (messages.empty())
        return true;
    ui_.show_error(EXPORT_CHECK_TITLE, export_check_text(messages));
    return false;
}

namespace {

// What differs between the two theory exports besides the exporter's row.
struct TheoryExport {
    ExportKindId kind;
    const char *status_lead; // "Δημιουργήθηκε Excel: "
    bool open_in_browser;
};

void run_theory_export(OrvikLessonsState &state, UserPort &ui, const TheoryExport &how) {
    if (!state._check_before_export())
        return;
    const ExportKind *kind = find_export_kind(state.export_kinds, how.kind);
    if (!kind) {
        ui.show_error("Εξαγωγή", "Οι εξαγωγές δεν είναι διαθέσιμες σε αυτό το πρόγραμμα.");
        return;
    }
    const std::optional<std::filesystem::path> chosen = ui.ask_save_file(
        kind->title, state._suggested_filename(kind->suggested_extension), {kind->file_type});
    if (!chosen)
        return;
    std::filesystem::path written;
    try {
        written = kind->write(*chosen, state.collect_project());
    } catch (const std::exception &error) {
        ui.show_error(kind->title, kind->lead_in + error_text(error));
        return;
    }
    if (how.open_in_browser)
        ui.open_file(std::filesystem::absolute(written), OpenIntent::Browser);
    state.status_var.set(how.status_lead + path_to_utf8(written));
    ui.show_info(kind->title, kind->success_text);
}

} // namespace

void OrvikLessonsState::export_excel_action() {
    run_theory_export(*this, ui_, {ExportKindId::TheoryXlsx, "Δημιουργήθηκε Excel: ", false});
}

void OrvikLessonsState::export_pdf_action() {
    run_theory_export(*this, ui_, {ExportKindId::TheoryPdf, "Δημιουργήθηκε PDF: ", true});
}

} // namespace rurez
