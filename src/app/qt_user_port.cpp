/*
 * Puts a UserPort's questions, messages and file choices on screen as Qt dialogs, and opens files
 * with the system's applications. The questions block in exec() and turn the clicked button into a
 * bool, an enum value or an index, with a dismissed box counting as the declining answer. Both
 * file questions go through run_file_dialog(), which also proposes and remembers folders.
 * open_file() is built in two ways: on Windows a failure is reported before it returns, elsewhere
 * it starts xdg-open and reports later, so those processes are kept under openers_. Two functions
 * turn the systems' error codes into Greek reasons.
 */
#include "qt_user_port.h"

#include "bindings.h"
#include "recent_places.h"
#include "storage.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs
#endif

namespace rurez {

namespace {

// Boxes built here rather than with QMessageBox's shortcuts, whose buttons
// read "Yes", "No" and "OK" wherever Qt has no Greek translation installed.
void show_message(QWidget *parent, QMessageBox::Icon icon, const std::string &title,
                  const std::string &text) {
    // NoButton keeps Qt's own buttons out. The single button added next also answers Escape, since
    // a box with one button uses it for that.
    QMessageBox box(icon, qstring_from_utf8(title), qstring_from_utf8(text), QMessageBox::NoButton,
                    parent);
    box.setDefaultButton(box.addButton("Εντάξει", QMessageBox::AcceptRole));
    box.exec();
}

// A file dialog with Greek labels. Windows' own dialog already speaks the
// system's language; elsewhere Qt's dialog is used, since a desktop's
// dialog ignores the labels set here. Each kind of dialog opens in the
// folder where the last of its kind was left.
std::optional<QString> run_file_dialog(QWidget *parent, const std::string &title,
                                       QFileDialog::AcceptMode mode, const QString &suggested,
                                       const std::vector<FileType> &types, QString *chosen_filter) {
    QFileDialog dialog(parent, qstring_from_utf8(title));
    dialog.setObjectName("file_dialog");
#ifndef Q_OS_WIN
    // Set before the other properties, as this option decides which dialog they apply to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setAcceptMode(mode);
    // AnyFile lets the user name a file that does not exist yet, which saving needs; opening
    // insists on an existing one.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(file_dialog_filter(types));
    // The file types and the direction, open or save, together pick the remembered folder. The
    // same kind is used to propose it here and to store it after a choice.
    const PlaceKind kind = place_kind(types, mode == QFileDialog::AcceptSave);
    if (const QString folder = proposed_folder(kind, mode == QFileDialog::AcceptSave);
        !folder.isEmpty())
        dialog.setDirectory(folder);
    // Comes after setDirectory(), so that a bare file name is placed in the proposed folder.
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    dialog.setLabelText(QFileDialog::Accept,
                        mode == QFileDialog::AcceptOpen ? "Άνοιγμα" : "Αποθήκευση");
    dialog.setLabelText(QFileDialog::Reject, "Άκυρο");
    dialog.setLabelText(QFileDialog::FileName, "Όνομα αρχείου:");
    dialog.setLabelText(QFileDialog::FileType, "Τύπος αρχείων:");
    dialog.setLabelText(QFileDialog::LookIn, "Αναζήτηση σε:");
    // Cancelling returns before anything is stored: the remembered folder and chosen_filter stay
    // as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    if (chosen_filter != nullptr)
        *chosen_filter = dialog.selectedNameFilter();
    remember_folder(kind, dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

} // namespace

// True only for a click on the yes button. Return, Escape and closing the box all lead to the no
// button, so an unintended key declines.
bool QtUserPort::ask_yes_no(const std::string &title, const std::string &text) {
    QMessageBox box(QMessageBox::Question, qstring_from_utf8(title), qstring_from_utf8(text),
                    QMessageBox::NoButton, parent_);
    QPushButton *yes = box.addButton("Ναι", QMessageBox::YesRole);
    QPushButton *no = box.addButton("Όχι", QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

UnsavedChoice QtUserPort::ask_save_discard_cancel(const std::string &title,
                                                  const std::string &text) {
    QMessageBox box(QMessageBox::Warning, qstring_from_utf8(title), qstring_from_utf8(text),
                    QMessageBox::NoButton, parent_);
    QPushButton *save = box.addButton("Αποθήκευση", QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton("Απόρριψη", QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton("Άκυρο", QMessageBox::RejectRole);
    // A stray Return keeps the work; only a deliberate click discards it.
    box.setDefaultButton(save);
    // Escape and the box's close button count as Cancel, which is also what the final return gives
    // for anything but the other two buttons.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedChoice::Save;
    if (box.clickedButton() == discard)
        return UnsavedChoice::Discard;
    return UnsavedChoice::Cancel;
}

// Returns the index of the clicked button in `buttons`. The last entry is the cancelling one: it
// gets the reject role and answers Escape. With three buttons, closing the box gives 2.
std::size_t QtUserPort::ask_choice(const std::string &title, const std::string &text,
                                   const std::vector<std::string> &buttons,
                                   std::size_t default_button) {
    QMessageBox box(QMessageBox::Warning, qstring_from_utf8(title), qstring_from_utf8(text),
                    QMessageBox::NoButton, parent_);
    std::vector<QPushButton *> pressed;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        pressed.push_back(box.addButton(qstring_from_utf8(buttons[i]),
                                        i + 1 == buttons.size() ? QMessageBox::RejectRole
                                                                : QMessageBox::AcceptRole));
    // The answer when no button matches. An empty list gives 0 rather than wrapping round below
    // zero.
    const std::size_t cancel = buttons.empty() ? 0 : buttons.size() - 1;
    if (!pressed.empty()) {
        // A default beyond the end is brought back to the last button: 5 with three buttons
        // becomes index 2.
        box.setDefaultButton(pressed[std::min(default_button, pressed.size() - 1)]);
        box.setEscapeButton(pressed.back());
    }
    box.exec();
    for (std::size_t i = 0; i < pressed.size(); ++i)
        if (box.clickedButton() == pressed[i])
            return i;
    return cancel;
}

void QtUserPort::show_info(const std::string &title, const std::string &text) {
    show_message(parent_, QMessageBox::Information, title, text);
}

void QtUserPort::show_warning(const std::string &title, const std::string &text) {
    show_message(parent_, QMessageBox::Warning, title, text);
}

// Like ask_choice(), but the last button merely closes the box and is the default too, so the
// other actions need a deliberate choice. The caller gets the index and carries out the action
// itself.
std::size_t QtUserPort::show_with_buttons(const std::string &title, const std::string &text,
                                          bool warning, const std::vector<std::string> &buttons) {
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information,
                    qstring_from_utf8(title), qstring_from_utf8(text), QMessageBox::NoButton,
                    parent_);
    std::vector<QPushButton *> pressed;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        pressed.push_back(box.addButton(qstring_from_utf8(buttons[i]),
                                        i + 1 == buttons.size() ? QMessageBox::RejectRole
                                                                : QMessageBox::ActionRole));
    // An empty list again yields 0, which then does not stand for a real button.
    const std::size_t close = buttons.empty() ? 0 : buttons.size() - 1;
    if (!pressed.empty()) {
        // Enter and Escape both just close it.
        box.setDefaultButton(pressed.back());
        box.setEscapeButton(pressed.back());
    }
    box.exec();
    for (std::size_t i = 0; i < pressed.size(); ++i)
        if (box.clickedButton() == pressed[i])
            return i;
    return close;
}

void QtUserPort::show_error(const std::string &title, const std::string &text) {
    show_message(parent_, QMessageBox::Critical, title, text);
}

// Builds Qt's filter string: a type named "PDF" with the pattern "*.pdf" gives "PDF (*.pdf)", and
// several types are joined with ";;". ask_save_file() recognises the chosen type by the name
// followed by " (", so the two must change together.
QString file_dialog_filter(const std::vector<FileType> &types) {
    QStringList filters;
    for (const FileType &type : types) {
        QStringList patterns;
        for (const std::string &pattern : type.patterns)
            patterns << qstring_from_utf8(pattern);
        filters << qstring_from_utf8(type.name) + " (" + patterns.join(' ') + ")";
    }
    return filters.join(";;");
}

std::optional<std::filesystem::path> QtUserPort::ask_open_file(const std::string &title,
                                                               const std::vector<FileType> &types) {
    // No name is suggested and the chosen filter is not asked for, because an existing file
    // already has its suffix.
    const auto file =
        run_file_dialog(parent_, title, QFileDialog::AcceptOpen, QString(), types, nullptr);
    if (!file)
        return std::nullopt;
    return path_from_utf8(utf8_from_qstring(QDir::toNativeSeparators(*file)));
}

std::optional<std::filesystem::path> QtUserPort::ask_save_file(const std::string &title,
                                                               const std::string &suggested_name,
                                                               const std::vector<FileType> &types) {
    QString chosen_filter;
    auto file = run_file_dialog(parent_, title, QFileDialog::AcceptSave,
                                qstring_from_utf8(suggested_name), types, &chosen_filter);
    if (!file)
        return std::nullopt;
    // The system's own separators, as the status line and messages show the path.
    const std::filesystem::path path =
        path_from_utf8(utf8_from_qstring(QDir::toNativeSeparators(*file)));
    // Finds the type whose filter the user left selected. Including " (" in the comparison keeps a
    // type called "Excel" from matching "Excel 97 (*.xls)".
    for (const FileType &type : types)
        if (chosen_filter.startsWith(qstring_from_utf8(type.name) + " ("))
            return with_default_suffix(path, type);
    // Reached when the filter matches none of the types; the path is then returned as chosen, with
    // no suffix handling.
    return path;
}

namespace {
const char *const FILE_NOT_FOUND = "το αρχείο δεν βρέθηκε.";
const char *const NO_PDF_VIEWER =
    "δεν βρέθηκε εφαρμογή για την προβολή αρχείων PDF. Εγκαταστήστε ένα πρόγραμμα προβολής PDF.";
const char *const NO_APPLICATION =
    "δεν βρέθηκε εφαρμογή του συστήματος που να ανοίγει αυτό το είδος αρχείου.";

// The wide type takes both xdg-open's int exit code and a 32-bit unsigned Windows error, so
// 4294967295 is printed as such and not as -1.
QString error_code_failure(long long code) {
    return QString("το σύστημα απάντησε με σφάλμα (κωδικός %1) στο άνοιγμα του αρχείου.").arg(code);
}
} // namespace

QString xdg_open_failure(int exit_code, OpenIntent intent) {
    // The card is a PDF; a written document may be a workbook, or a folder.
    const bool pdf = intent != OpenIntent::Written;
    // These are xdg-open's own exit codes: 2 is a missing file, 3 a missing tool and 4 a failed
    // action. Others, such as 1 for wrong usage, are reported by number.
    switch (exit_code) {
    case 2:
        return FILE_NOT_FOUND;
    case 3:
        return pdf ? NO_PDF_VIEWER : NO_APPLICATION;
    case 4:
        if (!pdf)
            return "η εφαρμογή του συστήματος για αυτό το είδος αρχείου δεν μπόρεσε να το "
                   "ανοίξει.";
        return "η εφαρμογή προβολής PDF του συστήματος δεν μπόρεσε να το ανοίξει. Ελέγξτε ότι "
               "είναι εγκατεστημένο και ορισμένο ένα πρόγραμμα προβολής PDF.";
    default:
        return error_code_failure(exit_code);
    }
}

// The codes ShellExecuteEx leaves, as winerror.h numbers them: a test runs
// this on every system.
QString shell_open_failure(unsigned long error, OpenIntent intent) {
    switch (error) {
    case 2: // ERROR_FILE_NOT_FOUND
    case 3: // ERROR_PATH_NOT_FOUND
        return FILE_NOT_FOUND;
    case 1155: // ERROR_NO_ASSOCIATION
        // The same split as in xdg_open_failure(): a written document gets the general wording,
        // the other intents the one about PDF viewers.
        return intent == OpenIntent::Written ? NO_APPLICATION : NO_PDF_VIEWER;
    case 5: // ERROR_ACCESS_DENIED
        return "δεν επιτρέπεται η πρόσβαση στο αρχείο.";
    default:
        return error_code_failure(static_cast<long long>(error));
    }
}

// openers_ is a bare QObject that serves as parent of the running QProcess objects, so they can be
// listed with findChildren() and go when the port does.
QtUserPort::QtUserPort(QWidget *parent) : parent_(parent), openers_(std::make_unique<QObject>()) {}

// Runs before the member openers_ is destroyed and deletes its processes. Destroying a running
// QProcess ends it and may emit signals, which would otherwise call on_failure during the
// teardown.
QtUserPort::~QtUserPort() {
    // Whoever asked may be gone already.
    for (QProcess *opener : openers_->findChildren<QProcess *>())
        QObject::disconnect(opener, nullptr, nullptr, nullptr);
}

// A finished process remains a child until its deleteLater() is carried out, so the state is
// tested and not mere presence. The Windows build creates no processes, so there the answer is
// false.
bool QtUserPort::opening() const {
    for (const QProcess *opener : openers_->findChildren<QProcess *>())
        if (opener->state() != QProcess::NotRunning)
            return true;
    return false;
}

#ifdef _WIN32

void QtUserPort::open_file(const std::filesystem::path &path, OpenIntent intent,
                           OpenFailure on_failure) {
    const QUrl url = QUrl::fromLocalFile(qstring_from_utf8(path_to_utf8(path)));
    if (intent == OpenIntent::Browser) {
        // openUrl() stands on the left so that it runs even without a callback. It yields just
        // success or failure, hence the fixed text.
        if (!QDesktopServices::openUrl(url) && on_failure)
            on_failure("το σύστημα δεν άνοιξε το αρχείο.");
        return;
    }
    // Kept in a named variable because lpFile merely points into it and must remain valid during
    // the call.
    const std::wstring file = path.wstring();
    SHELLEXECUTEINFOW info{};
    // The shell reads the structure's version from its size, so this must be set; the braces above
    // zero the fields not filled in here. SEE_MASK_NOASYNC makes the call wait until the launch is
    // settled, so its result can be relied on at return.
    info.cbSize = sizeof(info);
    // No box of the shell's own: the reason goes into ours.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    // GetLastError() is read as an argument before any other system call can replace the code. The
    // launch itself happens with or without a callback.
    if (!ShellExecuteExW(&info) && on_failure)
        on_failure(utf8_from_qstring(shell_open_failure(GetLastError(), intent)));
}

#else

void QtUserPort::open_file(const std::filesystem::path &path, OpenIntent intent,
                           OpenFailure on_failure) {
    // Both intents hand the file URL to xdg-open, as the desktop's own opener
    // would; it may wait for the viewer it started, so it is never waited for.
    const QUrl url = QUrl::fromLocalFile(qstring_from_utf8(path_to_utf8(path)));
    // Outlives this call, so it is parented to openers_, where opening() and the destructor find
    // it. The slots below delete it once the attempt has ended.
    auto *opener = new QProcess(openers_.get());
    // A viewer left writing into a closed pipe would be stopped by it.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // Copies the callback, because the slots run after open_file() has returned. An empty callback
    // is allowed and drops the reason.
    auto tell = [on_failure](const QString &reason) {
        if (on_failure)
            on_failure(utf8_from_qstring(reason));
    };
    // The process is the context of both connections, so they end with it.
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, tell](QProcess::ProcessError error) {
                         // A crash is told by `finished`.
                         if (error != QProcess::FailedToStart)
                             return;
                         // A process that failed to start does not emit finished, so this slot has
                         // to dispose of it as well.
                         opener->deleteLater();
                         tell("δεν βρέθηκε το xdg-open του συστήματος, που ανοίγει τα αρχεία με "
                              "την εφαρμογή τους. Εγκαταστήστε το πακέτο xdg-utils.");
                     });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, tell, intent](int exit_code, QProcess::ExitStatus status) {
                         // Deleted later rather than at once, since this slot runs inside a signal
                         // of the same object. Exit code 0 passes without a message.
                         opener->deleteLater();
                         if (status != QProcess::NormalExit)
                             tell("το xdg-open του συστήματος σταμάτησε απρόσμενα.");
                         else if (exit_code != 0)
                             tell(xdg_open_failure(exit_code, intent));
                     });
    // Started after both connections are made, so an immediate failure is not missed. The URL is
    // percent-encoded, "a b.pdf" becoming "a%20b.pdf", and is passed as one argument without a
    // shell, so it needs no quoting.
    opener->start("xdg-open", {url.toString(QUrl::FullyEncoded)});
}

#endif

} // namespace rurez
