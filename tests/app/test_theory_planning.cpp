// A user's road from a card to a planned day, with real widgets: the toolbar
// opens a generated card, the calendar dates four rows, one typed time fills them.
#include "app.h"
#include "auto_plan_dialog.h"
#include "card_generator.h"
#include "catalogue.h"
#include "date_picker.h"
#include "gui_test_support.h"
#include "scrollable_frame.h"
#include "smart_time_entry.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace rurez;

namespace {

template <typename Widget>
QList<Widget *> in_table(const OrvikLessonsApp &window, const char *name) {
    return window.findChild<ScrollableFrame *>("lesson_scroller")
        ->inner()
        ->findChildren<Widget *>(name);
}

} // namespace

class TheoryPlanningTest : public QObject {
    Q_OBJECT

private slots:
    void a_card_and_one_typed_time_fill_a_day() {
        testing::ScopedDataHome home;
        testing::TempDir files;
        const std::filesystem::path card = files.path() / "card.pdf";
        testing::write_card_pdf(card, {testing::sample_card_lines()});

        ScriptedUserPort ui;
        StartupData data;
        data.settings = default_settings();
        data.settings["school_name"] = "Σχολή Οδηγών";
        data.settings["instructors"] = Json::array({"Κ1 / Νίκος"});
        data.categories = rurez::testing::shipped_catalogue();
        OrvikLessonsApp window(std::move(data), &ui);
        window.resize(1500, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ui.file_answers.push_back(card);
        window.findChild<QPushButton *>("open_pdf")->click();
        auto *programs = window.findChild<QComboBox *>("program_selector_var");
        QCOMPARE(programs->count(), 2);
        QCOMPARE(programs->itemText(1), QString("Πρόγραμμα 2: 12346/2025 - A2"));
        QVERIFY(window.findChild<QLabel *>("multi_category_indicator")->isVisible());
        QVERIFY(window.findChild<QPushButton *>("open_saved_source_pdf")->isEnabled());
        QCOMPARE(window.findChild<QLineEdit *>("last_name")->text(), QString("ΠΑΠΑΔΟΠΟΥΛΟΣ"));
        QTest::qWait(0);
        QCOMPARE(window.windowTitle(), main_window_title()); // a card just read is not unsaved work

        // The default instructor picked from its list fills every row.
        auto *instructor = window.findChild<QComboBox *>("default_instructor_var");
        instructor->showPopup(); // the arrow of an editable list
        QVERIFY(QTest::qWaitFor([&] { return instructor->view()->isVisible(); }));
        instructor->view()->setCurrentIndex(instructor->model()->index(0, 0));
        QTest::keyClick(instructor->view(), Qt::Key_Return);
        QCOMPARE(in_table<QComboBox>(window, "instructor").at(5)->currentText(),
                 QString("Κ1 / Νίκος"));

        // 📅 on the first row: the picker proposes 1 hour; take 4 and the 5th of the month.
        in_table<QPushButton>(window, "open_date_picker").at(0)->click();
        DatePickerDialog *picker = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            picker = window.findChild<DatePickerDialog *>();
            return picker != nullptr && picker->isVisible();
        }));
        QCOMPARE(picker->hours_var.get(), std::string("1"));
        picker->findChildren<QRadioButton *>().at(3)->click();
        picker->show_month(2025, 3);
        picker->choose_day(5);

        const QList<QLineEdit *> dates = in_table<QLineEdit>(window, "date");
        for (int i = 0; i < 4; ++i)
            QCOMPARE(dates.at(i)->text(), QString("05/03/2025"));
        QCOMPARE(dates.at(4)->text(), QString());
        const QList<SmartTimeEntry *> starts = in_table<SmartTimeEntry>(window, "start");
        QVERIFY(QTest::qWaitFor([&] { return window.focusWidget() == starts.at(0); }));

        QTest::keyClicks(starts.at(0), "0800");
        QTest::keyClick(starts.at(0), Qt::Key_Return);
        const QList<SmartTimeEntry *> ends = in_table<SmartTimeEntry>(window, "end");
        const QStringList expected = {"08:00-08:45", "08:45-09:30", "09:45-10:30", "10:30-11:15"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(starts.at(i)->text() + "-" + ends.at(i)->text(), expected.at(i));
        QCOMPARE(window.findChild<QLabel *>("total_hours_var")->text(),
                 QString("Άθροισμα των συνολικών ωρών εκπαίδευσης: 4"));

        // The planned day is unsaved work: the title says so, and closing asks first.
        QVERIFY(QTest::qWaitFor([&] { return window.windowTitle().endsWith(" *"); }));
        ui.messages.clear();
        QVERIFY(!window.close()); // no answer scripted: cancelled, the window stays
        QCOMPARE(ui.messages.size(), std::size_t{1});
        QCOMPARE(ui.messages[0].kind, std::string("unsaved"));
        QVERIFY(window.isVisible());

        if (const char *dir = std::getenv("RUREZ_SCREENSHOT_DIR")) {
            QTest::qWait(50); // the rows' layout settles on the event loop

            QDir().mkpath(dir);
            QVERIFY(window.grab().save(QString(dir) + "/planned-day.png"));
        }
    }

    // "Αυτόματος προγραμματισμός…": the preview follows the inputs, Εφαρμογή
    // dates the whole table around Easter 2025, and one undo takes it all back.
    void one_click_plans_the_program_as_one_step() {
        testing::ScopedDataHome home;
        testing::TempDir files;
        const std::filesystem::path card = files.path() / "card.pdf";
        testing::write_card_pdf(card, {testing::sample_card_lines()});
        ScriptedUserPort ui;
        StartupData data;
        data.settings = default_settings();
        data.settings["school_name"] = "Σχολή Οδηγών";
        data.settings["instructors"] = Json::array({"Κ1 / Νίκος"});
        data.categories = rurez::testing::shipped_catalogue();
        OrvikLessonsApp window(std::move(data), &ui);
        window.resize(1500, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui.file_answers.push_back(card);
        window.findChild<QPushButton *>("open_pdf")->click();

        window.findChild<QPushButton *>("auto_plan")->click();
        AutoPlanDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = window.findChild<AutoPlanDialog *>();
            return dialog != nullptr && dialog->isVisible();
        }));
        QCOMPARE(dialog->findChild<QComboBox *>("plan_instructor")->currentText(),
                 QString("Κ1 / Νίκος"));
        dialog->findChild<QDateEdit *>("plan_first_day")->setDate(QDate(2025, 4, 16));
        // Good Friday and Easter Monday 2025 are skipped, and so is the weekend.
        QCOMPARE(dialog->preview_text(),
                 QString("21 μαθήματα σε 6 ημέρες, 16/04/2025 – 25/04/2025"));
        auto *apply = dialog->findChild<QPushButton *>("plan_apply");
        for (int day = 1; day <= 7; ++day)
            dialog->findChild<QCheckBox *>(QString("plan_weekday_%1").arg(day))->setChecked(false);
        QCOMPARE(dialog->preview_text(), QString("Δεν έχει επιλεγεί καμία ημέρα διδασκαλίας."));
        QVERIFY(!apply->isEnabled());
        dialog->findChild<QCheckBox *>("plan_weekday_1")->setChecked(true);
        dialog->findChild<QCheckBox *>("plan_weekday_3")->setChecked(true);
        QCOMPARE(dialog->preview_text(),
                 QString("21 μαθήματα σε 6 ημέρες, 16/04/2025 – 07/05/2025"));
        for (int day : {2, 4, 5})
            dialog->findChild<QCheckBox *>(QString("plan_weekday_%1").arg(day))->setChecked(true);
        QVERIFY(apply->isEnabled());
        if (const char *dir = std::getenv("RUREZ_SCREENSHOT_DIR"))
            QVERIFY(dialog->grab().save(QString(dir) + "/auto-plan-dialog.png"));
        QTest::mouseClick(apply, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return window.findChild<AutoPlanDialog *>() == nullptr; }));

        const QList<QLineEdit *> dates = in_table<QLineEdit>(window, "date");
        QCOMPARE(dates.size(), 21);
        QCOMPARE(dates.at(0)->text(), QString("16/04/2025"));
        QCOMPARE(dates.at(8)->text(), QString("22/04/2025"));
        QCOMPARE(dates.at(20)->text(), QString("25/04/2025"));
        QCOMPARE(in_table<SmartTimeEntry>(window, "start").at(2)->text(), QString("09:45"));
        QCOMPARE(window.findChild<QLabel *>("total_hours_var")->text(),
                 QString("Άθροισμα των συνολικών ωρών εκπαίδευσης: 21"));
        QCOMPARE(window.state().undo_name(), std::string("Αυτόματος προγραμματισμός"));
        QVERIFY(QTest::qWaitFor([&] { return window.windowTitle().endsWith(" *"); }));
        if (const char *dir = std::getenv("RUREZ_SCREENSHOT_DIR"))
            QVERIFY(window.grab().save(QString(dir) + "/auto-planned.png"));

        window.state().undo();
        for (QLineEdit *date : in_table<QLineEdit>(window, "date"))
            QCOMPARE(date->text(), QString());
        QVERIFY2(!window.state().can_undo(), "one step for the whole plan");
        QVERIFY(QTest::qWaitFor([&] { return !window.windowTitle().endsWith(" *"); }));
        window.state().redo();
        QCOMPARE(in_table<QLineEdit>(window, "date").at(20)->text(), QString("25/04/2025"));
    }
};

int main(int argc, char **argv) {
    rurez::testing::ScopedUserSettings settings;
    QApplication application(argc, argv);
    configure_style(application);
    TheoryPlanningTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_theory_planning.moc"
