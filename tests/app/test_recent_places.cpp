// What the program remembers between runs: each kind of file dialog's
// folder, the recent projects behind the toolbar's arrow, and where the
// windows stood. Every test has settings and a home folder of its own.
#include "app.h"
#include "gui_test_support.h"
#include "practice_ui.h"
#include "qt_user_port.h"
#include "recent_places.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <vector>

using namespace rurez;
using rurez::testing::answer_when_open;
using rurez::testing::ScopedHome;
using rurez::testing::ScopedUserSettings;
using rurez::testing::TempDir;

namespace fs = std::filesystem;

namespace {

const std::vector<FileType> kProjectTypes = {{"Έργο ΔΕΕ", {"*.orvik.json"}, ".orvik.json"},
                                             {"JSON", {"*.json"}, ".json"}};
const std::vector<FileType> kPdfTypes = {{"PDF", {"*.pdf"}, ".pdf"}};

QString qpath(const fs::path &path) {
    return QString::fromStdString(path_to_utf8(path));
}

// Paths as the file system spells them, so a folder reached through a link compares equal.
QString canonical(const QString &path) {
    // canonicalFilePath() gives an empty string for a path that does not exist, so two missing
    // files would compare equal. Call this only while the file is there.
    return QFileInfo(path).canonicalFilePath();
}

// Enough for a main window to start without stored data: the default settings, a school name and
// the shipped categories.
StartupData startup() {
    StartupData data;
    data.settings = default_settings();
    data.settings["school_name"] = "Σχολή Οδηγών";
    data.categories = rurez::testing::shipped_catalogue();
    return data;
}

// Looks up by type and object name together. It never returns null: a missing widget ends the
// whole run through qFatal, so callers use the result unchecked.
template <typename Widget> Widget *named(const QWidget &window, const char *name) {
    auto *widget = window.findChild<Widget *>(name);
    if (widget == nullptr)
        qFatal("no widget named %s", name);
    return widget;
}

// The recent projects menu as it shows when opened: its entries, then closed again.
QList<QAction *> recent_menu_entries(const OrvikLessonsApp &window) {
    auto *menu = named<QMenu>(window, "recent_projects_menu");
    // popup() returns at once, where exec() would wait for a choice, and it emits aboutToShow, the
    // moment at which a menu can refill itself. The tests call this again after each change
    // instead of keeping an older list.
    menu->popup(QPoint(0, 0));
    QList<QAction *> entries = menu->actions();
    menu->hide();
    return entries;
}

} // namespace

// Each test changes something through the port, the main window or the helper functions, then asks
// again and checks that the change was remembered. The scoped settings come first in each test, so
// what one remembers cannot reach another, and they span both halves of a test that closes and
// reopens a window. File dialogs are answered by a lambda armed before the blocking call, while
// the main window gets its answers from a ScriptedUserPort.
class RecentPlacesTest : public QObject {
    Q_OBJECT

private slots:
    void a_first_project_save_proposes_a_rurez_folder_in_documents() {
#ifdef Q_OS_WIN
        QSKIP("Windows' Documents folder comes from the shell, which no test can point elsewhere");
#endif
        ScopedUserSettings settings;
        ScopedHome home;
        QtUserPort ui(nullptr);
        QString proposed;
        answer_when_open<QFileDialog>([&](QFileDialog *dialog) {
            proposed = dialog->directory().absolutePath();
            dialog->reject();
        });
        QVERIFY(!ui.ask_save_file("Αποθήκευση έργου", "έργο", kProjectTypes).has_value());
        // The folder must exist although the dialog was cancelled: it is made in order to be
        // proposed, not by the save.
        QVERIFY(fs::is_directory(home.documents() / "Rurez"));
        QCOMPARE(canonical(proposed), canonical(qpath(home.documents() / "Rurez")));
    }

    void each_kind_of_dialog_opens_where_its_last_one_was_left() {
        ScopedUserSettings settings;
        ScopedHome home;
        TempDir cards;
        TempDir projects;
        TempDir exports;
        rurez::testing::write_text(cards.path() / u8"κάρτα.pdf", "%PDF-1.4\n");
        struct Dialog {
            // Only a label for failure messages. The port never sees it and has to tell the kinds
            // apart by what ask passes: card and export share the PDF types and differ in opening
            // or saving.
            const char *kind;
            bool saving;
            const std::vector<FileType> *types;
            const TempDir *folder;
            const char *file;
        };
        // The card is opened, so its file had to be written above; the two saved names do not
        // exist yet.
        const Dialog dialogs[] = {
            {"card", false, &kPdfTypes, &cards, "κάρτα.pdf"},
            {"project", true, &kProjectTypes, &projects, "έργο"},
            {"export", true, &kPdfTypes, &exports, "πρόγραμμα"},
        };
        QtUserPort ui(nullptr);
        auto ask = [&ui](const Dialog &dialog) {
            return dialog.saving ? ui.ask_save_file("Αποθήκευση", "", *dialog.types)
                                 : ui.ask_open_file("Άνοιγμα", *dialog.types);
        };
        // One file chosen in each kind's own folder...
        for (const Dialog &dialog : dialogs) {
            const QString folder = qpath(dialog.folder->path());
            const QString file = QString::fromUtf8(dialog.file);
            answer_when_open<QFileDialog>([folder, file](QFileDialog *open) {
                // The folder goes first, as the bare name typed next is resolved against it.
                open->setDirectory(folder);
                // Typed, as selectFile() leaves a focused name field alone.
                open->findChild<QLineEdit *>("fileNameEdit")->setText(file);
                // Called through QDialog because QFileDialog's own accept() is protected; the
                // virtual call still ends there and checks the name.
                static_cast<QDialog *>(open)->accept();
            });
            QVERIFY2(ask(dialog).has_value(), dialog.kind);
        }
        // ...and each kind's next dialog opens there, whatever the others chose since.
        for (const Dialog &dialog : dialogs) {
            QString proposed;
            answer_when_open<QFileDialog>([&proposed](QFileDialog *open) {
                proposed = open->directory().absolutePath();
                open->reject();
            });
            QVERIFY2(!ask(dialog).has_value(), dialog.kind);
            // With one folder shared by all kinds, every dialog would open in the exports folder,
            // the last one chosen.
            QVERIFY2(canonical(proposed) == canonical(qpath(dialog.folder->path())), dialog.kind);
        }
    }

    void the_recent_projects_are_the_last_ten_still_there_newest_first() {
        ScopedUserSettings settings;
        TempDir dir;
        QStringList paths;
        for (int i = 0; i < 12; ++i) {
            const fs::path file =
                dir.path() / path_from_utf8("έργο " + std::to_string(i) + ".orvik.json");
            // The file must exist before canonical() is asked for its path, and to be listed at
            // all.
            rurez::testing::write_text(file, "{}");
            paths << canonical(qpath(file));
            remember_project(paths.back());
        }
        QStringList expected;
        // Files 0 to 11 were remembered in that order. Ten are kept, so the list runs from 11 down
        // to 2, and 0 and 1 have dropped out.
        for (int i = 11; i >= 2; --i)
            expected << paths[i];
        QCOMPARE(recent_projects(), expected);

        // Another spelling of a listed file moves it to the top, once.
        remember_project(qpath(dir.path()) + "/./έργο 5.orvik.json");
        // Number 5 moves from seventh place to first and the list stays at ten. Without comparing
        // canonical paths, "/./" would make it a second entry.
        expected.removeAll(paths[5]);
        expected.prepend(paths[5]);
        QCOMPARE(recent_projects(), expected);

        fs::remove(dir.path() / path_from_utf8("έργο 9.orvik.json"));
        expected.removeAll(paths[9]);
        // Nothing is remembered in between, so the deleted file has to be left out when the list
        // is read; nine remain.
        QCOMPARE(recent_projects(), expected);
    }

    void projects_opened_or_saved_come_back_from_the_toolbar_arrow() {
        ScopedUserSettings settings;
        rurez::testing::ScopedDataHome data;
        TempDir dir;
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        auto *types = named<QComboBox>(window, "category_var");
        types->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated, which Qt keeps for a choice by the user, so
        // the test emits it to have the window react.
        emit types->activated(0);

        const QString first = qpath(dir.path() / u8"πρώτο.orvik.json");
        const QString second = qpath(dir.path() / u8"Α & Β.orvik.json");
        // Each save below asks for a file and gets this one answer: the first because the project
        // has no path yet, the second because it is a "save as".
        ui.file_answers = {path_from_utf8(first.toStdString())};
        QVERIFY(window.state().save_project_action());
        ui.file_answers = {path_from_utf8(second.toStdString())};
        QVERIFY(window.state().save_project_as_action());
        QCOMPARE(recent_projects(), QStringList({canonical(second), canonical(first)}));

        QList<QAction *> entries = recent_menu_entries(window);
        QCOMPARE(entries.size(), 2);
        // In an action's text a single & marks a shortcut letter, so the one in the file name has
        // to be doubled to show. The folder follows the name.
        QCOMPARE(entries[0]->text(), QString("Α && Β.orvik.json — ") +
                                         QDir::toNativeSeparators(canonical(qpath(dir.path()))));
        QCOMPARE(entries[1]->toolTip(), QDir::toNativeSeparators(canonical(first)));

        // Chosen, it opens as a double-clicked file would, and moves to the top.
        entries[1]->trigger();
        QVERIFY(window.state().current_project_path.has_value());
        QCOMPARE(
            canonical(QString::fromStdString(path_to_utf8(*window.state().current_project_path))),
            canonical(first));
        QCOMPARE(recent_projects(), QStringList({canonical(first), canonical(second)}));

        // Files gone are offered no more; with none left the menu says so.
        fs::remove(path_from_utf8(first.toStdString()));
        entries = recent_menu_entries(window);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0]->toolTip(), QDir::toNativeSeparators(canonical(second)));
        fs::remove(path_from_utf8(second.toStdString()));
        entries = recent_menu_entries(window);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0]->text(), QString("Κανένα πρόσφατο έργο"));
        // The placeholder is a real entry, so it must be disabled or it could be chosen.
        QVERIFY(!entries[0]->isEnabled());
        QCOMPARE(ui.messages.size(), std::size_t{0});
    }

    void the_windows_come_back_where_they_were_left() {
        // Both places used below have to fit: the main window reaches 40 + 1250 = 1290 across and
        // 30 + 780 = 810 down. On a smaller screen the window could be moved or shrunk, and the
        // exact comparison would fail.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (screen.width() < 1500 || screen.height() < 950)
            QSKIP("needs a screen of at least 1500×950 (the test's own offscreen screen)");
        ScopedUserSettings settings;
        rurez::testing::ScopedDataHome data;
        const QRect main_place(40, 30, 1250, 780);
        const QRect practice_place(90, 60, 1100, 720);
        QList<int> split;
        {
            ScriptedUserPort ui;
            // Ready in case closing asks about unsaved work: Discard lets the window close, where
            // Cancel would keep it open.
            ui.unsaved_answers = {UnsavedChoice::Discard};
            OrvikLessonsApp window(startup(), &ui);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.setGeometry(main_place);
            auto *paned = named<QSplitter>(window, "main_paned");
            paned->setSizes({150, 500});
            // Read back instead of comparing with 150 and 500, since the splitter stretches the
            // sizes it is given to the room it has.
            split = paned->sizes();
            named<QPushButton>(window, "open_practice_lessons")->click();
            auto *practice = named<PracticeLessonsWindow>(window, "practice_window");
            QVERIFY(QTest::qWaitForWindowExposed(practice));
            practice->setGeometry(practice_place);
            // Closed, and then destroyed at the end of the block, before the second window is
            // built from the same settings.
            QVERIFY(window.close());
        }
        ScriptedUserPort ui;
        OrvikLessonsApp window(startup(), &ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.geometry(), main_place);
        QCOMPARE(named<QSplitter>(window, "main_paned")->sizes(), split);
        named<QPushButton>(window, "open_practice_lessons")->click();
        QCOMPARE(named<PracticeLessonsWindow>(window, "practice_window")->geometry(),
                 practice_place);
    }

    void a_window_no_screen_shows_comes_back_to_the_primary_screen() {
        ScopedUserSettings settings;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget left_behind;
        // Far beyond the right and bottom edges, as if saved on a monitor that has since been
        // unplugged.
        left_behind.setGeometry(QRect(screen.right() + 4000, screen.bottom() + 3000, 400, 300));
        save_window_geometry(left_behind, "probe");

        QWidget restored;
        // A name without a saved place gives false, which lets the caller choose a first position.
        QVERIFY(!restore_window_geometry(restored, "never_saved"));
        QVERIFY(restore_window_geometry(restored, "probe"));
        QVERIFY(screen.intersects(restored.frameGeometry()));
        // Only the position is corrected; the saved size fits and must survive.
        QCOMPARE(restored.size(), QSize(400, 300));

        // Wherever it was sent, it lands in the middle of the primary screen.
        restored.move(-30000, -30000);
        keep_on_screen(restored);
        // Centres are whole pixels, so an odd difference in size may leave each axis off by one:
        // up to 2 in all.
        QVERIFY((restored.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::configure_style(application);
    RecentPlacesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_recent_places.moc"
