// A one-line field for a time of day that rewrites what is typed into HH:MM.
#pragma once

#include "bindings.h"
#include "text_var.h"

#include <QLineEdit>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Formats while the user types as soon as the input is unambiguous, and fully
// on commit: focus leaving the field, Return (which it then swallows), or a
// paste. After every commit, valid or not, it calls `on_commit`; an invalid
// text stays as typed and the owner decides what it means.
//
// The field and its owner share `time_var`; should the owner destroy it
// first, the field keeps working as a plain text field. An `on_commit` that
// removes the field must do so with deleteLater(), since the field is still
// handling its event.
class SmartTimeEntry : public QLineEdit {
    Q_OBJECT

public:
    SmartTimeEntry(QWidget *parent, rurez::TextVar &time_var, std::function<void()> on_commit = {});

    // The shared normalisation rule, reachable without a field.
    static std::optional<std::string> normalize_value(std::string_view text, bool final = false);

    // Width for `chars` digits plus the frame, as the tables size their columns.
    void set_width_chars(int chars);

    // Normalises the text in final mode, then calls back. Returns whether the text was valid.
    bool commit();

    // Pastes the clipboard and commits once the pasted text is in place.
    void paste_and_commit();

    rurez::TextVar &time_var;
    std::function<void()> on_commit;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reformat_live();
    void set_own_text(const QString &text);

    rurez::Binding *_binding;
    bool _formatting = false;
};
