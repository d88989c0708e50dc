// Both calendar dialogs, driven by clicks and keys on the shown dialog.
#include "date_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <vector>

namespace {

// Selects which of the two dialog classes open() uses, so one test body can serve both.
enum class Kind { theory, practice };

// One call of the dialog's callback. The date is text in the form dd/MM/yyyy, such as
// "05/03/2025".
struct Selection {
    std::string date;
    int hours;
};

// The QPointer becomes null when the dialog is deleted, which is how the tests see that it has
// closed and gone. The vector keeps every callback, so a second call would be noticed.
struct Opened {
    QPointer<DatePickerDialog> dialog;
    std::vector<Selection> selections;
};

// Opens a dialog that records its callbacks into `opened`.
void open(Opened &opened, Kind kind, std::optional<QDate> date, int default_hours,
          QWidget *parent = nullptr) {
    // Captures `opened` by reference, so that object must stay alive and in place for as long as
    // the dialog can call back.
    auto record = [&opened](const std::string &date, int hours) {
        opened.selections.push_back({date, hours});
    };
    if (kind == Kind::theory)
        opened.dialog = DatePickerDialog::open_picker(parent, date, default_hours, record);
    else
        opened.dialog = PracticeDatePickerDialog::open_picker(parent, date, default_hours, record);
}

// Row 0 of this grid holds the weekday names and the weeks start at row 1. The lookup depends on
// the object name "calendar".
QGridLayout *grid(DatePickerDialog *dialog) {
    return qobject_cast<QGridLayout *>(dialog->findChild<QWidget *>("calendar")->layout());
}

// The week rows as "cell,cell,...": a day button's caption or "" for a blank.
QStringList weeks(DatePickerDialog *dialog) {
    QStringList rows;
    QGridLayout *layout = grid(dialog);
    // Stops at the first row with nothing in column 0. This works because blank cells hold a label
    // instead of being left out: June 2014 starts with six blanks and its first row is still read.
    for (int row = 1; layout->itemAtPosition(row, 0); ++row) {
        QStringList cells;
        for (int column = 0; column < 7; ++column) {
            QWidget *cell = layout->itemAtPosition(row, column)->widget();
            auto *button = qobject_cast<QPushButton *>(cell);
            // Day cells are buttons and blanks are labels, so a blank gives its label's empty text
            // and the row keeps seven entries.
            cells << (button ? button->text() : qobject_cast<QLabel *>(cell)->text());
        }
        rows << cells.join(',');
    }
    return rows;
}

// Compares the whole caption, so "5" does not find "15", nor a marked "•5". Radio buttons are
// abstract buttons too, so this also finds captions such as "3 ώρες". Null means no such button.
QAbstractButton *button(DatePickerDialog *dialog, const QString &text) {
    for (auto *candidate : dialog->findChildren<QAbstractButton *>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

QString month_title(DatePickerDialog *dialog) {
    return dialog->findChild<QLabel *>("month_title")->text();
}

// The caption of the chosen duration, or an empty string when no radio button is checked.
QString checked_hours(DatePickerDialog *dialog) {
    for (auto *radio : dialog->findChildren<QRadioButton *>())
        if (radio->isChecked())
            return radio->text();
    return {};
}

void click(QAbstractButton *target) {
    // A missing button is reported as a failure here and ends the helper before the click could
    // use a null pointer.
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
}

} // namespace

// Lets Kind be stored in test data columns. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestDatePicker : public QObject {
    Q_OBJECT

    Opened opened;

private slots:
    void cleanup() {
        // If the dialog has already deleted itself, the pointer is null and the delete does
        // nothing. Otherwise the dialog goes before `opened` is cleared, since its callback writes
        // there.
        delete opened.dialog.data();
        opened = {};
    }

    void opens_modal_with_its_texts_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        // The number of hour choices: 1 to 4 for theory and 1 to 3 for practice, the same limits
        // that default_hours_are_clamped() checks.
        QTest::addColumn<int>("radios");
        QTest::addColumn<bool>("kept_above_top_level");
        QTest::newRow("theory") << Kind::theory << "Επιλογή ημερομηνίας"
                                << QStringList{"Σήμερα", "Ακύρωση"} << 4 << true;
        QTest::newRow("practice") << Kind::practice << "Ημερομηνία και διάρκεια πρακτικού"
                                  << QStringList{"Σήμερα"} << 3 << false;
    }

    void opens_modal_with_its_texts() {
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(int, radios);
        QFETCH(bool, kept_above_top_level);
        QWidget top_level;
        // A widget inside a window, so that the two possible parents differ. The theory dialog
        // must attach to the top-level window, while the practice dialog keeps the widget it was
        // given.
        auto *row = new QWidget(&top_level);
        // Without a date the dialog must open on the current month, which the year and month
        // checks below confirm.
        open(opened, kind, std::nullopt, 1, row);
        DatePickerDialog *dialog = opened.dialog;
        QCOMPARE(dialog->parentWidget(), kept_above_top_level ? &top_level : row);

        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog->windowTitle(), title);
        const QDate today = QDate::currentDate();
        QCOMPARE(dialog->year, today.year());
        QCOMPARE(dialog->month, today.month());
        QCOMPARE(dialog->findChildren<QRadioButton *>().size(), radios);
        for (const QString &text : buttons)
            QVERIFY2(button(dialog, text), qPrintable(text));
        // Checks the button in both directions: present for theory and absent for practice.
        QCOMPARE(button(dialog, "Ακύρωση") != nullptr, kind == Kind::theory);
        // Removes the dialog while its parent, a local of this function, still exists. The
        // QPointer is null afterwards, so cleanup() has nothing left to delete.
        delete opened.dialog.data();
    }

    void calendar_grid_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        // 1 June 2014 is a Sunday, so six blanks come first. Six blanks and 30 days make 36 cells,
        // one more than five weeks hold, so day 30 needs a sixth row, padded with blanks.
        const QStringList june_2014{",,,,,,1",
                                    "2,3,4,5,6,7,8",
                                    "9,10,11,12,13,14,15",
                                    "16,17,18,19,20,21,22",
                                    "23,24,25,26,27,28,29",
                                    "30,,,,,,"};
        // 1 February 2021 is a Monday and the month has 28 days, so it fills exactly four rows
        // with no blank and no empty extra row.
        const QStringList february_2021{"1,2,3,4,5,6,7", "8,9,10,11,12,13,14",
                                        "15,16,17,18,19,20,21", "22,23,24,25,26,27,28"};
        QTest::newRow("starts on a Sunday")
            << Kind::theory << QDate(2014, 6, 20) << "Ιούνιος 2014" << june_2014;
        QTest::newRow("four-row February")
            << Kind::theory << QDate(2021, 2, 1) << "Φεβρουάριος 2021" << february_2021;
        QTest::newRow("practice, Sunday start")
            << Kind::practice << QDate(2014, 6, 1) << "Ιούνιος 2014" << june_2014;
    }

    void calendar_grid() {
        QFETCH(Kind, kind);
        QFETCH(QDate, date);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        open(opened, kind, date, 1);
        QCOMPARE(month_title(opened.dialog), title);
        QCOMPARE(weeks(opened.dialog), rows);
        QStringList names;
        // Row 0 is read apart from weeks(), which starts at row 1. The names must begin with
        // Monday, or the dates would stand under the wrong days.
        for (int column = 0; column < 7; ++column)
            names << qobject_cast<QLabel *>(
                         grid(opened.dialog)->itemAtPosition(0, column)->widget())
                         ->text();
        QCOMPARE(names, (QStringList{"Δε", "Τρ", "Τε", "Πε", "Πα", "Σα", "Κυ"}));
    }

    void month_steps_across_years_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("title");
        // Stepping forward from month 12 must give month 1 of the next year, and stepping back
        // from month 1 must give month 12 of the year before.
        QTest::newRow("December forward") << QDate(2014, 12, 3) << "▶"
                                          << "Ιανουάριος 2015";
        QTest::newRow("January back") << QDate(2015, 1, 3) << "◀"
                                      << "Δεκέμβριος 2014";
        QTest::newRow("inside a year") << QDate(2015, 5, 3) << "◀"
                                       << "Απρίλιος 2015";
    }

    void month_steps_across_years() {
        QFETCH(QDate, date);
        QFETCH(QString, arrow);
        QFETCH(QString, title);
        open(opened, Kind::theory, date, 1);
        click(button(opened.dialog, arrow));
        QCOMPARE(month_title(opened.dialog), title);
        // Shows that the grid follows the title: whatever the month, its first week holds day 1.
        // The cells are split first, so that "1" has to match a whole caption and not part of
        // "11".
        QCOMPARE(weeks(opened.dialog).first().split(',').contains("1"), true);
    }

    void default_hours_are_clamped_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("default_hours");
        QTest::addColumn<QString>("checked");
        // An out-of-range default goes to the nearest limit: 7 becomes 4 for theory and 3 for
        // practice, and 0 becomes 1 for both.
        QTest::newRow("theory 7") << Kind::theory << 7 << "4 ώρες";
        QTest::newRow("practice 7") << Kind::practice << 7 << "3 ώρες";
        QTest::newRow("theory 0") << Kind::theory << 0 << "1 ώρα";
        QTest::newRow("practice 0") << Kind::practice << 0 << "1 ώρα";
        QTest::newRow("theory 2") << Kind::theory << 2 << "2 ώρες";
    }

    void default_hours_are_clamped() {
        QFETCH(Kind, kind);
        QFETCH(int, default_hours);
        QFETCH(QString, checked);
        open(opened, kind, QDate(2025, 3, 1), default_hours);
        QCOMPARE(checked_hours(opened.dialog), checked);
        // The variable holds the bare number as text, and the caption starts with that digit: "4
        // ώρες" gives "4". This checks that the variable and the checked button agree.
        QCOMPARE(QString::fromStdString(opened.dialog->hours_var.get()), checked.left(1));
    }

    void choosing_a_day_calls_back_once_and_closes_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("theory") << Kind::theory;
        QTest::newRow("practice") << Kind::practice;
    }

    void choosing_a_day_calls_back_once_and_closes() {
        QFETCH(Kind, kind);
        open(opened, kind, QDate(2025, 3, 20), 1);
        // The dialog opens with 1 hour, so the 3 reported below can only come from this click. The
        // hours must be chosen first, because choosing a day ends the dialog.
        click(button(opened.dialog, "3 ώρες"));
        click(button(opened.dialog, "5"));
        QCOMPARE(opened.selections.size(), size_t(1));
        // Day 5 of March must arrive padded with zeros, as "05/03/2025".
        QCOMPARE(opened.selections[0].date, std::string("05/03/2025"));
        QCOMPARE(opened.selections[0].hours, 3);
        // The dialog may be deleted through the event loop after the callback, so its end is
        // waited for.
        QTRY_VERIFY(opened.dialog.isNull());
    }

    void unreadable_hours_fall_back_to_one() {
        open(opened, Kind::practice, QDate(2025, 3, 20), 2);
        // Puts text that is not a number straight into the variable, which the radio buttons
        // cannot do. The dialog was opened with 2, so a result of 1 is the fallback and not the
        // earlier choice.
        opened.dialog->hours_var.set("x");
        opened.dialog->choose_day(7);
        QCOMPARE(opened.selections.size(), size_t(1));
        QCOMPARE(opened.selections[0].hours, 1);
    }

    void today_is_marked_and_chosen_data() {
        QTest::addColumn<Kind>("kind");
        // The theory dialog puts a dot before today's number, as in "•5" on the fifth. The
        // practice dialog shows the plain number.
        QTest::addColumn<QString>("mark");
        QTest::newRow("theory") << Kind::theory << "•";
        QTest::newRow("practice") << Kind::practice << "";
    }

    void today_is_marked_and_chosen() {
        QFETCH(Kind, kind);
        QFETCH(QString, mark);
        const QDate today = QDate::currentDate();
        open(opened, kind, std::nullopt, 2);
        const QString caption = mark + QString::number(today.day());
        // Flattens the rows into single cells, so the caption must match a whole cell. Otherwise
        // "5" would also be found in "15" or "•5".
        QVERIFY2(weeks(opened.dialog).join(',').split(',').contains(caption), qPrintable(caption));

        // Two months back, today's date is no longer shown. The mark must be gone, and the today
        // button must still report today's date and not the same day of the month on display.
        click(button(opened.dialog, "◀"));
        click(button(opened.dialog, "◀"));
        QVERIFY(!weeks(opened.dialog).join(',').contains("•"));
        click(button(opened.dialog, "Σήμερα"));
        QCOMPARE(opened.selections.size(), size_t(1));
        QCOMPARE(opened.selections[0].date, today.toString("dd/MM/yyyy").toStdString());
        QCOMPARE(opened.selections[0].hours, 2);
        QTRY_VERIFY(opened.dialog.isNull());
    }

    void cancelling_never_calls_back_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("how");
        QTest::newRow("theory cancel button") << Kind::theory << "Ακύρωση";
        QTest::newRow("theory Escape") << Kind::theory << "Escape";
        QTest::newRow("theory close box") << Kind::theory << "close";
        QTest::newRow("practice Escape") << Kind::practice << "Escape";
        QTest::newRow("practice close box") << Kind::practice << "close";
    }

    void cancelling_never_calls_back() {
        QFETCH(Kind, kind);
        QFETCH(QString, how);
        open(opened, kind, QDate(2025, 3, 20), 1);
        // Waits until the dialog is on screen, so that the key, click or close reaches a shown
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(opened.dialog.data()));
        if (how == "Escape")
            QTest::keyClick(opened.dialog.data(), Qt::Key_Escape);
        else if (how == "close")
            opened.dialog->close();
        else
            click(button(opened.dialog, how));
        // The list is checked only after the dialog is gone, so a callback made while closing
        // would count too.
        QTRY_VERIFY(opened.dialog.isNull());
        QVERIFY(opened.selections.empty());
    }
};

QTEST_MAIN(TestDatePicker)
#include "test_date_picker.moc"
