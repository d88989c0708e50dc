// The practice window. It owns widgets only: it renders a
// PracticeLessonsState and forwards every user action to it.
#pragma once

#include "practice_state.h"
#include "records.h"
#include "text_var.h"
#include "user_port.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class SmartTimeEntry;

namespace rurez {

class ScrollableFrame;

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

    // False while rows of a long table still wait for their widgets, which
    // come in batches once the window is idle.
    bool table_complete() const { return rows_in_use_ == table_rows_.size(); }

    // Called once the window has handed back and is about to go; the owner
    // destroys the window there.
    std::function<void()> on_closed;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The widgets of one lesson row. They are made once and kept in a pool:
    // a rebuilt table ties them to the new rows instead of making new ones.
    // Each widget shows a holder of its own, mirrored both ways into the row
    // it is tied to, since a time field cannot change the holder it shows.
    struct RowWidgets {
        std::array<TextVar, 7> shown; // date, vehicle, category, instructor, hours, start, end
        std::array<int, 7> row_watch{};
        std::array<int, 7> shown_watch{};
        PracticeRow *row = nullptr;
        std::array<QWidget *, 8> cells{};
        QComboBox *vehicle = nullptr;
        QComboBox *category = nullptr;
        QComboBox *instructor = nullptr;
        int grid_row = -1;
        bool plates_current = false;
        bool instructors_current = false;
    };

    HistoryButtons *history_buttons_ = nullptr;

    void build_ui();
    QWidget *build_toolbar();
    QWidget *build_help_panel();
    QWidget *build_banner();
    QWidget *build_program_box();
    QWidget *build_quick_fill();
    QWidget *build_table();
    QWidget *build_summary();
    void draw_headers();
    RowWidgets &make_row_widgets();
    // Gives the next row of the table its widgets: a resting set, or a new one.
    void materialise_next_row();
    void build_waiting_rows();
    void hold_table_layout();
    void release_table_layout();
    void attach(RowWidgets &widgets, PracticeRow &row);
    void detach(RowWidgets &widgets);
    RowWidgets *widgets_of(const PracticeRow &row);
    void refresh_row_choices(RowWidgets &widgets);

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
    ScrollableFrame *table_ = nullptr;
    std::vector<std::unique_ptr<RowWidgets>> row_widgets_;
    // The table's rows in order; the first `rows_in_use_` have widgets, the
    // n-th row those of row_widgets_[n].
    std::vector<PracticeRow *> table_rows_;
    std::size_t rows_in_use_ = 0;
    bool rebuilding_ = false;
    // Fires when the event queue is empty, after the window's own painting.
    QTimer *idle_build_ = nullptr;
    std::vector<std::string> plates_;
    std::vector<std::string> instructors_;
    bool closing_ = false;
};

} // namespace rurez
