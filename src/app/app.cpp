/*
 * Lays out the main window for theory lessons and wires it to one state object: clicks, picks and
 * shortcuts call methods of the state, fields and labels are bound to its variables, and the state
 * reaches the widgets again through the view methods implemented here. Construction has a fixed
 * order: the user port, the state, its view pointer, then the widgets, whose builders already read
 * the state. The practice lessons get a second window, created on request and detached from its
 * state when it closes. A file watcher and a poll timer send the state to look at the project
 * file, and delayed calls let Qt finish the event at hand first.
 */
#include "app.h"

#include "auto_plan_dialog.h"
#include "bindings.h"
#include "catalogue.h"
#include "clipboard_support.h"
#include "date_picker.h"
#include "drop_down_guard.h"
#include "exporter.h"
#include "history_buttons.h"
#include "lesson_table_view.h"
#include "practice_ui.h"
#include "product_config.h"
#include "qt_user_port.h"
#include "recent_places.h"
#include "school_window.h"
#include "settings_dialogs.h"
#include "style.h"
#include "theory_lesson_model.h"
#include "widget_kit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace rurez {

namespace {

// Each array entry becomes one paragraph of the help panel. Adjacent literals merge into one
// string, so the comma ends an entry: the first one is three literals long, and a comma lost
// between two entries would silently join their paragraphs.
constexpr const char *kHelpLines[] = {
    "1. Πατήστε «Άνοιγμα PDF ΔΕΕ». Το αρχικό πιστοποιημένο PDF αντιγράφεται αυτόματα στον "
    "τοπικό φάκελο της εφαρμογής. Αργότερα ανοίγει από το κουμπί «Προβολή ΔΕΕ» δίπλα στον "
    "Κωδικό Εγγράφου.",
    "2. Αν το ΔΕΕ περιέχει Β και ΜΟΤΟ με διαφορετικά πρωτόκολλα, δημιουργούνται δύο ανεξάρτητα "
    "προγράμματα και εμφανίζεται κόκκινη ένδειξη.",
    "3. Επιλέξτε το πρόγραμμα/πρωτόκολλο, το είδος εκπαίδευσης και τον διδάσκοντα. Οι "
    "εκπαιδευτικές ενότητες δεν τροποποιούνται.",
    "4. Πατήστε 📅 σε μία γραμμή και επιλέξτε ημερομηνία και 1-4 ώρες. Το είδος εκπαίδευσης "
    "αλλάζει ανά ημέρα, όχι ανά ώρα.",
    "5. Στην πρώτη ώρα της ημέρας γράψτε μόνο αριθμούς, π.χ. 0800. Οι επόμενες ώρες και το "
    "διάλειμμα συμπληρώνονται αυτόματα.",
    "6. Ελέγξτε το συνολικό άθροισμα και δημιουργήστε Excel ή PDF θεωρητικών. Υποστηρίζονται "
    "Ctrl+C, Ctrl+V και δεξί κλικ.",
};

// The grid of a panel: 10 pixels of inner spacing and 10 between columns.
QGridLayout *panel_grid(QGroupBox *box, int row_spacing) {
    // Giving the box to the constructor installs the grid as the box's layout, so callers just add
    // widgets and the box owns the grid.
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(row_spacing);
    return grid;
}

QFrame *card_frame(QWidget *parent) {
    auto *frame = new QFrame(parent);
    set_style(frame, "Card");
    // A child widget normally lets its parent's background show through; this makes the frame
    // paint its own.
    frame->setAutoFillBackground(true);
    return frame;
}

} // namespace

// practice_ui_ is taken from the arguments before a null ui is replaced in the body. With neither
// port given it therefore stays null, and the practice window is not handed the port that this
// window creates for itself.
OrvikLessonsApp::OrvikLessonsApp(StartupData data, UserPort *ui, UserPort *practice_ui)
    : QMainWindow(nullptr), practice_ui_(practice_ui ? practice_ui : ui) {
    setWindowTitle(PRODUCT_NAME);
    resize(1500, 900);
    setMinimumSize(1100, 700);
    if (ui == nullptr) {
        // owned_ui_ is declared before state_, so it is destroyed after it and the port outlives
        // the state that was built on it.
        owned_ui_ = std::make_unique<QtUserPort>(this);
        ui = owned_ui_.get();
    }
    ui_ = ui;
    // The settings and categories are moved out of data, so nothing below may read those two from
    // it; state_->settings is the place to look from here on.
    state_ = std::make_unique<OrvikLessonsState>(*ui_, std::move(data.settings),
                                                 std::move(data.categories));
    // From here the state can call back into this window, while the widgets stay null until
    // build_ui has run. Some view methods check for that, but lesson_table_rebuilt and its like
    // use the table's model directly and need build_ui first.
    state_->set_view(this);
    state_->school_folder_of = [this] {
        return std::optional<std::filesystem::path>(school_folder());
    };
    // A field commits when the focus leaves it: what was typed there becomes a
    // step, after the field's own commit has run (its rules make the same step).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
        // A null old widget means that no field of this application was left, so there is nothing
        // to commit. The window is the timer's context, so a queued commit is dropped if the
        // window is destroyed first.
        if (old)
            QTimer::singleShot(0, this, [this] {
                if (state_)
                    state_->commit_edit("Επεξεργασία πεδίου");
            });
    });
    state_->export_kinds = export_kinds();
    install_drop_down_guard();
    build_ui();
    // The open project's file is watched, and looked at every few seconds as
    // well: that is what notices a change in a network folder.
    file_watcher_ = new QFileSystemWatcher(this);
    connect(file_watcher_, &QFileSystemWatcher::fileChanged, this,
            [this] { check_project_file_soon(); });
    // Each tick goes through the same delayed check as a watcher notice, so a change that the
    // watcher misses is looked at after about 3.3 seconds at the latest: 3000 ms of polling plus
    // the 300 ms delay, unless a dialog or popup is open then.
    auto *file_poll = new QTimer(this);
    file_poll->setInterval(3000);
    connect(file_poll, &QTimer::timeout, this, [this] { check_project_file_soon(); });
    file_poll->start();
    // This has to follow build_ui, which creates main_paned. The names "main" and "main_splitter"
    // must match those used in closeEvent, or the stored layout is not found again.
    restore_window_geometry(*this, "main");
    restore_splitter_state(*main_paned, "main_splitter");
    // The delay lets the constructor return and the event loop start before the prompt can appear.
    if (state_->first_run_prompt_due())
        QTimer::singleShot(250, this, [this] { state_->prompt_initial_school_settings(); });
    state_->install_blank_program();
    setup_clipboard_support(this);
}

// Left to the base class, the central widget would be deleted after the members, when state_ is
// already gone. Deleting a null practice window does nothing, so no check is needed.
OrvikLessonsApp::~OrvikLessonsApp() {
    // The widgets go first: their bindings point into the state.
    delete practice_window_;
    // Cleared before the table and its model are deleted, so that the state has no path back into
    // a window that is half taken down.
    state_->set_view(nullptr);
    delete takeCentralWidget();
}

void OrvikLessonsApp::build_ui() {
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *banner = styled_label(
        QString(PRODUCT_NAME).toUpper() + " — ΘΕΩΡΗΤΙΚΑ ΚΑΙ ΠΡΑΚΤΙΚΑ ΜΑΘΗΜΑΤΑ", central, "Title");
    banner->setAlignment(Qt::AlignCenter);
    layout->addWidget(banner);
    layout->addWidget(build_toolbar());

    auto *help_holder = new QWidget(central);
    auto *help_layout = new QVBoxLayout(help_holder);
    help_layout->setContentsMargins(12, 0, 12, 8);
    theory_help_frame = build_help_panel();
    help_layout->addWidget(theory_help_frame);
    // The holder is hidden rather than the panel inside it, so the 8 pixel bottom margin
    // disappears too. theory_help_changed reaches the holder again as the panel's parent widget.
    help_holder->setVisible(false);
    layout->addWidget(help_holder);

    auto *paned_holder = new QWidget(central);
    auto *paned_layout = new QVBoxLayout(paned_holder);
    paned_layout->setContentsMargins(12, 0, 12, 8);
    // Must exist before build_lower_pane runs, which uses it as the parent of its frame.
    main_paned = new QSplitter(Qt::Vertical, paned_holder);
    main_paned->setObjectName("main_paned");
    main_paned->setChildrenCollapsible(false);
    paned_layout->addWidget(main_paned);

    auto *upper = card_frame(main_paned);
    auto *upper_layout = new QVBoxLayout(upper);
    upper_layout->setContentsMargins(12, 12, 12, 12);
    upper_layout->setSpacing(10);
    upper_layout->addWidget(build_candidate_panel());
    upper_layout->addWidget(build_program_panel());
    upper_layout->addStretch(1);
    main_paned->addWidget(upper);
    main_paned->addWidget(build_lower_pane());
    // Qt multiplies these factors by the panes' initial sizes, so 2 and 5 are weights in favour of
    // the table and not an exact 2 to 5 split.
    main_paned->setStretchFactor(0, 2);
    main_paned->setStretchFactor(1, 5);
    layout->addWidget(paned_holder, 1);

    auto *status_label = styled_label("", central, "Status");
    status_label->setObjectName("status_var");
    status_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bind(status_label, state_->status_var);
    layout->addWidget(status_label);

    setCentralWidget(central);
    // Comes last because the redraw methods use lesson_model_ and empty_hint_, which
    // build_lower_pane has created by now.
    state_->draw_empty_table();
}

QWidget *OrvikLessonsApp::build_toolbar() {
    auto *bar = new QFrame(this);
    // Fourteen buttons share one line: a narrower padding keeps every caption whole.
    bar->setObjectName("main_toolbar");
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(3);
    // Creates, names, connects and appends one button, so the order of the calls below is the
    // order on screen. The button is returned so that a shortcut or a binding can be attached to
    // it.
    auto add = [&](const char *caption, const char *name, bool accent, auto action) {
        auto *button = new QPushButton(caption, bar);
        button->setObjectName(name);
        if (accent)
            set_style(button, "Accent");
        connect(button, &QPushButton::clicked, this, action);
        layout->addWidget(button);
        return button;
    };
    add("Άνοιγμα PDF ΔΕΕ", "open_pdf", true, [this] { state_->open_pdf(); });
    add_shortcut(this, add("Νέο", "clear_all", false, [this] { state_->clear_all(); }),
                 QKeySequence::New);
    add_shortcut(this,
                 add("Αποθήκευση έργου", "save_project_action", false,
                     [this] { state_->save_project_action(); }),
                 QKeySequence::Save);
    add_shortcut(this,
                 add("Αποθήκευση ως…", "save_project_as_action", false,
                     [this] { state_->save_project_as_action(); }),
                 QKeySequence::SaveAs);
    QPushButton *load = add("Άνοιγμα έργου", "load_project_action", false,
                            [this] { state_->load_project_action(); });
    add_shortcut(this, load, QKeySequence::Open);
    // The recent projects' arrow sits against the button it belongs to.
    auto *open_pair = new QWidget(bar);
    auto *pair_layout = new QHBoxLayout(open_pair);
    pair_layout->setContentsMargins(0, 0, 0, 0);
    pair_layout->setSpacing(0);
    // The pair takes over the place of the load button in the bar. replaceWidget returns the old
    // layout item, which then belongs to the caller: the delete frees that item and not the
    // button, which moves into the pair on the next line.
    delete layout->replaceWidget(load, open_pair);
    pair_layout->addWidget(load);
    pair_layout->addWidget(build_recent_projects_button(open_pair));
    add_shortcut(this,
                 add("Εξαγωγή Excel", "export_excel_action", false,
                     [this] { state_->export_excel_action(); }),
                 QKeySequence(Qt::CTRL | Qt::Key_E));
    add_shortcut(
        this,
        add("PDF θεωρητικών", "export_pdf_action", false, [this] { state_->export_pdf_action(); }),
        QKeySequence::Print);
    history_buttons_ = new HistoryButtons(this, layout, *state_);
    add("Πρακτικά μαθήματα", "open_practice_lessons", true,
        [this] { state_->open_practice_lessons(); });
    // The caption is left empty because the binding below supplies it from the state.
    auto *help_toggle =
        add("", "toggle_theory_help", false, [this] { state_->toggle_theory_help(); });
    bind(help_toggle, state_->theory_help_button_var);
    help_toggle->setToolTip("Οδηγίες θεωρητικών");
    add_shortcut(this, help_toggle, QKeySequence::HelpContents);
    // Closing asks about unsaved work, as the window's own close button does.
    auto *quit = new QShortcut(QKeySequence::Quit, this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    layout->addStretch(1);
    add("Σχολή", "open_school_window", false, [this] { open_school_window(); });
    add("Ρύθμιση διδασκόντων", "edit_instructors", false, [this] { edit_instructors(); });
    add("Ρυθμίσεις σχολής", "edit_school_settings", false, [this] { edit_school_settings(); });
    return bar;
}

QToolButton *OrvikLessonsApp::build_recent_projects_button(QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName("recent_projects");
    button->setArrowType(Qt::DownArrow);
    button->setToolTip("Πρόσφατα έργα");
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFixedWidth(16);
    // QToolButton::setMenu does not take ownership, so the menu gets the button as its parent and
    // goes with it.
    auto *menu = new QMenu(button);
    menu->setObjectName("recent_projects_menu");
    menu->setToolTipsVisible(true);
    // Filled as it opens, so files gone since the last look are not offered.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fill_recent_projects_menu(*menu); });
    button->setMenu(menu);
    return button;
}

void OrvikLessonsApp::fill_recent_projects_menu(QMenu &menu) {
    // Clearing deletes the actions that the menu owns along with their connections, so entries
    // from an earlier opening neither pile up nor fire twice.
    menu.clear();
    const QStringList projects = recent_projects();
    if (projects.isEmpty()) {
        // A disabled line tells the user that the list is empty and cannot be triggered.
        menu.addAction("Κανένα πρόσφατο έργο")->setEnabled(false);
        return;
    }
    for (const QString &path : projects) {
        const QFileInfo file(path);
        // An ampersand in a file name is a letter, not a menu accelerator.
        QString caption = file.fileName() + " — " + QDir::toNativeSeparators(file.absolutePath());
        // For example, a file called A&B would otherwise appear as AB with the B underlined;
        // doubled, it reads A&B.
        QAction *entry = menu.addAction(caption.replace('&', "&&"));
        // Tool tips have no accelerators, so here the path goes in without doubled ampersands.
        entry->setToolTip(QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, path] {
            // The same road as a file given to the program, unsaved work asked about first.
            state_->open_given_file(path_from_utf8(utf8_from_qstring(path)));
        });
    }
}

QGroupBox *OrvikLessonsApp::build_help_panel() {
    auto *box = card_box("Οδηγίες θεωρητικών μαθημάτων", this, "theory_help_frame");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    QStringList lines;
    for (const char *line : kHelpLines)
        lines << QString::fromUtf8(line);
    auto *text = styled_label(lines.join('\n'), box);
    text->setWordWrap(true);
    text->setMaximumWidth(1400);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(text);
    return box;
}

QGroupBox *OrvikLessonsApp::build_candidate_panel() {
    auto *box = card_box("Στοιχεία υποψηφίου από το πιστοποιημένο PDF", this, "candidate_panel");
    QGridLayout *grid = panel_grid(box, 0);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    int index = 0;
    for (const CandidateField &field : CANDIDATE_FIELDS) {
        // Each field takes two grid rows, the caption above its edit, with four fields side by
        // side. Index 5 gives row 2 and column 1, so its caption lies at (2, 1) and its edit at
        // (3, 1).
        int row = (index / 4) * 2;
        int column = index % 4;
        auto *caption = styled_label(field.label, box);
        caption->setContentsMargins(0, 3, 0, 0);
        grid->addWidget(caption, row, column);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(field.key);
        bind(edit, state_->student_var(field.key));
        // This one field shares its cell with the button that opens the stored PDF; the card
        // around the two stands in the grid where the edit alone would be.
        if (std::string(field.key) == "document_code") {
            auto *cell = card_frame(box);
            auto *cell_layout = new QHBoxLayout(cell);
            cell_layout->setContentsMargins(0, 0, 0, 6);
            cell_layout->setSpacing(6);
            cell_layout->addWidget(edit, 1);
            source_pdf_button = new QPushButton("Προβολή ΔΕΕ", cell);
            source_pdf_button->setObjectName("open_saved_source_pdf");
            // Stays disabled until the state calls source_pdf_button_changed with true.
            source_pdf_button->setEnabled(false);
            connect(source_pdf_button, &QPushButton::clicked, this,
                    [this] { state_->open_saved_source_pdf(); });
            cell_layout->addWidget(source_pdf_button);
            grid->addWidget(cell, row + 1, column);
        } else {
            edit->setContentsMargins(0, 0, 0, 0);
            grid->addWidget(edit, row + 1, column);
            // The row is 6 pixels taller than the edit, which is aligned to its top, so the gap
            // lies below it: a hint of 24 gives a row of 30. This matches the 6 pixel bottom
            // margin of the document code's cell.
            grid->setRowMinimumHeight(row + 1, edit->sizeHint().height() + 6);
            grid->setAlignment(edit, Qt::AlignTop);
        }
        ++index;
    }
    multi_category_label =
        styled_label("ΔΕΕ ΜΕ 2 ΚΑΤΗΓΟΡΙΕΣ: ΕΡΑΣΙΤΕΧΝΙΚΗ Β + ΜΟΤΟ", box, "Indicator");
    multi_category_label->setObjectName("multi_category_indicator");
    // Hidden it takes no height; its cell stays its own, so it comes back in the same place.
    multi_category_label->setVisible(false);
    // Row 8 is free as long as there are at most sixteen fields: index 15 uses rows 6 and 7, while
    // index 16 would put its caption on this row. More fields need a lower row here.
    grid->addWidget(multi_category_label, 8, 0, 1, 4);
    return box;
}

QGroupBox *OrvikLessonsApp::build_program_panel() {
    auto *box = card_box("Δημιουργία προγράμματος", this, "program_panel");
    QGridLayout *grid = panel_grid(box, 8);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);

    grid->addWidget(styled_label("Πρόγραμμα ΔΕΕ / Πρωτόκολλο:", box), 0, 0);
    program_selector_combo = new QComboBox(box);
    program_selector_combo->setObjectName("program_selector_var");
    program_selector_combo->setMinimumWidth(char_width(program_selector_combo, 48));
    grid->addWidget(program_selector_combo, 0, 1, 1, 3);
    // currentIndexChanged also fires when code changes the index, which is why
    // program_selector_changed blocks signals while it refills the list.
    connect(program_selector_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { state_->on_program_selected(index); });

    grid->addWidget(styled_label("Επιλέξτε είδος εκπαίδευσης:", box), 1, 0);
    auto *category_combo = new QComboBox(box);
    category_combo->setObjectName("category_var");
    for (const auto &name : state_->category_names())
        category_combo->addItem(qstring_from_utf8(name));
    category_combo->setMinimumWidth(char_width(category_combo, 34));
    bind(category_combo, state_->category_var);
    // activated fires for a user's pick and not when code sets the index, so a value that arrives
    // from the state is not mistaken for a new choice of training type.
    connect(category_combo, &QComboBox::activated, this,
            [this](int) { state_->on_training_type_chosen(); });
    grid->addWidget(category_combo, 1, 1);

    grid->addWidget(styled_label("Διδάσκων:", box), 1, 2);
    instructor_combo = editable_list(box, "default_instructor_var", state_->instructors(),
                                     state_->default_instructor_var);
    instructor_combo->setMinimumWidth(char_width(instructor_combo, 42));
    // A pick gives every row the instructor; leaving the field only the rows without one.
    on_pick(instructor_combo, [this] { state_->fill_all_instructors(false); });
    on_focus_out(instructor_combo, [this] { state_->fill_all_instructors(true); });
    grid->addWidget(instructor_combo, 1, 3);

    auto *rebuild = new QPushButton("Δημιουργία / ανανέωση γραμμών", box);
    rebuild->setObjectName("rebuild_lessons");
    connect(rebuild, &QPushButton::clicked, this, [this] { state_->rebuild_lessons_action(); });
    grid->addWidget(rebuild, 1, 4);
    auto *plan = new QPushButton("Αυτόματος προγραμματισμός…", box);
    plan->setObjectName("auto_plan");
    connect(plan, &QPushButton::clicked, this, [this] { open_auto_plan(); });
    grid->addWidget(plan, 1, 5);
    return box;
}

QWidget *OrvikLessonsApp::build_lower_pane() {
    auto *pane = card_frame(main_paned);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(styled_label("ΠΡΟΓΡΑΜΜΑ ΘΕΩΡΗΤΙΚΩΝ ΜΑΘΗΜΑΤΩΝ", pane, "Heading"));
    lesson_table = new LessonTableView(pane);
    lesson_table->setObjectName("lesson_table");
    // A view does not own its model, so the table is given as the parent. The model refers to the
    // state, and deleting the central widget in the destructor therefore removes it while the
    // state still exists.
    lesson_model_ = new TheoryLessonModel(*state_, lesson_table);
    lesson_table->setModel(lesson_model_);
    // Views do not own their delegates either; the table as parent frees them, here and in the
    // loops below.
    lesson_table->setItemDelegateForColumn(TheoryLessonModel::Date, new DateDelegate(lesson_table));
    for (int column : {TheoryLessonModel::Instructor, TheoryLessonModel::Kind})
        lesson_table->setItemDelegateForColumn(column, new ChoiceDelegate(lesson_table, true));
    for (int column : {TheoryLessonModel::Start, TheoryLessonModel::End})
        lesson_table->setItemDelegateForColumn(column, new TimeDelegate(lesson_table));
    QHeaderView *header = lesson_table->horizontalHeader();
    // Fixed stops the user from dragging the columns, while resizeSection still works from code,
    // so the widths set in fit_lesson_columns stand.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // Long descriptions are cut at the cell's edge, as a field shows them;
    // eliding would lay out every long text again at each paint.
    lesson_table->setTextElideMode(Qt::ElideNone);
    lesson_table->verticalHeader()->setVisible(false);
    lesson_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One height for all rows, taken from the font, so no row has to be measured by its contents:
    // a font 16 pixels high gives rows of 28.
    lesson_table->verticalHeader()->setDefaultSectionSize(lesson_table->fontMetrics().height() +
                                                          12);
    // The wide columns follow the table's width, never narrower than their least.
    lesson_table->viewport()->installEventFilter(this);
    // A child of the viewport, so it lies over the table's body. It belongs to no layout, which is
    // why fit_lesson_columns has to place it by hand.
    empty_hint_ = styled_label("Ανοίξτε ένα PDF ΔΕΕ και επιλέξτε είδος εκπαίδευσης.",
                               lesson_table->viewport(), "Hint");
    empty_hint_->setObjectName("empty_table_hint");
    empty_hint_->setAlignment(Qt::AlignCenter);
    empty_hint_->setVisible(false);
    layout->addWidget(lesson_table, 1);

    auto *totals = card_frame(pane);
    auto *totals_layout = new QVBoxLayout(totals);
    totals_layout->setContentsMargins(8, 8, 8, 2);
    totals_layout->setSpacing(3);
    auto *total_label = styled_label("", totals, "Total");
    total_label->setObjectName("total_hours_var");
    bind(total_label, state_->total_hours_var);
    totals_layout->addWidget(total_label);
    auto *statement = styled_label("", totals, "Statement");
    statement->setObjectName("completion_var");
    bind(statement, state_->completion_var);
    totals_layout->addWidget(statement);
    layout->addWidget(totals);
    return pane;
}

bool OrvikLessonsApp::eventFilter(QObject *watched, QEvent *event) {
    // Watching the viewport rather than the window also catches a width change caused by the
    // vertical scroll bar coming or going. The event is always passed on to the base class, never
    // swallowed here.
    if (watched == lesson_table->viewport() && event->type() == QEvent::Resize)
        fit_lesson_columns();
    return QMainWindow::eventFilter(watched, event);
}

void OrvikLessonsApp::fit_lesson_columns() {
    std::array<int, TheoryLessonModel::ColumnCount> widths{};
    int used = 0;
    for (int c = 0; c < TheoryLessonModel::ColumnCount; ++c) {
        widths.at(static_cast<std::size_t>(c)) =
            char_width(lesson_table, TheoryLessonModel::width_chars(c));
        used += widths.at(static_cast<std::size_t>(c));
    }
    // Clamped at zero: in a viewport narrower than the sum of the least widths the columns keep
    // those widths and run past its edge instead of shrinking.
    const int spare = std::max(0, lesson_table->viewport()->width() - used);
    widths.at(TheoryLessonModel::Instructor) += spare / 2;
    // The second half is taken as the remainder, so no pixel is lost to rounding. A viewport of
    // 1001 with 900 used leaves 101: the instructor column gets 50 and the description 51.
    widths.at(TheoryLessonModel::Description) += spare - spare / 2;
    QHeaderView *header = lesson_table->horizontalHeader();
    // Columns that already have the right width are skipped, which spares the header needless
    // relayouts during a resize.
    for (int c = 0; c < TheoryLessonModel::ColumnCount; ++c)
        if (header->sectionSize(c) != widths.at(static_cast<std::size_t>(c)))
            header->resizeSection(c, widths.at(static_cast<std::size_t>(c)));
    // At least as wide as the columns together, so the centred text sits in the middle of the
    // table even when that is wider than the viewport. Zero is the top of the viewport, just under
    // the header.
    empty_hint_->setGeometry(0, 0, std::max(lesson_table->viewport()->width(), used),
                             empty_hint_->sizeHint().height());
}

void OrvikLessonsApp::lesson_table_clearing() {
    lesson_model_->table_clearing();
}

void OrvikLessonsApp::lesson_table_rebuilt(bool empty_hint) {
    lesson_model_->table_rebuilt();
    empty_hint_->setVisible(empty_hint);
}

void OrvikLessonsApp::program_selector_changed(const std::vector<std::string> &labels,
                                               int current) {
    // Clearing, adding the first item and setting the index can each emit currentIndexChanged.
    // Filling in three labels with current 2 could report -1, 0 and 2 to on_program_selected as if
    // the user had picked them.
    QSignalBlocker block(program_selector_combo);
    program_selector_combo->clear();
    for (const auto &label : labels)
        program_selector_combo->addItem(qstring_from_utf8(label));
    program_selector_combo->setCurrentIndex(current);
}

void OrvikLessonsApp::multi_category_indicator_changed(bool visible) {
    // The label does not exist until build_candidate_panel has run, so an earlier call is ignored.
    if (multi_category_label)
        multi_category_label->setVisible(visible);
}

void OrvikLessonsApp::source_pdf_button_changed(bool enabled) {
    if (source_pdf_button)
        source_pdf_button->setEnabled(enabled);
}

void OrvikLessonsApp::instructor_choices_changed() {
    const auto instructors = state_->instructors();
    // Instructors are offered in two places, this list and the table's cells, and both have to be
    // refreshed or they would disagree.
    set_choices(instructor_combo, instructors);
    lesson_model_->instructors_changed();
}

void OrvikLessonsApp::destroy_practice_window() {
    // Discarded without handing back: the state is replaced right after.
    practice_window_closed();
}

// The state must have filled practice_window before this call, as it is dereferenced to build the
// window. A second call while the window is open brings it forward instead of creating another.
void OrvikLessonsApp::show_practice_window() {
    if (practice_window_) {
        practice_window_->raise_and_focus();
        return;
    }
    practice_window_ = new PracticeLessonsWindow(this, *state_->practice_window, practice_ui_);
    // A close by the user is reported to the state first; the widget itself is let go in
    // practice_window_closed.
    practice_window_->on_closed = [this] { state_->close_practice_window(); };
    // Has to follow the assignment of practice_window_, since update_titles skips that window
    // while the pointer is null.
    update_titles();
    practice_window_->show();
}

void OrvikLessonsApp::practice_window_closed() {
    // Makes a repeated call harmless, for instance when the window is already closed and
    // destroy_practice_window runs afterwards.
    if (!practice_window_)
        return;
    // Its state goes next; the window lets go of it now and itself once idle,
    // since the close may have come from one of its own buttons.
    practice_window_->detach_state();
    practice_window_->hide();
    practice_window_->deleteLater();
    // Reset by hand because a QPointer clears itself only at the real deletion, which deleteLater
    // puts off. Until then show_practice_window would raise the dying window instead of opening a
    // new one.
    practice_window_ = nullptr;
}

void OrvikLessonsApp::update_titles() {
    setWindowTitle(qstring_from_utf8(state_->window_title()));
    if (practice_window_)
        practice_window_->setWindowTitle(
            qstring_from_utf8(state_->window_title(PRACTICE_WINDOW_TITLE)));
}

void OrvikLessonsApp::project_replaced() {
    // The table is null until the lower pane is built. Afterwards the view returns to the first
    // row, so the scroll position of the previous project does not carry over to the new one.
    if (lesson_table != nullptr) {
        lesson_table->scrollToTop();
        if (lesson_table->model() != nullptr)
            lesson_table->setCurrentIndex(lesson_table->model()->index(0, 0));
    }
}

void OrvikLessonsApp::history_changed() {
    // Runs on each change of history because the titles show whether the project is saved.
    update_titles();
    if (history_buttons_)
        history_buttons_->refresh();
    if (practice_window_)
        practice_window_->history_changed();
}

// The path argument goes just to the list of recent projects. watch_project_file and the titles
// read the state, so the state must already hold the new path when it calls this.
void OrvikLessonsApp::project_file_changed(const std::filesystem::path &path) {
    remember_project(qstring_from_utf8(path_to_utf8(path)));
    watch_project_file();
    update_titles();
}

void OrvikLessonsApp::check_project_file_soon() {
    QTimer::singleShot(300, this, [this] {
        // Tested when the timer fires and not when the notice arrives, so a dialog or menu opened
        // within those 300 ms counts too.
        if (QApplication::activeModalWidget() != nullptr ||
            QApplication::activePopupWidget() != nullptr)
            return; // asked at the next look
        state_->check_project_file();
        // Comes after the check so that it sees whatever path the state holds by then.
        watch_project_file();
    });
}

void OrvikLessonsApp::watch_project_file() {
    // The constructor builds the widgets before the watcher, so an early call finds none.
    if (file_watcher_ == nullptr)
        return;
    const QString bound = state_->current_project_path
                              ? qstring_from_utf8(path_to_utf8(*state_->current_project_path))
                              : QString();
    // Everything watched except the bound file is dropped. Going from A to B, the list holds A,
    // which is removed, and B is added below; with no project bound the watcher ends up empty.
    QStringList others = file_watcher_->files();
    others.removeAll(bound);
    // Qt prints a warning when removePaths gets an empty list, hence the test.
    if (!others.isEmpty())
        file_watcher_->removePaths(others);
    // The watcher drops a file that was deleted or replaced by a rename, so the open project can
    // be absent from its list and is added again here. A file that does not exist at the moment
    // cannot be watched; the poll timer leads back here later.
    if (!bound.isEmpty() && !file_watcher_->files().contains(bound) && QFileInfo::exists(bound))
        file_watcher_->addPath(bound);
}

void OrvikLessonsApp::closeEvent(QCloseEvent *event) {
    // Asked before anything is stored: a refusal leaves the window open and the saved geometry as
    // it was.
    if (!state_->confirm_unsaved_work()) {
        event->ignore();
        return;
    }
    save_window_geometry(*this, "main");
    save_splitter_state(*main_paned, "main_splitter");
    // A practice window that is open at this point is not closed on its own first, so its geometry
    // is stored here.
    if (practice_window_ && practice_window_->isVisible())
        save_window_geometry(*practice_window_, "practice");
    event->accept();
}

void OrvikLessonsApp::open_date_picker(const LessonRow &row, std::optional<CivilDate> day,
                                       int default_hours) {
    std::optional<QDate> initial;
    if (day)
        initial = QDate(day->year, day->month, day->day);
    // The callback keeps the serial number and not the row reference, because the rows may have
    // been rebuilt by the time a date is picked.
    const std::uint64_t serial = row.serial;
    DatePickerDialog::open_picker(this, initial, default_hours,
                                  [this, serial](const std::string &date, int hours) {
                                      state_->apply_date_to_rows(serial, date, hours);
                                  });
}

void OrvikLessonsApp::focus_row_start(const LessonRow &row) {
    // The persistent index follows its row when others are inserted or removed, and turns invalid
    // when the row goes or the model is reset. A row that the model does not find ends the call
    // here.
    const QPersistentModelIndex cell = lesson_model_->index_of(row, TheoryLessonModel::Start);
    if (!cell.isValid())
        return;
    lesson_table->setCurrentIndex(cell);
    lesson_table->scrollTo(cell);
    // Edited once the date picker that asked for it has closed and the window
    // is active again: an editor that loses the window's activation closes.
    auto edit = [view = lesson_table, cell] {
        // Checked again because the table can change between the request and the delayed edit.
        if (!cell.isValid())
            return;
        view->activateWindow();
        view->setFocus(Qt::OtherFocusReason);
        view->setCurrentIndex(cell);
        view->edit(cell);
    };
    // Two nested zero timers wait two turns of the event loop, so that the closing of the picker
    // and the activation that follows can be handled first. The table is the context of both, so
    // they lapse if it is destroyed.
    QTimer::singleShot(0, lesson_table,
                       [view = lesson_table, edit] { QTimer::singleShot(0, view, edit); });
}

void OrvikLessonsApp::repaint_now() {
    // Only painting: input waits, so nothing can start while the window is busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void OrvikLessonsApp::set_busy(bool busy) {
    // Qt keeps override cursors on a stack, so each call with true needs exactly one with false:
    // after two of the former, a single false still leaves the wait cursor showing.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void OrvikLessonsApp::theory_help_changed(bool visible) {
    // The parent is the holder made in build_ui; switching the panel alone would leave the holder,
    // which starts hidden, as it is.
    theory_help_frame->parentWidget()->setVisible(visible);
}

void OrvikLessonsApp::open_school_settings() {
    edit_school_settings();
}

// show returns at once, so the dialog lives on the heap and deletes itself when closed. The result
// of save_school_settings is handed back to the dialog through the callback.
void OrvikLessonsApp::edit_school_settings() {
    auto *dialog = new SchoolSettingsDialog(this, state_->settings, [this](const Json &values) {
        return state_->save_school_settings(values);
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Being application modal, the dialog blocks the other windows and also makes
    // check_project_file_soon hold back while it is open.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void OrvikLessonsApp::edit_instructors() {
    // Settings without an "instructors" entry open the dialog with an empty array.
    auto *dialog = new InstructorDialog(
        this, state_->settings.value("instructors", Json::array()),
        [this](const std::vector<std::string> &list) { return state_->save_instructors(list); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

} // namespace rurez
