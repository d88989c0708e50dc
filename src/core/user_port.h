// How the state objects reach the user: questions, messages, file choices and
// opening files with the system. The windows answer with real dialogs; tests
// and the command-line tool answer from a script.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rurez {

// One entry of a file dialog's type list, e.g. {"Έργα", {"*.orvik.json"}, ".orvik.json"}.
struct FileType {
    std::string name;
    std::vector<std::string> patterns;
    // Added by a save dialog to a name typed without one; empty adds nothing.
    std::string default_suffix;
};

// The name a save dialog returns for `chosen` when the user picked `type`: a
// name without an extension that none of the type's patterns ("*.orvik.json",
// "*") fits gets the type's default suffix; patterns compare without regard to
// ASCII case.
std::filesystem::path with_default_suffix(const std::filesystem::path &chosen,
                                          const FileType &type);

// Why a file is handed to the system.
enum class OpenIntent {
    Document, // the stored card, in the system's application for it
    Browser,  // a new PDF export, in the default web browser
    Written,  // a document just written, or its folder, at the user's asking
};

// Told why a file could not be opened.
using OpenFailure = std::function<void(const std::string &reason)>;

// The answer to a question about unsaved work.
enum class UnsavedChoice { Save, Discard, Cancel };

class UserPort {
public:
    virtual ~UserPort() = default;
    virtual bool ask_yes_no(const std::string &title, const std::string &text) = 0;
    // "Αποθήκευση" / "Απόρριψη" / "Άκυρο"; closing the box cancels.
    virtual UnsavedChoice ask_save_discard_cancel(const std::string &title,
                                                  const std::string &text) = 0;
    // A question with buttons of its own; the index of the one pressed, or the
    // last one's (the cancel) when the box is closed.
    virtual std::size_t ask_choice(const std::string &title, const std::string &text,
                                   const std::vector<std::string> &buttons,
                                   std::size_t default_button) = 0;
    virtual void show_info(const std::string &title, const std::string &text) = 0;
    virtual void show_warning(const std::string &title, const std::string &text) = 0;
    // A message, informing or warning, with buttons of its own; the index of
    // the one pressed, or the last one's (which closes it) when the box is closed.
    virtual std::size_t show_with_buttons(const std::string &title, const std::string &text,
                                          bool warning,
                                          const std::vector<std::string> &buttons) = 0;
    virtual void show_error(const std::string &title, const std::string &text) = 0;
    // Nothing when cancelled.
    virtual std::optional<std::filesystem::path>
    ask_open_file(const std::string &title, const std::vector<FileType> &types) = 0;
    virtual std::optional<std::filesystem::path>
    ask_save_file(const std::string &title, const std::string &suggested_name,
                  const std::vector<FileType> &types) = 0;
    // Hands a local file to the system as a file URL, never through a shell.
    // When it cannot be opened, `on_failure` gets the reason in Greek, ready to
    // follow a lead-in: at once, or later, when the system's opener reports
    // back, so that nobody waits for a viewer to close. Without `on_failure` a
    // failure goes untold.
    virtual void open_file(const std::filesystem::path &path, OpenIntent intent,
                           OpenFailure on_failure) = 0;
};

// Answers from queues given in advance and records every message shown.
class ScriptedUserPort : public UserPort {
public:
    struct Message {
        std::string kind; // "question", "unsaved", "choice", "info", "warning", "error"
        std::string title;
        std::string text;
    };
    struct FileQuestion {
        std::string title;
        std::string suggested_name; // empty for an open dialog
        std::vector<FileType> types;
    };

    std::deque<bool> yes_no_answers;           // empty: answers no
    std::deque<UnsavedChoice> unsaved_answers; // empty: cancels
    std::deque<std::size_t> choice_answers;    // empty: the last button
    std::deque<std::size_t> message_answers;   // of a message with buttons; empty: the last
    std::deque<std::optional<std::filesystem::path>> file_answers; // empty: cancelled
    std::vector<Message> messages;
    std::vector<FileQuestion> file_questions;
    std::vector<std::pair<std::filesystem::path, OpenIntent>> opened;
    std::deque<std::string> open_failures; // the next opens' reasons; empty or "": opened

    bool ask_yes_no(const std::string &title, const std::string &text) override {
        messages.push_back({"question", title, text});
        if (yes_no_answers.empty())
            return false;
        bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    }
    UnsavedChoice ask_save_discard_cancel(const std::string &title,
                                          const std::string &text) override {
        messages.push_back({"unsaved", title, text});
        if (unsaved_answers.empty())
            return UnsavedChoice::Cancel;
        UnsavedChoice answer = unsaved_answers.front();
        unsaved_answers.pop_front();
        return answer;
    }
    std::size_t ask_choice(const std::string &title, const std::string &text,
                           const std::vector<std::string> &buttons,
                           std::size_t /*default_button*/) override {
        messages.push_back({"choice", title, text});
        const std::size_t cancel = buttons.empty() ? 0 : buttons.size() - 1;
        if (choice_answers.empty())
            return cancel;
        const std::size_t answer = choice_answers.front();
        choice_answers.pop_front();
        return answer;
    }
    void show_info(const std::string &title, const std::string &text) override {
        messages.push_back({"info", title, text});
    }
    void show_warning(const std::string &title, const std::string &text) override {
        messages.push_back({"warning", title, text});
    }
    std::size_t show_with_buttons(const std::string &title, const std::string &text, bool warning,
                                  const std::vector<std::string> &buttons) override {
        messages.push_back({warning ? "warning" : "info", title, text});
        const std::size_t close = buttons.empty() ? 0 : buttons.size() - 1;
        if (message_answers.empty())
            return close;
        const std::size_t answer = message_answers.front();
        message_answers.pop_front();
        return answer;
    }
    void show_error(const std::string &title, const std::string &text) override {
        messages.push_back({"error", title, text});
    }
    std::optional<std::filesystem::path>
    ask_open_file(const std::string &title, const std::vector<FileType> &types) override {
        file_questions.push_back({title, {}, types});
        return next_file();
    }
    std::optional<std::filesystem::path>
    ask_save_file(const std::string &title, const std::string &suggested_name,
                  const std::vector<FileType> &types) override {
        file_questions.push_back({title, suggested_name, types});
        return next_file();
    }
    void open_file(const std::filesystem::path &path, OpenIntent intent,
                   OpenFailure on_failure) override {
        opened.emplace_back(path, intent);
        if (open_failures.empty())
            return;
        const std::string reason = open_failures.front();
        open_failures.pop_front();
        if (!reason.empty() && on_failure)
            on_failure(reason);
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
