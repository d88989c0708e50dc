// Questions and messages as real modal boxes and file dialogs.
#pragma once

#include "user_port.h"

#include <QString>

#include <memory>

class QObject;
class QWidget;

namespace rurez {

class QtUserPort : public UserPort {
public:
    explicit QtUserPort(QWidget *parent);
    // An opener still running is let go without telling anyone.
    ~QtUserPort() override;
    bool ask_yes_no(const std::string &title, const std::string &text) override;
    UnsavedChoice ask_save_discard_cancel(const std::string &title,
                                          const std::string &text) override;
    std::size_t ask_choice(const std::string &title, const std::string &text,
                           const std::vector<std::string> &buttons,
                           std::size_t default_button) override;
    void show_info(const std::string &title, const std::string &text) override;
    void show_warning(const std::string &title, const std::string &text) override;
    std::size_t show_with_buttons(const std::string &title, const std::string &text, bool warning,
                                  const std::vector<std::string> &buttons) override;
    void show_error(const std::string &title, const std::string &text) override;
    std::optional<std::filesystem::path> ask_open_file(const std::string &title,
                                                       const std::vector<FileType> &types) override;
    std::optional<std::filesystem::path> ask_save_file(const std::string &title,
                                                       const std::string &suggested_name,
                                                       const std::vector<FileType> &types) override;
    // Windows: the shell's open, with the system's own reason on failure.
    // Elsewhere xdg-open, watched without waiting: its exit status arrives
    // through the event loop.
    void open_file(const std::filesystem::path &path, OpenIntent intent,
                   OpenFailure on_failure) override;
    // Whether an opener started here has yet to report back.
    bool opening() const;

private:
    QWidget *parent_;
    // Parent of the openers still running.
    std::unique_ptr<QObject> openers_;
};

// Why xdg-open could not open a file, from its exit code; a code it does not
// document gets a sentence with the code.
QString xdg_open_failure(int exit_code, OpenIntent intent = OpenIntent::Document);

// Why the Windows shell could not open a file, from its error code, in Greek
// whatever the system's language; the same sentences as xdg-open's.
QString shell_open_failure(unsigned long error, OpenIntent intent = OpenIntent::Document);

// The file types as a file dialog's filter list: "Έργα (*.orvik.json);;JSON (*.json)".
QString file_dialog_filter(const std::vector<FileType> &types);

} // namespace rurez
