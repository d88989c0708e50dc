// The theory export actions: the check before every export, then the file
// dialog, the exporter from the injected table and the report.
#include "lesson_times.h"
#include "main_state.h"
#include <algorithm>

#include "error_text.h"
#include "storage.h"
#include "theory_validation.h"

#include <optional>

namespace rurez {

// Checks the open project, writes it out as Excel or PDF and warns when its lessons clash with
// others in the school folder. An export action first runs check_before_export, where validation
// messages stop the export but clashes only warn. It then hands write_export a callback that
// collects the document, so the project is gathered only once a file has been chosen. The clash
// check compares the timed lessons of the open project with those read from the folder, leaving
// out the project's own file.
std::vector<std::string> OrvikLessonsState::validate_project() {
    // The check reads the kinds its rows' dates give, as the saved file has them.
    store_current_program();
    return validate_theory(candidate(), theory_programs);
}

// Clashes are looked up only for a project that passes validation, so the user sees one kind of
// message at a time. The result is true even after a clash warning.
bool OrvikLessonsState::check_before_export() {
    const std::vector<std::string> messages = validate_project();
    if (messages.empty()) {
        warn_school_clashes(ui_);
        return true;
    }
    ui_.show_error(EXPORT_CHECK_TITLE, export_check_text(messages));
    return false;
}

std::vector<SchoolLesson> OrvikLessonsState::school_lessons(const CivilDate &first,
                                                            const CivilDate &last) const {
    // The callback may be unset, and calling an empty std::function throws, so it is tested first.
    // No folder means no other lessons, not an error.
    const std::optional<std::filesystem::path> folder =
        school_folder_of ? school_folder_of() : std::nullopt;
    std::error_code error;
    // The overload with an error code returns false for a missing or unreachable folder instead of
    // throwing.
    if (!folder || !std::filesystem::is_directory(*folder, error))
        return {};
    SchoolOptions options;
    options.today = today();
    options.vehicles = settings.value("vehicles", Json::array());
    try {
        const SchoolFolder school(*folder, categories, options);
        // The open project's own file is no other candidate, however its path is spelled.
        const std::string own = current_project_path ? school.file_of(*current_project_path) : "";
        return school.lessons_between(first, last, own, student_var("document_code").get());
    } catch (const SchoolFolderError &) {
        // A folder that cannot be read has nobody in it to clash with.
        return {};
    }
}

// The range runs from year 1 to the end of 9999, which in practice asks for the lessons of every
// date.
std::vector<OtherLesson> OrvikLessonsState::school_others() const {
    std::vector<OtherLesson> others;
    for (const SchoolLesson &lesson : school_lessons({1, 1, 1}, {9999, 12, 31}))
        others.push_back({lesson.day, lesson.start, lesson.end, lesson.instructor, lesson.vehicle,
                          lesson.practice, lesson.kind});
    return others;
}

namespace {

// A timed lesson of the open project, as it meets the others.
struct OwnLesson {
    CivilDate day;
    int start, end;
    bool practice;
    std::string instructor, vehicle, kind;
};

// Theory lessons carry no vehicle and practice lessons no kind, so those fields are passed as
// empty text.
std::vector<OwnLesson> own_lessons(const Project &project) {
    std::vector<OwnLesson> own;
    auto take = [&](const std::string &date, const std::string &start, const std::string &end,
                    bool practice, const std::string &instructor, const std::string &vehicle,
                    const std::string &kind) {
        const std::optional<CivilDate> day = parse_date(date);
        const std::optional<int> from = time_to_minutes(start);
        const std::optional<int> to = time_to_minutes(end);
        // A lesson needs a readable date and both times, with the end after the start, to take
        // part. One from 10:00 to 10:00 is left out, as is one with a blank end.
        if (day && from && to && *from < *to)
            own.push_back(
                {*day, *from, *to, practice, trim(instructor), trim(vehicle), trim(kind)});
    };
    for (const TheoryProgram &program : project.theory_programs)
        for (const TheoryLesson &lesson : program.lessons)
            take(lesson.date, lesson.start, lesson.end, false, lesson.instructor, "", lesson.kind);
    for (const PracticeProgram &program : project.practice_programs)
        for (const PracticeLesson &lesson : program.lessons)
            take(lesson.date, lesson.start, lesson.end, true, lesson.instructor, lesson.vehicle,
                 "");
    return own;
}

} // namespace

std::vector<std::string> OrvikLessonsState::school_clash_warnings() const {
    const std::vector<OwnLesson> own = own_lessons(project());
    if (own.empty())
        return {};
    // Narrows the folder query to the days in use. Own lessons on the 3rd, 9th and 5th of a month
    // ask for the 3rd to the 9th; lessons returned for the 4th are then dropped by the day
    // comparison below. The list is not empty here, which front() requires.
    CivilDate first = own.front().day;
    CivilDate last = first;
    for (const OwnLesson &lesson : own) {
        first = std::min(first, lesson.day);
        last = std::max(last, lesson.day);
    }
    std::vector<std::string> warnings;
    for (const SchoolLesson &other : school_lessons(first, last))
        for (const OwnLesson &lesson : own) {
            if (!(lesson.day == other.day))
                continue;
            // Vehicles are compared by their plate_key, while the message shows the plate as the
            // other project has it.
            const std::string own_car = plate_key(lesson.vehicle);
            const std::string other_car = plate_key(other.vehicle);
            const SharedBooking shared = clash_between(
                {lesson.start, lesson.end, lesson.practice, lesson.instructor, own_car,
                 lesson.kind},
                {other.start, other.end, other.practice, other.instructor, other_car, other.kind});
            if (!shared)
                continue;
            const bool instructor = shared.instructor;
            const bool vehicle = shared.vehicle;
            std::string text = "Σύγκρουση με " + other.name + " (" + other.file + ") στις " +
                               format_date(other.day) + ", " + minutes_to_time(other.start) + "–" +
                               minutes_to_time(other.end) + ": ";
            // The instructor is named first when both are shared, and the vehicle is then added.
            // Since shared holds at least one of them, the other branch means the vehicle alone.
            text += instructor ? "ο εκπαιδευτής " + other.instructor : "το όχημα " + other.vehicle;
            if (instructor && vehicle)
                text += " με το όχημα " + other.vehicle;
            text += ".";
            // The text describes only the other lesson, so two own lessons that meet the same one
            // produce the same sentence. Another lesson at 10:00–11:30 against own ones at
            // 10:00–10:45 and 10:45–11:30 is reported once.
            if (std::find(warnings.begin(), warnings.end(), text) == warnings.end())
                warnings.push_back(std::move(text));
        }
    return warnings;
}

void OrvikLessonsState::warn_school_clashes(UserPort &ui) const {
    if (const std::vector<std::string> warnings = school_clash_warnings(); !warnings.empty())
        ui.show_warning(EXPORT_CHECK_TITLE, export_check_text(warnings));
}

// Returns true once the file is written, whatever the user does in the report afterwards. A
// missing exporter, a cancelled dialog or an exception gives false, and then on_written is not
// called.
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
        // The document is built inside the try, so a failure while collecting the project is
        // reported in the same way as a failure to write.
        result = kind->write(*chosen, document());
    } catch (const std::exception &error) {
        ui.show_error(kind->title, kind->lead_in + error_text(error));
        return false;
    }
    if (on_written)
        on_written(result->path);
    // No word of success over a document with a blank: nobody signs one unknowingly.
    std::string text = kind->success_text;
    if (!result->warnings.empty()) {
        text = EXPORT_INCOMPLETE_TEXT;
        for (const std::string &warning : result->warnings)
            text += "\n• " + warning;
    }
    const std::size_t choice = ui.show_with_buttons(kind->title, text, !result->warnings.empty(),
                                                    {"Άνοιγμα", "Άνοιγμα φακέλου", "Κλείσιμο"});
    // Choice 0 opens the file and 1 its folder; closing needs no action.
    if (choice < 2) {
        // Made absolute because a bare name has an empty parent path: "a.pdf" alone would give no
        // folder to open.
        const std::filesystem::path written = std::filesystem::absolute(result->path);
        // The title is copied into the callback, but ui is held by reference and must still exist
        // if the callback runs later.
        ui.open_file(choice == 0 ? written : written.parent_path(), OpenIntent::Written,
                     [&ui, title = kind->title,
                      what = choice == 0 ? "το αρχείο" : "ο φάκελος"](const std::string &reason) {
                         ui.show_error(title, std::string("Δεν ήταν δυνατό να ανοίξει ") + what +
                                                  ": " + reason);
                     });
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
