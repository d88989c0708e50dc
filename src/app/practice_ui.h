// The practice window. It owns widgets only: it renders a
// PracticeLessonsState and forwards every user action to it.
#pragma once

#include "practice_state.h"
#include "records.h"
#include "user_port.h"

#include <QPersistentModelIndex>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace rurez {

class LessonTableView;
class PracticeLessonModel;

// The second, non-modal window: the practice programs of the open card, one
// shown at a time as a table of lesson rows.
class HistoryButtons;

class PracticeLessonsWindow : public QWidget, public PracticeView {
    Q_OBJECT
public:
    // `state` outlives the window's use of it: the owner destroys the window
    // before (or together with) the state. `ui` answers the window's questions;
    // nothing means real message boxes over this window.
    PracticeLessonsWindow(QWidget *parent, PracticeLessonsState &state, UserPort *ui = nullptr);
    ~PracticeLessonsWindow() override;

    PracticeLessonsState &state() { return state_; }

    // Toolbar actions this window owns.
    void edit_vehicles();
    // Hands the programs back and closes the window.
    void close_window();
    // The project's history moved: the undo buttons follow.
    void history_changed();
    // Brings the open window to the front with the keyboard focus.
    void raise_and_focus();
    // Lets go of the state without handing anything back; the window is then
    // destroyed by its owner.
    void detach_state();

    // PracticeView
    void program_selector_changed(const std::vector<std::string> &labels, int current) override;
    void rows_clearing() override;
    void row_added(PracticeRow &row) override;
    void rows_rebuilt() override;
    void vehicle_choices_changed() override;
    void instructor_choices_changed() override;
    void help_changed(bool visible) override;
    void flags_changed() override;
    void open_date_picker(const PracticeRow &row, std::optional<CivilDate> initial_day,
                          int hours) override;
    void focus_row_vehicle(const PracticeRow &row) override;

    // The lesson table and its model, for the tests.
    LessonTableView *lesson_view() const { return table_view_; }
    PracticeLessonModel *lesson_model() const { return model_; }

    // Called once the window has handed back and is about to go; the owner
    // destroys the window there.
    std::function<void()> on_closed;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    HistoryButtons *history_buttons_ = nullptr;

    void build_ui();
    QWidget *build_toolbar();
    QWidget *build_help_panel();
    QWidget *build_banner();
    QWidget *build_program_box();
    QWidget *build_quick_fill();
    QWidget *build_table();
    QWidget *build_summary();
    // The three lists share what the fixed columns leave of the table's width.
    void fit_columns();
    // Opens the editor of the vehicle cell the date picker's result moved to.
    void edit_vehicle_cell();
    bool eventFilter(QObject *watched, QEvent *event) override;

    PracticeLessonsState *state_ptr_;
    PracticeLessonsState &state_;
    std::unique_ptr<UserPort> owned_ui_;
    QComboBox *program_selector_ = nullptr;
    QComboBox *default_category_ = nullptr;
    QComboBox *default_vehicle_ = nullptr;
    QComboBox *default_instructor_ = nullptr;
    QCheckBox *same_vehicle_ = nullptr;
    QCheckBox *same_instructor_ = nullptr;
    QWidget *help_holder_ = nullptr;
    LessonTableView *table_view_ = nullptr;
    PracticeLessonModel *model_ = nullptr;
    QPersistentModelIndex vehicle_to_edit_;
    std::vector<std::string> plates_;
    std::vector<std::string> instructors_;
    bool closing_ = false;
};

} // namespace rurez
