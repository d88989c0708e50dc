// Small widget builders both windows use: labels and boxes in the named
// styles, drop-down lists that take free text, the focus-out hook, glyph icons.
#pragma once

#include "text_var.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QKeySequence;
class QGroupBox;
class QIcon;
class QLabel;
class QWidget;

namespace rurez {

QLabel *styled_label(const QString &text, QWidget *parent, const char *style = "White");
QGroupBox *card_box(const QString &title, QWidget *parent, const char *name);

// Offers `choices`, keeping what the list shows (or shows typed).
void set_choices(QComboBox *combo, const std::vector<std::string> &choices);

// A drop-down list that also takes free text, offering `choices` and showing
// `var`; at least `width_chars` characters wide when that is given. Typed
// text is never completed or replaced by an entry.
QComboBox *editable_list(QWidget *parent, const char *name, const std::vector<std::string> &choices,
                         TextVar &var, int width_chars = 0);

// Calls `action` when the user takes an entry from the open list of `combo`:
// a click or Return in the list, not typing (for a list made by editable_list).
void on_pick(QComboBox *combo, std::function<void()> action);

// Calls `action` when `widget` loses the keyboard focus to another widget
// (not when its own drop-down list opens). For a drop-down list that takes
// free text, pass the list itself: its field passes the focus to it.
void on_focus_out(QWidget *widget, std::function<void()> action);

// Presses `button` on `keys` anywhere in `window`, and names the keys in the
// button's tooltip, in the platform's own spelling.
void add_shortcut(QWidget *window, QAbstractButton *button, const QKeySequence &keys);

} // namespace rurez
