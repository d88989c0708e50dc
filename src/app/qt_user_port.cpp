#include "qt_user_port.h"

#include "bindings.h"
#include "storage.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace rurez {

bool QtUserPort::ask_yes_no(const std::string &title, const std::string &text) {
    return QMessageBox::question(parent_, qs(title), qs(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void QtUserPort::show_info(const std::string &title, const std::string &text) {
    QMessageBox::information(parent_, qs(title), qs(text));
}

void QtUserPort::show_warning(const std::string &title, const std::string &text) {
    QMessageBox::warning(parent_, qs(title), qs(text));
}

void QtUserPort::show_error(const std::string &title, const std::string &text) {
    QMessageBox::critical(parent_, qs(title), qs(text));
}

std::optional<std::filesystem::path> QtUserPort::ask_open_file(const std::string &title,
                                                               const std::string &filters) {
    QString file = QFileDialog::getOpenFileName(parent_, qs(title), QString(), qs(filters));
    if (file.isEmpty())
        return std::nullopt;
    return path_from_utf8(us(file));
}

std::optional<std::filesystem::path> QtUserPort::ask_save_file(const std::string &title,
                                                               const std::string &suggested_name,
                                                               const std::string &filters) {
    QString file =
        QFileDialog::getSaveFileName(parent_, qs(title), qs(suggested_name), qs(filters));
    if (file.isEmpty())
        return std::nullopt;
    return path_from_utf8(us(file));
}

bool QtUserPort::open_with_system(const std::filesystem::path &path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path_to_utf8(path))));
}

bool QtUserPort::open_in_browser(const std::filesystem::path &path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path_to_utf8(path))));
}

} // namespace rurez
