// The main window: renders the state of the open project and forwards the
// user's actions to it.
#pragma once

#include "main_state.h"
#include "user_port.h"

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;

namespace rurez {

class HistoryButtons;
class LessonTableView;
class PracticeLessonsWindow;
class SchoolWindow;
class TheoryLessonModel;

class OrvikLessonsApp : public QMainWindow, public MainView {
    Q_OBJECT
public:
    // `ui` answers questions; nothing means real message boxes. The practice
    // window asks `practice_ui`, or `ui` when only that is given, or else
    // real boxes of its own.
    OrvikLessonsApp(StartupData data, UserPort *ui = nullptr, UserPort *practice_ui = nullptr);
    ~OrvikLessonsApp() override;

    OrvikLessonsState &state() { return *state_; }

    // Toolbar actions that this window owns.
    void edit_school_settings();
    void edit_instructors();
    // "Αυτόματος προγραμματισμός…" of the theory programs.
    void open_auto_plan();
    // "Σχολή": the school's projects folder at a glance, one window, raised when open.
    void open_school_window();
    // The school's folder: the settings' `projects_folder`, else the open
    // project's folder, else the last project's, else Documents/Rurez.
    std::filesystem::path school_folder() const;
    // A project just opened from the school window, at the lesson of a clash.
    void show_lesson(const ClashLesson &at);

    // MainView
    void program_selector_changed(const std::vector<std::string> &labels, int current) override;
    void lesson_table_clearing() override;
    void lesson_table_rebuilt(bool empty_hint) override;
    void multi_category_indicator_changed(bool visible) override;
    void source_pdf_button_changed(bool enabled) override;
    void instructor_choices_changed() override;
    void theory_help_changed(bool visible) override;
    void open_school_settings() override;
    void open_date_picker(const LessonRow &row, std::optional<CivilDate> day,
                          int default_hours) override;
    void focus_row_start(const LessonRow &row) override;
    void repaint_now() override;
    void set_busy(bool busy) override;
    void destroy_practice_window() override;
    void show_practice_window() override;
    void practice_window_closed() override;
    void history_changed() override;
    void project_replaced() override;
    void project_file_changed(const std::filesystem::path &path) override;

protected:
    // Closing with unsaved work asks first; a cancel keeps the window open.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Widgets that the window itself redraws; everything else finds them by object name.
    QComboBox *program_selector_combo = nullptr;
    QComboBox *instructor_combo = nullptr;
    QPushButton *source_pdf_button = nullptr;
    QLabel *multi_category_label = nullptr;
    LessonTableView *lesson_table = nullptr;
    QGroupBox *theory_help_frame = nullptr;
    QSplitter *main_paned = nullptr;

    void build_ui();
    QWidget *build_toolbar();
    // A drop-down arrow beside "Άνοιγμα έργου" with the recent projects.
    QToolButton *build_recent_projects_button(QWidget *parent);
    void fill_recent_projects_menu(QMenu &menu);
    QGroupBox *build_help_panel();
    QGroupBox *build_candidate_panel();
    QGroupBox *build_program_panel();
    QWidget *build_lower_pane();
    // The columns at their least widths, the two wide ones sharing what is left.
    void fit_lesson_columns();
    // The bound file looked at a moment after a notice (a writer's rename
    // settles first), never over an open dialog; and watched again, since a
    // file replaced by a rename is no longer the one watched.
    void check_project_file_soon();
    // Both windows' titles say whose project is open, in which file, and
    // whether it is saved.
    void update_titles();
    void watch_project_file();

    std::unique_ptr<UserPort> owned_ui_;
    UserPort *ui_;
    UserPort *practice_ui_;
    std::unique_ptr<OrvikLessonsState> state_;
    TheoryLessonModel *lesson_model_ = nullptr;
    // Over the table's empty body, under its headers.
    QLabel *empty_hint_ = nullptr;
    HistoryButtons *history_buttons_ = nullptr;
    // The one practice window while it is open.
    QPointer<PracticeLessonsWindow> practice_window_;
    QPointer<SchoolWindow> school_window_;
    QFileSystemWatcher *file_watcher_ = nullptr;
};

} // namespace rurez
