#include "style.h"

#include "rurez_style.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>

namespace rurez {

// "Segoe UI" is the designed face; elsewhere the closest sans-serif face stands in.
QString ui_family() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *name : {"Segoe UI", "DejaVu Sans", "Noto Sans", "Liberation Sans"})
            if (families.contains(name))
                return QString(name);
        return QFont().defaultFamily();
    }();
    return family;
}

QFont ui_font(int point_size, bool bold) {
    QFont font(ui_family(), point_size);
    font.setBold(bold);
    return font;
}

int char_width(const QWidget *widget, int chars) {
    return widget->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 12;
}

namespace {

// One named look: colours (invalid where the window's show through), the
// font and the padding around the text.
struct Look {
    const char *name;
    QRgb background;
    QRgb text; // 0: the palette's own
    int point_size;
    bool bold;
    bool italic;
    QMargins padding;
};

const Look kLooks[] = {
    {"Title", colours::navy, colours::white, 15, true, false, {12, 12, 12, 12}},
    {"Header", colours::navy, colours::white, 9, true, false, {6, 6, 6, 6}},
    {"White", colours::white, 0, 9, false, false, {}},
    {"Heading", colours::white, 0, 11, true, false, {}},
    {"Total", colours::white, colours::navy, 10, true, false, {}},
    {"Statement", colours::white, 0xff334155, 9, false, true, {}},
    {"Hint", colours::white, 0, 9, false, false, {18, 18, 18, 18}},
    {"Note", colours::window, 0xff5b6773, 9, false, false, {}},
    // Its colour starts 4 pixels below its top, apart from what is above it.
    {"Indicator", 0xfffee2e2, 0xffb91c1c, 10, true, false, {10, 10, 10, 6}},
    {"Status", colours::current, colours::navy, 9, false, false, {7, 7, 7, 7}},
};

constexpr int kIndicatorGap = 4;

// Paints the colour a widget was given under what the widget draws itself. A
// palette would hand the colour down to every child, where Fusion draws the
// frames of buttons and fields from it.
class BackgroundPainter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            const QColor colour = widget->property("rurezFill").value<QColor>();
            const int gap = widget->property("rurezFillGap").toInt();
            QPainter painter(widget);
            painter.fillRect(widget->rect().adjusted(0, gap, 0, 0), colour);
        }
        return false;
    }
};

} // namespace

void fill_background(QWidget *widget, const QColor &colour, int gap) {
    static auto *painter = new BackgroundPainter;
    const bool installed = widget->property("rurezFill").isValid();
    widget->setProperty("rurezFill", colour);
    widget->setProperty("rurezFillGap", gap);
    if (!installed)
        widget->installEventFilter(painter);
}

void set_style(QWidget *widget, const char *name) {
    widget->setProperty("rurezStyle", name);
    const QByteArray style(name);
    if (style == "Card") {
        // A card box draws itself (see RurezStyle); frames and areas are filled white.
        if (qobject_cast<QGroupBox *>(widget) != nullptr) {
            // The box lays its contents out again inside the card's frame.
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(widget, &change);
        } else {
            fill_background(widget, Qt::white);
        }
        if (auto *area = qobject_cast<QScrollArea *>(widget))
            fill_background(area->viewport(), Qt::white);
        return;
    }
    if (style == "Accent") {
        widget->setFont(ui_font(10, true));
        return;
    }
    auto *label = qobject_cast<QLabel *>(widget);
    for (const Look &look : kLooks) {
        if (style != look.name)
            continue;
        QFont font = ui_font(look.point_size, look.bold);
        font.setItalic(look.italic);
        widget->setFont(font);
        if (look.text != 0) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, QColor::fromRgb(look.text));
            widget->setPalette(palette);
        }
        fill_background(widget, QColor::fromRgb(look.background),
                        style == "Indicator" ? kIndicatorGap : 0);
        if (label != nullptr && !look.padding.isNull()) {
            if (look.padding.left() == look.padding.top() &&
                look.padding.top() == look.padding.bottom())
                label->setMargin(look.padding.left());
            else
                label->setContentsMargins(look.padding);
            // A padded label's text keeps half an "x" from its aligned edge.
            label->setIndent(QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2);
        }
        return;
    }
}

void configure_style(QApplication &application) {
    // Fusion is the flat cross-platform theme closest to the designed look.
    auto *style = new RurezStyle;
    application.setStyle(style);
    application.setFont(ui_font(9));
    // The windows take the designed colour; the controls keep Fusion's own,
    // from which Fusion draws their frames.
    const QPalette controls = style->standardPalette();
    QPalette palette = controls;
    palette.setColor(QPalette::Window, QColor::fromRgb(colours::window));
    application.setPalette(palette);
    for (const char *name : {"QAbstractButton", "QLineEdit", "QComboBox", "QAbstractSpinBox",
                             "QAbstractScrollArea", "QScrollBar", "QHeaderView", "QMenu",
                             "QGroupBox", "QSplitterHandle", "QComboBoxPrivateContainer"})
        QApplication::setPalette(controls, name);
}

} // namespace rurez
