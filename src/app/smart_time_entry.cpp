#include "smart_time_entry.h"

#include "style.h"
#include "time_rules.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

bool is_return(const QKeyEvent *event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

SmartTimeEntry::SmartTimeEntry(QWidget *parent, rurez::TextVar &time_var,
                               std::function<void()> on_commit)
    : QLineEdit(parent), time_var(time_var), on_commit(std::move(on_commit)),
      // Program writes show in the field; typed text goes back to the holder.
      _binding(rurez::bind(this, time_var)) {}

std::optional<std::string> SmartTimeEntry::normalize_value(std::string_view text, bool final) {
    return rurez::normalize_value(text, final);
}

void SmartTimeEntry::set_width_chars(int chars) {
    setFixedWidth(rurez::char_width(this, chars));
}

bool SmartTimeEntry::commit() {
    const auto normalized = rurez::normalize_value(rurez::utf8_from_qstring(text()), true);
    if (normalized)
        set_own_text(rurez::qstring_from_utf8(*normalized));
    if (on_commit)
        on_commit();
    return normalized.has_value();
}

void SmartTimeEntry::paste_and_commit() {
    paste();
    // At the next pass of the event loop, so the pasted text is surely in place.
    QTimer::singleShot(0, this, [this] { commit(); });
}

bool SmartTimeEntry::event(QEvent *event) {
    // Claim Return before any window shortcut can take it.
    if (event->type() == QEvent::ShortcutOverride && is_return(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void SmartTimeEntry::keyPressEvent(QKeyEvent *event) {
    if (is_return(event)) {
        commit();
        // Swallowed: no dialog default button or window handler sees this Return.
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        paste_and_commit();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SmartTimeEntry::keyReleaseEvent(QKeyEvent *event) {
    QLineEdit::keyReleaseEvent(event);
    reformat_live();
}

void SmartTimeEntry::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    // A context menu opening over the field is not the user leaving it.
    if (event->reason() != Qt::PopupFocusReason)
        commit();
}

void SmartTimeEntry::reformat_live() {
    if (_formatting)
        return;
    if (const auto rewritten = rurez::live_format(rurez::utf8_from_qstring(text())))
        set_own_text(rurez::qstring_from_utf8(*rewritten));
}

void SmartTimeEntry::set_own_text(const QString &new_text) {
    _formatting = true;
    // Through the holder, so its watchers hear every rewrite exactly once,
    // even one that leaves the text as it was; the watcher updates the field.
    QPointer<SmartTimeEntry> self(this);
    if (rurez::TextVar *holder = _binding->holder())
        holder->set(rurez::utf8_from_qstring(new_text));
    else
        setText(new_text);
    if (!self)
        return; // a watcher removed the row
    setCursorPosition(static_cast<int>(text().size()));
    _formatting = false;
}

#include "moc_smart_time_entry.cpp" // NOLINT(bugprone-suspicious-include): moc output
