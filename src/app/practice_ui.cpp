#include "practice_ui.h"

#include "auto_plan_dialog.h"
#include "bindings.h"
#include "date_picker.h"
#include "history_buttons.h"
#include "qt_user_port.h"
#include "recent_places.h"
#include "scrollable_frame.h"
#include "settings_dialogs.h"
#include "settings_forms.h"
#include "smart_time_entry.h"
#include "style.h"
#include "training_types.h"
#include "widget_kit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace rurez {

namespace {

struct Column {
    const char *header;
    int width; // in characters
};
constexpr Column kColumns[] = {
    {"ΗΜ/ΝΙΑ", 15}, {"ΑΡ. ΚΥΚΛ. ΟΧΗΜΑΤΟΣ", 23}, {"ΚΑΤΗΓΟΡΙΑ", 25}, {"ΕΚΠΑΙΔΕΥΤΗΣ", 40},
    {"ΩΡΕΣ", 8},    {"ΩΡΑ ΑΡΧΗ", 13},           {"ΩΡΑ ΤΕΛΟΣ", 13}, {"✖", 5},
};
constexpr int kColumnCount = 8;
// A fresh table gets widgets at once for what fills the window; the rest of
// a long one follows in batches, one per idle moment, so the window shows
// without waiting for rows nobody sees yet.
constexpr std::size_t kFirstRows = 24;
constexpr std::size_t kRowsPerBatch = 40;

// A label whose colour the named styles do not offer; on its own sheet so
// nothing else is restyled with it.
QLabel *coloured_label(const QString &text, QWidget *parent, const char *sheet) {
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QString::fromLatin1(sheet));
    return label;
}

// A plain frame around `content` with the given outer margins.
QWidget *with_margins(QWidget *parent, QWidget *content, int left, int top, int right, int bottom) {
    auto *holder = new QFrame(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    content->setParent(holder);
    layout->addWidget(content);
    return holder;
}

std::vector<std::string> category_values() {
    return {PRACTICE_CATEGORY_VALUES.begin(), PRACTICE_CATEGORY_VALUES.end()};
}

} // namespace

// ---------------------------------------------------------------- the window

PracticeLessonsWindow::PracticeLessonsWindow(QWidget *parent, PracticeLessonsState &state,
                                             UserPort *ui)
    : QWidget(parent, Qt::Window), state_ptr_(&state), state_(state) {
    setObjectName("practice_window");
    setWindowTitle(qstring_from_utf8(PRACTICE_WINDOW_TITLE));
    resize(1450, 850);
    setMinimumSize(1050, 680);
    restore_window_geometry(*this, "practice");
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor("#edf1f5"));
    setPalette(background);
    setAutoFillBackground(true);
    idle_build_ = new QTimer(this);
    idle_build_->setSingleShot(true);
    idle_build_->setInterval(0);
    connect(idle_build_, &QTimer::timeout, this, [this] { build_waiting_rows(); });
    build_ui();
    if (ui == nullptr) {
        owned_ui_ = std::make_unique<QtUserPort>(this);
        ui = owned_ui_.get();
    }
    state_.set_ui(ui);
    state_.set_view(this);
    // The state showed its first program before it had a view.
    program_selector_changed(state_.program_labels(), state_.current_program_index);
    hold_table_layout();
    rebuilding_ = true;
    for (const auto &row : state_.rows())
        row_added(*row);
    rows_rebuilt();
    help_changed(state_.help_visible);
}

PracticeLessonsWindow::~PracticeLessonsWindow() {
    detach_state();
}

void PracticeLessonsWindow::detach_state() {
    if (state_ptr_ == nullptr)
        return;
    for (std::size_t i = 0; i < rows_in_use_; ++i)
        detach(*row_widgets_[i]);
    rows_in_use_ = 0;
    table_rows_.clear();
    state_.set_view(nullptr);
    state_.set_ui(nullptr);
    state_ptr_ = nullptr;
}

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
    auto *help = add("", "toggle_practice_help", [this] {
        if (state_ptr_)
            state_.toggle_practice_help();
    });
    bind(help, state_.help_button_var);
    help->setToolTip("Οδηγίες πρακτικών");
    add_shortcut(this, help, QKeySequence::HelpContents);
    layout->addStretch(1);
    add_shortcut(this, add("Κλείσιμο", "close_window", [this] { close_window(); }),
                 QKeySequence::Close);
    return bar;
}

QWidget *PracticeLessonsWindow::build_help_panel() {
    auto *box = card_box("Οδηγίες πρακτικών μαθημάτων", this, "practice_help_frame");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    QStringList lines;
    for (const char *line : PRACTICE_HELP_LINES)
        lines << QString::fromUtf8(line);
    auto *text = styled_label(lines.join('\n'), box, "White");
    text->setWordWrap(true);
    text->setMaximumWidth(1380);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(text);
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
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);

    auto caption = [&](const char *text, int column) {
        auto *label = styled_label(text, box, "White");
        label->setContentsMargins(0, 0, 4, 0);
        grid->addWidget(label, 0, column);
    };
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
    grid->addWidget(limit, 1, 4, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    auto *plan = new QPushButton("Αυτόματος προγραμματισμός…", box);
    plan->setObjectName("auto_plan");
    connect(plan, &QPushButton::clicked, this, [this] {
        if (!state_ptr_)
            return;
        auto *dialog = new AutoPlanDialog(this, state_.owner(), AutoPlanDialog::Part::Practice);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    grid->addWidget(plan, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    return with_margins(this, box, 12, 4, 12, 8);
}

QWidget *PracticeLessonsWindow::build_table() {
    table_ = new ScrollableFrame(this);
    table_->setObjectName("practice_scroller");
    // One pixel around every cell.
    table_->grid()->setContentsMargins(1, 1, 1, 1);
    table_->grid()->setSpacing(2);
    draw_headers();
    return with_margins(this, table_, 12, 0, 12, 8);
}

void PracticeLessonsWindow::draw_headers() {
    QGridLayout *grid = table_->grid();
    for (int c = 0; c < kColumnCount; ++c) {
        auto *header = styled_label(kColumns[c].header, table_->inner(), "Header");
        header->setAlignment(Qt::AlignCenter);
        header->setMinimumWidth(char_width(header, kColumns[c].width));
        // Its padding comes with the style sheet; a row laid out before that
        // would cut the captions.
        header->ensurePolished();
        header->setMinimumHeight(header->sizeHint().height());
        grid->addWidget(header, 0, c);
    }
    // The three lists share the spare width; dates, hours, times and the
    // delete button keep theirs.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 2);
}

QWidget *PracticeLessonsWindow::build_summary() {
    auto *area = new QFrame(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(3);
    auto *summary = new QLabel(area);
    summary->setObjectName("summary_var");
    summary->setFont(ui_font(10, true));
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

PracticeLessonsWindow::RowWidgets &PracticeLessonsWindow::make_row_widgets() {
    row_widgets_.push_back(std::make_unique<RowWidgets>());
    RowWidgets &w = *row_widgets_.back();
    RowWidgets *widgets = &w;
    QWidget *inner = table_->inner();
    // Every action goes to the row the widgets show now; a resting set does nothing.
    auto forward = [this, widgets](auto action) {
        return [this, widgets, action] {
            if (state_ptr_ && widgets->row)
                action(*widgets->row);
        };
    };

    auto *date_cell = new QFrame(inner);
    set_style(date_cell, "Card");
    auto *date_layout = new QHBoxLayout(date_cell);
    date_layout->setContentsMargins(0, 0, 0, 0);
    date_layout->setSpacing(2);
    auto *date = new QLineEdit(date_cell);
    date->setObjectName("date");
    date->setMinimumWidth(char_width(date, 12));
    bind(date, w.shown[0]);
    date_layout->addWidget(date, 1);
    auto *calendar = new QPushButton(date_cell);
    calendar->setObjectName("open_date_picker");
    calendar->setIcon(glyph_icon(calendar, QStringLiteral("📅")));
    const int glyph = calendar->fontMetrics().height();
    calendar->setIconSize(QSize(glyph, glyph));
    calendar->setToolTip("Επιλογή ημερομηνίας");
    calendar->setFixedWidth(char_width(calendar, 3));
    connect(calendar, &QPushButton::clicked, this,
            forward([this](PracticeRow &row) { state_.open_date_picker(row); }));
    date_layout->addWidget(calendar);

    w.vehicle = editable_list(inner, "vehicle", plates_, w.shown[1], 23);
    const auto vehicle_changed =
        forward([this](PracticeRow &row) { state_.on_vehicle_changed(row); });
    on_pick(w.vehicle, vehicle_changed);
    on_focus_out(w.vehicle, vehicle_changed);
    w.category = editable_list(inner, "category", category_values(), w.shown[2], 25);
    w.instructor = editable_list(inner, "instructor", instructors_, w.shown[3], 40);
    on_pick(w.instructor, forward([this](PracticeRow &row) { state_.on_instructor_changed(row); }));

    auto *hours = new QComboBox(inner);
    hours->setObjectName("hours");
    hours->addItems({"1", "2", "3"});
    hours->setMinimumWidth(char_width(hours, 8));
    bind(hours, w.shown[4]);
    connect(hours, &QComboBox::activated, this,
            [f = forward([this](PracticeRow &row) { state_.auto_end(row); })](int) { f(); });

    auto *start = new SmartTimeEntry(inner, w.shown[5],
                                     forward([this](PracticeRow &row) { state_.auto_end(row); }));
    auto *end = new SmartTimeEntry(inner, w.shown[6], forward([this](PracticeRow &row) {
                                       state_.sync_hours_from_times(row);
                                   }));
    for (auto [time, name] : {std::pair{start, "start"}, std::pair{end, "end"}}) {
        time->setObjectName(name);
        time->set_width_chars(13);
        time->setAlignment(Qt::AlignCenter);
    }

    auto *remove = new QPushButton("✖", inner);
    remove->setObjectName("delete_row");
    remove->setFixedWidth(char_width(remove, 4));
    connect(remove, &QPushButton::clicked, this,
            forward([this](PracticeRow &row) { state_.delete_row(row); }));

    w.cells = {date_cell, w.vehicle, w.category, w.instructor, hours, start, end, remove};
    w.grid_row = static_cast<int>(row_widgets_.size()); // below the header
    for (int c = 0; c < kColumnCount; ++c)
        table_->grid()->addWidget(w.cells[static_cast<std::size_t>(c)], w.grid_row, c,
                                  c == 7 ? Qt::AlignCenter : Qt::Alignment());
    w.plates_current = w.instructors_current = true;
    return w;
}

void PracticeLessonsWindow::attach(RowWidgets &w, PracticeRow &row) {
    std::array<TextVar *, 7> vars = {&row.date,  &row.vehicle, &row.category, &row.instructor,
                                     &row.hours, &row.start,   &row.end};
    w.row = &row;
    for (std::size_t i = 0; i < vars.size(); ++i) {
        TextVar *var = vars[i];
        TextVar &shown = w.shown[i];
        // Shown first, mirrored after: taking over the row's value writes nothing back.
        if (shown.get() != var->get())
            shown.set(var->get());
        w.row_watch[i] = var->watch([&shown](const std::string &value) {
            if (shown.get() != value)
                shown.set(value);
        });
        w.shown_watch[i] = shown.watch([var](const std::string &value) {
            if (var->get() != value)
                var->set(value);
        });
    }
    refresh_row_choices(w);
}

void PracticeLessonsWindow::detach(RowWidgets &w) {
    if (w.row == nullptr)
        return;
    std::array<TextVar *, 7> vars = {&w.row->date,       &w.row->vehicle, &w.row->category,
                                     &w.row->instructor, &w.row->hours,   &w.row->start,
                                     &w.row->end};
    for (std::size_t i = 0; i < vars.size(); ++i) {
        vars[i]->unwatch(w.row_watch[i]);
        w.shown[i].unwatch(w.shown_watch[i]);
    }
    w.row = nullptr;
}

PracticeLessonsWindow::RowWidgets *PracticeLessonsWindow::widgets_of(const PracticeRow &row) {
    auto found = std::find(table_rows_.begin(), table_rows_.end(), &row);
    if (found == table_rows_.end())
        return nullptr;
    const auto index = static_cast<std::size_t>(found - table_rows_.begin());
    // A row still waiting for its widgets gets them now, with those before it,
    // laid out at once so that focusing it scrolls to the right place.
    if (rows_in_use_ <= index) {
        hold_table_layout();
        while (rows_in_use_ <= index)
            materialise_next_row();
        release_table_layout();
    }
    return row_widgets_[index].get();
}

void PracticeLessonsWindow::refresh_row_choices(RowWidgets &w) {
    if (!w.plates_current) {
        set_choices(w.vehicle, plates_);
        w.plates_current = true;
    }
    if (!w.instructors_current) {
        set_choices(w.instructor, instructors_);
        w.instructors_current = true;
    }
}

// Every cell shown inside a shown table would lay out the whole grid again;
// held, the grid is laid out once when the rows are in place.
void PracticeLessonsWindow::hold_table_layout() {
    table_->inner()->setUpdatesEnabled(false);
    table_->grid()->setEnabled(false);
}

void PracticeLessonsWindow::release_table_layout() {
    table_->grid()->setEnabled(true);
    table_->grid()->activate();
    table_->fit_content();
    table_->inner()->setUpdatesEnabled(true);
}

void PracticeLessonsWindow::rows_clearing() {
    hold_table_layout();
    rebuilding_ = true;
    for (std::size_t i = 0; i < rows_in_use_; ++i)
        detach(*row_widgets_[i]);
    rows_in_use_ = 0;
    table_rows_.clear();
}

void PracticeLessonsWindow::materialise_next_row() {
    if (rows_in_use_ == row_widgets_.size())
        make_row_widgets();
    RowWidgets &w = *row_widgets_[rows_in_use_];
    attach(w, *table_rows_[rows_in_use_]);
    ++rows_in_use_;
    if (!w.cells[0]->isVisibleTo(table_->inner()))
        for (QWidget *cell : w.cells)
            cell->setVisible(true);
}

void PracticeLessonsWindow::row_added(PracticeRow &row) {
    table_rows_.push_back(&row);
    const bool waiting = rows_in_use_ + 1 < table_rows_.size();
    // A resting set is only tied to the row; new widgets are made at once for
    // a single added row and for the first rows of a rebuilt table.
    const bool cheap = rows_in_use_ < row_widgets_.size() || rows_in_use_ < kFirstRows;
    if (!waiting && (cheap || !rebuilding_)) {
        materialise_next_row();
        return;
    }
    if (!idle_build_->isActive())
        idle_build_->start();
}

void PracticeLessonsWindow::build_waiting_rows() {
    if (table_complete())
        return;
    hold_table_layout();
    for (std::size_t n = 0; n < kRowsPerBatch && !table_complete(); ++n)
        materialise_next_row();
    release_table_layout();
    if (!table_complete())
        idle_build_->start();
}

void PracticeLessonsWindow::rows_rebuilt() {
    rebuilding_ = false;
    for (std::size_t i = std::max(rows_in_use_, table_rows_.size()); i < row_widgets_.size(); ++i)
        if (row_widgets_[i]->cells[0]->isVisibleTo(table_->inner()))
            for (QWidget *cell : row_widgets_[i]->cells)
                cell->setVisible(false);
    release_table_layout();
}

void PracticeLessonsWindow::program_selector_changed(const std::vector<std::string> &labels,
                                                     int current) {
    QSignalBlocker block(program_selector_);
    program_selector_->clear();
    for (const auto &label : labels)
        program_selector_->addItem(qstring_from_utf8(label));
    program_selector_->setCurrentIndex(current);
}

void PracticeLessonsWindow::vehicle_choices_changed() {
    plates_ = state_.vehicle_plates();
    set_choices(default_vehicle_, plates_);
    for (auto &w : row_widgets_) {
        w->plates_current = false;
        if (w->row)
            refresh_row_choices(*w);
    }
}

void PracticeLessonsWindow::instructor_choices_changed() {
    instructors_ = state_.instructors();
    set_choices(default_instructor_, instructors_);
    for (auto &w : row_widgets_) {
        w->instructors_current = false;
        if (w->row)
            refresh_row_choices(*w);
    }
}

void PracticeLessonsWindow::help_changed(bool visible) {
    help_holder_->setVisible(visible);
}

void PracticeLessonsWindow::flags_changed() {
    const QSignalBlocker vehicle(same_vehicle_);
    const QSignalBlocker instructor(same_instructor_);
    same_vehicle_->setChecked(state_.same_vehicle);
    same_instructor_->setChecked(state_.same_instructor);
}

void PracticeLessonsWindow::open_date_picker(const PracticeRow &row,
                                             std::optional<CivilDate> initial_day, int hours) {
    std::optional<QDate> initial;
    if (initial_day)
        initial = QDate(initial_day->year, initial_day->month, initial_day->day);
    const std::uint64_t serial = row.serial;
    PracticeDatePickerDialog::open_picker(this, initial, hours,
                                          [this, serial](const std::string &date, int count) {
                                              if (state_ptr_)
                                                  state_.apply_date(serial, date, count);
                                          });
}

void PracticeLessonsWindow::focus_row_vehicle(const PracticeRow &row) {
    RowWidgets *w = widgets_of(row);
    if (w == nullptr)
        return;
    // After the date picker that asked for it has closed and given the window back.
    QTimer::singleShot(0, w->vehicle, [this, field = w->vehicle] {
        activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    });
}

// ---------------------------------------------------------------- actions

void PracticeLessonsWindow::edit_vehicles() {
    if (state_ptr_ == nullptr)
        return;
    auto *dialog = new VehicleDialog(this, state_.vehicles(), [this](const Json &vehicles) {
        return state_ptr_ != nullptr && state_.save_vehicles(vehicles);
    });
    dialog->setObjectName("vehicle_dialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void PracticeLessonsWindow::history_changed() {
    if (history_buttons_ && state_ptr_)
        history_buttons_->refresh();
}

void PracticeLessonsWindow::raise_and_focus() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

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
