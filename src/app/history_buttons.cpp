/*
 * Puts undo and redo buttons with their shortcuts into a window's toolbar. A shortcut clicks its
 * button, and the button calls the action on the shared state, so mouse and keyboard take one
 * path. Nothing here listens to the state: refresh has to be called after the history changes, or
 * the buttons and tooltips go stale.
 */
#include "history_buttons.h"

#include "bindings.h"
#include "main_state.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace rurez {

namespace {

// Gives the tooltip's list of keys, such as "Ctrl+Y, Ctrl+Shift+Z", spelled as the platform writes
// them.
QString keys_text(const QList<QKeySequence> &keys) {
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts << key.toString(QKeySequence::NativeText);
    return texts.join(", ");
}

// The platform's own keys first, then the other usual ones, each once: two
// shortcuts on one key would both stay silent.
QList<QKeySequence> keys_of(QKeySequence::StandardKey standard, const QList<QKeySequence> &usual) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (const QKeySequence &key : usual)
        if (!keys.contains(key))
            keys << key;
    return keys;
}

} // namespace

HistoryButtons::HistoryButtons(QWidget *window, QBoxLayout *layout, OrvikLessonsState &state)
    : QObject(window), state_(state) {
    // Glyphs alone keep the crowded toolbar within the window; the tooltip and
    // the accessible name say the word.
    auto add = [&](const char *glyph, const char *caption, const char *name,
                   const QList<QKeySequence> &keys, void (OrvikLessonsState::*action)()) {
        auto *button = new QPushButton(glyph, window);
        button->setObjectName(name);
        button->setAccessibleName(caption);
        // Fits the width to the glyph plus 24 pixels of room, in place of the wider default of a
        // push button.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(glyph) + 24);
        layout->addWidget(button);
        // The button belongs to the window, but the connection ends with this object, so a later
        // click cannot reach a dead state_.
        connect(button, &QPushButton::clicked, this, [this, action] { (state_.*action)(); });
        auto *shortcut = new QShortcut(window);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
        // Kept on the button so that refresh can rebuild the whole tooltip without the key list.
        button->setProperty("keys", keys_text(keys));
        return button;
    };
    undo_ = add("↶", "Αναίρεση", "undo", QKeySequence::keyBindings(QKeySequence::Undo),
                &OrvikLessonsState::undo);
    redo_ = add("↷", "Επανάληψη", "redo",
                keys_of(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::Key_Y),
                                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}),
                &OrvikLessonsState::redo);
    // Needs both buttons, so it runs last.
    refresh();
}

void HistoryButtons::refresh() {
    auto show = [](QPushButton *button, bool enabled, const char *caption,
                   const std::string &step) {
        button->setEnabled(enabled);
        QString tip = caption;
        // An enabled button reads like "Αναίρεση: step (Ctrl+Z)"; a disabled one leaves out the
        // step.
        if (enabled)
            tip += ": " + qstring_from_utf8(step);
        button->setToolTip(tip + " (" + button->property("keys").toString() + ")");
    };
    show(undo_, state_.can_undo(), "Αναίρεση", state_.undo_name());
    show(redo_, state_.can_redo(), "Επανάληψη", state_.redo_name());
}

} // namespace rurez
