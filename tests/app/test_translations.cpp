// Qt's own widgets speak Greek once the program's catalogue is installed:
// the file dialog, the standard buttons, the context menu of a field.
#include "gui_test_support.h"
#include "qt_user_port.h"
#include "style.h"
#include "test_support.h"
#include "translations.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>

#include <filesystem>
#include <memory>

using rurez::FileType;
using rurez::QtUserPort;
using rurez::testing::answer_when_open;

namespace {

// Qt's English for what these widgets show, as whole words.
const QStringList kEnglish = {
    "Name",       "Size",      "Type",    "Kind",      "Date Modified",  "Computer",
    "Look in",    "File name", "Files",   "Directory", "Back",           "Forward",
    "Parent",     "Folder",    "Detail",  "List View", "Open",           "Save",
    "Cancel",     "Choose",    "Recent",  "Show",      "Delete",         "Rename",
    "hidden",     "Undo",      "Redo",    "Cut",       "Copy",           "Paste",
    "Select All", "OK",        "Yes",     "No",        "Close",          "Apply",
    "Reset",      "Help",      "Discard", "Sidebar",   "already exists", "replace"};

// A caption as the user reads it: without accelerator marks and shortcut columns.
QString shown(QString text) {
    // An action's text can carry its shortcut after a tab: "Α&ντιγραφή\tCtrl+C" becomes
    // "Α&ντιγραφή" here and "Αντιγραφή" below.
    text = text.section('\t', 0, 0);
    // Only an & with another character after it goes, so a doubled one keeps its first half: "A &&
    // B" reads "A & B", as Qt paints it.
    return text.remove(QRegularExpression("&(?=[^&])"));
}

// The English words of kEnglish that `texts` contain.
QStringList english_in(const QStringList &texts) {
    QStringList found;
    // Words match case-sensitively and between word boundaries, so "No" is not found in "Node".
    // One text can give several entries: "Open Folder" yields both "Folder" and "Open", each
    // quoting the raw text for the failure message.
    for (const QString &text : texts)
        for (const QString &word : kEnglish)
            if (QRegularExpression("\\b" + QRegularExpression::escape(word) + "\\b")
                    .match(shown(text))
                    .hasMatch())
                found << QString("%1 (in «%2»)").arg(word, text);
    return found;
}

// Every caption a user can read in `dialog`: labels, buttons and their tips,
// column headings and the header's menu, the places in the side bar, the
// file list's own actions.
QStringList captions_of(const QWidget &dialog) {
    QStringList texts;
    // A widget counts as visible only while its window is shown, so the captions have to be read
    // before the dialog closes.
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (label->isVisible())
            texts << label->text();
    // Tips are read too, as a button that shows only an icon has its words there.
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        if (button->isVisible())
            texts << button->text() << button->toolTip();
    for (const QHeaderView *header : dialog.findChildren<QHeaderView *>()) {
        // Without a model there are no headings to ask for, and the loop below dereferences it.
        if (!header->isVisible() || header->model() == nullptr)
            continue;
        for (int section = 0; section < header->count(); ++section)
            if (!header->isSectionHidden(section))
                texts << header->model()
                             ->headerData(section, header->orientation(), Qt::DisplayRole)
                             .toString();
    }
    for (const QListView *list : dialog.findChildren<QListView *>("sidebar"))
        for (int row = 0; row < list->model()->rowCount(); ++row)
            texts << list->model()->index(row, 0).data().toString();
    // Actions are taken whether shown or not, since a context menu's entries appear only on
    // demand.
    for (const QAction *action : dialog.findChildren<QAction *>())
        texts << action->text();
    // Separators and icon-only buttons leave empty texts; an empty QString equals a null one, so
    // this removes both.
    texts.removeAll(QString());
    return texts;
}

// Reads the actions without opening the menu. Marks and shortcuts are stripped, so that a caption
// can be compared with a plain Greek word.
QStringList menu_captions(QMenu *menu) {
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << shown(action->text());
    return texts;
}

const std::vector<FileType> kPdfTypes = {{"PDF", {"*.pdf"}, ".pdf"}};

} // namespace

// Qt Test runs initTestCase first, and a failure there skips the other slots. What the tests share
// is the translation installed on the application; each builds its own widgets after that.
class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Checked on its own, so that a missing catalogue is reported with its path and not as a
        // failed installation.
        QVERIFY2(std::filesystem::is_regular_file(rurez::qt_greek_catalogue()),
                 rurez::qt_greek_catalogue().string().c_str());
        QVERIFY(rurez::install_greek_translations(*qApp) >= 1);
    }

    void the_file_dialog_shows_no_english() {
        rurez::testing::ScopedUserSettings settings;
        rurez::testing::ScopedHome home;
        rurez::testing::TempDir dir;
        // One file that fits the PDF filter and one folder: the two rows the wait below counts.
        rurez::testing::write_text(dir.path() / u8"κάρτα.pdf", "%PDF-1.4\n");
        std::filesystem::create_directory(dir.path() / u8"φάκελος");
        const QString folder = QString::fromStdString(rurez::path_to_utf8(dir.path()));

        QtUserPort ui(nullptr);
        QStringList captions;
        bool listed = false;
        // Set up before the question is asked, because ask_open_file returns only when the dialog
        // has closed. The lambda fills the locals above by reference.
        answer_when_open<QFileDialog>([&](QFileDialog *dialog) {
            dialog->setDirectory(folder);
            dialog->setViewMode(QFileDialog::Detail); // the view with column headings
            // Qt's file model reads a folder in the background, so the rows arrive later, through
            // the event loop. On a timeout this gives false and the dialog is still closed; a
            // QVERIFY in here would leave only the lambda, with the dialog open.
            listed = QTest::qWaitFor([dialog] {
                auto *files = dialog->findChild<QTreeView *>("treeView");
                return files != nullptr && files->isVisible() &&
                       files->model()->rowCount(files->rootIndex()) == 2;
            });
            captions = captions_of(*dialog);
            dialog->reject();
        });
        QVERIFY(!ui.ask_open_file("Επιλογή πιστοποιημένου PDF ΔΕΕ", kPdfTypes).has_value());
        QVERIFY(listed);
        // A list without English could also be an empty one; these words prove that the captions
        // were really collected. Each must equal a whole caption, marks included.
        for (const char *greek :
             {"Όνομα", "Μέγεθος", "Τύπος", "Ημερομηνία τροποποίησης", "Αναζήτηση σε:", "Άνοιγμα",
              "Άκυρο", "Πίσω", "Δημιουργία νέου φακέλου", "Προβολή λεπτομερειών"})
            QVERIFY2(captions.contains(QString::fromUtf8(greek)), greek);
        const QStringList english = english_in(captions);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(", ")));
    }

    void replacing_a_file_is_asked_in_greek() {
        rurez::testing::ScopedUserSettings settings;
        rurez::testing::TempDir dir;
        const std::filesystem::path existing = dir.path() / u8"πρόγραμμα.pdf";
        rurez::testing::write_text(existing, "%PDF-1.4\n");

        QtUserPort ui(nullptr);
        QStringList question;
        answer_when_open<QFileDialog>([&](QFileDialog *dialog) {
            // The inner answer has to be ready before accept() below, which opens the question and
            // waits for it.
            answer_when_open<QMessageBox>([&](QMessageBox *box) {
                question << box->text();
                for (const QAbstractButton *button : box->buttons())
                    question << button->text();
                box->reject();
            });
            dialog->selectFile(QString::fromStdString(rurez::path_to_utf8(existing)));
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs, with its check for an existing file.
            static_cast<QDialog *>(dialog)->accept(); // asks, refused: the dialog stays
            dialog->reject();
        });
        QVERIFY(!ui.ask_save_file("PDF θεωρητικών", "πρόγραμμα.pdf", kPdfTypes).has_value());
        // The text and at least two buttons. With no question asked the list is empty, and this
        // stops the test before question[0] is read.
        QVERIFY2(question.size() >= 3, qPrintable(question.join(" | ")));
        QVERIFY2(question[0].contains("υπάρχει ήδη"), qPrintable(question[0]));
        // These captions are kept raw, so the accelerator marks belong to the expected text.
        QVERIFY(question.contains("&Ναι") && question.contains("Ό&χι"));
        const QStringList english = english_in(question);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(", ")));
    }

    // Qt Test pairs this with the slot of the same name without "_data" and runs that once per
    // row. The column names must match the QFETCH names there.
    void standard_buttons_and_field_menus_speak_greek_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("line edit")
            << "line edit" << QStringList{"Αναίρεση",   "Επανάληψη", "Αποκοπή",     "Αντιγραφή",
                                          "Επικόλληση", "Διαγραφή",  "Επιλογή όλων"};
        QTest::newRow("text area")
            << "text area" << QStringList{"Αναίρεση",   "Επανάληψη", "Αποκοπή",     "Αντιγραφή",
                                          "Επικόλληση", "Διαγραφή",  "Επιλογή όλων"};
        QTest::newRow("button box")
            << "button box"
            << QStringList{"Εντάξει", "Άνοιγμα", "Αποθήκευση", "Άκυρο",    "Κλείσιμο",
                           "Ναι",     "Όχι",     "Απόρριψη",   "Εφαρμογή", "Βοήθεια"};
    }
    void standard_buttons_and_field_menus_speak_greek() {
        QFETCH(QString, widget);
        QFETCH(QStringList, expected);
        QStringList captions;
        if (widget == "line edit") {
            QLineEdit field("κείμενο");
            field.selectAll();
            // The caller owns this menu. Declared after the field, it is destroyed before it.
            std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
            captions = menu_captions(menu.get());
        } else if (widget == "text area") {
            QPlainTextEdit area("κείμενο");
            area.selectAll();
            std::unique_ptr<QMenu> menu(area.createStandardContextMenu());
            captions = menu_captions(menu.get());
        } else {
            // The box creates its buttons from these flags at once, so it need not be shown.
            const QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Open |
                                       QDialogButtonBox::Save | QDialogButtonBox::Cancel |
                                       QDialogButtonBox::Close | QDialogButtonBox::Yes |
                                       QDialogButtonBox::No | QDialogButtonBox::Discard |
                                       QDialogButtonBox::Apply | QDialogButtonBox::Help);
            for (const QAbstractButton *button : box.buttons())
                captions << shown(button->text());
        }
        // Looked up by content, not position, as the order of buttons depends on the platform's
        // style.
        for (const QString &greek : expected)
            QVERIFY2(captions.contains(greek), qPrintable(greek + " not in " + captions.join("|")));
        // The other direction: an entry that the expected list does not name must not be English
        // either.
        const QStringList english = english_in(captions);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(", ")));
    }
};

int main(int argc, char **argv) {
    // Made before the application and so destroyed after it, which keeps the settings scoped for
    // the application's whole life.
    rurez::testing::ScopedUserSettings settings;
    QApplication application(argc, argv);
    rurez::configure_style(application);
    TranslationsTest test;
    // The exit code is the number of failed tests, zero when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "test_translations.moc"
