#include "widget_kit.h"

#include "bindings.h"
#include "style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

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
    }
    void showPopup() override {
        if (!popup_ready_) {
            // What setEditable() gives an editable list's pop-up.
            view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            popup_ready_ = true;
        }
        QComboBox::showPopup();
    }

private:
    bool popup_ready_ = false;
};

class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QObject *parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            action_();
        return false;
    }

private:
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

void on_focus_out(QWidget *widget, std::function<void()> action) {
    widget->installEventFilter(new FocusOutFilter(widget, std::move(action)));
}

QIcon glyph_icon(const QWidget *button, const QString &glyph) {
    static QHash<QString, QIcon> icons;
    if (auto found = icons.constFind(glyph); found != icons.constEnd())
        return *found;
    const QFontMetrics metrics(button->font());
    const qreal ratio = button->devicePixelRatioF();
    const QSize size(metrics.height(), metrics.height());
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(button->font());
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, glyph);
    painter.end();
    return *icons.insert(glyph, QIcon(pixmap));
}

} // namespace rurez
