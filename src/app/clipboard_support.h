// Cut, copy, paste and select-all for every editable field of the application.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QMenu;
class QMouseEvent;
class QWidget;

// One application-wide event filter, owned by the main window, so dialogs and
// the practice window get the same shortcuts and right-click menu. Editable
// widgets are line edits (time fields included), multi-line text fields and
// drop-down lists, read-only ones too; cut and paste are refused on read-only
// or disabled ones, copy and select-all always work.
class ClipboardSupport : public QObject {
    Q_OBJECT

public:
    explicit ClipboardSupport(QWidget *main_window);
    ~ClipboardSupport() override;

    // True for the widgets this support serves (the viewport of a text field counts as the field).
    static bool is_editable_widget(QWidget *widget);

    // Right-click handler: focuses the field under the pointer and pops the
    // menu up there. Returns whether the click was consumed.
    bool show_clipboard_menu(QMouseEvent *event, QWidget *receiver);

    // Performs "copy", "cut", "paste" or "select_all" on `widget`, or on the
    // focused widget when none is given. Returns whether the triggering event
    // is consumed: false only when there is no editable target.
    bool clipboard_action(const QString &action, QWidget *widget = nullptr);

    QMenu *clipboard_menu = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> menu_target;
};

// Installs the support for the whole application once per main window
// (a second call returns the first one) and returns it.
ClipboardSupport *setup_clipboard_support(QWidget *main_window);
