#include "qt_user_port.h"

#include "bindings.h"
#include "storage.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace rurez {

namespace {

// Boxes built here rather than with QMessageBox's shortcuts, whose buttons
// read "Yes", "No" and "OK" wherever Qt has no Greek translation installed.
void show_message(QWidget *parent, QMessageBox::Icon icon, const std::string &title,
                  const std::string &text) {
    QMessageBox box(icon, qstring_from_utf8(title), qstring_from_utf8(text), QMessageBox::NoButton,
                    parent);
    box.setDefaultButton(box.addButton("Εντάξει", QMessageBox::AcceptRole));
    box.exec();
}

// A file dialog with Greek labels. Windows' own dialog already speaks the
// system's language; elsewhere Qt's dialog is used, since a desktop's
// dialog ignores the labels set here.
std::optional<QString> run_file_dialog(QWidget *parent, const std::string &title,
                                       QFileDialog::AcceptMode mode, const QString &suggested,
                                       const std::vector<FileType> &types, QString *chosen_filter) {
    QFileDialog dialog(parent, qstring_from_utf8(title));
    dialog.setObjectName("file_dialog");
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(file_dialog_filter(types));
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    dialog.setLabelText(QFileDialog::Accept,
                        mode == QFileDialog::AcceptOpen ? "Άνοιγμα" : "Αποθήκευση");
    dialog.setLabelText(QFileDialog::Reject, "Άκυρο");
    dialog.setLabelText(QFileDialog::FileName, "Όνομα αρχείου:");
    dialog.setLabelText(QFileDialog::FileType, "Τύπος αρχείων:");
    dialog.setLabelText(QFileDialog::LookIn, "Αναζήτηση σε:");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    if (chosen_filter != nullptr)
        *chosen_filter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

} // namespace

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
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedChoice::Save;
    if (box.clickedButton() == discard)
        return UnsavedChoice::Discard;
    return UnsavedChoice::Cancel;
}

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
    const std::size_t cancel = buttons.empty() ? 0 : buttons.size() - 1;
    if (!pressed.empty()) {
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

void QtUserPort::show_error(const std::string &title, const std::string &text) {
    show_message(parent_, QMessageBox::Critical, title, text);
}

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
    const auto file =
        run_file_dialog(parent_, title, QFileDialog::AcceptOpen, QString(), types, nullptr);
    if (!file)
        return std::nullopt;
    return path_from_utf8(utf8_from_qstring(*file));
}

std::optional<std::filesystem::path> QtUserPort::ask_save_file(const std::string &title,
                                                               const std::string &suggested_name,
                                                               const std::vector<FileType> &types) {
    QString chosen_filter;
    auto file = run_file_dialog(parent_, title, QFileDialog::AcceptSave,
                                qstring_from_utf8(suggested_name), types, &chosen_filter);
    if (!file)
        return std::nullopt;
    const std::filesystem::path path = path_from_utf8(utf8_from_qstring(*file));
    for (const FileType &type : types)
        if (chosen_filter.startsWith(qstring_from_utf8(type.name) + " ("))
            return with_default_suffix(path, type);
    return path;
}

bool QtUserPort::open_file(const std::filesystem::path &path, OpenIntent) {
    // Both intents go through the platform's URL opener as a local file: a
    // browser and the system's viewer both take a file URL, and no command
    // line is ever built from a path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qstring_from_utf8(path_to_utf8(path))));
}

} // namespace rurez
