/*
 * Builds the practice window's widgets and carries traffic both ways between them and a
 * PracticeLessonsState. User actions run from widget slots into the state, and the state answers
 * through the PracticeView methods, which refill the program list, the quick-fill lists, the check
 * boxes or the table model. Slots that reach the state test state_ptr_ first, because
 * detach_state() nulls it while the widgets may still be alive; state_ names the same object and
 * has no such flag. The widgets must exist before set_view() is called, since the view methods
 * dereference them. Closing goes through close_window(), which hides the window and leaves its
 * destruction to on_closed.
 */
#include "practice_ui.h"

#include "auto_plan_dialog.h"
#include "bindings.h"
#include "date_picker.h"
#include "history_buttons.h"
#include "lesson_table_view.h"
#include "practice_lesson_model.h"
#include "qt_user_port.h"
#include "recent_places.h"
#include "settings_dialogs.h"
#include "settings_forms.h"
#include "style.h"
#include "training_types.h"
#include "widget_kit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace rurez {

namespace {

// Each column's least width in characters, and its share of the spare width:
// the three lists share it, dates, hours, times and the delete button keep theirs.
struct Column {
    int width;
    int stretch;
};
// Indexed by PracticeLessonModel::Column, so order and count must match that enum. The shares add
// up to 4: of 400 spare pixels, Vehicle and Category get 100 each and Instructor gets 200.
constexpr Column kColumns[] = {{15, 0}, {23, 1}, {25, 1}, {40, 2},
                               {8, 0},  {13, 0}, {13, 0}, {5, 0}};

// A label whose colour the named styles do not offer; on its own sheet so
// nothing else is restyled with it.
QLabel *coloured_label(const QString &text, QWidget *parent, const char *sheet) {
    // The sheet is read as Latin-1, so it has to stay plain ASCII; the text is a QString and may
    // be Greek.
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QString::fromLatin1(sheet));
    return label;
}

// A plain frame around `content` with the given outer margins.
QWidget *with_margins(QWidget *parent, QWidget *content, int left, int top, int right, int bottom) {
    // Callers lay out the returned holder, not the content. Hiding the holder takes its margins
    // away too, which hiding the content alone would leave as a gap.
    auto *holder = new QFrame(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    content->setParent(holder);
    layout->addWidget(content);
    return holder;
}

// Copies the constant values into owned strings, the same form in which the plates and instructors
// reach editable_list().
std::vector<std::string> category_values() {
    return {PRACTICE_CATEGORY_VALUES.begin(), PRACTICE_CATEGORY_VALUES.end()};
}

} // namespace

// ---------------------------------------------------------------- the window

PracticeLessonsWindow::PracticeLessonsWindow(QWidget *parent, PracticeLessonsState &state,
                                             UserPort *ui)
    : QWidget(parent, Qt::Window), state_ptr_(&state), state_(state) {
    // The default size is set before the saved geometry is restored; a resize() afterwards would
    // override the restored size.
    setObjectName("practice_window");
    setWindowTitle(qstring_from_utf8(PRACTICE_WINDOW_TITLE));
    resize(1450, 850);
    setMinimumSize(1050, 680);
    restore_window_geometry(*this, "practice");
    // The application's palette gives it the windows' colour.
    setAutoFillBackground(true);
    // Has to come before set_view() and the two calls at the end: they write to program_selector_
    // and help_holder_, which are null until the widgets are built.
    build_ui();
    // Without a port from the caller the window makes its own, with itself as parent of the
    // message boxes. owned_ui_ is a member, so it outlives the destructor's body, where the state
    // is told to drop its pointer to it.
    if (ui == nullptr) {
        owned_ui_ = std::make_unique<QtUserPort>(this);
        ui = owned_ui_.get();
    }
    state_.set_ui(ui);
    state_.set_view(this);
    // The state showed its first program before it had a view.
    program_selector_changed(state_.program_labels(), state_.current_program_index);
    // The help panel is built hidden, so it is brought into line with the state here.
    help_changed(state_.help_visible);
}

// Detaching in the body matters: model_ is a child widget tree object that QWidget's destructor
// deletes later, so it can still be called here. After an earlier detach_state() this does
// nothing.
PracticeLessonsWindow::~PracticeLessonsWindow() {
    detach_state();
}

// Can be called more than once: state_ptr_ doubles as the flag that the state is still attached.
// The model lets go of its rows first, then the state forgets the view and the port, so neither
// side is left holding a pointer to the other.
void PracticeLessonsWindow::detach_state() {
    if (state_ptr_ == nullptr)
        return;
    model_->detach();
    state_.set_view(nullptr);
    state_.set_ui(nullptr);
    state_ptr_ = nullptr;
}

// The order of addWidget() calls is the order on screen, top to bottom. The table alone gets a
// stretch of 1, so it takes the height left over when the window grows.
void PracticeLessonsWindow::build_ui() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *title = styled_label("ΠΡΑΚΤΙΚΑ ΜΑΘΗΜΑΤΑ ΟΔΗΓΗΣΗΣ", this, "Title");
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(build_toolbar());

    auto *candidate = new QLabel(qstring_from_utf8(state_.candidate_line()), this);
    candidate->setObjectName("candidate_line");
    candidate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    candidate->setContentsMargins(14, 4, 14, 4);
    layout->addWidget(candidate);
    // The help panel opens directly below the candidate line, above the banner.
    layout->addWidget(build_help_panel());
    // Decided once, while building: no view method adds or removes the banner later.
    if (state_.banner_visible())
        layout->addWidget(build_banner());
    layout->addWidget(build_program_box());
    layout->addWidget(build_quick_fill());
    layout->addWidget(build_table(), 1);
    layout->addWidget(build_summary());
}

QWidget *PracticeLessonsWindow::build_toolbar() {
    auto *bar = new QFrame(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 9, 12, 9);
    layout->setSpacing(8);
    // Creates, names and connects one button and appends it to the bar, so the order of calls is
    // the order from left to right. It returns the button so that add_shortcut() can tie a key to
    // it. Using the window as the connection's context ends the connection with the window.
    auto add = [&](const char *caption, const char *name, auto action) {
        auto *button = new QPushButton(caption, bar);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, action);
        layout->addWidget(button);
        return button;
    };
    add_shortcut(this,
                 add("➕ Προσθήκη πρακτικού", "add_row",
                     [this] {
                         if (state_ptr_)
                             state_.add_row();
                     }),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    add("Ρύθμιση οχημάτων", "edit_vehicles", [this] { edit_vehicles(); });
    // Handed the layout between two add() calls, so what it appends lands between the vehicle and
    // the save button. history_changed() later refreshes it through this pointer.
    history_buttons_ = new HistoryButtons(this, layout, state_.owner());
    add_shortcut(this,
                 add("Αποθήκευση έργου", "save_project_action",
                     [this] {
                         if (state_ptr_)
                             state_.save_project();
                     }),
                 QKeySequence::Save);
    add_shortcut(this,
                 add("Excel πρακτικών", "export_excel",
                     [this] {
                         if (state_ptr_)
                             state_.export_excel();
                     }),
                 QKeySequence(Qt::CTRL | Qt::Key_E));
    add_shortcut(this,
                 add("PDF πρακτικών", "export_pdf",
                     [this] {
                         if (state_ptr_)
                             state_.export_pdf();
                     }),
                 QKeySequence::Print);
    // The caption is empty because the binding to help_button_var supplies it.
    auto *help = add("", "toggle_practice_help", [this] {
        if (state_ptr_)
            state_.toggle_practice_help();
    });
    bind(help, state_.help_button_var);
    help->setToolTip("Οδηγίες πρακτικών");
    add_shortcut(this, help, QKeySequence::HelpContents);
    // Takes the spare width, which pushes the close button to the right edge.
    layout->addStretch(1);
    add_shortcut(this, add("Κλείσιμο", "close_window", [this] { close_window(); }),
                 QKeySequence::Close);
    return bar;
}

QWidget *PracticeLessonsWindow::build_help_panel() {
    auto *box = card_box("Οδηγίες πρακτικών μαθημάτων", this, "practice_help_frame");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    // The help lines become one label with a line break between them; word wrap then splits those
    // that exceed the label's width.
    QStringList lines;
    for (const char *line : PRACTICE_HELP_LINES)
        lines << QString::fromUtf8(line);
    auto *text = styled_label(lines.join('\n'), box, "White");
    text->setWordWrap(true);
    text->setMaximumWidth(1380);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(text);
    // The holder is kept rather than the box, so that help_changed() shows and hides the panel
    // together with its margins.
    help_holder_ = with_margins(this, box, 12, 0, 12, 8);
    help_holder_->setVisible(false);
    return help_holder_;
}

QWidget *PracticeLessonsWindow::build_banner() {
    auto *banner = styled_label(qstring_from_utf8(PRACTICE_BANNER_TEXT), this, "Indicator");
    banner->setObjectName("practice_banner");
    banner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return with_margins(this, banner, 12, 0, 12, 5);
}

QWidget *PracticeLessonsWindow::build_program_box() {
    auto *box = card_box("Πρόγραμμα ΔΕΕ / Πρωτόκολλο", this, "program_box");
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(9, 9, 9, 9);
    row->setSpacing(0);
    row->addWidget(styled_label("Επιλέξτε πρακτικό πρόγραμμα:", box, "White"));
    row->addSpacing(8);
    program_selector_ = new QComboBox(box);
    program_selector_->setObjectName("program_selector");
    program_selector_->setMinimumWidth(char_width(program_selector_, 58));
    // currentIndexChanged also fires when code changes the index, so program_selector_changed()
    // blocks the signal while it refills the list. What arrives here is then the user's choice.
    connect(program_selector_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (state_ptr_)
            state_.on_program_selected(index);
    });
    row->addWidget(program_selector_, 1);
    row->addSpacing(12);
    row->addWidget(
        coloured_label("Κάθε πρωτόκολλο έχει ανεξάρτητες γραμμές και ξεχωριστή ενότητα στο PDF.",
                       box, "background: #ffffff; color: #5b6773;"));
    return with_margins(this, box, 12, 4, 12, 4);
}

QWidget *PracticeLessonsWindow::build_quick_fill() {
    auto *box = card_box("Γρήγορη συμπλήρωση για το επιλεγμένο πρωτόκολλο", this, "quick_fill_box");
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(8);
    // Columns 1, 3 and 5 hold the lists and share the spare width equally; the captions in 0, 2
    // and 4 keep their natural width.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);

    auto caption = [&](const char *text, int column) {
        auto *label = styled_label(text, box, "White");
        label->setContentsMargins(0, 0, 4, 0);
        grid->addWidget(label, 0, column);
    };
    // Moves a list into a padded cell of the grid's first row and applies the defaults to the
    // program when on_pick() reports a choice.
    auto place = [&](QComboBox *combo, int column) {
        // 12 pixels after each list, before the next caption.
        auto *cell = new QWidget(box);
        auto *cell_layout = new QHBoxLayout(cell);
        cell_layout->setContentsMargins(0, 0, 12, 0);
        combo->setParent(cell);
        cell_layout->addWidget(combo);
        grid->addWidget(cell, 0, column);
        on_pick(combo, [this] {
            if (state_ptr_)
                state_.apply_defaults();
        });
    };
    // Filled before the lists below are made from them. The window keeps its own copies, which
    // vehicle_choices_changed() and instructor_choices_changed() replace.
    plates_ = state_.vehicle_plates();
    instructors_ = state_.instructors();
    caption("Κατηγορία:", 0);
    default_category_ = editable_list(box, "default_category_var", category_values(),
                                      state_.default_category_var, 30);
    place(default_category_, 1);
    caption("Όχημα:", 2);
    default_vehicle_ =
        editable_list(box, "default_vehicle_var", plates_, state_.default_vehicle_var, 24);
    place(default_vehicle_, 3);
    caption("Εκπαιδευτής:", 4);
    default_instructor_ = editable_list(box, "default_instructor_var", instructors_,
                                        state_.default_instructor_var, 40);
    place(default_instructor_, 5);

    same_vehicle_ = new QCheckBox("Ίδιο όχημα σε όλες τις ώρες του προγράμματος", box);
    same_vehicle_->setObjectName("same_vehicle");
    same_instructor_ = new QCheckBox("Ίδιος εκπαιδευτής σε όλες τις ώρες του προγράμματος", box);
    same_instructor_->setObjectName("same_instructor");
    for (QCheckBox *check : {same_vehicle_, same_instructor_})
        check->setStyleSheet("background: #ffffff;");
    // Needs both boxes to exist. It gives them the state's flags before the toggled slots are
    // connected, so the initial values are not sent back as if the user had set them.
    flags_changed();
    connect(same_vehicle_, &QCheckBox::toggled, this, [this](bool on) {
        if (state_ptr_)
            state_.set_same_vehicle(on);
    });
    connect(same_instructor_, &QCheckBox::toggled, this, [this](bool on) {
        if (state_ptr_)
            state_.set_same_instructor(on);
    });
    grid->addWidget(same_vehicle_, 1, 0, 1, 2);
    grid->addWidget(same_instructor_, 1, 2, 1, 2);
    auto *limit = coloured_label(
        "Όριο μαθητή: έως 3,00 διδακτικές ώρες ανά ημέρα συνολικά και για τα δύο πρωτόκολλα.", box,
        "background: #ffffff; color: #8a5a00;");
    limit->setObjectName("day_limit_note");
    // Second grid row: each check box spans two columns, from 0 and from 2, and the note takes the
    // last two.
    grid->addWidget(limit, 1, 4, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    auto *plan = new QPushButton("Αυτόματος προγραμματισμός…", box);
    plan->setObjectName("auto_plan");
    connect(plan, &QPushButton::clicked, this, [this] {
        if (!state_ptr_)
            return;
        // open() returns at once, so the dialog cannot live on the stack; it deletes itself when
        // closed, or goes with this window as its child.
        auto *dialog = new AutoPlanDialog(this, state_.owner(), AutoPlanDialog::Part::Practice);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    grid->addWidget(plan, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    return with_margins(this, box, 12, 4, 12, 8);
}

QWidget *PracticeLessonsWindow::build_table() {
    // A child of the window, because setModel() does not take ownership. The same holds for the
    // delegates below, which are parented to the table view.
    model_ = new PracticeLessonModel(state_, this);
    table_view_ = new LessonTableView(this);
    table_view_->setObjectName("practice_table");
    table_view_->setModel(model_);
    table_view_->verticalHeader()->hide();
    table_view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 14);
    // Users cannot drag the columns, so fit_columns() alone decides their widths. With the
    // horizontal scroll bar off, columns beyond the viewport's edge are simply cut off.
    table_view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_view_->horizontalHeader()->setHighlightSections(false);
    table_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *time = new TimeDelegate(table_view_);
    // One delegate serves the three list columns, as does one for both time columns; Hours gets
    // its own because it is created with the other flag.
    auto *list = new ChoiceDelegate(table_view_, true);
    table_view_->setItemDelegateForColumn(PracticeLessonModel::Date, new DateDelegate(table_view_));
    for (int column : {PracticeLessonModel::Vehicle, PracticeLessonModel::Category,
                       PracticeLessonModel::Instructor})
        table_view_->setItemDelegateForColumn(column, list);
    table_view_->setItemDelegateForColumn(PracticeLessonModel::Hours,
                                          new ChoiceDelegate(table_view_, false));
    table_view_->setItemDelegateForColumn(PracticeLessonModel::Start, time);
    table_view_->setItemDelegateForColumn(PracticeLessonModel::End, time);
    table_view_->setItemDelegateForColumn(PracticeLessonModel::Delete,
                                          new DeleteRowDelegate(table_view_));
    // The viewport is watched rather than the view, since a vertical scroll bar that appears
    // narrows the viewport without resizing the table itself.
    table_view_->viewport()->installEventFilter(this);
    fit_columns();
    return with_margins(this, table_view_, 12, 0, 12, 8);
}

// Gives each column its least width plus its part of the spare width, so that the widths add up to
// the viewport exactly. With 403 spare pixels and 4 shares, Vehicle and Category get 100 each and
// Instructor 201; the 2 pixels lost to rounding bring Instructor to 203.
void PracticeLessonsWindow::fit_columns() {
    int fixed = 0;
    int shares = 0;
    for (const Column &column : kColumns) {
        fixed += char_width(table_view_, column.width);
        shares += column.stretch;
    }
    // Clamped at zero: in a viewport narrower than the fixed widths the columns keep their least
    // width instead of shrinking.
    const int spare = std::max(0, table_view_->viewport()->width() - fixed);
    int given = 0;
    for (int c = 0; c < PracticeLessonModel::kColumnCount; ++c) {
        const Column &column = kColumns[c];
        // Multiplying before dividing keeps the rounding loss below one pixel per column.
        int extra = shares > 0 ? spare * column.stretch / shares : 0;
        // The sum is complete only when the last stretching column is reached. Instructor has to
        // remain that column, otherwise the remainder is worked out too early.
        given += extra;
        // What rounding left over goes to the last list.
        if (c == PracticeLessonModel::Instructor)
            extra += spare - given;
        table_view_->setColumnWidth(c, char_width(table_view_, column.width) + extra);
    }
}

// The resize is only observed: the base class's result is returned, so the viewport still handles
// the event itself.
bool PracticeLessonsWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == table_view_->viewport() && event->type() == QEvent::Resize)
        fit_columns();
    return QWidget::eventFilter(watched, event);
}

QWidget *PracticeLessonsWindow::build_summary() {
    auto *area = new QFrame(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(3);
    auto *summary = new QLabel(area);
    summary->setObjectName("summary_var");
    summary->setFont(ui_font(10, true));
    // Font settings in a style sheet win over setFont(), so the sheet names size, weight and
    // family as well.
    summary->setStyleSheet(
        QString("color: #17365d; font-size: 10pt; font-weight: bold; font-family: \"%1\";")
            .arg(ui_font(10).family()));
    bind(summary, state_.summary_var);
    layout->addWidget(summary);
    auto *validation = new QLabel(area);
    validation->setObjectName("validation_var");
    validation->setStyleSheet("color: #8a1c1c;");
    validation->setWordWrap(true);
    validation->setMaximumWidth(1350);
    bind(validation, state_.validation_var);
    layout->addWidget(validation);
    return area;
}

// ---------------------------------------------------------------- rows

void PracticeLessonsWindow::rows_clearing() {
    // The window keeps no list of rows; the state's row hooks go straight to the model, which
    // tells the table.
    model_->rows_clearing();
}

void PracticeLessonsWindow::row_added(PracticeRow &row) {
    model_->row_added(row);
}

void PracticeLessonsWindow::rows_rebuilt() {
    model_->rows_rebuilt();
}

void PracticeLessonsWindow::program_selector_changed(const std::vector<std::string> &labels,
                                                     int current) {
    // Refilling moves the current index by itself: the first item added becomes current, so going
    // to index 1 would first report 0. Unblocked, each step would call on_program_selected() while
    // the state is still announcing its own change.
    QSignalBlocker block(program_selector_);
    program_selector_->clear();
    for (const auto &label : labels)
        program_selector_->addItem(qstring_from_utf8(label));
    program_selector_->setCurrentIndex(current);
}

void PracticeLessonsWindow::vehicle_choices_changed() {
    // The state is read again first, then the quick-fill list and the model's choices follow, so
    // both offer the same plates.
    plates_ = state_.vehicle_plates();
    set_choices(default_vehicle_, plates_);
    model_->vehicle_choices_changed();
}

void PracticeLessonsWindow::instructor_choices_changed() {
    instructors_ = state_.instructors();
    set_choices(default_instructor_, instructors_);
    model_->instructor_choices_changed();
}

void PracticeLessonsWindow::help_changed(bool visible) {
    help_holder_->setVisible(visible);
}

void PracticeLessonsWindow::flags_changed() {
    // setChecked() emits toggled when the value differs, which would send the state's own change
    // back to it through set_same_vehicle() or set_same_instructor().
    const QSignalBlocker vehicle(same_vehicle_);
    const QSignalBlocker instructor(same_instructor_);
    same_vehicle_->setChecked(state_.same_vehicle);
    same_instructor_->setChecked(state_.same_instructor);
}

void PracticeLessonsWindow::open_date_picker(const PracticeRow &row,
                                             std::optional<CivilDate> initial_day, int hours) {
    // Stays empty when the row has no day to start from, and the picker is told so.
    std::optional<QDate> initial;
    if (initial_day)
        initial = QDate(initial_day->year, initial_day->month, initial_day->day);
    // The answer comes later, when the row may have been removed, so the callback captures its
    // serial instead of the reference. apply_date() gets that serial to identify the row.
    const std::uint64_t serial = row.serial;
    PracticeDatePickerDialog::open_picker(this, initial, hours,
                                          [this, serial](const std::string &date, int count) {
                                              if (state_ptr_)
                                                  state_.apply_date(serial, date, count);
                                          });
}

// Selects the row's vehicle cell at once but opens its editor in a later turn of the event loop. A
// row the table does not show is ignored.
void PracticeLessonsWindow::focus_row_vehicle(const PracticeRow &row) {
    const int position = model_->row_of(row);
    if (position < 0)
        return;
    const QModelIndex cell = model_->index(position, PracticeLessonModel::Vehicle);
    table_view_->setCurrentIndex(cell);
    table_view_->scrollTo(cell);
    // A persistent index follows its row when others are inserted or removed, and turns invalid
    // when the row goes or the model resets; edit_vehicle_cell() then gives up.
    vehicle_to_edit_ = cell;
    // After the date picker that asked for it has closed and given the window back.
    QTimer::singleShot(0, table_view_, [this] {
        activateWindow();
        table_view_->setFocus(Qt::OtherFocusReason);
        edit_vehicle_cell();
    });
}

// Drops the request if the cell is gone or the user has moved to another one. If only the focus is
// missing, the index is kept, so that event() can try again when the window becomes active.
void PracticeLessonsWindow::edit_vehicle_cell() {
    if (!vehicle_to_edit_.isValid() || table_view_->currentIndex() != vehicle_to_edit_) {
        vehicle_to_edit_ = QPersistentModelIndex();
        return;
    }
    if (isActiveWindow() && table_view_->hasFocus())
        table_view_->edit(vehicle_to_edit_);
}

bool PracticeLessonsWindow::event(QEvent *event) {
    // The window manager may hand the window back only after the picker has
    // gone, and an editor closes when its window goes inactive: the vehicle
    // cell is edited again once the window is active.
    if (event->type() == QEvent::WindowActivate && vehicle_to_edit_.isValid())
        QTimer::singleShot(0, this, [this] {
            // May open the editor a second time, after an attempt that came too early. The index
            // is cleared afterwards whatever the outcome, so later activations do not reopen the
            // cell.
            edit_vehicle_cell();
            vehicle_to_edit_ = QPersistentModelIndex();
        });
    return QWidget::event(event);
}

// ---------------------------------------------------------------- actions

void PracticeLessonsWindow::edit_vehicles() {
    if (state_ptr_ == nullptr)
        return;
    // The window can be detached while the dialog is open, so the callback tests state_ptr_ again
    // and then reports the save as failed.
    auto *dialog = new VehicleDialog(this, state_.vehicles(), [this](const Json &vehicles) {
        return state_ptr_ != nullptr && state_.save_vehicles(vehicles);
    });
    dialog->setObjectName("vehicle_dialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void PracticeLessonsWindow::history_changed() {
    // Both are tested: the buttons are null until the toolbar is built, and the state may have
    // been let go.
    if (history_buttons_ && state_ptr_)
        history_buttons_->refresh();
}

void PracticeLessonsWindow::raise_and_focus() {
    // show() by itself leaves a minimised window minimised, so that is undone first.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

// Works once: closing_ is not reset, so a second call, or a close event during the first, does not
// hand back again. The geometry is saved while the window is still shown. on_closed comes last
// because the owner may destroy the window in it, after which no member may be touched.
void PracticeLessonsWindow::close_window() {
    if (closing_)
        return;
    closing_ = true;
    save_window_geometry(*this, "practice");
    hide();
    // The owner takes the programs back from the state, then lets the window go.
    if (on_closed)
        on_closed();
}

void PracticeLessonsWindow::closeEvent(QCloseEvent *event) {
    // After close_window() has started, a further close request is accepted without handing back a
    // second time.
    if (closing_) {
        event->accept();
        return;
    }
    // The window manager's close box hands back like "Κλείσιμο".
    event->ignore();
    close_window();
}

} // namespace rurez

#include "moc_practice_ui.cpp" // NOLINT(bugprone-suspicious-include): moc output
