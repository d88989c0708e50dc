// The practice window with real widgets on the offscreen platform, opened from
// the main window as a user would; questions are answered from a script.
#include "practice_window_support.h"

// Drives the practice window through its widgets and checks both what it shows and what the
// application state holds afterwards. A typical test builds a main window over a scripted user
// port, puts theory programs into its state, opens the practice window from it, then clicks, types
// or picks and compares cells, lists, titles and messages. Slots ending in _data supply the rows
// for the slot of the same name without that ending. The tests share only the two scoped members,
// which are renewed around every run, so no test depends on another having run first.
class PracticeWindowTest : public QObject {
    Q_OBJECT

private:
    // Declared before the settings, so even without cleanup() the settings scope would be
    // destroyed first and the home last.
    std::unique_ptr<testing::ScopedDataHome> home_;
    // Each test starts with no remembered windows or projects.
    std::unique_ptr<testing::ScopedUserSettings> settings_;

private slots:
    // Qt Test calls this before each test function and again before each data row, so every row of
    // a _data table starts fresh too. The home scope is made before the settings scope.
    void init() {
        home_ = std::make_unique<testing::ScopedDataHome>();
        settings_ = std::make_unique<testing::ScopedUserSettings>();
    }
    // Runs after a failed check as well, since a failing QVERIFY only returns from the test. The
    // scopes are released in the reverse order of their making.
    void cleanup() {
        settings_.reset();
        home_.reset();
    }

    void opens_raises_and_keeps_its_rows_when_reopened() {
        // The window keeps a pointer to this port, so the port is declared first and thereby
        // outlives it. The other tests keep the same order.
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        // Two theory programs give two practice programs, numbered from 1 in the selector: B is
        // 11/2025 at index 0 and A1 is 12/2025 at index 1.
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B", "A1")));
        window.state().student_var("last_name").set("ΠΑΠΑΔΟΠΟΥΛΟΣ");
        window.state().student_var("first_name").set("ΓΙΑΝΝΗΣ");

        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QVERIFY(practice->windowTitle().startsWith("ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΙΑΝΝΗΣ — "));
        QVERIFY(practice->windowTitle().endsWith(
            " — Πρακτικά Μαθήματα Οδήγησης — Rurez Uvoveve Zeduvid"));
        QCOMPARE(practice->size(), QSize(1450, 850));
        QCOMPARE(practice->minimumSize(), QSize(1050, 680));
        QVERIFY(named<QLabel>(*practice, "candidate_line")
                    ->text()
                    .startsWith("Υποψήφιος: ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΙΑΝΝΗΣ | Πατέρας:"));
        auto *selector = named<QComboBox>(*practice, "program_selector");
        QCOMPARE(selector->count(), 2);
        QCOMPARE(selector->itemText(1), QString("Πρακτικά 2: 12/2025 - A1"));
        // A program without lessons still opens with one empty row, so there is always a row to
        // type into.
        QCOMPARE(row_count(*practice), 1);
        QStringList headers;
        for (int c = 0; c < PracticeLessonModel::kColumnCount; ++c)
            headers << practice->lesson_model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"ΗΜ/ΝΙΑ", "ΑΡ. ΚΥΚΛ. ΟΧΗΜΑΤΟΣ", "ΚΑΤΗΓΟΡΙΑ", "ΕΚΠΑΙΔΕΥΤΗΣ",
                                       "ΩΡΕΣ", "ΩΡΑ ΑΡΧΗ", "ΩΡΑ ΤΕΛΟΣ", "✖"}));
        QCOMPARE(named<QLabel>(*practice, "summary_var")->text(),
                 QString("Πρακτικά 1: 11/2025 - B: 0,00 ώρες | Συνολικές ώρες όλων των "
                         "πρωτοκόλλων: 0,00"));

        // Two rows and a changed default category in the second program.
        selector->setCurrentIndex(1);
        // The row goes to the program on show, here the second. The first keeps its single row,
        // which the total of three after closing relies on.
        named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(row_count(*practice), 2);
        QCOMPARE(text_at(*practice, 1, Col::Category), QString("ΜΟΤΟ A1"));
        // Activation is asynchronous, and cell editors open and close with the focus, so typing
        // waits until the window really is active.
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        // The four digits are normalised to 08:30, and the end follows from the row's hours at 45
        // minutes each: one hour from 08:30 ends at 09:15.
        QVERIFY(type_into(*practice, 0, Col::Start, "0830"));
        QCOMPARE(text_at(*practice, 0, Col::End), QString("09:15"));
        // Both defaults are set by code, not picked from an open list. The rows are left alone,
        // and the two fare differently on reopening: the category is expected back, the vehicle
        // field is expected empty.
        named<QComboBox>(*practice, "default_category_var")->setCurrentText("ΜΟΤΟ A2");
        named<QComboBox>(*practice, "default_vehicle_var")->setCurrentText("ΙΒΧ-55");

        // A second press raises the same window.
        QCOMPARE(open_practice(window), practice);
        // Comparing pointers alone would not notice a second window left behind, so the children
        // of the main window are counted as well.
        QCOMPARE(window.findChildren<PracticeLessonsWindow *>().size(), 1);
        QCOMPARE(row_count(*practice), 2);

        // Closing hands back; reopening shows the same programs, rows and defaults.
        QPointer<PracticeLessonsWindow> closed = practice;
        // The QPointer turns null only when the widget is destroyed, so the check after settle()
        // proves that the window is gone and not merely hidden.
        named<QPushButton>(*practice, "close_window")->click();
        settle();
        QVERIFY(closed.isNull());
        QVERIFY(window.state().practice_window == nullptr);
        // The handed-back lessons are those of all programs together: one row from the first and
        // two from the second.
        QCOMPARE(window.state().practice_lessons.size(), std::size_t{3});

        practice = open_practice(window);
        QVERIFY(practice != nullptr && practice != closed);
        // The old selector died with its window, so it has to be looked up again before use. The
        // new window is then switched to the second program to find the edited rows.
        selector = named<QComboBox>(*practice, "program_selector");
        selector->setCurrentIndex(1);
        QCOMPARE(row_count(*practice), 2);
        QCOMPARE(text_at(*practice, 0, Col::Start), QString("08:30"));
        QCOMPARE(named<QComboBox>(*practice, "default_category_var")->currentText(),
                 QString("ΜΟΤΟ A2"));
        QCOMPARE(named<QComboBox>(*practice, "default_vehicle_var")->currentText(), QString());

        // The window manager's close box hands back too.
        closed = practice;
        practice->close();
        settle();
        QVERIFY(closed.isNull());
        QVERIFY(window.state().practice_window == nullptr);
        // Neither way of closing, nor the reopening, put a message to the user.
        QCOMPARE(ui.messages.size(), std::size_t{0});
    }

    // Sends the shortcuts to the window itself, not to a cell. The row count is read from the
    // window's state, so the check covers the data and not only the table's display.
    void keys_add_a_row_and_show_the_help() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B", "A1")));
        PracticeLessonsWindow *practice = open_practice(window);
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        const std::size_t rows = practice->state().rows().size();
        // Ctrl+Shift+N must add exactly one row. A shortcut handled twice would show up as two.
        QTest::keyClick(practice, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(practice->state().rows().size(), rows + 1);
        QTest::keyClick(practice, Qt::Key_F1);
        QVERIFY(named<QGroupBox>(*practice, "practice_help_frame")->isVisible());
    }

    // An empty second entry means that there is no second program. The cases cover B with a
    // motorcycle category, B alone and a motorcycle category alone; only the first expects the
    // banner.
    void banner_only_for_b_with_a_motorcycle_protocol_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("banner");
        QTest::newRow("B and A1") << "B"
                                  << "A1" << true;
        QTest::newRow("B alone") << "B"
                                 << "" << false;
        QTest::newRow("A2 alone") << "A2"
                                  << "" << false;
    }
    void banner_only_for_b_with_a_motorcycle_protocol() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, banner);
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        // The strings are named locals because programs_of() receives pointers into them. An empty
        // second category is passed as null, not as an empty string, to leave the second program
        // out.
        const std::string a = first.toStdString(), b = second.toStdString();
        window.state().set_theory_programs(
            theory_programs_from_records(programs_of(a.c_str(), b.empty() ? nullptr : b.c_str())));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        // A label that does not exist and one that is hidden both count as no banner. The null
        // test comes first so that isVisible() is not called on a null pointer.
        auto *label = practice->findChild<QLabel *>("practice_banner");
        QCOMPARE(label != nullptr && label->isVisible(), banner);
        if (banner) {
            QCOMPARE(label->text(), QString("ΔΕΕ ΜΕ 2 ΚΑΤΗΓΟΡΙΕΣ: ΕΡΑΣΙΤΕΧΝΙΚΗ Β + ΜΟΤΟ"));
            // The help panel opens between the candidate line and the banner.
            auto *toggle = named<QPushButton>(*practice, "toggle_practice_help");
            QCOMPARE(toggle->text(), QString("Οδηγίες πρακτικών ▼"));
            toggle->click();
            QCOMPARE(toggle->text(), QString("Απόκρυψη οδηγιών πρακτικών ▲"));
            auto *help = named<QGroupBox>(*practice, "practice_help_frame");
            QVERIFY(help->isVisible());
            // Positions are mapped to the practice window, since y() alone is relative to each
            // widget's own parent and could not be compared between them.
            auto y = [practice](QWidget *w) { return w->mapTo(practice, QPoint(0, 0)).y(); };
            QVERIFY(y(named<QLabel>(*practice, "candidate_line")) < y(help));
            QVERIFY(y(help) < y(label));
            // The same button closes the panel again, so the toggle is tried in both directions.
            toggle->click();
            QVERIFY(!help->isVisible());
        }
    }

    // A pick from a row's list is a choice: with the same-vehicle or
    // same-instructor box on it reaches every row.
    void chosen_vehicle_and_instructor_reach_the_rows_per_check_box() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(row_count(*practice), 3);

        // Same vehicle on: a pick in one row reaches every row, with its category.
        QVERIFY(pick_in_cell(*practice, 1, Col::Vehicle, 1));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(3, "ΙΒΧ-55"));
        QCOMPARE(column_texts(*practice, Col::Category), QStringList(3, "ΜΟΤΟ A1"));
        // Same instructor off: a pick stays in its row.
        named<QCheckBox>(*practice, "same_instructor")->click();
        // The check box is mirrored in the shared window state, so the click is confirmed there
        // before its effect on the rows is tried.
        QVERIFY(!window.state().practice_window->same_instructor);
        QVERIFY(pick_in_cell(*practice, 2, Col::Instructor, 1));
        QCOMPARE(column_texts(*practice, Col::Instructor), QStringList({"", "", kInstructors[1]}));
        // Back on: the next pick reaches every row.
        named<QCheckBox>(*practice, "same_instructor")->click();
        // Row 2 already holds another instructor, so this pick shows that existing values are
        // overwritten and not only empty cells filled.
        QVERIFY(pick_in_cell(*practice, 0, Col::Instructor, 0));
        QCOMPARE(column_texts(*practice, Col::Instructor), QStringList(3, kInstructors[0]));

        // The quick-fill vehicle, picked with same vehicle on, reaches every row.
        QVERIFY(pick_from_open_list(named<QComboBox>(*practice, "default_vehicle_var"), 0));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(3, "ΙΡΧ-1234"));
        QCOMPARE(column_texts(*practice, Col::Category), QStringList(3, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));
        // With same vehicle off, a row's pick stays in its row.
        named<QCheckBox>(*practice, "same_vehicle")->click();
        QVERIFY(pick_in_cell(*practice, 0, Col::Vehicle, 1));
        QCOMPARE(column_texts(*practice, Col::Vehicle),
                 QStringList({"ΙΒΧ-55", "ΙΡΧ-1234", "ΙΡΧ-1234"}));
        // The hours are a list of 1 to 3 only; a pick computes the end.
        QCOMPARE(cell(*practice, 0, Col::Hours).data(ChoicesRole).toStringList(),
                 QStringList({"1", "2", "3"}));
        // Return moves on one row, once.
        QVERIFY(type_into(*practice, 0, Col::Date, "01/04/2026"));
        QCOMPARE(table_of(*practice)->currentIndex(), cell(*practice, 1, Col::Date));
        QVERIFY(type_into(*practice, 0, Col::Start, "0830"));
        QCOMPARE(table_of(*practice)->currentIndex(), cell(*practice, 1, Col::Start));
        // Index 2 is the entry "3". Three hours of 45 minutes are 135 minutes, so the 08:30 start
        // gives an end of 10:45.
        QVERIFY(pick_in_cell(*practice, 0, Col::Hours, 2));
        QCOMPARE(text_at(*practice, 0, Col::End), QString("10:45"));
        // A cell clicked while another is edited is the one that stays current.
        QVERIFY(edit_cell(*practice, 0, Col::Date) != nullptr);
        QTest::mouseClick(table_of(*practice)->viewport(), Qt::LeftButton, {},
                          centre_of(*practice, 1, Col::Category));
        QTRY_COMPARE(table_of(*practice)->currentIndex(), cell(*practice, 1, Col::Category));
    }

    // Only a pick is a choice: a typed instructor stays in its row, while a
    // typed vehicle, on leaving, applies as the row's field always did.
    void leaving_a_typed_vehicle_applies_it() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "A1");
        QVERIFY(practice != nullptr);
        // The program is A1, so both rows begin as ΜΟΤΟ A1. Any later change of category therefore
        // comes from the vehicle or from typing.
        QCOMPARE(text_at(*practice, 0, Col::Category), QString("ΜΟΤΟ A1"));

        // A listed plate typed in lower case gives its category on leaving,
        // to every row with the same-vehicle box on, spelled as the school does.
        auto *vehicle = qobject_cast<QComboBox *>(edit_cell(*practice, 0, Col::Vehicle));
        QVERIFY(vehicle != nullptr);
        // The lower-case text tests matching without regard to case. It must not reach the model
        // until the cell is left.
        QVERIFY(retype(vehicle, "ιρχ-1234"));
        // Its own list opening is no leaving.
        QTest::keyClick(vehicle, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(vehicle->view()->isVisible());
        QTest::keyClick(vehicle->view(), Qt::Key_Escape);
        QTRY_VERIFY(!vehicle->view()->isVisible());
        QCOMPARE(open_editor(*practice), vehicle);
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"", ""}));
        QCOMPARE(text_at(*practice, 0, Col::Category), QString("ΜΟΤΟ A1"));
        // Tab is the real leaving. The plate is stored in the school's capitals, and its category
        // Β replaces ΜΟΤΟ A1 in both rows, although the program itself is A1.
        QTest::keyClick(vehicle, Qt::Key_Tab);
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList(2, "ΙΡΧ-1234"));
        QCOMPARE(column_texts(*practice, Col::Category), QStringList(2, "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"));

        // Cleared in one row and left: every row loses its vehicle and takes this row's category.
        QVERIFY(type_into(*practice, 1, Col::Category, "ΜΟΤΟ A2", Qt::Key_Tab));
        QVERIFY(type_into(*practice, 1, Col::Vehicle, "", Qt::Key_Tab));
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"", ""}));
        QCOMPARE(column_texts(*practice, Col::Category), QStringList(2, "ΜΟΤΟ A2"));

        // A typed instructor, even a listed one, is that row's alone.
        QVERIFY(type_into(*practice, 0, Col::Instructor, kInstructors[1], Qt::Key_Tab));
        QCOMPARE(column_texts(*practice, Col::Instructor), QStringList({kInstructors[1], ""}));
        // A picked one reaches every row.
        QVERIFY(pick_in_cell(*practice, 1, Col::Instructor, 0));
        QCOMPARE(column_texts(*practice, Col::Instructor), QStringList(2, kInstructors[0]));

        // A vehicle cell opened and left unchanged (or closed as the window
        // goes inactive) is no typed plate: the other rows keep theirs.
        named<QCheckBox>(*practice, "same_vehicle")->click();
        QVERIFY(type_into(*practice, 0, Col::Vehicle, "ΙΒΧ-55", Qt::Key_Tab));
        named<QCheckBox>(*practice, "same_vehicle")->click();
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"ΙΒΧ-55", ""}));
        QVERIFY(edit_cell(*practice, 1, Col::Vehicle) != nullptr);
        QTest::keyClick(open_editor(*practice), Qt::Key_Tab);
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"ΙΒΧ-55", ""}));
    }

    // Only a pick from an open list is a choice: text typed into any list,
    // then Tab or Return, stays as typed and changes nothing else.
    void typing_into_a_list_chooses_nothing_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("column"); // −1: the quick-fill list of that name
        QTest::addColumn<QString>("typed");
        // The key is carried as an int to match the type that the rows stream, and the test casts
        // it back to Qt::Key.
        QTest::addColumn<int>("key");
        const QString instructor = kInstructors[1];
        QTest::newRow("quick-fill vehicle, Tab")
            << "default_vehicle_var" << -1 << "ιβ" << int(Qt::Key_Tab);
        QTest::newRow("quick-fill vehicle, Return on an entry")
            << "default_vehicle_var" << -1 << "ΙΒΧ-55" << int(Qt::Key_Return);
        QTest::newRow("quick-fill category, Tab")
            << "default_category_var" << -1 << "μοτο" << int(Qt::Key_Tab);
        QTest::newRow("quick-fill instructor, Return")
            << "default_instructor_var" << -1 << "Κ2" << int(Qt::Key_Return);
        QTest::newRow("row instructor, Tab")
            << "" << int(Col::Instructor) << "Κ2" << int(Qt::Key_Tab);
        QTest::newRow("row instructor, Return on an entry")
            << "" << int(Col::Instructor) << instructor << int(Qt::Key_Return);
        QTest::newRow("row category, Tab")
            << "" << int(Col::Category) << "μοτο" << int(Qt::Key_Tab);
    }
    void typing_into_a_list_chooses_nothing() {
        QFETCH(QString, list);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, key);
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        // The quick-fill texts are recorded before anything is typed, so that a row's entry can be
        // shown to leave them all unchanged.
        const QStringList lists = list_texts(*practice, nullptr);
        if (column < 0) {
            // The byte array is a named local because constData() points into it and has to stay
            // valid during the lookup.
            const QByteArray name = list.toUtf8();
            auto *target = named<QComboBox>(*practice, name.constData());
            // The list being typed into is left out of this snapshot, since its own text is meant
            // to change while the others must not.
            const QStringList others = list_texts(*practice, target);
            QVERIFY(retype(target, typed));
            QTest::keyClick(target, Qt::Key(key));
            QCOMPARE(target->currentText(), typed);
            QCOMPARE(list_texts(*practice, target), others);
        } else {
            // Row 1 is the witness: the typed text must appear in row 0 exactly as entered and
            // must not spread to row 1.
            const QString second = text_at(*practice, 1, column);
            QVERIFY(type_into(*practice, 0, column, typed, Qt::Key(key)));
            QCOMPARE(text_at(*practice, 0, column), typed);
            QCOMPARE(text_at(*practice, 1, column), second);
            QCOMPARE(list_texts(*practice, nullptr), lists);
        }
    }

    // Its boxes stand over the practice window, not over the main one.
    void the_export_check_shows_over_the_practice_window() {
        OrvikLessonsApp window(startup()); // real message boxes
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        // The model accepts a date that does not exist, since 31 February is only reported by the
        // check that runs at export. This is a simple way to make that check fail.
        QVERIFY(practice->lesson_model()->setData(cell(*practice, 0, Col::Date), "31/02/2025"));
        QString title;
        QWidget *over = nullptr;
        // The answer is arranged before the click, because a modal box can hold up the click until
        // it is closed. Title and parent are copied out while the box is open, as it may be gone
        // afterwards.
        answer_when_open<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            over = box->parentWidget();
            box->buttons().constFirst()->click();
        });
        named<QPushButton>(*practice, "export_pdf")->click();
        // The title stays empty until the box has been answered, so waiting for its text also
        // waits for the box.
        QTRY_COMPARE(title, QString("Έλεγχος πρακτικών"));
        QCOMPARE(over, practice);
    }

    void saved_vehicles_reach_every_plate_list() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        PracticeLessonsWindow *practice = two_rows(window, "B");
        QVERIFY(practice != nullptr);
        // With the box off, the plate typed into row 1 stays there. Row 0 stays empty, so both a
        // filled and an unfilled row are seen through the change of the list.
        named<QCheckBox>(*practice, "same_vehicle")->click();
        QVERIFY(type_into(*practice, 1, Col::Vehicle, "ΙΡΧ-1234"));

        named<QPushButton>(*practice, "edit_vehicles")->click();
        QPointer<VehicleDialog> dialog = wait_for_dialog<VehicleDialog>(*practice);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QString("Οχήματα"));
        QCOMPARE(dialog->text_area()->toPlainText(),
                 QString("ΙΡΧ-1234 | ΕΡΑΣΙΤΕΧΝΙΚΗ Β\nΙΒΧ-55 | ΜΟΤΟ A1"));
        QStringList captions;
        for (auto *button : dialog->findChildren<QPushButton *>())
            captions << button->text();
        // The order in which findChildren returns the buttons is no part of the check, so the
        // captions are sorted before they are compared.
        captions.sort();
        QCOMPARE(captions, QStringList({"Ακύρωση", "Αποθήκευση"}));
        // Of these four lines two survive. The second has no plate and is dropped, and the third
        // repeats ΝΕΑ-1 in lower case, so the first one wins with its ΜΟΤΟ A2. The last has no
        // category and is still kept. ΙΒΧ-55 is no longer listed.
        dialog->text_area()->setPlainText(
            "ΝΕΑ-1 | ΜΟΤΟ A2\n | χωρίς πινακίδα\nνεα-1 | διπλή\nΙΡΧ-1234");
        dialog->save();
        settle();
        QVERIFY(dialog.isNull()); // closed and gone

        const QStringList plates({"ΝΕΑ-1", "ΙΡΧ-1234"});
        auto items = [](QComboBox *combo) {
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            return texts;
        };
        QCOMPARE(items(named<QComboBox>(*practice, "default_vehicle_var")), plates);
        for (int row = 0; row < row_count(*practice); ++row)
            QCOMPARE(cell(*practice, row, Col::Vehicle).data(ChoicesRole).toStringList(), plates);
        // The cell's list offers them; values in the rows stay as they were.
        auto *editor = qobject_cast<QComboBox *>(edit_cell(*practice, 0, Col::Vehicle));
        QVERIFY(editor != nullptr);
        QCOMPARE(items(editor), plates);
        // Escape closes the editor without committing, so the comparison of the rows that follows
        // is not affected by having opened the cell.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(column_texts(*practice, Col::Vehicle), QStringList({"", "ΙΡΧ-1234"}));
        QCOMPARE(window.state().settings["vehicles"].size(), std::size_t{2});
        // Read through load_settings() and not from the window's state, so this checks that the
        // list was stored. The category also shows that the first of the two equal plates was
        // kept.
        QCOMPARE(load_settings()["vehicles"][0]["category"].get<std::string>(),
                 std::string("ΜΟΤΟ A2"));
        // A row made later offers the new plates too.
        named<QPushButton>(*practice, "add_row")->click();
        QCOMPARE(cell(*practice, 2, Col::Vehicle).data(ChoicesRole).toStringList(), plates);
    }

    void new_discards_the_window_without_handing_back() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        // The lesson is put into the state directly, without any practice program. Its date is the
        // mark that must not reappear in the window opened at the end.
        window.state().practice_lessons =
            practice_lessons_from_records(Json::array({Json{{"date", "01/03/2025"}}}));
        QPointer<PracticeLessonsWindow> practice = open_practice(window);
        QVERIFY(practice);
        // The added row is an unsaved change, which makes the main window ask before clearing.
        named<QPushButton>(*practice, "add_row")->click();

        // Scripted answers are queued before the click that asks for them. Discard is the choice
        // that must drop the rows instead of storing them.
        ui.unsaved_answers.push_back(UnsavedChoice::Discard);
        named<QPushButton>(window, "clear_all")->click();
        settle();
        QVERIFY(practice.isNull());
        // Closing the practice window normally leaves its rows in the state. Here the lessons and
        // the programs must both be empty, so nothing was written back while the window went away.
        QVERIFY(window.state().practice_window == nullptr);
        QVERIFY(window.state().practice_lessons.empty());
        QVERIFY(window.state().practice_programs.empty());
        // A new window starts from nothing.
        practice = open_practice(window);
        QVERIFY(practice);
        QCOMPARE(column_texts(*practice, Col::Date), QStringList({""}));
    }

    void exports_are_refused_while_the_check_fails() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        // One impossible date is enough to fail the check, and it blocks both kinds of export in
        // the loop below.
        QVERIFY(practice->lesson_model()->setData(cell(*practice, 0, Col::Date), "31/02/2025"));
        for (const char *name : {"export_pdf", "export_excel"}) {
            named<QPushButton>(*practice, name)->click();
            QCOMPARE(ui.messages.back().kind, std::string("error"));
            QCOMPARE(ui.messages.back().title, std::string("Έλεγχος πρακτικών"));
            QVERIFY(ui.messages.back().text.starts_with("• "));
        }
        // The refusal comes before the question of where to save, so no file was ever asked for.
        QVERIFY(ui.file_questions.empty());
    }

    // the key in the main window: one history for both.
    void undoing_a_quick_fill_in_either_window() {
        ScriptedUserPort ui;
        testing::TempDir files;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        named<QPushButton>(*practice, "add_row")->click();
        // The path is queued before the save button asks for it. Saving with two empty rows sets
        // the clean state that the title's asterisk is measured against.
        ui.file_answers.push_back(files.path() / "p.orvik.json");
        named<QPushButton>(*practice, "save_project_action")->click();
        QVERIFY(!window.windowTitle().contains("*"));

        auto vehicles = [&] { return column_texts(*practice, Col::Vehicle); };
        QCOMPARE(vehicles(), QStringList({"", ""}));
        // One pick fills two rows, which makes it possible to see that a single undo takes back
        // the whole fill and not one row of it.
        QVERIFY(pick_from_open_list(named<QComboBox>(*practice, "default_vehicle_var"), 0));
        QCOMPARE(vehicles(), QStringList({"ΙΡΧ-1234", "ΙΡΧ-1234"}));
        QVERIFY(window.windowTitle().contains("*"));
        QVERIFY(practice->windowTitle().contains("*"));
        auto *undo = named<QPushButton>(*practice, "undo");
        QVERIFY(undo->isEnabled());
        QVERIFY(undo->toolTip().startsWith("Αναίρεση: Γρήγορη συμπλήρωση ("));
        const QByteArray dir = qgetenv("RUREZ_SCREENSHOT_DIR");
        // Pictures are written only when the environment variable names a directory. Without it
        // the test makes the same checks and leaves no files.
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(practice->grab().save(QString(dir) + "/undo-before.png"));
        }

        undo->click();
        QCOMPARE(vehicles(), QStringList({"", ""}));
        // The asterisk goes away because undoing returns to the saved content. It would stay if
        // every action, undo included, counted as a change.
        QVERIFY2(!window.windowTitle().contains("*"), "back at the saved project");
        QVERIFY(named<QPushButton>(window, "redo")->isEnabled());
        if (!dir.isEmpty())
            QVERIFY(practice->grab().save(QString(dir) + "/undo-after.png"));

        // The main window must be active to receive the key. Ctrl+Y there redoes a step that was
        // made and undone in the practice window, and both titles show the asterisk again.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(vehicles(), QStringList({"ΙΡΧ-1234", "ΙΡΧ-1234"}));
        QVERIFY(window.windowTitle().contains("*"));
        QVERIFY(practice->windowTitle().contains("*"));
        // The only undone step has been redone, so nothing is left to redo.
        QVERIFY(!named<QPushButton>(*practice, "redo")->isEnabled());
    }

    // The quick-fill box plans the shown program: rows added up to 4 hours,
    // two hours a day around Easter 2026, one step undone in the window.
    void planning_the_practice_in_one_go() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B", "A1")));
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QCOMPARE(row_count(*practice), 1);

        named<QPushButton>(*practice, "auto_plan")->click();
        AutoPlanDialog *dialog = nullptr;
        // The dialog is looked up again on each poll until it exists and is visible, since the
        // click need not have shown it by the time it returns.
        QVERIFY(QTest::qWaitFor([&] {
            dialog = practice->findChild<AutoPlanDialog *>();
            return dialog != nullptr && dialog->isVisible();
        }));
        QCOMPARE(named<QComboBox>(*dialog, "plan_programs")->itemText(0),
                 QString("Τρέχον πρόγραμμα: Πρακτικά 1: 11/2025 - B"));
        // No car chosen: each program takes the school's car of its own category.
        QCOMPARE(named<QComboBox>(*dialog, "plan_vehicle")->currentText(), QString());
        // 8 and 9 April 2026 are the Wednesday and Thursday before Orthodox Easter on the 12th.
        // The plan passes over the 10th to the 13th, Good Friday to Easter Monday, and goes on
        // with the 14th.
        named<QDateEdit>(*dialog, "plan_first_day")->setDate(QDate(2026, 4, 8));
        named<QSpinBox>(*dialog, "plan_practice_hours")->setValue(4);
        QCOMPARE(dialog->preview_text(),
                 QString("3 μαθήματα σε 3 ημέρες, 08/04/2026 – 14/04/2026"));
        const QByteArray dir = qgetenv("RUREZ_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(dialog->grab().save(QString(dir) + "/auto-plan-practice-dialog.png"));
        QTest::mouseClick(named<QPushButton>(*dialog, "plan_apply"), Qt::LeftButton);
        // Waits until the dialog no longer exists as a child, not only until it is hidden. The
        // dialog pointer must not be used after this.
        QVERIFY(
            QTest::qWaitFor([&] { return practice->findChild<AutoPlanDialog *>() == nullptr; }));

        auto dates = [&] { return column_texts(*practice, Col::Date); };
        QCOMPARE(dates(), QStringList({"08/04/2026", "09/04/2026", "14/04/2026"}));
        // Two hours at 45 minutes are 90 minutes, so a lesson starting at 08:00 ends at 09:30.
        QCOMPARE(text_at(*practice, 1, Col::End), QString("09:30"));
        // No car was chosen in the dialog, so the B program takes the school's car of category Β.
        QCOMPARE(text_at(*practice, 2, Col::Vehicle), QString("ΙΡΧ-1234"));
        if (!dir.isEmpty()) {
            settle();
            QVERIFY(practice->grab().save(QString(dir) + "/auto-planned-practice.png"));
        }
        auto *undo = named<QPushButton>(*practice, "undo");
        QVERIFY(undo->toolTip().startsWith("Αναίρεση: Αυτόματος προγραμματισμός"));
        undo->click();
        // The one undo removes the added rows together with the dates, leaving the single blank
        // row the window opened with.
        QCOMPARE(dates(), QStringList({""}));
        QVERIFY(named<QPushButton>(*practice, "redo")->isEnabled());
    }

    // Runs as an ordinary test even when no picture is wanted: the entries and the validation text
    // are checked each time, and only the saving depends on the environment variable.
    void screenshot() {
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        window.state().set_theory_programs(theory_programs_from_records(programs_of("B", "A1")));
        window.state().student_var("last_name").set("ΠΑΠΑΔΟΠΟΥΛΟΣ");
        window.state().student_var("first_name").set("ΓΙΑΝΝΗΣ");
        window.state().student_var("father_name").set("ΓΕΩΡΓΙΟΣ");
        PracticeLessonsWindow *practice = open_practice(window);
        QVERIFY(practice != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(practice));
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        named<QPushButton>(*practice, "add_row")->click();
        QVERIFY(pick_in_cell(*practice, 0, Col::Vehicle, 0));
        QVERIFY(type_into(*practice, 0, Col::Date, "02/03/2025"));
        QVERIFY(type_into(*practice, 0, Col::Start, "0830"));
        // Puts the current cell on the second row's date, so the picture does not depend on where
        // the last Return left it. The short wait lets the window repaint before it is grabbed.
        table_of(*practice)->setCurrentIndex(cell(*practice, 1, Col::Date));
        QTest::qWait(50);
        // The second row has neither date nor start time, so the validation label must have
        // something to report.
        QVERIFY(!named<QLabel>(*practice, "validation_var")->text().isEmpty());
        const QByteArray dir = qgetenv("RUREZ_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(practice->grab().save(QString(dir) + "/practice-window.png"));
        }
    }
};

// Written out by hand so that the application's style is set before the first window is built. The
// QApplication must exist before any widget, and the result of qExec becomes the exit code, which
// is zero only when no test failed.
int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::configure_style(application);
    PracticeWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_practice_window.moc"
