// The main window's ways into planning in one go and into the school's folder.
#include "app.h"

#include "auto_plan_dialog.h"
#include "bindings.h"
#include "practice_ui.h"
#include "recent_places.h"
#include "school_window.h"

#include <QFileInfo>

namespace rurez {

// Opens the theory variant of the planner. open() returns at once instead of waiting for the user,
// so the dialog has to live on the heap; WA_DeleteOnClose frees it when it closes.
void OrvikLessonsApp::open_auto_plan() {
    auto *dialog = new AutoPlanDialog(this, *state_, AutoPlanDialog::Part::Theory);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Takes the first source that answers: the configured folder, the folder of the open project, the
// folder of the first recent project, then a proposed one. A setting made only of blanks counts as
// unset because it is trimmed first.
std::filesystem::path OrvikLessonsApp::school_folder() const {
    const std::string chosen = trim(text_of(state_->settings, "projects_folder"));
    if (!chosen.empty())
        return path_from_utf8(chosen);
    if (state_->current_project_path)
        return state_->current_project_path->parent_path();
    if (const QStringList recent = recent_projects(); !recent.isEmpty())
        return path_from_utf8(utf8_from_qstring(QFileInfo(recent.constFirst()).absolutePath()));
    return path_from_utf8(utf8_from_qstring(proposed_folder(PlaceKind::Projects, false)));
}

void OrvikLessonsApp::open_school_window() {
    const std::filesystem::path folder = school_folder();
    // deleteLater() waits for the event loop, so the old window is still alive when the next test
    // reads its folder; its pointer is then replaced below.
    if (school_window_ && school_window_->folder() != folder)
        school_window_->deleteLater();
    if (!school_window_ || school_window_->folder() != folder) {
        SchoolOptions options;
        options.today = today();
        options.vehicles = state_->settings.value("vehicles", Json::array());
        school_window_ = new SchoolWindow(
            this, folder, state_->categories, options, state_->settings,
            [this](const std::filesystem::path &file, const ClashLesson *at) {
                // The order matters: the question about unsaved work comes before the file is
                // opened, and a refusal or a failed opening leaves the main window where it was.
                if (!state_->confirm_unsaved_work() || !state_->open_project_file(file))
                    return;
                raise();
                activateWindow();
                if (at)
                    show_lesson(*at);
            });
        school_window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    school_window_->show();
    school_window_->raise();
    school_window_->activateWindow();
}

void OrvikLessonsApp::show_lesson(const ClashLesson &at) {
    const int program = static_cast<int>(at.program);
    if (!at.practice) {
        state_->on_program_selected(program);
        if (at.row < state_->rows.size())
            focus_row_start(*state_->rows[at.row]);
        return;
    }
    // Has to run before practice_window is read, as that pointer may be null until then.
    state_->open_practice_lessons();
    PracticeLessonsState *practice = state_->practice_window.get();
    if (!practice)
        return;
    practice->on_program_selected(program);
    if (practice_window_ && at.row < practice->rows().size())
        practice_window_->focus_row_vehicle(*practice->rows()[at.row]);
}

} // namespace rurez
