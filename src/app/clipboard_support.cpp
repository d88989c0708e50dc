/*
 * Routes clipboard shortcuts and right clicks from the whole application to the field they
 * concern. An event filter on the application object turns key events into action names and mouse
 * or menu events into a shared popup menu. Both ways meet in clipboard_action(), which finds the
 * real target through editable_target() and calls the operation that suits its type. The menu
 * remembers its field in menu_target between opening and choosing. A true result means the event
 * stops there.
 */
#include "clipboard_support.h"

#include "smart_time_entry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The widget an action goes to, or nullptr when `widget` takes no part.
QWidget *editable_target(QWidget *widget) {
    if (!widget)
        return nullptr;
    // Mouse events land on a text field's viewport, not on the field.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
        area && area->viewport() == widget)
        widget = area;
    // Time fields pass here as well, because they derive from QLineEdit.
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget) ||
        qobject_cast<QPlainTextEdit *>(widget))
        return widget;
    // An editable drop-down hands the work to its inner line edit, which holds the cursor and
    // selection; a fixed list has none and stands for itself.
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->lineEdit() ? static_cast<QWidget *>(combo->lineEdit()) : combo;
    return nullptr;
}

// Disabled is tested first and wins over read-only. A drop-down without typing counts as
// read-only, which is how clipboard_action() refuses cut and paste on it.
QString widget_state(QWidget *widget) {
    if (!widget->isEnabled())
        return QStringLiteral("disabled");
    bool read_only = false;
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        read_only = line->isReadOnly();
    else if (auto *text = qobject_cast<QTextEdit *>(widget))
        read_only = text->isReadOnly();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        read_only = plain->isReadOnly();
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        read_only = !combo->isEditable();
    return read_only ? QStringLiteral("readonly") : QStringLiteral("normal");
}

// Comparing the virtual key works because Windows codes and Qt's codes for Latin letters are the
// same: C is 0x43 in both. On other platforms only Qt's key code counts.
bool is_letter(const QKeyEvent *event, Qt::Key key) {
    if (event->key() == key)
        return true;
#ifdef Q_OS_WIN
    // With a Greek layout active the key code is a Greek letter; the
    // virtual key still names the Latin letter printed on the key.
    return event->nativeVirtualKey() == static_cast<quint32>(key);
#else
    return false;
#endif
}

// The action of a shortcut, or "" for any other key. Shift and Caps Lock do
// not matter for the letters.
QString shortcut_action(const QKeyEvent *event) {
    // Keeps just these four modifiers, so that extra flags such as the keypad one do not spoil the
    // exact comparisons below.
    const Qt::KeyboardModifiers mods =
        event->modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // Insert needs exactly one modifier: Ctrl copies and Shift pastes, while both together give no
    // action.
    if (event->key() == Qt::Key_Insert) {
        if (mods == Qt::ControlModifier)
            return QStringLiteral("copy");
        if (mods == Qt::ShiftModifier)
            return QStringLiteral("paste");
        return {};
    }
    // Shift is removed before comparing, so Ctrl+Shift+C still copies. Ctrl+Alt+V keeps its Alt
    // and is turned away, which leaves AltGr combinations free for typing characters.
    if ((mods & ~Qt::ShiftModifier) != Qt::ControlModifier)
        return {};
    if (is_letter(event, Qt::Key_C))
        return QStringLiteral("copy");
    if (is_letter(event, Qt::Key_X))
        return QStringLiteral("cut");
    if (is_letter(event, Qt::Key_V))
        return QStringLiteral("paste");
    if (is_letter(event, Qt::Key_A))
        return QStringLiteral("select_all");
    return {};
}

// A template because QTextEdit and QPlainTextEdit offer the same calls without a common base that
// declares them. An action other than the three named ones ends up selecting everything, so
// callers must pass only known names.
template <typename TextField> void act_on_text_field(TextField *field, const QString &action) {
    if (action == QLatin1String("copy")) {
        field->copy();
    } else if (action == QLatin1String("cut")) {
        field->cut();
    } else if (action == QLatin1String("paste")) {
        field->paste();
    } else {
        // Everything selected, the cursor and the view at the start.
        QTextCursor cursor = field->textCursor();
        // Moving to the end first drops the anchor there; the second move keeps it and carries the
        // cursor to the start. Swapping the two would select the same text but leave the view at
        // the end.
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        field->setTextCursor(cursor);
        field->ensureCursorVisible();
    }
}

} // namespace

// Builds one menu that is reused for every field. Its actions read menu_target when chosen, not
// when built, so they act on the field of the latest opening. If that field has been destroyed,
// the QPointer is null and clipboard_action() falls back to the focused widget.
ClipboardSupport::ClipboardSupport(QWidget *main_window) : QObject(main_window) {
    clipboard_menu = new QMenu(main_window);
    clipboard_menu->setObjectName(QStringLiteral("clipboard_menu"));
    const std::pair<const char *, const char *> entries[] = {
        {"Αποκοπή", "cut"}, {"Αντιγραφή", "copy"}, {"Επικόλληση", "paste"}};
    for (const auto &[caption, action] : entries) {
        const QString name = QString::fromLatin1(action);
        clipboard_menu->addAction(QString::fromUtf8(caption), this,
                                  [this, name] { clipboard_action(name, menu_target); });
    }
    clipboard_menu->addSeparator();
    clipboard_menu->addAction(QStringLiteral("Επιλογή όλων"), this, [this] {
        clipboard_action(QStringLiteral("select_all"), menu_target);
    });
    qApp->installEventFilter(this);
}

ClipboardSupport::~ClipboardSupport() {
    // The application object may already be gone at shutdown, hence the test.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool ClipboardSupport::is_editable_widget(QWidget *widget) {
    return editable_target(widget) != nullptr;
}

bool ClipboardSupport::show_clipboard_menu(QMouseEvent *event, QWidget *receiver) {
    QWidget *target = editable_target(receiver);
    if (!target)
        return false;
    // The target is stored because popup() returns before the user chooses, and the focus goes to
    // the field so that its selection and cursor are the active ones.
    target->setFocus(Qt::MouseFocusReason);
    menu_target = target;
    clipboard_menu->popup(event->globalPosition().toPoint());
    return true;
}

bool ClipboardSupport::clipboard_action(const QString &action, QWidget *widget) {
    QWidget *target = editable_target(widget ? widget : QApplication::focusWidget());
    if (!target)
        return false;
    const bool changes_text = action == QLatin1String("cut") || action == QLatin1String("paste");
    // A refused cut or paste still returns true, so the key is used up and does not travel on to
    // another handler.
    if (changes_text && widget_state(target) != QLatin1String("normal"))
        return true;

    if (auto *line = qobject_cast<QLineEdit *>(target)) {
        if (action == QLatin1String("copy")) {
            line->copy();
        } else if (action == QLatin1String("cut")) {
            line->cut();
        } else if (action == QLatin1String("paste")) {
            // Time entries have their own paste operation, so the test for the derived type has to
            // come before the plain paste.
            if (auto *time_entry = qobject_cast<SmartTimeEntry *>(line))
                time_entry->paste_and_commit();
            else
                line->paste();
        } else if (action == QLatin1String("select_all")) {
            line->selectAll(); // leaves the cursor at the end
        }
    } else if (auto *text = qobject_cast<QTextEdit *>(target)) {
        act_on_text_field(text, action);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(target)) {
        act_on_text_field(plain, action);
    } else if (auto *combo = qobject_cast<QComboBox *>(target)) {
        // A read-only list shows its whole value as one piece: copy takes it all.
        if (action == QLatin1String("copy"))
            QGuiApplication::clipboard()->setText(combo->currentText());
    }
    // Consumed, so the field's own handling of the same key does not act twice.
    return true;
}

bool ClipboardSupport::eventFilter(QObject *watched, QEvent *event) {
    // A filter on the application also receives events of objects that are not widgets, such as
    // windows and timers; the cast below is valid only after this test.
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Keep our keys away from window shortcuts while a field has the focus.
        if (!shortcut_action(static_cast<QKeyEvent *>(event)).isEmpty() &&
            editable_target(widget)) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress
            // instead of firing a shortcut. The action itself runs in the KeyPress case, so
            // nothing is performed twice.
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        const QString action = shortcut_action(static_cast<QKeyEvent *>(event));
        // Ordinary typing gives an empty action and passes through untouched, as does a shortcut
        // pressed on a widget that is not a target.
        return !action.isEmpty() && clipboard_action(action, widget);
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        return mouse->button() == Qt::RightButton && show_clipboard_menu(mouse, widget);
    }
    case QEvent::ContextMenu: {
        // Our menu replaces the fields' own; a mouse click already showed it.
        if (!editable_target(widget))
            return false;
        auto *menu_event = static_cast<QContextMenuEvent *>(event);
        // Only a request from another source, such as the menu key, opens the menu here. A mouse
        // request is swallowed without a second popup.
        if (menu_event->reason() != QContextMenuEvent::Mouse) {
            QWidget *target = editable_target(widget);
            target->setFocus(Qt::OtherFocusReason);
            menu_target = target;
            clipboard_menu->popup(menu_event->globalPos());
        }
        return true;
    }
    default:
        return false;
    }
}

// Repeated calls find the earlier object because the constructor makes the main window its direct
// parent. A second filter would perform each paste or cut request through another object, so new
// code should come through here rather than construct one itself.
ClipboardSupport *setup_clipboard_support(QWidget *main_window) {
    if (auto *existing =
            main_window->findChild<ClipboardSupport *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ClipboardSupport(main_window);
}

#include "moc_clipboard_support.cpp" // NOLINT(bugprone-suspicious-include): moc output
