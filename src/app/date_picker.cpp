/*
 * Builds a modal month calendar with a choice of hours and hands the picked date and hours to a
 * callback. Construction does the whole setup: it settles which month to show, builds the lasting
 * widgets, fills the day grid and shows the window. Moving through the months changes year and
 * month and redraws just the day cells, while the day buttons and the today button both end in
 * choose_day. The hour count is kept as text in hours_var, in step with the radio buttons, and is
 * read back when a day is chosen. Two constructors pass a Variant of captions, limits and flags
 * that tells the dialogs apart.
 */
#include "date_picker.h"

#include "bindings.h"
#include "dates.h"
#include "lesson_times.h"
#include "style.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace {

// Pads with zeros on the left, so the year 987 reads 0987.
QString four_digit_year(int year) {
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

// One hour takes the singular: 1 gives "1 ώρα", 3 gives "3 ώρες".
QString hour_caption(int hours) {
    return hours == 1 ? QStringLiteral("1 ώρα") : QStringLiteral("%1 ώρες").arg(hours);
}

} // namespace

DatePickerDialog::DatePickerDialog(QWidget *parent, std::optional<QDate> initial_date,
                                   int default_hours, OnSelect on_select)
    : DatePickerDialog(parent, initial_date, default_hours, std::move(on_select),
                       Variant{"Επιλογή ημερομηνίας", rurez::THEORY_DAY_LIMIT,
                               "Πλήθος ωρών για την ημέρα", "Επιλέξτε:", 5,
                               "Η ημερομηνία θα περαστεί στις αντίστοιχες συνεχόμενες γραμμές.", 8,
                               12, true, true, true}) {}

// In the body the name on_select means the parameter, which has already been moved from; the
// member must be reached through this there.
DatePickerDialog::DatePickerDialog(QWidget *parent, std::optional<QDate> initial_date,
                                   int default_hours, OnSelect on_select, const Variant &variant)
    : QDialog(variant.transient_for_top_level && parent ? parent->window() : parent),
      on_select(std::move(on_select)), _variant(variant) {
    setWindowTitle(QString::fromUtf8(_variant.title));
    setAttribute(Qt::WA_DeleteOnClose);
    // The other windows must not react while a date is being picked.
    setWindowModality(Qt::ApplicationModal);

    // A missing or invalid date falls back to today, so year and month hold a real month before
    // anything is drawn.
    const QDate shown =
        initial_date && initial_date->isValid() ? *initial_date : QDate::currentDate();
    year = shown.year();
    month = shown.month();
    // Must come before draw_calendar, which uses the title label, the grid and the cell width made
    // here.
    build_dialog(default_hours);
    draw_calendar();
    show();
}

void DatePickerDialog::build_dialog(int default_hours) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(0);
    // The window also follows its contents, as a month can take four, five or six rows of weeks.
    outer->setSizeConstraint(QLayout::SetFixedSize); // not resizable

    auto *navigation = new QHBoxLayout;
    navigation->setSpacing(8);
    auto *previous = new QPushButton(QStringLiteral("◀"), this);
    auto *next = new QPushButton(QStringLiteral("▶"), this);
    _month_title = new QLabel(this);
    _month_title->setObjectName(QStringLiteral("month_title"));
    _month_title->setFont(rurez::ui_font(11, true));
    _month_title->setAlignment(Qt::AlignCenter);
    for (auto *button : {previous, next}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Return would then
        // press the focused one. The day, today and cancel buttons turn it off as well.
        button->setAutoDefault(false);
        button->setFixedWidth(rurez::char_width(button, 4));
    }
    navigation->addWidget(previous);
    navigation->addWidget(_month_title, 1);
    navigation->addWidget(next);
    connect(previous, &QPushButton::clicked, this, [this] { step_month(-1); });
    connect(next, &QPushButton::clicked, this, [this] { step_month(+1); });
    outer->addLayout(navigation);
    outer->addSpacing(8);

    auto *calendar = new QWidget(this);
    calendar->setObjectName(QStringLiteral("calendar"));
    _grid = new QGridLayout(calendar);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(1);
    cell_width = rurez::char_width(calendar, 5);
    // The names stay in row 0 for the dialog's whole life; draw_calendar skips that row when it
    // clears the grid.
    for (int column = 0; column < 7; ++column) {
        auto *name = new QLabel(rurez::qstring_from_utf8(DAY_NAMES[column]), calendar);
        name->setFont(rurez::ui_font(9, true));
        name->setAlignment(Qt::AlignCenter);
        name->setFixedWidth(cell_width);
        _grid->addWidget(name, 0, column);
    }
    outer->addWidget(calendar, 0, Qt::AlignHCenter);
    outer->addSpacing(10);

    auto *hours_frame = new QGroupBox(QString::fromUtf8(_variant.hours_title), this);
    auto *hours_row = new QHBoxLayout(hours_frame);
    hours_row->setContentsMargins(10, 7, 10, 7);
    hours_row->setSpacing(0);
    if (_variant.choice_label) {
        hours_row->addWidget(new QLabel(QString::fromUtf8(_variant.choice_label), hours_frame));
        hours_row->addSpacing(_variant.radio_gap);
    }
    // Each button's id is its hour count, so ids and the text in hours_var convert directly into
    // each other.
    auto *group = new QButtonGroup(this);
    for (int hours = 1; hours <= _variant.max_hours; ++hours) {
        auto *radio = new QRadioButton(hour_caption(hours), hours_frame);
        group->addButton(radio, hours);
        if (hours > 1)
            hours_row->addSpacing(_variant.radio_gap);
        hours_row->addWidget(radio);
    }
    hours_row->addSpacing(_variant.note_gap);
    auto *note = new QLabel(QString::fromUtf8(_variant.note), hours_frame);
    rurez::set_style(note, "Note");
    hours_row->addWidget(note);
    hours_row->addStretch(1);
    outer->addWidget(hours_frame);

    // The radio buttons and hours_var mirror each other.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change of choice also reports the button that went off; only the one that went on
        // writes. The comparison stops the two sides from answering each other without end.
        if (checked && hours_var.get() != std::to_string(id))
            hours_var.set(std::to_string(id));
    });
    // Text that does not start with a number leaves id at 0, which belongs to no button, so the
    // buttons stay as they are.
    hours_var.watch([group](const std::string &value) {
        int id = 0;
        std::from_chars(value.data(), value.data() + value.size(), id);
        if (auto *radio = group->button(id); radio && !radio->isChecked())
            radio->setChecked(true);
    });
    // Set after the watcher is in place, so that the first value checks its radio button too. A
    // default of 0 becomes 1, and one above the limit becomes the limit.
    hours_var.set(std::to_string(std::clamp(default_hours, 1, _variant.max_hours)));

    outer->addSpacing(_variant.buttons_gap);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch(1);
    auto *today = new QPushButton(QStringLiteral("Σήμερα"), this);
    today->setAutoDefault(false);
    connect(today, &QPushButton::clicked, this, [this] { choose_today(); });
    buttons->addWidget(today);
    if (_variant.cancel_button) {
        auto *cancel = new QPushButton(QStringLiteral("Ακύρωση"), this);
        cancel->setAutoDefault(false);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
    }
    outer->addLayout(buttons);
}

// Expects a month from 1 to 12, since it serves directly as the index into MONTH_NAMES.
void DatePickerDialog::show_month(int new_year, int new_month) {
    year = new_year;
    month = new_month;
    draw_calendar();
}

void DatePickerDialog::step_month(int delta) {
    // Counting in months makes December roll into January of the next year.
    const int count = year * 12 + (month - 1) + delta;
    // From December 2024, one step on gives 2024 * 12 + 11 + 1 = 24300, which is year 2025 and
    // remainder 0, so month 1.
    show_month(count / 12, count % 12 + 1);
}

void DatePickerDialog::draw_calendar() {
    // Runs backwards because takeAt moves the later items down by one index.
    for (int index = _grid->count() - 1; index >= 0; --index) {
        int row = 0, column = 0, row_span = 0, column_span = 0;
        _grid->getItemPosition(index, &row, &column, &row_span, &column_span);
        if (row == 0)
            continue;
        // Taking an item from the layout does not delete its widget, so both are deleted here. The
        // old day buttons die at once, so a redraw must not start inside a day button's own click.
        QLayoutItem *item = _grid->takeAt(index);
        delete item->widget();
        delete item;
    }
    _month_title->setText(rurez::qstring_from_utf8(MONTH_NAMES[month]) + QLatin1Char(' ') +
                          four_digit_year(year));

    QWidget *calendar = _grid->parentWidget();
    const QDate first(year, month, 1);
    const QDate today = QDate::currentDate();
    const int leading = first.dayOfWeek() - 1; // Monday is 1
    const int days = first.daysInMonth();
    // Rounds up to whole weeks: 31 days starting on a Saturday have 5 leading blanks, and (5 + 31
    // + 6) / 7 gives 6 rows.
    const int weeks = (leading + days + 6) / 7;
    for (int cell = 0; cell < weeks * 7; ++cell) {
        // With 5 leading blanks, cell 5 is day 1, and cells 0 to 4 give values below 1 and stay
        // blank.
        const int day = cell - leading + 1;
        QWidget *widget = nullptr;
        if (day < 1 || day > days) {
            widget = new QLabel(calendar);
        } else {
            QString caption = QString::number(day);
            if (_variant.mark_today && today == QDate(year, month, day))
                caption.prepend(QStringLiteral("•"));
            auto *button = new QPushButton(caption, calendar);
            button->setAutoDefault(false);
            // Only the day is captured; year and month are read at the click. They still match,
            // because each change of month replaces these buttons.
            connect(button, &QPushButton::clicked, this, [this, day] { choose_day(day); });
            widget = button;
        }
        widget->setFixedWidth(cell_width);
        _grid->addWidget(widget, 1 + cell / 7, cell % 7);
        // A child made under a visible parent starts hidden, so a redraw shows it right away.
        widget->show();
    }
}

// Moves the calendar first, because choose_day builds the date from year and month.
void DatePickerDialog::choose_today() {
    const QDate today = QDate::currentDate();
    show_month(today.year(), today.month());
    choose_day(today.day());
}

void DatePickerDialog::choose_day(int day) {
    // A callback that asks a question runs a nested loop; never call back twice.
    if (_chosen)
        return;
    _chosen = true;

    const std::string date = rurez::format_date({year, month, day});
    // Text without a leading number counts as 1 hour, and the clamp keeps other values within the
    // dialog's range.
    const std::string &value = hours_var.get();
    int hours = 1;
    if (std::from_chars(value.data(), value.data() + value.size(), hours).ec != std::errc())
        hours = 1;
    hours = std::clamp(hours, 1, _variant.max_hours);

    // The callback may destroy the dialog, for instance along with its parent; the pointer is then
    // null and accept is not called on a dead object.
    QPointer<DatePickerDialog> self(this);
    if (on_select)
        on_select(date, hours);
    // The dialog stays up while the caller applies the choice, then goes.
    if (self)
        accept();
}

// With the last flag off, the given widget itself is the parent instead of its top-level window,
// so the dialog is destroyed together with that widget.
PracticeDatePickerDialog::PracticeDatePickerDialog(QWidget *parent,
                                                   std::optional<QDate> initial_date,
                                                   int default_hours, OnSelect on_select)
    : DatePickerDialog(parent, initial_date, default_hours, std::move(on_select),
                       Variant{"Ημερομηνία και διάρκεια πρακτικού", rurez::PRACTICE_DAY_LIMIT,
                               "Διάρκεια πρακτικού", nullptr, 8,
                               "Κάθε ώρα αντιστοιχεί σε 45 λεπτά.", 12, 10, false, false, false}) {}

#include "moc_date_picker.cpp" // NOLINT(bugprone-suspicious-include): moc output
