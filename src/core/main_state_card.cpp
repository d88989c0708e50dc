// Opening a ΔΕΕ card: reading it, keeping a copy, one program per protocol;
// and showing the kept copy again.
#include "main_state.h"

#include "error_text.h"
#include "orvik_reader.h"
#include "storage.h"
#include "theory_program.h"

#include <fstream>

namespace fs = std::filesystem;

namespace rurez {

namespace {

// The card a project names, as a file that may be handed to the system: an
// existing regular file that starts like a PDF. A project file from elsewhere
// could name a program or a script; the system would run it if asked to open it.
std::optional<fs::path> viewable_card(const std::string &source_pdf) {
    const std::string text = trim(source_pdf);
    if (text.empty())
        return std::nullopt;
    const fs::path path = resolve_user_path(path_from_utf8(text));
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    if (!in.read(head, sizeof head) || std::string_view(head, sizeof head) != "%PDF-")
        return std::nullopt;
    return path;
}

// Shows a busy pointer for as long as the object lives.
class BusyScope {
public:
    explicit BusyScope(MainView &view) : view_(view) { view_.set_busy(true); }
    ~BusyScope() { view_.set_busy(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    MainView &view_;
};

} // namespace

void OrvikLessonsState::open_pdf() {
    if (!confirm_unsaved_work())
        return;
    std::optional<fs::path> chosen =
        ui_.ask_open_file("Επιλογή πιστοποιημένου PDF ΔΕΕ", {{"PDF", {"*.pdf"}, ".pdf"}});
    if (chosen)
        open_card_file(*chosen);
}

bool OrvikLessonsState::open_given_file(const fs::path &path) {
    if (!confirm_unsaved_work())
        return false;
    if (ends_with_ignoring_ascii_case(path_to_utf8(path.extension()), ".pdf")) {
        open_card_file(path);
        return true;
    }
    return open_project_file(path);
}

void OrvikLessonsState::open_card_file(const fs::path &path) {
    if (std::optional<Failure> failure = open_card(path))
        ui_.show_error("Αδυναμία ανάγνωσης", failure->message);
}

std::optional<Failure> OrvikLessonsState::open_card(const fs::path &path) {
    status_var.set("Διαβάζεται το PDF...");
    view().repaint_now();

    Json record;
    std::string refusal;
    {
        BusyScope busy(view());
        try {
            record = read_orvik_pdf(path).to_dict();
        } catch (const OrvikReadError &error) {
            refusal = error.what();
        }
    }
    if (!refusal.empty()) {
        status_var.set("Αποτυχία ανάγνωσης PDF.");
        return Failure{FailureKind::Refused, refusal};
    }

    try {
        record["source_pdf"] = path_to_utf8(
            store_source_pdf(path, text_of(record, "document_code"),
                             text_of(record, "last_name") + "_" + text_of(record, "first_name")));
    } catch (const std::system_error &error) {
        record["source_pdf"] = path_to_utf8(resolve_user_path(path));
        ui_.show_warning("Αποθήκευση αρχικού ΔΕΕ",
                         std::string("Το PDF διαβάστηκε, αλλά δεν ήταν δυνατό να αποθηκευτεί "
                                     "αντίγραφο στον φάκελο της εφαρμογής:\n") +
                             error_text(error));
    }

    for (auto &[key, var] : student_vars)
        if (key != "protocol_raw" && key != "protocol_number" && key != "requested_category")
            var->set(text_of(record, key));

    std::vector<TheoryProgram> programs;
    const Json &entries = record["protocol_entries"];
    if (entries.is_array() && !entries.empty()) {
        for (const Json &entry : entries)
            programs.push_back(program_of_card_entry(entry));
    } else {
        // The record's own protocol fields and inferred type, read as an entry is.
        programs.push_back(program_of_card_entry(record));
    }
    set_theory_programs(std::move(programs), 0);
    update_source_pdf_button();
    update_multi_category_indicator();

    current_project_path.reset();
    project_file_stamp_.reset();
    practice_lessons.clear();
    practice_programs.clear();
    discard_practice_window();
    candidate_extra_ = Json::object();
    project_extra_ = Json::object();
    reset_history();

    const std::size_t count = theory_programs.size();
    const std::string programs_text =
        count == 1 ? "1 πρόγραμμα/πρωτόκολλο" : std::to_string(count) + " προγράμματα/πρωτόκολλα";
    status_var.set("Διαβάστηκε: " + text_of(record, "last_name") + " " +
                   text_of(record, "first_name") + " - " + programs_text + ": " +
                   protocol_summary() + ". Η εγκυρότητα δεν ελέγχεται online από την εφαρμογή.");
    return std::nullopt;
}

void OrvikLessonsState::update_source_pdf_button() {
    view().source_pdf_button_changed(viewable_card(student_var("source_pdf").get()).has_value());
}

void OrvikLessonsState::open_saved_source_pdf() {
    std::optional<fs::path> card = viewable_card(student_var("source_pdf").get());
    if (!card) {
        ui_.show_warning("Προβολή ΔΕΕ",
                         "Το αποθηκευμένο PDF δεν βρέθηκε στον υπολογιστή. Ανοίξτε ξανά το "
                         "αρχικό ψηφιακό ΔΕΕ για να αποθηκευτεί νέο αντίγραφο.");
        update_source_pdf_button();
        return;
    }
    // Told at once, or later through the event loop once the system's opener
    // has reported back; the loop has stopped before this state goes.
    ui_.open_file(*card, OpenIntent::Document, [this](const std::string &reason) {
        ui_.show_error("Προβολή ΔΕΕ", "Δεν ήταν δυνατό να ανοίξει το PDF: " + reason);
    });
}

} // namespace rurez
