// Closed drop-down lists change only by a pick from their open list.
#include "drop_down_guard.h"
#include "gui_test_support.h"
#include "style.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using rurez::testing::pick_from_open_list;
using rurez::testing::type_text;
using rurez::testing::wheel_over;

namespace {

// Counts the wheel turns that reach it.
class Surroundings : public QWidget {
public:
    int wheel_turns = 0;

protected:
    void wheelEvent(QWheelEvent *event) override {
        // Accepting the event stops it from travelling further up, so one turn that gets past the
        // list counts as exactly one.
        ++wheel_turns;
        event->accept();
    }
};

} // namespace

class TestDropDownGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<Surroundings> host;
    // Owned by `host` through the layout, so it is valid only from make_list() until cleanup().
    QComboBox *list = nullptr;

    // Builds a fresh, focused list for one test. The QVERIFY calls need the window to be active,
    // since key handling depends on the focus.
    void make_list(bool editable) {
        host = std::make_unique<Surroundings>();
        auto *layout = new QVBoxLayout(host.get());
        list = new QComboBox(host.get());
        list->setEditable(editable);
        list->addItems({"Αθήνα", "Βόλος", "Γρεβενά"});
        // The middle of three entries, so that a step in either direction would show: up would
        // give 0 and down 2.
        list->setCurrentIndex(1);
        layout->addWidget(list);
        host->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
    }

private slots:
    // Installed once for the whole run, before any list exists.
    void initTestCase() { rurez::install_drop_down_guard(); }
    void cleanup() { host.reset(); }

    void keys_never_step_a_closed_list_data() {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        // Makes eight rows, four keys for each of the two kinds, with names such as "fixed Down".
        // These keys must open the list without changing its value.
        for (bool editable : {false, true}) {
            const char *kind = editable ? "editable" : "fixed";
            for (auto [key, name] :
                 {std::pair{Qt::Key_Down, "Down"}, std::pair{Qt::Key_Up, "Up"},
                  std::pair{Qt::Key_PageDown, "PageDown"}, std::pair{Qt::Key_PageUp, "PageUp"}})
                QTest::addRow("%s %s", kind, name) << editable << int(key) << QString() << true;
        }
        // Home and End are tried on the fixed list only. In an editable one they move the text
        // cursor, as the typing test below checks.
        QTest::newRow("fixed Home") << false << int(Qt::Key_Home) << QString() << true;
        QTest::newRow("fixed End") << false << int(Qt::Key_End) << QString() << true;
        // Key 0 is a placeholder; the text column decides. A plain QComboBox would jump to
        // "Γρεβενά" on this letter, but here the list must neither move nor open.
        QTest::newRow("fixed letter") << false << 0 << QString("Γ") << false;
    }
    void keys_never_step_a_closed_list() {
        QFETCH(bool, editable);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, opens);
        make_list(editable);
        // The spies start after make_list(), so its setCurrentIndex(1) is not counted.
        QSignalSpy activated(list, &QComboBox::activated);
        QSignalSpy changed(list, &QComboBox::currentIndexChanged);
        if (text.isEmpty())
            QTest::keyClick(list, Qt::Key(key));
        else
            type_text(list, text);
        // Remembered before the popup is hidden. The comparisons come after hiding it, so a failed
        // one does not leave the popup open.
        const bool opened = list->view()->isVisible();
        list->hidePopup();
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(list->currentText(), QString("Βόλος"));
        QCOMPARE(activated.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(opened, opens);
    }

    void a_wheel_turn_goes_past_the_list_to_its_surroundings() {
        make_list(false);
        // One notch downwards. On an unguarded list it would select entry 2; here the index stays
        // 1 and the surrounding widget gets the turn once.
        wheel_over(list, -120);
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(host->wheel_turns, 1);
    }

    void typing_in_an_editable_list_stays_text_editing() {
        make_list(true);
        // Traced: "Νέα" is typed, Home and "Η " make "Η Νέα", then End and Backspace leave "Η Νέ".
        // Home and End must reach the text instead of opening the list, and typing must not alter
        // the index.
        list->lineEdit()->clear();
        type_text(list, "Νέα");
        QTest::keyClick(list, Qt::Key_Home);
        type_text(list, "Η ");
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Backspace);
        QCOMPARE(list->currentText(), QString("Η Νέ"));
        QCOMPARE(list->currentIndex(), 1);
    }

    void a_pick_from_the_open_list_changes_the_value() {
        make_list(false);
        QSignalSpy activated(list, &QComboBox::activated);
        QVERIFY(pick_from_open_list(list, 2));
        QCOMPARE(list->currentText(), QString("Γρεβενά"));
        QCOMPARE(activated.count(), 1);
        // The first argument of the first signal, which is the index that was picked.
        QCOMPARE(activated.at(0).at(0).toInt(), 2);
    }
};

// A main function of its own, because the application's style must be configured before the test
// creates widgets, and QTEST_MAIN leaves no place for that.
int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::configure_style(application);
    TestDropDownGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_drop_down_guard.moc"
