// The time field driven by real key events on real widgets.
#include "smart_time_entry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A window that counts every Return reaching it, by key handler or shortcut.
class Host : public QWidget {
public:
    // The commit callback copies the holder's value at the moment it runs, so a test can tell
    // whether the holder was up to date before the commit was announced.
    Host() {
        auto *layout = new QVBoxLayout(this);
        entry = new SmartTimeEntry(this, time_var, [this] {
            ++commits;
            var_at_commit = QString::fromStdString(time_var.get());
        });
        other = new QLineEdit(this);
        layout->addWidget(entry);
        layout->addWidget(other);
        // Return can reach a window in two ways, as a shortcut or as a key press the focused child
        // did not accept. The action counts the first and keyPressEvent the second, in the same
        // counter.
        auto *return_action = new QAction(this);
        return_action->setShortcut(QKeySequence(Qt::Key_Return));
        addAction(return_action);
        connect(return_action, &QAction::triggered, this, [this] { ++returns_seen; });
    }
    // The field goes before the holder it is bound to.
    ~Host() override { delete entry; }

    rurez::TextVar time_var;
    SmartTimeEntry *entry = nullptr;
    QLineEdit *other = nullptr;
    int commits = 0;
    int returns_seen = 0;
    QString var_at_commit;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return)
            ++returns_seen;
        QWidget::keyPressEvent(event);
    }
};

} // namespace

class TestSmartTimeEntry : public QObject {
    Q_OBJECT

private:
    // Built anew for each data row by show_focused, so the counters start at zero.
    std::unique_ptr<Host> host;

    void show_focused() {
        host = std::make_unique<Host>();
        host->show();
        host->activateWindow();
        // A widget gets the keyboard focus only in an active window, so the focus is asked for
        // after this wait.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        host->entry->setFocus();
        QTRY_VERIFY(host->entry->hasFocus());
    }

private slots:
    // Qt Test calls this after each test function and data row, so the host goes while the
    // application still exists.
    void cleanup() { host.reset(); }

    // The column "shown" holds the field's text after each key in turn, and "committed" the text
    // once the commit key was pressed.
    void typing_then_commit_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("commit_key");
        QTest::addColumn<QString>("committed");

        QTest::newRow("fourth digit completes")
            << "0830" << QStringList{"0", "08", "083", "08:30"} << int(Qt::Key_Tab) << "08:30";
        // The colon adds nothing after the 8. Three digits are left as they are while typing,
        // since another may follow; leaving the field reads 830 as 08:30.
        QTest::newRow("early colon disappears")
            << "8:30" << QStringList{"8", "8", "83", "830"} << int(Qt::Key_Tab) << "08:30";
        QTest::newRow("one digit on Return")
            << "8" << QStringList{"8"} << int(Qt::Key_Return) << "08:00";
        // Hour 24 does not exist, so the fourth digit brings no colon. The text stays for the user
        // to correct, yet Return still counts as a commit.
        QTest::newRow("invalid stays on Return")
            << "2400" << QStringList{"2", "24", "240", "2400"} << int(Qt::Key_Return) << "2400";
        // The fourth digit has already made 12:34; the fifth is appended to that and kept, not
        // dropped as it is in a paste.
        QTest::newRow("fifth digit is invalid")
            << "12345" << QStringList{"1", "12", "123", "12:34", "12:345"} << int(Qt::Key_Tab)
            << "12:345";
        QTest::newRow("letters cleared on leaving")
            << "ab" << QStringList{"a", "ab"} << int(Qt::Key_Tab) << "";
    }

    void typing_then_commit() {
        QFETCH(QString, keys);
        QFETCH(QStringList, shown);
        QFETCH(int, commit_key);
        QFETCH(QString, committed);
        show_focused();

        // One expected text for each key; a shorter list would be read past its end in the loop.
        QCOMPARE(keys.size(), shown.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QTest::keyClicks(host->entry, keys.mid(i, 1));
            QCOMPARE(host->entry->text(), shown[i]);
        }
        // Completing the time at the fourth digit rewrites the text but does not commit it.
        QCOMPARE(host->commits, 0);

        QTest::keyClick(host->entry, Qt::Key(commit_key));
        QCOMPARE(host->entry->text(), committed);
        // Exactly one commit by either road, Return in the field or Tab out of it.
        QCOMPARE(host->commits, 1);
        QCOMPARE(host->var_at_commit, committed);
        QCOMPARE(QString::fromStdString(host->time_var.get()), committed);
        // Return is swallowed by the field; Tab moves on.
        QCOMPARE(host->returns_seen, 0);
        QCOMPARE(host->entry->hasFocus(), commit_key == Qt::Key_Return);
    }

    void paste_commits_once_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("result");
        // The full stop counts as a separator. In the next rows a paste of five digits keeps the
        // first four, and the spaces around the time and the extra zero of the minute are dropped.
        QTest::newRow("full stop") << "8.30"
                                   << "08:30";
        QTest::newRow("fifth digit dropped") << "12345"
                                             << "12:34";
        QTest::newRow("minute with leading zero") << " 08:030 "
                                                  << "08:30";
    }

    void paste_commits_once() {
        QFETCH(QString, clipboard);
        QFETCH(QString, result);
        show_focused();
        QGuiApplication::clipboard()->setText(clipboard);

        QTest::keyClick(host->entry, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(host->entry->text(), result);
        // Gives a second commit, if one were queued, the chance to run before the commits are
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(host->commits, 1);
        QCOMPARE(host->var_at_commit, result);
    }

    void bound_both_ways_to_its_holder() {
        show_focused();
        // A value set on the holder shows in the field at once, with no event loop in between.
        host->time_var.set("09:15");
        QCOMPARE(host->entry->text(), QString("09:15"));

        host->entry->clear();
        QTest::keyClicks(host->entry, "7");
        // The holder follows the text while it is typed, even when it is not yet a time; the
        // commit is a separate event.
        QCOMPARE(host->time_var.get(), std::string("7"));
        QCOMPARE(host->commits, 0);
    }
};

QTEST_MAIN(TestSmartTimeEntry)
#include "test_smart_time_entry.moc"
