// One running window per data folder: a second start reaches the first.
#include "single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using rurez::SingleInstance;

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void a_second_start_hands_its_arguments_to_the_first() {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QVERIFY(first.acquire({}));
        // Listening starts before the second copy does, so its signal cannot be missed.
        QSignalSpy started(&first, &SingleInstance::started_again);

        SingleInstance second(folder.path());
        // False means that the folder is already held; the arguments have then been left for the
        // holder.
        QVERIFY(!second.acquire({"/έργα/Παπαδόπουλος.orvik.json"}));
        // The signal reaches the first copy through its event loop, so the test has to let that
        // run, for two seconds at most.
        QVERIFY(started.wait(2000));
        QCOMPARE(started.at(0).at(0).toStringList(), QStringList{"/έργα/Παπαδόπουλος.orvik.json"});

        // Another data folder is another school's: both run.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.acquire({}));
    }

    void only_whole_messages_of_a_running_copy_are_read() {
        QTemporaryDir folder;
        const QString inbox = QDir(folder.path()).filePath("rurez-inbox");
        // Made by hand because the leftover must be there before the first copy acquires the
        // folder.
        QDir().mkpath(inbox);
        auto leave = [&inbox](const QString &name, const QByteArray &bytes) {
            QFile file(QDir(inbox).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // Left while no copy ran: no request to the next one.
        leave("old.args", QByteArray::fromHex("00000001000000020041"));
        SingleInstance first(folder.path());
        QVERIFY(first.acquire({}));
        // Checked straight after acquire, with no event loop in between: taking the folder also
        // empties the inbox.
        QVERIFY(QDir(inbox).isEmpty());

        QSignalSpy started(&first, &SingleInstance::started_again);
        leave("broken.args", "\xff");
        SingleInstance second(folder.path());
        QVERIFY(!second.acquire({"ένα", "δύο"}));
        // Exactly one signal, from the second copy; the broken file must give none, not even one
        // with an empty list.
        QTRY_COMPARE(started.size(), 1);
        QCOMPARE(started.at(0).at(0).toStringList(), (QStringList{"ένα", "δύο"}));
        // The unreadable file is removed along with the one that was read, so it does not stay
        // behind in the inbox.
        QTRY_VERIFY(QDir(inbox).isEmpty());
    }

    void the_lock_goes_with_the_first_copy() {
        QTemporaryDir folder;
        {
            // The inner block ends this copy's life. While it lived, the acquire below would
            // return false, as in the first test.
            SingleInstance first(folder.path());
            QVERIFY(first.acquire({}));
        }
        SingleInstance next(folder.path());
        QVERIFY(next.acquire({}));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
