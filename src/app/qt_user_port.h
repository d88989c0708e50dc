// Questions and messages as real modal boxes and file dialogs.
#pragma once

#include "user_port.h"

#include <QString>

class QWidget;

namespace rurez {

class QtUserPort : public UserPort {
public:
    explicit QtUserPort(QWidget *parent) : parent_(parent) {}
    bool ask_yes_no(const std::string &title, const std::string &text) override;
    UnsavedChoice ask_save_discard_cancel(const std::string &title,
                                          const std::string &text) override;
    std::size_t ask_choice(const std::string &title, const std::string &text,
                           const std::vector<std::string> &buttons,
                           std::size_t default_button) override;
    void show_info(const std::string &title, const std::string &text) override;
    void show_warning(const std::string &title, const std::string &text) override;
    void show_error(const std::string &title, const std::string &text) override;
    std::optional<std::filesystem::path> ask_open_file(const std::string &title,
                                                       const std::vector<FileType> &types) override;
    std::optional<std::filesystem::path> ask_save_file(const std::string &title,
                                                       const std::string &suggested_name,
                                                       const std::vector<FileType> &types) override;
    bool open_file(const std::filesystem::path &path, OpenIntent intent) override;

private:
    QWidget *parent_;
};

// The file types as a file dialog's filter list: "Έργα (*.orvik.json);;JSON (*.json)".
QString file_dialog_filter(const std::vector<FileType> &types);

} // namespace rurez
