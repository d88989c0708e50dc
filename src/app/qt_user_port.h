// Questions and messages as real modal boxes and file dialogs.
#pragma once

#include "user_port.h"

class QWidget;

namespace rurez {

class QtUserPort : public UserPort {
public:
    explicit QtUserPort(QWidget *parent) : parent_(parent) {}
    bool ask_yes_no(const std::string &title, const std::string &text) override;
    void show_info(const std::string &title, const std::string &text) override;
    void show_warning(const std::string &title, const std::string &text) override;
    void show_error(const std::string &title, const std::string &text) override;
    std::optional<std::filesystem::path> ask_open_file(const std::string &title,
                                                       const std::string &filters) override;
    std::optional<std::filesystem::path> ask_save_file(const std::string &title,
                                                       const std::string &suggested_name,
                                                       const std::string &filters) override;
    bool open_with_system(const std::filesystem::path &path) override;
    bool open_in_browser(const std::filesystem::path &path) override;

private:
    QWidget *parent_;
};

} // namespace rurez
