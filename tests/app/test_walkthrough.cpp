// The user guide's road with the real windows, from the first start to the
// printed PDF: school settings, instructors, a card, a day planned with the
// calendar, practice lessons with their vehicles, the project saved, the check
// before printing, the whole plan and its PDF. Each step's result is checked;
// with RUREZ_SCREENSHOT_DIR set, each step also leaves its picture there
// (docs/guide/ holds the ones the guide shows).
#include "app.h"
#include "bindings.h"
#include "card_generator.h"
#include "date_picker.h"
#include "gui_test_support.h"
#include "lesson_table_view.h"
#include "practice_lesson_model.h"
#include "practice_ui.h"
#include "qt_user_port.h"
#include "recent_places.h"
#include "scrollable_frame.h"
#include "settings_dialogs.h"
#include "smart_time_entry.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"
#include "theory_lesson_model.h"
#include "theory_validation.h"
#include "translations.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

extern "C" {
#include <mupdf/fitz.h>
}

#include <filesystem>
#include <memory>
#include <string>

using namespace rurez;
using rurez::testing::answer_when_open;
using rurez::testing::pick_from_open_list;

namespace fs = std::filesystem;

namespace {

// Questions and messages are answered from the script; the file dialogs are
// the real ones, so that their pictures show what the user sees.
class GuidePort : public ScriptedUserPort {
public:
    std::optional<fs::path> ask_open_file(const std::string &title,
                                          const std::vector<FileType> &types) override {
        file_questions.push_back({title, {}, types});
        return real_.ask_open_file(title, types);
    }
    std::optional<fs::path> ask_save_file(const std::string &title,
                                          const std::string &suggested_name,
                                          const std::vector<FileType> &types) override {
        file_questions.push_back({title, suggested_name, types});
        return real_.ask_save_file(title, suggested_name, types);
    }

private:
    QtUserPort real_{nullptr};
};

// The picture of `widget` as `name` in RUREZ_SCREENSHOT_DIR; true when none is asked for.
bool picture(QWidget *widget, const QString &name) {
    const QString dir = qEnvironmentVariable("RUREZ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return true;
    QTest::qWait(50); // layouts settle on the event loop
    return QDir().mkpath(dir) && widget->grab().save(dir + "/" + name);
}

// The page count of a written PDF (0 when MuPDF cannot read it); its first
// page as `png` at 100 dpi when a name is given.
int read_pdf(const fs::path &pdf, const std::string &png) {
    const std::string name = path_to_utf8(pdf);
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document *doc = nullptr;
    fz_pixmap *pixmap = nullptr;
    int pages = 0;
    fz_var(doc);
    fz_var(pixmap);
    fz_var(pages);
    fz_try(ctx) {
        doc = fz_open_document(ctx, name.c_str());
        pages = fz_count_pages(ctx, doc);
        if (!png.empty()) {
            pixmap = fz_new_pixmap_from_page_number(ctx, doc, 0, fz_scale(100.0f / 72, 100.0f / 72),
                                                    fz_device_rgb(ctx), 0);
            fz_save_pixmap_as_png(ctx, pixmap, png.c_str());
        }
    }
    fz_catch(ctx) {
        pages = 0;
    }
    fz_drop_pixmap(ctx, pixmap);
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
    return pages;
}

template <typename Widget> Widget *named(const QWidget &parent, const char *name) {
    auto *widget = parent.findChild<Widget *>(name);
    if (widget == nullptr)
        qFatal("no widget named %s", name);
    return widget;
}

// The shown widgets named `name` in a window's table, in creation order.
template <typename Widget>
QList<Widget *> in_table(const QWidget &window, const char *scroller, const char *name) {
    QWidget *inner = named<ScrollableFrame>(window, scroller)->inner();
    QList<Widget *> shown;
    for (Widget *widget : inner->findChildren<Widget *>(name))
        if (widget->isVisibleTo(inner))
            shown << widget;
    return shown;
}

// The modal dialog of that type among `parent`'s children, once shown.
template <typename Dialog> Dialog *shown_dialog(const QWidget &parent) {
    Dialog *dialog = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            dialog = parent.findChild<Dialog *>();
            return dialog != nullptr && dialog->isVisible();
        },
        3000);
    return shown ? dialog : nullptr;
}

// A file dialog, once it lists `files` entries in `folder` (or in the one it
// proposes), pictured and accepted with the file named `choice` there or with
// the name it proposes. The flag turns true when both the listing and the picture worked;
// the dialog is accepted either way, so that nothing waits for it.
std::shared_ptr<bool> accept_file_dialog(const QString &png, int files, const QString &choice = {},
                                         const QString &folder = {}) {
    auto done = std::make_shared<bool>(false);
    answer_when_open<QFileDialog>([=](QFileDialog *dialog) {
        dialog->resize(900, 560);
        if (!folder.isEmpty())
            dialog->setDirectory(folder);
        const bool listed = QTest::qWaitFor([dialog, files] {
            auto *list = dialog->findChild<QAbstractItemView *>("listView");
            return list != nullptr && list->model()->rowCount(list->rootIndex()) >= files;
        });
        if (!choice.isEmpty()) // typed, as selectFile() leaves a focused name field alone
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(choice);
        *done = listed && picture(dialog, png);
        static_cast<QDialog *>(dialog)->accept();
    });
    return done;
}

// Every row of the current theory program from `first` on, four hours a day
// from `day` of March 2025, the first hour at 08:00: what the calendar and one
// typed time do for each day.
int plan_remaining_days(OrvikLessonsState &state, std::size_t first, int day) {
    for (std::size_t row = first; row < state.rows.size(); row += 4, ++day) {
        const int hours = static_cast<int>(std::min<std::size_t>(4, state.rows.size() - row));
        state.apply_date_to_rows(state.rows[row]->serial, format_date({2025, 3, day}), hours);
        state.rows[row]->start.set("08:00");
        state.on_start_time_committed(*state.rows[row]);
    }
    return day;
}

} // namespace

class WalkthroughTest : public QObject {
    Q_OBJECT

private slots:
    void from_the_first_start_to_the_printed_plan() {
        testing::ScopedDataHome data;
        testing::ScopedUserSettings settings;
        // A Greek desktop's home: Documents is "Έγγραφα", the card came to "Λήψεις".
        testing::ScopedHome home("γραμματεία", "Έγγραφα");
        const fs::path downloads = home.path() / u8"Λήψεις";
        fs::create_directories(downloads);
        const fs::path card = downloads / u8"ΔΕΕ ΠΑΠΑΔΟΠΟΥΛΟΣ.pdf";
        testing::write_card_pdf(card, {testing::sample_card_lines()});

        GuidePort ui;
        StartupData startup;
        startup.settings = default_settings();
        startup.categories = testing::shipped_catalogue();
        OrvikLessonsApp window(std::move(startup), &ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // 1. The first start asks for the school's details.
        auto *school = shown_dialog<SchoolSettingsDialog>(window);
        QVERIFY(school != nullptr);
        const std::pair<const char *, const char *> details[] = {
            {"school_name", "Σχολή Οδηγών «Ασφαλής Δρόμος»"},
            {"school_licences", "Άδεια σχολής 123/2010 — Εκπαιδευτή 456 — ΚΕΘΕΥΟ 789"},
            {"school_address", "Λεωφ. Αλεξάνδρας 10, 114 73 Αθήνα"},
            {"school_phone", "210 1234567"},
            {"school_email", "info@asfalis-dromos.gr"},
            {"school_afm", "099999999"},
            {"school_doy", "Α΄ Αθηνών"},
            {"study_director", "Μαρία Κωνσταντίνου"},
            {"school_owner", "Γεώργιος Νικολάου"},
        };
        for (const auto &[key, value] : details)
            school->field(key)->setText(QString::fromUtf8(value));
        QVERIFY(picture(school, "01-school-settings.png"));
        school->save();
        QCOMPARE(window.state().settings["school_name"].get<std::string>(),
                 std::string(details[0].second));

        // 2. The instructors, one a line.
        named<QPushButton>(window, "edit_instructors")->click();
        auto *instructors = shown_dialog<InstructorDialog>(window);
        QVERIFY(instructors != nullptr);
        instructors->text_area()->setPlainText(
            "Κ1 / Νίκος Αντωνίου / ΑΜΑ 1234567\nΚ2 / Ελένη Γεωργίου / ΑΜΑ 7654321");
        QVERIFY(picture(instructors, "02-instructors.png"));
        instructors->save();
        QCOMPARE(window.state().instructors().size(), std::size_t{2});

        // 3. The card, chosen in the file dialog.
        auto chosen = accept_file_dialog("03-open-card.png", 1,
                                         QString::fromStdString(path_to_utf8(card.filename())),
                                         QString::fromStdString(path_to_utf8(downloads)));
        named<QPushButton>(window, "open_pdf")->click();
        QVERIFY(*chosen);
        auto *programs = named<QComboBox>(window, "program_selector_var");
        QCOMPARE(programs->count(), 2);
        QCOMPARE(programs->itemText(1), QString("Πρόγραμμα 2: 12346/2025 - A2"));
        QCOMPARE(named<QLineEdit>(window, "last_name")->text(), QString("ΠΑΠΑΔΟΠΟΥΛΟΣ"));
        QVERIFY(named<QLabel>(window, "multi_category_indicator")->isVisible());
        QVERIFY(picture(&window, "04-card-read.png"));

        // 4. A day planned: the instructor for every row, the calendar, one typed time.
        auto *instructor = named<QComboBox>(window, "default_instructor_var");
        QVERIFY(pick_from_open_list(instructor, 0));
        auto *lessons = named<LessonTableView>(window, "lesson_table");
        auto lesson = [&](int row, int column) {
            return lessons->model()->index(row, column).data().toString();
        };
        const QRect first_date =
            lessons->visualRect(lessons->model()->index(0, TheoryLessonModel::Date));
        QTest::mouseClick(lessons->viewport(), Qt::LeftButton, {},
                          DateDelegate::calendar_rect(first_date).center());
        auto *picker = shown_dialog<DatePickerDialog>(window);
        QVERIFY(picker != nullptr);
        picker->findChildren<QRadioButton *>().at(3)->click();
        picker->show_month(2025, 3);
        QVERIFY(picture(picker, "05-date-picker.png"));
        picker->choose_day(3);
        const QModelIndex first_start = lessons->model()->index(0, TheoryLessonModel::Start);
        QVERIFY(QTest::qWaitFor([&] {
            return lessons->indexWidget(first_start) != nullptr &&
                   window.focusWidget() == lessons->indexWidget(first_start);
        }));
        QWidget *start = lessons->indexWidget(first_start);
        QTest::keyClicks(start, "0800");
        QTest::keyClick(start, Qt::Key_Return);
        QTRY_COMPARE(lesson(3, TheoryLessonModel::Start) + "-" + lesson(3, TheoryLessonModel::End),
                     QString("10:30-11:15"));
        QCOMPARE(lesson(3, TheoryLessonModel::Date), QString("03/03/2025"));
        QVERIFY(picture(&window, "06-planned-day.png"));

        // 5. Practice lessons, with the school's vehicles.
        named<QPushButton>(window, "open_practice_lessons")->click();
        auto *practice = named<PracticeLessonsWindow>(window, "practice_window");
        QVERIFY(QTest::qWaitForWindowExposed(practice));
        named<QPushButton>(*practice, "edit_vehicles")->click();
        auto *vehicles = shown_dialog<VehicleDialog>(*practice);
        QVERIFY(vehicles != nullptr);
        vehicles->text_area()->setPlainText("ΙΡΧ-1234 | ΕΡΑΣΙΤΕΧΝΙΚΗ Β\nΙΚΒ-5678 | ΜΟΤΟ A2");
        QVERIFY(picture(vehicles, "07-vehicles.png"));
        vehicles->save();
        QCOMPARE(practice->state().vehicle_plates().size(), std::size_t{2});
        QVERIFY(pick_from_open_list(named<QComboBox>(*practice, "default_vehicle_var"), 0));
        QVERIFY(pick_from_open_list(named<QComboBox>(*practice, "default_instructor_var"), 0));
        named<QPushButton>(*practice, "add_row")->click();
        named<QPushButton>(*practice, "add_row")->click();
        // Typed into the table as into a spreadsheet: the first key opens the cell.
        LessonTableView *practice_table = practice->lesson_view();
        QAbstractItemModel *practice_rows = practice_table->model();
        QCOMPARE(practice_rows->rowCount(), 3); // the window opens with one row
        practice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(practice));
        practice_table->setFocus(Qt::OtherFocusReason);
        auto type_cell = [&](int row, int column, const QString &text) {
            practice_table->setCurrentIndex(practice_rows->index(row, column));
            QTest::keyClicks(practice_table, text.left(1));
            QWidget *editor = QApplication::focusWidget();
            QTest::keyClicks(editor, text.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
        };
        const char *practice_times[] = {"1400", "1445", "1530"};
        for (int i = 0; i < 3; ++i) {
            type_cell(i, PracticeLessonModel::Date, "20/03/2025");
            type_cell(i, PracticeLessonModel::Start, practice_times[i]);
        }
        // Return commits once the key is handled.
        QTRY_COMPARE(practice_rows->index(2, PracticeLessonModel::End).data().toString(),
                     QString("16:15"));
        QCOMPARE(practice_rows->index(2, PracticeLessonModel::Vehicle).data().toString(),
                 QString("ΙΡΧ-1234"));
        QVERIFY(picture(practice, "08-practice.png"));
        named<QPushButton>(*practice, "close_window")->click();
        QTRY_VERIFY(window.findChild<PracticeLessonsWindow *>("practice_window") == nullptr);
        QCOMPARE(window.state().practice_lessons.size(), std::size_t{3});

        // 6. Saved where the program proposes: Documents/Rurez; the toolbar's arrow offers it.
        // Windows' Documents folder comes from the shell, which no test can point
        // at its own home: there the dialogs are taken to the test's folder.
        const auto documents = [&home](const char *sub) {
#ifdef Q_OS_WIN
            fs::create_directories(home.documents() / sub);
            return QString::fromStdString(path_to_utf8(home.documents() / sub));
#else
            (void)home;
            (void)sub;
            return QString();
#endif
        };
        chosen = accept_file_dialog("09-save-project.png", 0, {}, documents("Rurez"));
        named<QPushButton>(window, "save_project_action")->click();
        QVERIFY(*chosen);
        QVERIFY(window.state().current_project_path.has_value());
        const fs::path project = *window.state().current_project_path;
        QCOMPARE(project.parent_path(), home.documents() / "Rurez");
        QVERIFY(fs::is_regular_file(project));
        QCOMPARE(recent_projects().value(0),
                 QFileInfo(QString::fromStdString(path_to_utf8(project))).canonicalFilePath());
        auto *recent = named<QMenu>(window, "recent_projects_menu");
        recent->popup(named<QToolButton>(window, "recent_projects")->mapToGlobal(QPoint(0, 30)));
        QCOMPARE(recent->actions().size(), 1);
        QVERIFY(picture(recent, "10-recent-projects.png"));
        recent->hide();

        // 7. The check before printing names what is still missing.
        ui.messages.clear();
        named<QPushButton>(window, "export_pdf_action")->click();
        QCOMPARE(ui.messages.size(), std::size_t{1});
        QCOMPARE(ui.messages[0].kind, std::string("error"));
        QCOMPARE(ui.messages[0].title, std::string(EXPORT_CHECK_TITLE));
        QVERIFY(ui.messages[0].text.find("γραμμή 5") != std::string::npos);
        // The same box as the window shows it.
        bool pictured = false;
        answer_when_open<QMessageBox>([&pictured](QMessageBox *box) {
            pictured = picture(box, "11-check.png");
            box->buttons().constFirst()->click();
        });
        QtUserPort(&window).show_error(ui.messages[0].title, ui.messages[0].text);
        QVERIFY(pictured);

        // 8. Every day planned in both programs, one after the other, then the PDF.
        OrvikLessonsState &state = window.state();
        const int next_day = plan_remaining_days(state, 4, 4);
        programs->setCurrentIndex(1);
        QVERIFY(pick_from_open_list(instructor, 1));
        plan_remaining_days(state, 0, next_day);
        const std::vector<std::string> problems = state.validate_project();
        QVERIFY2(problems.empty(), problems.empty() ? "" : problems.front().c_str());
        ui.messages.clear();
        chosen = accept_file_dialog("12-export-pdf.png", 1, {}, documents("")); // holds Rurez/
        named<QPushButton>(window, "export_pdf_action")->click();
        QVERIFY(*chosen);
        QCOMPARE(ui.opened.size(), std::size_t{1});
        QCOMPARE(ui.opened[0].second, OpenIntent::Browser);
        const fs::path pdf = ui.opened[0].first;
        QCOMPARE(pdf.parent_path(), home.documents());
        const QString dir = qEnvironmentVariable("RUREZ_SCREENSHOT_DIR");
        QVERIFY(read_pdf(pdf, dir.isEmpty() ? std::string()
                                            : utf8_from_qstring(dir + "/13-printed-pdf.png")) >= 1);
        QCOMPARE(ui.messages.front().kind, std::string("info"));

        // Saved again where it is bound, without a dialog; nothing is left unsaved.
        named<QPushButton>(window, "save_project_action")->click();
        QTRY_VERIFY(!window.windowTitle().contains("*"));
        QVERIFY(window.close());
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    // As the program starts: Qt's own texts in Greek, then the style.
    rurez::install_greek_translations(application);
    rurez::configure_style(application);
    WalkthroughTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_walkthrough.moc"
