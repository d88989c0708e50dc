// The practice window's lesson table as a spreadsheet, on the offscreen
// platform: the date picker from the cell, rows deleted by ✖ and Delete, a
// block pasted and copied back, each one undo step.
#include "practice_window_support.h"

class PracticeTableTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::ScopedDataHome> home_;
    std::unique_ptr<testing::ScopedUserSettings> settings_;

private slots:
    void init() {
        home_ = std::make_unique<testing::ScopedDataHome>();
        settings_ = std::make_unique<testing::ScopedUserSettings>();
    }
    void cleanup() {
        settings_.reset();
        home_.reset();
    }

    // A long program is whole at once; the date picker (F4, or the 📅 drawn in
    // the cell) gives its result to the row and moves on to the row's vehicle.
    void the_date_picker_fills_the_row_and_moves_to_its_vehicle() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        Json lessons = Json::array();
        for (int k = 0; k < 70; ++k)
            lessons.push_back({{"date", format_date({2025, 3, 1 + k % 28})},
                               {"start", k % 2 ? "10:00" : "08:00"}});
        window.state().practice_programs = practice_programs_from_records(
            Json::array({{{"protocol_number", "11/2025"}, {"lessons", lessons}}}));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        QCOMPARE(row_count(*practice), 70);
        QCOMPARE(text_at(*practice, 27, Col::Date), QString("28/03/2025"));
        QCOMPARE(text_at(*practice, 68, Col::Start), QString("08:00"));

        LessonTableView *view = table_of(*practice);
        view->setFocus(Qt::OtherFocusReason);
        go_to(view, cell(*practice, 69, Col::Date));
        QTest::keyClick(view, Qt::Key_F4);
        QPointer<PracticeDatePickerDialog> picker =
            wait_for_dialog<PracticeDatePickerDialog>(*practice);
        QVERIFY(picker != nullptr);
        picker->hours_var.set("2");
        picker->show_month(2025, 3);
        picker->choose_day(31);
        QTRY_VERIFY(picker.isNull() || !picker->isVisible());
        QCOMPARE(text_at(*practice, 69, Col::Date), QString("31/03/2025"));
        QCOMPARE(text_at(*practice, 69, Col::Hours), QString("2"));
        QCOMPARE(text_at(*practice, 69, Col::End), QString("11:30"));
        QTRY_COMPARE(view->currentIndex(), cell(*practice, 69, Col::Vehicle));
        QTRY_VERIFY(qobject_cast<QComboBox *>(open_editor(*practice)) != nullptr);
        QVERIFY(view->viewport()->rect().contains(centre_of(*practice, 69, Col::Vehicle)));

        // The 📅 at the cell's right end opens it too.
        QTest::keyClick(open_editor(*practice), Qt::Key_Escape);
        const QRect date_cell = view->visualRect(cell(*practice, 69, Col::Date));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          DateDelegate::calendar_rect(date_cell).center());
        picker = wait_for_dialog<PracticeDatePickerDialog>(*practice);
        QVERIFY(picker != nullptr);
        picker->reject();
    }

    // A plate typed into the cell in Latin look-alikes becomes the school's
    // car as the school spells it; one the school lacks is marked in its cell.
    void a_typed_plate_is_the_schools_car_or_marked() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        window.state().practice_programs = practice_programs_from_records(Json::array(
            {{{"protocol_number", "11/2025"}, {"lessons", Json::array({Json::object()})}}}));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QAbstractItemModel *model = table_of(*practice)->model();
        const QModelIndex plate = cell(*practice, 0, Col::Vehicle);
        QVERIFY(model->setData(plate, "IPX-1234", Qt::EditRole));
        QCOMPARE(text_at(*practice, 0, Col::Vehicle), QString("ΙΡΧ-1234"));
        QCOMPARE(text_at(*practice, 0, Col::Category), QString("ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));
        QVERIFY(!plate.data(Qt::BackgroundRole).isValid());
        QVERIFY(model->setData(plate, "ΧΧΧ-9", Qt::EditRole));
        QVERIFY(plate.data(Qt::BackgroundRole).isValid());
        QCOMPARE(plate.data(Qt::ToolTipRole).toString(),
                 QString("Η πινακίδα δεν είναι στα οχήματα της σχολής."));
    }

    // ✖ clicked, or Delete on a selected whole row: the row goes, one step undone.
    void deleting_rows_by_click_and_key_is_undoable() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        named<QPushButton>(*practice, "add_row")->click();
        auto *model = practice->lesson_model();
        for (int row = 0; row < 3; ++row)
            QVERIFY(model->setData(cell(*practice, row, Col::Date),
                                   QString("0%1/03/2025").arg(row + 1)));
        LessonTableView *view = table_of(*practice);
        auto *undo = named<QPushButton>(*practice, "undo");

        click_delete(*practice, 0);
        QCOMPARE(column_texts(*practice, Col::Date), QStringList({"02/03/2025", "03/03/2025"}));
        undo->click();
        QCOMPARE(column_texts(*practice, Col::Date),
                 QStringList({"01/03/2025", "02/03/2025", "03/03/2025"}));

        view->setFocus(Qt::OtherFocusReason);
        view->selectRow(1);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(column_texts(*practice, Col::Date), QStringList({"01/03/2025", "03/03/2025"}));
        undo->click();
        QCOMPARE(column_texts(*practice, Col::Date),
                 QStringList({"01/03/2025", "02/03/2025", "03/03/2025"}));

        // Delete on cells empties them, one step too; the row stays.
        go_to(view, cell(*practice, 2, Col::Date));
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(column_texts(*practice, Col::Date), QStringList({"01/03/2025", "02/03/2025", ""}));
        undo->click();
        QCOMPARE(text_at(*practice, 2, Col::Date), QString("03/03/2025"));

        // The only row deleted leaves one new row with the defaults.
        named<QComboBox>(*practice, "default_instructor_var")->setCurrentText(kInstructors[0]);
        for (int left = 3; left > 0; --left)
            click_delete(*practice, 0);
        QCOMPARE(row_count(*practice), 1);
        QCOMPARE(text_at(*practice, 0, Col::Date), QString());
        QCOMPARE(text_at(*practice, 0, Col::Instructor), QString(kInstructors[0]));
        QCOMPARE(text_at(*practice, 0, Col::Hours), QString("1"));
    }

    // A block from a spreadsheet lands from the current cell on through the
    // rows' own rules (times normalised, ends computed), as one step; the
    // selection copies back as the same tab-separated text.
    void a_pasted_block_is_one_step_and_copies_back() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        for (int row = 2; row < 20; ++row)
            named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(row_count(*practice), 20);
        const QString before = named<QLabel>(*practice, "summary_var")->text();
        QString block;
        for (int row = 0; row < 20; ++row)
            block += QString("%1/04/2026\tΙΒΧ-55\tΜΟΤΟ A1\t%2\r\n")
                         .arg(row + 1, 2, 10, QChar('0'))
                         .arg(row % 2 ? "930" : "0800");
        LessonTableView *view = table_of(*practice);
        view->setFocus(Qt::OtherFocusReason);
        go_to(view, cell(*practice, 0, Col::Date));
        QApplication::clipboard()->setText(block);
        // Dates, vehicles, categories into the first three columns; the times
        // two columns on, pasted apart.
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text_at(*practice, 19, Col::Date), QString("20/04/2026"));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(20, "ΙΒΧ-55"));
        QCOMPARE(text_at(*practice, 0, Col::Instructor), QString("0800"));
        auto *undo = named<QPushButton>(*practice, "undo");
        QVERIFY(undo->toolTip().startsWith("Αναίρεση: Επικόλληση"));
        undo->click();
        QCOMPARE(column_texts(*practice, Col::Date), QStringList(20, ""));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(20, ""));
        QCOMPARE(named<QLabel>(*practice, "summary_var")->text(), before);

        QString times;
        for (int row = 0; row < 20; ++row)
            times += QString(row % 2 ? "930\n" : "0800\n");
        go_to(view, cell(*practice, 0, Col::Start));
        view->paste_text(times);
        QCOMPARE(text_at(*practice, 1, Col::Start), QString("09:30"));
        QCOMPARE(text_at(*practice, 0, Col::End), QString("08:45"));
        undo->click();
        QCOMPARE(column_texts(*practice, Col::Start), QStringList(20, ""));

        go_to(view, cell(*practice, 0, Col::Hours));
        view->paste_text("2\t0800\n3\t1000\n");
        QCOMPARE(text_at(*practice, 0, Col::End), QString("09:30"));
        QCOMPARE(text_at(*practice, 1, Col::End), QString("12:15"));
        // Ctrl+C: the selected rectangle as tab-separated lines.
        view->selectionModel()->select(
            QItemSelection(cell(*practice, 0, Col::Hours), cell(*practice, 1, Col::End)),
            QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().remove('\r'),
                 QString("2\t08:00\t09:30\n3\t10:00\t12:15"));
    }

    // A quick fill undone from the practice window's button, and redone with
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::configure_style(application);
    PracticeTableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_practice_table.moc"
