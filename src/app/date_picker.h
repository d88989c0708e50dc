// The calendar dialogs with which a lesson row gets its date and its hour count.
#pragma once

#include "text_var.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QGridLayout;
class QLabel;

// A month calendar (weeks from Monday, Greek names) with a choice of how many
// teaching hours the picked day gets. Modal for the whole application; it
// shows itself on construction, calls `on_select` once when a day or
// "Σήμερα" is chosen, and deletes itself when it closes. Cancelling calls
// nothing. Create it with new (or open_picker()).
class DatePickerDialog : public QDialog {
    Q_OBJECT

public:
    // The date as dd/mm/yyyy and the hour count, already within the dialog's range.
    using OnSelect = std::function<void(const std::string &date, int hours)>;

    static constexpr std::array<std::string_view, 13> MONTH_NAMES{
        "",        "Ιανουάριος", "Φεβρουάριος", "Μάρτιος",   "Απρίλιος",  "Μάιος",     "Ιούνιος",
        "Ιούλιος", "Αύγουστος",  "Σεπτέμβριος", "Οκτώβριος", "Νοέμβριος", "Δεκέμβριος"};
    static constexpr std::array<std::string_view, 7> DAY_NAMES{"Δε", "Τρ", "Τε", "Πε",
                                                               "Πα", "Σα", "Κυ"};

    // No initial date shows today's month; the default hours are limited to
    // 1..THEORY_DAY_LIMIT (1..PRACTICE_DAY_LIMIT in the practice twin).
    DatePickerDialog(QWidget *parent, std::optional<QDate> initial_date, int default_hours,
                     OnSelect on_select);

    static DatePickerDialog *open_picker(QWidget *parent, std::optional<QDate> initial_date,
                                         int default_hours, OnSelect on_select) {
        return new DatePickerDialog(parent, initial_date, default_hours, std::move(on_select));
    }

    int year = 0;
    int month = 0; // 1..12
    rurez::TextVar hours_var;
    OnSelect on_select;

    void show_month(int year, int month);
    void step_month(int delta);
    void choose_day(int day);
    void choose_today();
    int max_hours() const { return _variant.max_hours; }

protected:
    // What tells the theory dialog from its practice twin.
    struct Variant {
        const char *title;
        int max_hours;
        const char *hours_title;
        const char *choice_label; // nullptr: none
        int radio_gap;
        const char *note;
        int note_gap;
        int buttons_gap;
        bool cancel_button;
        bool mark_today;
        bool transient_for_top_level;
    };

    DatePickerDialog(QWidget *parent, std::optional<QDate> initial_date, int default_hours,
                     OnSelect on_select, const Variant &variant);

private:
    void build_dialog(int default_hours);
    void draw_calendar();

    Variant _variant;
    QLabel *_month_title = nullptr;
    QGridLayout *_grid = nullptr;
    int cell_width = 0;
    bool _chosen = false;
};

// The practice lessons' twin: a duration of 1 to PRACTICE_DAY_LIMIT hours, only a "Σήμερα"
// button (Escape or the close box cancel), and no marker on today.
class PracticeDatePickerDialog : public DatePickerDialog {
    Q_OBJECT

public:
    PracticeDatePickerDialog(QWidget *parent, std::optional<QDate> initial_date, int default_hours,
                             OnSelect on_select);

    static PracticeDatePickerDialog *open_picker(QWidget *parent, std::optional<QDate> initial_date,
                                                 int default_hours, OnSelect on_select) {
        return new PracticeDatePickerDialog(parent, initial_date, default_hours,
                                            std::move(on_select));
    }
};
