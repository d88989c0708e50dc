// path_from_utf8("Σχολή") with real widgets: the folder's candidates and their clash, the
// window following a save into the folder, a double-click opening a project.
#include "app.h"
#include "bindings.h"
#include "dates.h"
#include "gui_test_support.h"
#include "project_document.h"
#include "school_window.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

using namespace rurez;
namespace fs = std::filesystem;

namespace {

// The lessons' day: ahead, so that it is each candidate's next lesson.
std::string lesson_day() {
    // Counted from the day of the run, so the fixture never drifts into the past. The checks below
    // call this again instead of repeating a fixed date.
    return format_date(add_days(today(), 30));
}

// A motorcycle candidate with one practice lesson of two hours on that day.
Project candidate(const std::string &last_name, const std::string &instructor,
                  const std::string &start, const std::string &end) {
    // Builds one theory and one practice program with the same protocol number and category; the
    // lesson goes into the practice program, which is why opening it later must lead to the
    // practice window.
    Project project;
    project.candidate.last_name = last_name;
    project.candidate.first_name = "ΒΗΤΑ";
    project.candidate.created_at = "02/03/2026 10:00";
    TheoryProgram theory;
    theory.protocol_number = "1/2026";
    theory.requested_category = "A";
    theory.training_category = "ΜΟΤΟ";
    PracticeProgram practice;
    practice.protocol_number = "1/2026";
    practice.requested_category = "A";
    practice.training_category = "ΜΟΤΟ";
    PracticeLesson lesson;
    lesson.date = lesson_day();
    // The two candidates used below get different vehicles, so a clash between their lessons can
    // come from the shared instructor and not from the vehicle.
    lesson.vehicle = last_name == "ΑΛΦΑ" ? "ΙΒΧ-1" : "ΙΒΧ-2";
    lesson.category = "ΜΟΤΟ A";
    lesson.instructor = instructor;
    lesson.teaching_hours = "2";
    lesson.start = start;
    lesson.end = end;
    practice.lessons.push_back(lesson);
    project.theory_programs.push_back(theory);
    project.practice_programs.push_back(practice);
    return project;
}

// Hands project_document an empty object even when the path already holds a file, as when gamma is
// written a second time, so nothing is read back from the earlier save.
void write_candidate(const fs::path &path, const Project &project) {
    save_project(path, project_document(Json::object(), project));
}

} // namespace

class SchoolWindowTest : public QObject {
    Q_OBJECT

private slots:
    // One window goes through the whole sequence, so the order counts: the clash must be seen
    // before its lesson is opened, and gamma must be moved before its new start is read.
    void the_folder_its_clash_and_a_save_into_it() {
        // The data home, the folder and the scripted port are declared before the window, so they
        // are destroyed after it and outlive its use of them.
        testing::ScopedDataHome home;
        testing::TempDir folder;
        // Κ1 teaches alfa from 09:00 to 10:30 and gamma from 09:45 to 11:15, so the two lessons
        // overlap from 09:45 to 10:30.
        write_candidate(folder.path() / "alfa.orvik.json",
                        candidate("ΑΛΦΑ", "Κ1", "09:00", "10:30"));
        write_candidate(folder.path() / "gamma.orvik.json",
                        candidate("ΓΑΜΜΑ", "Κ1", "09:45", "11:15"));
        // A lone brace is not valid JSON. The file must be named as refused without keeping its
        // two neighbours from being listed.
        testing::write_text(folder.path() / "broken.orvik.json", "{");

        ScriptedUserPort ui;
        StartupData data;
        data.settings = default_settings();
        data.settings["school_name"] = "Σχολή Οδηγών";
        // The setting, not an argument of the click, is what points the school window at the
        // temporary folder.
        data.settings["projects_folder"] = path_to_utf8(folder.path());
        data.categories = testing::shipped_catalogue();
        OrvikLessonsApp window(std::move(data), &ui);
        window.resize(1500, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.findChild<QPushButton *>("open_school_window")->click();
        auto *school = window.findChild<SchoolWindow *>();
        QVERIFY(school != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(school));
        // Held by reference across the folder's change further down, so the later row counts and
        // cells come from the same model after it has caught up.
        const CandidatesModel &candidates = school->candidates();
        // Three files lie in the folder, but the broken one gives no row.
        QCOMPARE(candidates.rowCount(), 2);
        QCOMPARE(candidates.data(candidates.index(0, 0)).toString(), QString("ΑΛΦΑ ΒΗΤΑ"));
        // The hours are stored as the text "2" and shown with two decimals and a comma.
        QCOMPARE(candidates.data(candidates.index(0, 3)).toString(), QString("2,00"));
        QCOMPARE(candidates.data(candidates.index(0, 4)).toString(),
                 qstring_from_utf8(lesson_day() + " 09:00"));
        const ClashesModel &clashes = school->clashes();
        // One top row stands for the whole clash; the lessons that collide are its children, here
        // two, and not further rows at the top.
        QCOMPARE(clashes.rowCount(), 1);
        const QModelIndex clash = clashes.index(0, 0);
        QCOMPARE(clashes.data(clash).toString(), QString("Ο εκπαιδευτής Κ1"));
        QCOMPARE(clashes.data(clashes.index(0, 2)).toString(), QString("2 μαθήματα"));
        QCOMPARE(clashes.rowCount(clash), 2);
        // Child 1 is gamma's lesson, which leaves child 0 as alfa's; the Enter step below relies
        // on that order.
        QCOMPARE(clashes.data(clashes.index(1, 0, clash)).toString(), QString("ΓΑΜΜΑ ΒΗΤΑ"));
        QTreeView *clash_view = school->clash_view();
        // No click has touched the tree yet, so the clash must come up already open.
        QVERIFY(clash_view->isExpanded(clash));
        QVERIFY(
            school->findChild<QLabel *>("school_refused")->text().contains("broken.orvik.json"));
        // A picture is taken only when the variable is set; getenv gives null otherwise and the
        // step is skipped.
        if (const char *dir = std::getenv("RUREZ_SCREENSHOT_DIR"))
            QVERIFY(school->grab().save(QString(dir) + "/school-window.png"));

        // Enter on a clash's lesson opens that candidate's project there: a
        // practice lesson in the practice window.
        clash_view->setFocus();
        clash_view->setCurrentIndex(clashes.index(0, 0, clash));
        QTest::keyClick(clash_view, Qt::Key_Return);
        // Polled through the event loop, so the project may be loaded after the key press has
        // returned.
        QVERIFY(QTest::qWaitFor(
            [&] { return window.findChild<QLineEdit *>("last_name")->text() == "ΑΛΦΑ"; }));
        QVERIFY(window.state().practice_window != nullptr);
        QCOMPARE(window.state().practice_window->current_program_index, 0);
        QCOMPARE(window.state().practice_window->rows().size(), std::size_t{1});

        // The week of Κ1: both candidates' lessons, side by side where they clash.
        school->set_user_port(&ui);
        // The answer has to be queued before export_week asks for a file. The messages are cleared
        // for the same reason: the count after the export must be its own.
        ui.file_answers.push_back(folder.path() / "week.pdf");
        ui.messages.clear();
        school->export_week(*parse_date(lesson_day()), "Κ1", true);
        QCOMPARE(ui.messages.size(), std::size_t{1});
        QCOMPARE(ui.messages[0].kind, std::string("info"));
        // Checks just that something larger than a stub was written; the content of the PDF is not
        // read.
        QVERIFY(fs::file_size(folder.path() / "week.pdf") > 1000);
        ui.messages.clear();
        // 5 January 2099 is a Monday, so the date in the message is both the day passed in and the
        // start of its week. With no lessons there, the one message takes the place of an export.
        school->export_week({2099, 1, 5}, "", false);
        QCOMPARE(ui.messages.size(), std::size_t{1});
        QCOMPARE(ui.messages[0].text,
                 std::string("Κανένας εκπαιδευτής δεν έχει μαθήματα την εβδομάδα της 05/01/2099."));

        // Another candidate's lesson moved in the folder: the clash goes by itself.
        write_candidate(folder.path() / "gamma.orvik.json",
                        candidate("ΓΑΜΜΑ", "Κ1", "10:30", "12:00"));
        // The test asks for no refresh: the window has to notice the changed file itself, within
        // five seconds. Gamma now starts at 10:30, the minute alfa ends, so this also shows that
        // touching lessons do not clash.
        QVERIFY(QTest::qWaitFor([&] { return clashes.rowCount() == 0; }, 5000));
        QCOMPARE(candidates.data(candidates.index(1, 4)).toString(),
                 qstring_from_utf8(lesson_day() + " 10:30"));

        // A double-click opens the candidate's project in the main window.
        auto *view = school->findChild<QTableView *>("school_candidates");
        // Row 1 is gamma while alfa is still open in the main window, so the wait on the last name
        // below cannot pass on the old text.
        const QModelIndex second = candidates.index(1, 0);
        // visualRect is in the viewport's coordinates, so the clicks are sent to the viewport and
        // not to the view around it.
        const QRect cell = view->visualRect(second);
        // The view takes a double-click as the second press of a pair.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(QTest::qWaitFor(
            [&] { return window.findChild<QLineEdit *>("last_name")->text() == "ΓΑΜΜΑ"; }));
        QCOMPARE(window.state().current_project_path, folder.path() / "gamma.orvik.json");
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    // The style is configured once the application object exists and before the test creates a
    // widget.
    rurez::configure_style(application);
    SchoolWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_school_window.moc"
