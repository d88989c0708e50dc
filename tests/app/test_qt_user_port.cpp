// The real message boxes and file dialogs speak Greek on every platform.
#include "gui_test_support.h"
#include "qt_user_port.h"
#include "style.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <optional>

using rurez::FileType;
using rurez::QtUserPort;
using rurez::testing::answer_when_open;
using rurez::testing::FakeOpener;

namespace {

// Sorted, because the platform's style decides the order in which a message box lays out its
// buttons. Tests that compare against this sort their expected captions in the same way.
QStringList captions(const QMessageBox *box) {
    QStringList texts;
    for (const QAbstractButton *button : box->buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

// Matches the whole caption, so "Άνοιγμα" would not find "Άνοιγμα φακέλου". It gives null when no
// button has the caption, and the callers click the result directly, so the caption they pass must
// be on the box.
QAbstractButton *button_of(const QMessageBox *box, const QString &caption) {
    for (QAbstractButton *button : box->buttons())
        if (button->text() == caption)
            return button;
    return nullptr;
}

// Two types, so that the suffix and the filter string can both be checked: the first carries a
// suffix to add to a typed name, the second accepts everything and has an empty one.
const std::vector<FileType> kProjectTypes = {{"Έργα", {"*.orvik.json"}, ".orvik.json"},
                                             {"Όλα τα αρχεία", {"*"}, ""}};

} // namespace

// The port's questions block until their dialog closes, so each dialog test first arms
// answer_when_open with a lambda, then makes the call. The lambda runs while the dialog is up: it
// copies what it sees into locals of the test and closes the dialog. The checks come after the
// call returns, since a failing QCOMPARE only leaves the function it stands in and would leave
// just the lambda. Tests with a matching _data function run once for each of its rows.
class TestQtUserPort : public QObject {
    Q_OBJECT

private slots:
    void questions_ask_yes_or_no_in_greek_data() {
        QTest::addColumn<QString>("answer"); // a caption, or empty for Escape
        QTest::addColumn<bool>("yes");
        QTest::newRow("Ναι") << "Ναι" << true;
        QTest::newRow("Όχι") << "Όχι" << false;
        QTest::newRow("Escape") << QString() << false;
    }
    void questions_ask_yes_or_no_in_greek() {
        QFETCH(QString, answer);
        QFETCH(bool, yes);
        QtUserPort ui(nullptr);
        QStringList seen;
        QString default_caption;
        answer_when_open<QMessageBox>([&](QMessageBox *box) {
            seen = captions(box);
            // Read while the box is open, as the box is not available once the question has
            // returned.
            default_caption = box->defaultButton()->text();
            if (answer.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else
                button_of(box, answer)->click();
        });
        // This call opens the box, runs the lambda above and returns its answer, so seen and
        // default_caption are filled only from here on.
        QCOMPARE(ui.ask_yes_no("Νέο", "Να καθαριστούν όλα;"), yes);
        QStringList expected{"Ναι", "Όχι"};
        expected.sort();
        QCOMPARE(seen, expected);
        // Enter presses the default button, so a hasty Enter on "clear everything?" must mean no.
        QCOMPARE(default_caption, QString("Όχι"));
    }

    void unsaved_work_asks_save_discard_or_cancel_data() {
        QTest::addColumn<QString>("answer"); // a caption, or empty for Escape
        QTest::addColumn<int>("choice");
        // The enum travels as an int, a type Qt Test can store in a column and print on failure
        // without registering anything.
        QTest::newRow("Αποθήκευση") << "Αποθήκευση" << int(rurez::UnsavedChoice::Save);
        QTest::newRow("Απόρριψη") << "Απόρριψη" << int(rurez::UnsavedChoice::Discard);
        QTest::newRow("Άκυρο") << "Άκυρο" << int(rurez::UnsavedChoice::Cancel);
        // Escape has to count as Cancel and not as Discard, or dismissing the question would lose
        // the unsaved work.
        QTest::newRow("Escape") << QString() << int(rurez::UnsavedChoice::Cancel);
    }
    void unsaved_work_asks_save_discard_or_cancel() {
        QFETCH(QString, answer);
        QFETCH(int, choice);
        QtUserPort ui(nullptr);
        QStringList seen;
        answer_when_open<QMessageBox>([&](QMessageBox *box) {
            seen = captions(box);
            if (answer.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else
                button_of(box, answer)->click();
        });
        QCOMPARE(int(ui.ask_save_discard_cancel("Μη αποθηκευμένες αλλαγές", "Να αποθηκευτούν;")),
                 choice);
        QStringList expected{"Αποθήκευση", "Απόρριψη", "Άκυρο"};
        expected.sort();
        QCOMPARE(seen, expected);
    }

    // A message with buttons of its own: the icon of its kind, the buttons in
    // order, the one pressed; closed with Escape, the last one's.
    void a_message_with_buttons_answers_the_one_pressed() {
        QtUserPort ui(nullptr);
        QStringList seen;
        int icon = -1;
        answer_when_open<QMessageBox>([&](QMessageBox *box) {
            icon = box->icon();
            // The captions are collected before the click below, which closes the box.
            for (QAbstractButton *button : box->buttons())
                seen.append(button->text());
            for (QAbstractButton *button : box->buttons())
                if (button->text() == "Άνοιγμα φακέλου")
                    button->click();
        });
        const std::vector<std::string> buttons = {"Άνοιγμα", "Άνοιγμα φακέλου", "Κλείσιμο"};
        // The answer is the index into the given buttons, not a position on screen: "Άνοιγμα
        // φακέλου" is the second entry, so 1. The false before the list asks for the information
        // icon, the true in the second call for the warning one.
        QCOMPARE(ui.show_with_buttons("Εξαγωγή Excel", "Έγινε.", false, buttons), std::size_t{1});
        QCOMPARE(icon, int(QMessageBox::Information));
        // Only the set of captions is compared, so the expected list must itself be written in
        // sorted order: "Άνοιγμα" comes before the longer caption it begins, and Ά sorts before Κ.
        seen.sort();
        QCOMPARE(seen, QStringList({"Άνοιγμα", "Άνοιγμα φακέλου", "Κλείσιμο"}));
        answer_when_open<QMessageBox>([&](QMessageBox *box) {
            icon = box->icon();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // Escape presses no button, yet must give the last index: three buttons, so 2.
        QCOMPARE(ui.show_with_buttons("Εξαγωγή Excel", "Όχι πλήρες.", true, buttons),
                 std::size_t{2});
        QCOMPARE(icon, int(QMessageBox::Warning));
    }

    void messages_close_with_entaxei_data() {
        // An index into the show array of the test below: 0 is show_info, 1 show_warning, 2
        // show_error. Rows and array must keep the same order.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::newRow("info") << 0 << int(QMessageBox::Information);
        QTest::newRow("warning") << 1 << int(QMessageBox::Warning);
        QTest::newRow("error") << 2 << int(QMessageBox::Critical);
    }
    void messages_close_with_entaxei() {
        QFETCH(int, kind);
        QFETCH(int, icon);
        QtUserPort ui(nullptr);
        QStringList seen;
        int seen_icon = -1;
        QString title;
        answer_when_open<QMessageBox>([&](QMessageBox *box) {
            seen = captions(box);
            seen_icon = box->icon();
            title = box->windowTitle();
            box->buttons().constFirst()->click();
        });
        // std::function wraps the member pointers so that one can be picked by index and called
        // with the port as its first argument.
        const std::function<void(QtUserPort &, const std::string &, const std::string &)> show[] = {
            &QtUserPort::show_info, &QtUserPort::show_warning, &QtUserPort::show_error};
        show[kind](ui, "Αρχική ρύθμιση", "Συμπληρώστε τα στοιχεία.");
        QCOMPARE(seen, QStringList({"Εντάξει"}));
        QCOMPARE(seen_icon, icon);
        QCOMPARE(title, QString("Αρχική ρύθμιση"));
    }

    void file_dialogs_carry_greek_labels_and_add_the_suffix() {
        rurez::testing::ScopedHome home; // a project save makes its folder in Documents
        rurez::testing::TempDir dir;
        const QString folder = QString::fromStdString(rurez::path_to_utf8(dir.path()));
        QtUserPort ui(nullptr);
        QMap<QFileDialog::DialogLabel, QString> labels;
        bool qt_dialog = false;
        answer_when_open<QFileDialog>([&](QFileDialog *dialog) {
            for (auto label : {QFileDialog::Accept, QFileDialog::Reject, QFileDialog::FileName,
                               QFileDialog::FileType, QFileDialog::LookIn})
                labels[label] = dialog->labelText(label);
            // Tells whether Qt's own dialog was used, where the labels can be set; a native dialog
            // brings its own wording.
            qt_dialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            // Chosen without a suffix, so the result shows what the dialog adds: "έργο" must come
            // back as "έργο.orvik.json".
            dialog->selectFile(folder + "/έργο");
            // QFileDialog declares accept() protected while QDialog has it public. The cast makes
            // the call possible, and being virtual it still runs QFileDialog's version.
            static_cast<QDialog *>(dialog)->accept(); // the dialog's own check of the name runs
        });
        const auto saved = ui.ask_save_file("Αποθήκευση έργου", "έργο", kProjectTypes);
        QVERIFY(saved.has_value());
        QCOMPARE(*saved, dir.path() / std::filesystem::path(u8"έργο.orvik.json"));
        QCOMPARE(labels[QFileDialog::Accept], QString("Αποθήκευση"));
        QCOMPARE(labels[QFileDialog::Reject], QString("Άκυρο"));
        QCOMPARE(labels[QFileDialog::FileName], QString("Όνομα αρχείου:"));
        QCOMPARE(labels[QFileDialog::FileType], QString("Τύπος αρχείων:"));
        QCOMPARE(labels[QFileDialog::LookIn], QString("Αναζήτηση σε:"));
#ifndef Q_OS_WIN
        QVERIFY(qt_dialog);
#endif

        answer_when_open<QFileDialog>([&](QFileDialog *dialog) {
            labels[QFileDialog::Accept] = dialog->labelText(QFileDialog::Accept);
            dialog->reject();
        });
        // A cancelled dialog gives no path at all. The same port is used again, so the accept
        // label must also change from the saving word to the opening one.
        QVERIFY(!ui.ask_open_file("Άνοιγμα έργου", kProjectTypes).has_value());
        QCOMPARE(labels[QFileDialog::Accept], QString("Άνοιγμα"));
    }

    // No shell is involved: the file goes to xdg-open as one URL argument,
    // and its failure comes back as a Greek reason the user can act on.
    void a_failed_opener_is_told_why_in_greek_data() {
        QTest::addColumn<int>("exit_code"); // −1: no xdg-open on PATH
        QTest::addColumn<QString>("reason");
        QTest::newRow("no application") << 3
                                        << "δεν βρέθηκε εφαρμογή για την προβολή αρχείων PDF. "
                                           "Εγκαταστήστε ένα πρόγραμμα προβολής PDF.";
        QTest::newRow("action failed") << 4
                                       << "η εφαρμογή προβολής PDF του συστήματος δεν μπόρεσε να "
                                          "το ανοίξει. Ελέγξτε ότι είναι εγκατεστημένο και "
                                          "ορισμένο ένα πρόγραμμα προβολής PDF.";
        QTest::newRow("missing file") << 2 << "το αρχείο δεν βρέθηκε.";
        QTest::newRow("undocumented code")
            << 9 << "το σύστημα απάντησε με σφάλμα (κωδικός 9) στο άνοιγμα του αρχείου.";
        QTest::newRow("no xdg-open") << -1
                                     << "δεν βρέθηκε το xdg-open του συστήματος, που ανοίγει τα "
                                        "αρχεία με την εφαρμογή τους. Εγκαταστήστε το πακέτο "
                                        "xdg-utils.";
        QTest::newRow("opened") << 0 << QString();
    }
    void a_failed_opener_is_told_why_in_greek() {
#ifdef Q_OS_WIN
        QSKIP("Windows opens files with the shell, not xdg-open");
#endif
        QFETCH(int, exit_code);
        QFETCH(QString, reason);
        rurez::testing::TempDir files;
        // Greek letters, a space and $( ) in one name: a shell would split or expand it, so it
        // arrives whole only if it is passed as a single encoded argument.
        const std::filesystem::path card = files.path() / std::filesystem::path(u8"κάρτα $(x).pdf");
        rurez::testing::write_text(card, "%PDF-1.4\n");
        // A negative code becomes nullopt, the case without an xdg-open; 0 and above are the exit
        // code the fake returns.
        FakeOpener opener(exit_code < 0 ? std::nullopt : std::optional<int>(exit_code));
        QtUserPort ui(nullptr);
        // Optional, to tell "never called" from "called with an empty text".
        std::optional<QString> told;
        ui.open_file(card, rurez::OpenIntent::Document,
                     [&told](const std::string &text) { told = QString::fromStdString(text); });
        if (reason.isEmpty()) {
            // Its arguments written, the opener has run; its exit is the last thing to come.
            QTRY_VERIFY(std::filesystem::exists(opener.arguments()));
            // A failure could still be reported while the opener runs, so the absence of a message
            // proves something only once opening() is false.
            QTRY_VERIFY(!ui.opening());
            QVERIFY(!told.has_value());
        } else {
            QTRY_VERIFY(told.has_value());
            QCOMPARE(*told, reason);
        }
        // With no opener nothing wrote the arguments. Otherwise the text must be exactly one URL
        // and a newline, so a second argument or an unencoded space would fail.
        if (exit_code >= 0)
            QCOMPARE(QString::fromStdString(rurez::testing::read_text(opener.arguments())),
                     QUrl::fromLocalFile(QString::fromStdString(rurez::path_to_utf8(card)))
                             .toString(QUrl::FullyEncoded) +
                         "\n");
    }

    // The Windows shell's error codes read as the same Greek sentences, whatever
    // the system's language; on Windows, as the shell itself gives them.
    void the_shells_failures_are_told_in_greek() {
        QCOMPARE(rurez::shell_open_failure(2), QString("το αρχείο δεν βρέθηκε."));
        QCOMPARE(rurez::shell_open_failure(3), QString("το αρχείο δεν βρέθηκε."));
        // Compared with the other function's result instead of a literal, which holds both
        // platforms to one wording.
        QCOMPARE(rurez::shell_open_failure(1155), rurez::xdg_open_failure(3));
        // A written workbook or folder is no PDF: its reason names no PDF viewer.
        QCOMPARE(rurez::shell_open_failure(1155, rurez::OpenIntent::Written),
                 rurez::xdg_open_failure(3, rurez::OpenIntent::Written));
        QVERIFY(!rurez::xdg_open_failure(3, rurez::OpenIntent::Written).contains("PDF"));
        QVERIFY(!rurez::xdg_open_failure(4, rurez::OpenIntent::Written).contains("PDF"));
        QCOMPARE(rurez::shell_open_failure(5), QString("δεν επιτρέπεται η πρόσβαση στο αρχείο."));
        // A code without a sentence of its own falls back to the general one with its number in
        // it, as exit code 9 does for xdg-open.
        QCOMPARE(rurez::shell_open_failure(1223),
                 QString("το σύστημα απάντησε με σφάλμα (κωδικός 1223) στο άνοιγμα του αρχείου."));
#ifdef Q_OS_WIN
        // A card gone since it was read: the shell's own answer, in Greek.
        rurez::testing::TempDir files;
        QtUserPort ui(nullptr);
        const std::filesystem::path card =
            files.path() / std::filesystem::path(u8"λείπει η κάρτα.pdf");
        std::optional<QString> told;
        ui.open_file(card, rurez::OpenIntent::Document,
                     [&told](const std::string &text) { told = QString::fromStdString(text); });
        // Checked without waiting, unlike the xdg-open test: here the reason must be there by the
        // time open_file returns.
        QVERIFY(told.has_value());
        QCOMPARE(*told, QString("το αρχείο δεν βρέθηκε."));
#endif
    }

    void filters_list_every_type_with_its_patterns() {
        // Qt's filter syntax: a name with its patterns in parentheses, entries joined by ";;". The
        // suffix field stays out of it.
        QCOMPARE(rurez::file_dialog_filter(kProjectTypes),
                 QString("Έργα (*.orvik.json);;Όλα τα αρχεία (*)"));
    }
};

// The settings are declared first, so they outlive the application and cover the whole run. The
// style is configured before any test opens a dialog.
int main(int argc, char **argv) {
    rurez::testing::ScopedUserSettings settings;
    QApplication application(argc, argv);
    rurez::configure_style(application);
    TestQtUserPort test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qt_user_port.moc"
