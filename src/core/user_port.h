// How the state objects reach the user: questions, messages, file choices and
// opening files with the system. The windows answer with real dialogs; tests
// and the command-line tool answer from a script.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rurez {

class UserPort {
public:
    virtual ~UserPort() = default;
    virtual bool ask_yes_no(const std::string &title, const std::string &text) = 0;
    virtual void show_info(const std::string &title, const std::string &text) = 0;
    virtual void show_warning(const std::string &title, const std::string &text) = 0;
    virtual void show_error(const std::string &title, const std::string &text) = 0;
    // `filters` in the form "Έργα (*.orvik.json);;JSON (*.json)"; nothing when cancelled.
    virtual std::optional<std::filesystem::path> ask_open_file(const std::string &title,
                                                               const std::string &filters) = 0;
    virtual std::optional<std::filesystem::path>
    ask_save_file(const std::string &title, const std::string &suggested_name,
                  const std::string &filters) = 0;
    virtual bool open_with_system(const std::filesystem::path &path) = 0;
    virtual bool open_in_browser(const std::filesystem::path &path) = 0;
};

// Answers from queues given in advance and records every message shown.
class ScriptedUserPort : public UserPort {
public:
    struct Message {
        std::string kind; // "question", "info", "warning", "error"
        std::string title;
        std::string text;
    };

    std::deque<bool> yes_no_answers;      // an empty queue answers no
    std::deque<std::optional<std::filesystem::path>> file_answers; // empty: cancelled
    std::vector<Message> messages;
    std::vector<std::filesystem::path> opened;

    bool ask_yes_no(const std::string &title, const std::string &text) override {
        messages.push_back({"question", title, text});
        if (yes_no_answers.empty())
            return false;
        bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    }
    void show_info(const std::string &title, const std::string &text) override {
        messages.push_back({"info", title, text});
    }
    void show_warning(const std::string &title, const std::string &text) override {
        messages.push_back({"warning", title, text});
    }
    void show_error(const std::string &title, const std::string &text) override {
        messages.push_back({"error", title, text});
    }
    std::optional<std::filesystem::path> ask_open_file(const std::string &,
                                                       const std::string &) override {
        return next_file();
    }
    std::optional<std::filesystem::path> ask_save_file(const std::string &, const std::string &,
                                                       const std::string &) override {
        return next_file();
    }
    bool open_with_system(const std::filesystem::path &path) override {
        opened.push_back(path);
        return true;
    }
    bool open_in_browser(const std::filesystem::path &path) override {
        opened.push_back(path);
        return true;
    }

private:
    std::optional<std::filesystem::path> next_file() {
        if (file_answers.empty())
            return std::nullopt;
        auto answer = file_answers.front();
        file_answers.pop_front();
        return answer;
    }
};

} // namespace rurez
