/*
 * Gathers the settings of an automatic plan, shows what they would produce and applies them on
 * request. The constructor fills the inputs from the state, then connects their changes to
 * refresh_preview(). Both the preview and apply() read the inputs through options() and scope(),
 * so the two work from the same values. The Apply button's enabled state carries the verdict of
 * the last preview, and apply() renews that verdict before it relies on it.
 */
#include "auto_plan_dialog.h"

#include "bindings.h"
#include "lesson_times.h"
#include "smart_time_entry.h"
#include "theory_program.h"
#include "widget_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace rurez {

namespace {

constexpr std::array<const char *, 7> WEEKDAY_NAMES = {"Δε", "Τρ", "Τε", "Πε", "Πα", "Σα", "Κυ"};

QDate qdate_of(const CivilDate &day) {
    return QDate(day.year, day.month, day.day);
}

// A list of names that also takes a typed one, showing `current`.
QComboBox *name_list(QWidget *parent, const char *name, const std::vector<std::string> &choices,
                     const std::string &current) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // NoInsert keeps a typed name out of the list when Enter is pressed, and removing the
    // completer stops Qt from finishing a half-typed name with a listed one.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    for (const std::string &choice : choices)
        combo->addItem(qstring_from_utf8(choice));
    // On an editable box this sets the text even if no entry matches, so a default that is not
    // among the choices still shows.
    combo->setCurrentText(qstring_from_utf8(current));
    return combo;
}

std::string first_of(const std::vector<std::string> &choices) {
    return choices.empty() ? std::string() : choices.front();
}

} // namespace

// Builds the rows from top to bottom for one part. practice_hours_ and vehicle_ are created only
// for practice and stay null for theory, so code that touches them must test the pointer or the
// part first.
AutoPlanDialog::AutoPlanDialog(QWidget *parent, OrvikLessonsState &state, Part part)
    : QDialog(parent), state_(state), part_(part), others_(state.school_others()) {
    setObjectName("auto_plan_dialog");
    setWindowTitle(part == Part::Theory ? "Αυτόματος προγραμματισμός θεωρητικών"
                                        : "Αυτόματος προγραμματισμός πρακτικών");
    setModal(true);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // Shared by add_row and the full-width rows below; each takes the current number and moves it
    // on, so the order of the calls is the order on screen.
    int row = 0;
    auto add_row = [&](const char *label, QWidget *field) {
        grid->addWidget(new QLabel(label, this), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(field, row++, 1);
    };

    // Null when there is no practice window; the practice defaults and the list of plates then
    // stay empty.
    PracticeLessonsState *practice = state.practice_window.get();
    programs_ = new QComboBox(this);
    programs_->setObjectName("plan_programs");
    std::string current;
    if (part == Part::Theory) {
        const int index = state.current_program_index;
        // The index is checked at both ends because it may be negative or past the list; the label
        // then ends after the colon with no program name.
        if (index >= 0 && index < static_cast<int>(state.theory_programs.size()))
            current = program_label(state.current_program(), index);
    } else if (practice) {
        const std::vector<std::string> labels = practice->program_labels();
        const int index = practice->current_program_index;
        if (index >= 0 && index < static_cast<int>(labels.size()))
            current = labels[static_cast<std::size_t>(index)];
    }
    // scope() depends on this order: entry 0 means the current program, and the other entry means
    // no single program is picked.
    programs_->addItem(qstring_from_utf8("Τρέχον πρόγραμμα: " + current));
    programs_->addItem("Όλα τα προγράμματα");
    add_row("Προγράμματα:", programs_);

    first_day_ = new QDateEdit(this);
    first_day_->setObjectName("plan_first_day");
    first_day_->setCalendarPopup(true);
    first_day_->setDisplayFormat("dd/MM/yyyy");
    // Starts from tomorrow, or from the issue date if that is later. If today is the 10th,
    // tomorrow is the 11th: an issue date of the 15th moves the start to the 15th, while one of
    // the 5th leaves it at the 11th. Only the text before the first space is parsed; without a
    // space find() gives npos and the whole text is used. A date that does not parse leaves
    // tomorrow in place.
    CivilDate first = add_days(today(), 1);
    const std::string issue = trim(state.student_var("issue_date").get());
    if (std::optional<CivilDate> issued = parse_date(issue.substr(0, issue.find(' ')));
        issued && first < *issued)
        first = *issued;
    first_day_->setDate(qdate_of(first));
    add_row("Πρώτη ημέρα:", first_day_);

    auto *days = new QWidget(this);
    auto *days_layout = new QHBoxLayout(days);
    days_layout->setContentsMargins(0, 0, 0, 0);
    // Boxes, names and defaults share one index with Monday at 0, and options() copies the boxes
    // in the same order. The object names count from 1, so index 0 is plan_weekday_1.
    for (std::size_t i = 0; i < weekdays_.size(); ++i) {
        weekdays_[i] = new QCheckBox(WEEKDAY_NAMES[i], days);
        weekdays_[i]->setObjectName(QString("plan_weekday_%1").arg(i + 1));
        weekdays_[i]->setChecked(MONDAY_TO_FRIDAY[i]);
        days_layout->addWidget(weekdays_[i]);
    }
    days_layout->addStretch(1);
    add_row("Ημέρες διδασκαλίας:", days);

    start_ = new SmartTimeEntry(this, start_var_, [this] { refresh_preview(); });
    start_->setObjectName("plan_start");
    start_->set_width_chars(8);
    add_row("Ώρα έναρξης της ημέρας:", start_);

    per_day_ = new QSpinBox(this);
    per_day_->setObjectName("plan_per_day");
    if (part == Part::Theory) {
        per_day_->setRange(1, THEORY_DAY_LIMIT);
        per_day_->setValue(PLAN_THEORY_PER_DAY);
        add_row("Μαθήματα ανά ημέρα:", per_day_);
    } else {
        per_day_->setRange(1, PRACTICE_DAY_LIMIT);
        per_day_->setValue(PLAN_PRACTICE_PER_DAY);
        add_row("Ώρες πρακτικών ανά ημέρα:", per_day_);
        practice_hours_ = new QSpinBox(this);
        practice_hours_->setObjectName("plan_practice_hours");
        // The special text replaces the number at the minimum of the range, so it is 0 that reads
        // as "none" here; raising the minimum would attach the text to another value.
        practice_hours_->setRange(0, 999);
        practice_hours_->setSpecialValueText("καμία");
        add_row("Προσθήκη ωρών έως:", practice_hours_);
    }

    if (part == Part::Theory) {
        // A blank default falls back to the first known instructor, and to an empty text when the
        // list is empty too.
        std::string instructor = trim(state.default_instructor_var.get());
        instructor_ = name_list(this, "plan_instructor", state.instructors(),
                                instructor.empty() ? first_of(state.instructors()) : instructor);
        add_row("Διδάσκων:", instructor_);
    } else {
        // Unlike the instructor, a blank vehicle is not replaced by the first entry, since an
        // empty field has a meaning of its own here.
        std::string instructor = practice ? trim(practice->default_instructor_var.get()) : "";
        std::string vehicle = practice ? trim(practice->default_vehicle_var.get()) : "";
        const std::vector<std::string> plates =
            practice ? practice->vehicle_plates() : std::vector<std::string>{};
        instructor_ = name_list(this, "plan_instructor", state.instructors(),
                                instructor.empty() ? first_of(state.instructors()) : instructor);
        add_row("Εκπαιδευτής:", instructor_);
        // Left empty, each program takes the school's car of its own category.
        vehicle_ = name_list(this, "plan_vehicle", plates, vehicle);
        vehicle_->lineEdit()->setPlaceholderText("της κατηγορίας κάθε προγράμματος");
        add_row("Όχημα:", vehicle_);
    }

    replace_ = new QCheckBox("Αντικατάσταση και των γραμμών που έχουν ήδη ημερομηνία", this);
    replace_->setObjectName("plan_replace");
    grid->addWidget(replace_, row++, 0, 1, 2);

    preview_ = new QLabel(this);
    preview_->setObjectName("plan_preview");
    preview_->setWordWrap(true);
    preview_->setMinimumWidth(460);
    grid->addWidget(preview_, row++, 0, 1, 2);

    auto *buttons = new QDialogButtonBox(this);
    apply_button_ = buttons->addButton("Εφαρμογή", QDialogButtonBox::AcceptRole);
    apply_button_->setObjectName("plan_apply");
    QPushButton *cancel = buttons->addButton("Άκυρο", QDialogButtonBox::RejectRole);
    cancel->setObjectName("plan_cancel");
    connect(apply_button_, &QPushButton::clicked, this, &AutoPlanDialog::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(buttons, row++, 0, 1, 2);

    // Connected only after the widgets exist, because refresh_preview() reads nearly all of them
    // and writes to preview_ and apply_button_. Connecting earlier would let the default values
    // set above trigger it while some pointers are still null. The direct call at the end fills in
    // the first preview.
    auto refresh = [this] { refresh_preview(); };
    connect(programs_, &QComboBox::currentIndexChanged, this, refresh);
    connect(first_day_, &QDateEdit::dateChanged, this, refresh);
    for (QCheckBox *box : weekdays_)
        connect(box, &QCheckBox::toggled, this, refresh);
    connect(per_day_, &QSpinBox::valueChanged, this, refresh);
    if (practice_hours_)
        connect(practice_hours_, &QSpinBox::valueChanged, this, refresh);
    connect(instructor_, &QComboBox::currentTextChanged, this, refresh);
    if (vehicle_)
        connect(vehicle_, &QComboBox::currentTextChanged, this, refresh);
    connect(replace_, &QCheckBox::toggled, this, refresh);
    refresh_preview();
}

// Reads the widgets afresh on each call and keeps nothing, so the result is only as current as the
// moment of the call. The vehicle and hours fields are touched only for practice, where they
// exist.
PlanOptions AutoPlanDialog::options() const {
    PlanOptions options;
    const QDate day = first_day_->date();
    options.first_day = {day.year(), day.month(), day.day()};
    for (std::size_t i = 0; i < weekdays_.size(); ++i)
        options.weekdays[i] = weekdays_[i]->isChecked();
    // A start that does not read is caught by the preview before anything is planned.
    options.start_minutes = time_to_minutes(utf8_from_qstring(start_->text())).value_or(-1);
    if (part_ == Part::Theory) {
        options.theory_per_day = per_day_->value();
    } else {
        options.practice_per_day = per_day_->value();
        options.practice_hours = practice_hours_->value();
        // A blank field leaves the vehicle list empty rather than adding an empty plate; a typed
        // plate becomes its single entry.
        if (std::string plate = trim(utf8_from_qstring(vehicle_->currentText())); !plate.empty())
            options.vehicles.push_back(std::move(plate));
    }
    options.instructor = trim(utf8_from_qstring(instructor_->currentText()));
    options.replace = replace_->isChecked();
    options.others = others_;
    return options;
}

// Marks exactly one of theory and practice, following the part given to the constructor. A program
// number is set only while entry 0 is selected; otherwise that field keeps its default.
PlanScope AutoPlanDialog::scope() const {
    PlanScope scope;
    const bool current = programs_->currentIndex() == 0;
    scope.theory = part_ == Part::Theory;
    scope.practice = part_ == Part::Practice;
    // The index can be negative when nothing is selected. Converting -1 straight to size_t would
    // give a huge number, so it is raised to 0 first.
    if (current && part_ == Part::Theory)
        scope.theory_program = static_cast<std::size_t>(std::max(state_.current_program_index, 0));
    if (current && part_ == Part::Practice && state_.practice_window)
        scope.practice_program =
            static_cast<std::size_t>(std::max(state_.practice_window->current_program_index, 0));
    return scope;
}

QString AutoPlanDialog::preview_text() const {
    return preview_->text();
}

// Recomputes the outcome, the message and the button together so that they cannot disagree. An
// unreadable start time arrives as -1 and gets its own error without asking the planner; 0 passes
// the test. Applying needs both no error and at least one lesson, so a valid plan that yields 0
// lessons still leaves the button disabled.
void AutoPlanDialog::refresh_preview() {
    PlanOutcome outcome;
    if (options().start_minutes < 0)
        outcome.error = "Η ώρα έναρξης πρέπει να είναι σε μορφή ΩΩ:ΛΛ.";
    else
        outcome = state_.preview_plan(options(), scope());
    const bool plannable = outcome.error.empty() && outcome.lessons > 0;
    preview_->setText(qstring_from_utf8(plan_summary(outcome)));
    preview_->setStyleSheet(plannable ? "color: #17365d; font-weight: bold;"
                                      : "color: #b00020; font-weight: bold;");
    apply_button_->setEnabled(plannable);
}

// The slot is public and can be called without a click, so it refreshes first and uses the button
// as the gate. If the plan is not possible, the dialog stays open with the preview's message.
void AutoPlanDialog::apply() {
    refresh_preview();
    if (!apply_button_->isEnabled())
        return;
    const PlanOutcome outcome = state_.apply_plan(options(), scope());
    // Applying can still report an error after a good preview. The reason then replaces the
    // preview text until the next refresh, and accept() is not reached.
    if (!outcome.error.empty()) {
        preview_->setText(qstring_from_utf8(outcome.error));
        return;
    }
    accept();
}

} // namespace rurez
