#include "widget_kit.h"

#include "bindings.h"
#include "style.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

namespace rurez {

namespace {

// setEditable() would build the list's pop-up at once, most of a table row's
// cost; giving the list its own field leaves the pop-up to the first time it
// opens.
class TextList : public QComboBox {
public:
    explicit TextList(QWidget *parent) : QComboBox(parent) {
        auto *field = new QLineEdit(this);
        field->setPalette(palette());
        setLineEdit(field);
        // The default completer fills in the rest of a matching entry as the
        // user types, and Qt then takes typed text that matches an entry
        // (in any case) for a choice. What is typed stays as typed.
        setCompleter(nullptr);
    }
    void showPopup() override {
        if (!popup_ready_) {
            // What setEditable() gives an editable list's pop-up.
            view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            view()->window()->installEventFilter(this);
            popup_ready_ = true;
        }
        list_open_ = true;
        QComboBox::showPopup();
    }
    // `activated` also comes from Return or the focus leaving on text that
    // equals an entry; only while the list is open, or has just closed, is it a pick.
    bool picking() const { return list_open_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A pick hides the list and is reported right after, in the same
        // event; by the next one the list counts as closed, however it closed.
        if (event->type() == QEvent::Hide && watched == view()->window())
            QTimer::singleShot(0, this, [this] { list_open_ = view()->isVisible(); });
        return QComboBox::eventFilter(watched, event);
    }

private:
    bool popup_ready_ = false;
    bool list_open_ = false;
};

class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QWidget *widget, std::function<void()> action)
        : QObject(widget), widget_(widget), action_(std::move(action)) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
            !within_own_popup(QApplication::focusWidget()))
            action_();
        return false;
    }

private:
    // A drop-down list's pop-up is a window of its own whose list takes the
    // focus from it, yet it hangs from the list like any child.
    bool within_own_popup(const QWidget *focus) const {
        for (; focus != nullptr; focus = focus->parentWidget())
            if (focus == widget_)
                return true;
        return false;
    }

    QWidget *widget_;
    std::function<void()> action_;
};

} // namespace

QLabel *styled_label(const QString &text, QWidget *parent, const char *style) {
    auto *label = new QLabel(text, parent);
    set_style(label, style);
    return label;
}

QGroupBox *card_box(const QString &title, QWidget *parent, const char *name) {
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    set_style(box, "Card");
    return box;
}

void set_choices(QComboBox *combo, const std::vector<std::string> &choices) {
    const QString text = combo->currentText();
    QSignalBlocker block(combo);
    combo->clear();
    for (const auto &choice : choices)
        combo->addItem(qstring_from_utf8(choice));
    if (combo->isEditable())
        combo->setCurrentText(text);
    else
        combo->setCurrentIndex(combo->findText(text));
}

QComboBox *editable_list(QWidget *parent, const char *name, const std::vector<std::string> &choices,
                         TextVar &var, int width_chars) {
    auto *combo = new TextList(parent);
    combo->setObjectName(name);
    combo->setInsertPolicy(QComboBox::NoInsert);
    set_choices(combo, choices);
    if (width_chars > 0)
        combo->setMinimumWidth(char_width(combo, width_chars));
    bind(combo, var);
    return combo;
}

void on_pick(QComboBox *combo, std::function<void()> action) {
    auto *list = dynamic_cast<TextList *>(combo);
    QObject::connect(combo, &QComboBox::activated, combo, [list, action = std::move(action)](int) {
        if (list == nullptr || list->picking())
            action();
    });
}

void on_focus_out(QWidget *widget, std::function<void()> action) {
    widget->installEventFilter(new FocusOutFilter(widget, std::move(action)));
}

void add_shortcut(QWidget *window, QAbstractButton *button, const QKeySequence &keys) {
    auto *shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    const QString caption = button->toolTip().isEmpty() ? button->text() : button->toolTip();
    button->setToolTip(caption + " (" + keys.toString(QKeySequence::NativeText) + ")");
}

} // namespace rurez
