/*
 * Filters key presses and wheel turns on closed combo boxes so that they cannot step through the
 * items. The filter ignores other events and widgets and leaves a combo box alone while its list
 * is open. Keys are sorted by outcome_of into those that pass, open the list or are dropped, and
 * wheel turns are sent on to the parent widget. Returning true ends the event's delivery;
 * returning false lets the combo box handle it as usual.
 */
#include "drop_down_guard.h"

#include "application_filter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWheelEvent>

namespace rurez {

namespace {

enum class KeyOutcome { Pass, OpenList, Swallow };

KeyOutcome outcome_of(const QKeyEvent *event, bool editable) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Ctrl with an arrow completes the typed text; Alt+Down opens the list anyway.
        return editable && (modifiers & Qt::ControlModifier) ? KeyOutcome::Pass
                                                             : KeyOutcome::OpenList;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return KeyOutcome::OpenList;
    case Qt::Key_Home:
    case Qt::Key_End:
        // In an editable list they move the text cursor.
        return editable ? KeyOutcome::Pass : KeyOutcome::OpenList;
    case Qt::Key_Space:
        return KeyOutcome::Pass; // opens a list without text, types a blank into one with
    default:
        break;
    }
    // Shift is not in the mask, so a capital letter on a list without text is swallowed like a
    // small one.
    if (editable || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return KeyOutcome::Pass;
    // A closed list without text would jump to the first item that starts with the letter.
    const QString text = event->text();
    // Tab, Return and Escape have no printable text, so they pass and keep their usual work.
    return !text.isEmpty() && text.at(0).isPrint() ? KeyOutcome::Swallow : KeyOutcome::Pass;
}

class DropDownGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
            return false;
        auto *combo = qobject_cast<QComboBox *>(watched);
        if (combo == nullptr || combo->view()->isVisible())
            return false;
        if (event->type() == QEvent::Wheel)
            return pass_to_surroundings(combo, static_cast<QWheelEvent *>(event));
        switch (outcome_of(static_cast<QKeyEvent *>(event), combo->isEditable())) {
        case KeyOutcome::Pass:
            return false;
        case KeyOutcome::OpenList:
            // The key is used up here; passed on, it would also move the choice by an item.
            combo->showPopup();
            return true;
        case KeyOutcome::Swallow:
            return true;
        }
        return false;
    }

private:
    static bool pass_to_surroundings(QComboBox *combo, const QWheelEvent *wheel) {
        QWidget *parent = combo->isWindow() ? nullptr : combo->parentWidget();
        if (parent != nullptr) {
            // The position must be in the parent's coordinates: for a combo box at (10, 40), a
            // turn at (5, 6) becomes (15, 46).
            QWheelEvent moved(combo->mapToParent(wheel->position()), wheel->globalPosition(),
                              wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                              wheel->modifiers(), wheel->phase(), wheel->inverted(),
                              wheel->source());
            QApplication::sendEvent(parent, &moved);
        }
        // Taken even when there is no parent to send it to, so the combo box does not see the
        // turn.
        return true;
    }
};

} // namespace

void install_drop_down_guard() {
    install_application_filter<DropDownGuard>();
}

} // namespace rurez
