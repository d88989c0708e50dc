/*
 * Paints and measures cards and the two named tables itself and leaves the rest to Fusion. Each
 * override first recognises its widget, a card by its property and a table by its object name, and
 * falls through to the base style when it does not match. Measuring and painting are separate
 * calls from Qt that must agree, so both draw on the same constants and helpers. Palettes, fonts
 * and backgrounds are set once, in polish, while lines and padding are worked out on each call.
 */
#include "rurez_style.h"

#include "style.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>

namespace rurez {

namespace {

const QColor kWindow = QColor::fromRgb(colours::window);
const QColor kNavy = QColor::fromRgb(colours::navy);
const QColor kCardBorder = QColor::fromRgb(colours::card_border);
// Kept as a QRgb with its alpha, since styleHint has to return a colour as a plain int.
constexpr QRgb kLessonGrid = 0xffd5dde6;

// A card's frame starts this far below its top; its title sits in the gap.
constexpr int kCardTop = 14;
constexpr int kCardTitleLeft = 8;
constexpr int kCardTitlePadding = 4;

// Both tests count: another kind of widget carrying the property is no card, and neither is a
// group box without it. Null is accepted because Qt may ask a style about no widget at all.
bool is_card(const QWidget *widget) {
    return widget != nullptr && qobject_cast<const QGroupBox *>(widget) != nullptr &&
           widget->property("rurezStyle").toByteArray() == "Card";
}

enum class Table { None, Lesson, Practice };

// The object name is the only link between a table and its look; renaming the table in the
// window's code silently returns it to Fusion's drawing.
Table table_of(const QWidget *widget) {
    if (widget == nullptr)
        return Table::None;
    const QString &name = widget->objectName();
    if (name == QLatin1String("lesson_table"))
        return Table::Lesson;
    if (name == QLatin1String("practice_table"))
        return Table::Practice;
    return Table::None;
}

// The table a horizontal header belongs to.
Table header_table(const QWidget *widget) {
    const auto *header = qobject_cast<const QHeaderView *>(widget);
    if (header == nullptr || header->orientation() != Qt::Horizontal)
        return Table::None;
    // A header is a child of its table view, so the name is looked up on the parent. Vertical
    // headers have been turned away above.
    return table_of(header->parentWidget());
}

QFont card_title_font() {
    return ui_font(11, true);
}

QFont header_font() {
    return ui_font(9, true);
}

constexpr int kHeaderPadding = 6;

// Width in pixels of the white line at the right of each header section. Sizing and painting both
// use it, so the text never loses room to the line.
int header_line(Table table) {
    return table == Table::Practice ? 2 : 1;
}

// The title's box, padding included, and the text's rect inside it.
struct CardTitle {
    QRect box;
    QRect text;
};

// Works out where the title goes for both subControlRect and drawComplexControl, so the label area
// Qt is told of is the one painted. For a card at the origin and a title 60 wide and 15 high, the
// box starts at x 8 and is 68 wide, and the text starts at x 12.
CardTitle card_title(const QStyleOptionGroupBox &option) {
    const QFontMetrics metrics(card_title_font());
    const int width = metrics.horizontalAdvance(option.text);
    const int height = metrics.height();
    const QRect box(option.rect.left() + kCardTitleLeft, option.rect.top(),
                    width + 2 * kCardTitlePadding, height);
    QRect text(box.left() + kCardTitlePadding, box.top(), width, height);
    // As wide as the text and a space, the text centred in it.
    text.setWidth(metrics.size(Qt::TextShowMnemonic, option.text + QLatin1Char(' ')).width());
    return {box, text};
}

} // namespace

// QProxyStyle takes ownership of the Fusion style created here.
RurezStyle::RurezStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

void RurezStyle::polish(QWidget *widget) {
    QProxyStyle::polish(widget);
    // The property with any value, not just "Card", ends the work here: the background, font and
    // palette steps below reach only widgets without it.
    if (widget->property("rurezStyle").isValid())
        return;
    // Plain labels and plain frames are drawn on the window's colour, even on a card.
    const bool plain_frame = widget->metaObject() == &QFrame::staticMetaObject;
    // Labels are found by cast, so subclasses count. Frames had to be exactly QFrame, because
    // labels, tables and other scroll areas derive from it and would have matched too.
    auto *label = qobject_cast<QLabel *>(widget);
    // A widget whose own sheet gives it a background has it from there.
    if ((label != nullptr || plain_frame) &&
        !widget->styleSheet().contains(QLatin1String("background")))
        fill_background(widget, kWindow);
    // Works on a copy of the label's font, so weight and slant survive. A label whose sheet sets a
    // background still gets this font.
    if (label != nullptr) {
        QFont font = label->font();
        font.setFamily(ui_family());
        font.setPointSize(9);
        label->setFont(font);
    }
    // A drop-down list's open list is white to its bottom, past the last choice.
    if (qobject_cast<QAbstractItemView *>(widget) != nullptr && widget->parentWidget() != nullptr &&
        widget->parentWidget()->inherits("QComboBoxPrivateContainer")) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Window, Qt::white);
        widget->setPalette(palette);
    }
    if (const Table table = table_of(widget); table != Table::None) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, Qt::white);
        // Fusion draws the practice table's frame and its delete buttons from them.
        if (table == Table::Practice) {
            palette.setColor(QPalette::Window, Qt::white);
            palette.setColor(QPalette::Button, Qt::white);
        }
        palette.setColor(QPalette::Highlight, QColor::fromRgb(colours::current));
        palette.setColor(QPalette::HighlightedText, kNavy);
        widget->setPalette(palette);
        // Its frame was measured before it had its name.
        QEvent change(QEvent::StyleChange);
        // Sent, not posted: the event lives on the stack and must be handled before it goes out of
        // scope. It makes the table ask pixelMetric for its frame width again, now that its name
        // is known.
        QCoreApplication::sendEvent(widget, &change);
    }
}

int RurezStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                            const QWidget *widget) const {
    // One pixel is also what drawPrimitive paints around the lesson table; a wider line there
    // would need a wider frame here.
    if (metric == PM_DefaultFrameWidth && table_of(widget) != Table::None)
        return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int RurezStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returned) const {
    if (hint == SH_Table_GridLineColor) {
        switch (table_of(widget)) {
        case Table::Lesson:
            // With full alpha the value turns negative as an int; the table view casts it back to
            // a QRgb, so no bits are lost.
            return static_cast<int>(kLessonGrid);
        case Table::Practice:
            return static_cast<int>(colours::card_border);
        case Table::None:
            break;
        }
    }
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

QSize RurezStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const {
    switch (type) {
    case CT_PushButton:
        // `size` is the bare caption, and the base style's own sizing is skipped. A caption of 60
        // by 16 makes a button of 82 by 26, or 70 by 26 in the toolbar.
        if (qobject_cast<const QPushButton *>(widget) != nullptr) {
            // Fourteen buttons share the main toolbar: a narrower padding keeps every caption
            // whole.
            bool toolbar = false;
            // Climbs through all the ancestors, so a button inside a nested container of the
            // toolbar counts as well.
            for (const QWidget *above = widget->parentWidget(); above != nullptr && !toolbar;
                 above = above->parentWidget())
                toolbar = above->objectName() == QLatin1String("main_toolbar");
            // The padding around the text, and a pixel of frame on each side.
            return size + QSize(2 * (toolbar ? 4 : 10) + 2, 2 * 4 + 2);
        }
        break;
    case CT_GroupBox:
        // The exact reverse of the contents rect in subControlRect: a pixel of frame on every side
        // and the title gap on top. Contents of 200 by 100 give a card of 202 by 116, which hands
        // back 200 by 100.
        if (is_card(widget))
            return size + QSize(2, kCardTop + 2);
        break;
    case CT_HeaderSection:
        if (const Table table = header_table(widget); table != Table::None) {
            const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
            if (header == nullptr)
                break;
            const int margin = QProxyStyle::pixelMetric(PM_HeaderMargin, option, widget);
            // Measured in the bold font that drawControl paints with; the header's own font could
            // cut the text off. With a margin of 2, a practice text of 50 by 12 gives 50 + 4 + 12
            // + 2 = 68 by 12 + 4 + 12 = 28.
            const QSize text = QFontMetrics(header_font()).size(0, header->text);
            return QSize(text.width() + 2 * margin + 2 * kHeaderPadding + header_line(table),
                         text.height() + 2 * margin + 2 * kHeaderPadding);
        }
        break;
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect RurezStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                 SubControl sub, const QWidget *widget) const {
    if (control == CC_GroupBox && is_card(widget)) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            switch (sub) {
            case SC_GroupBoxFrame:
                // Starts where drawComplexControl paints the white area; the contents below lie
                // one pixel further in, clear of the border.
                return option->rect.adjusted(0, kCardTop, 0, 0);
            case SC_GroupBoxContents:
                return option->rect.adjusted(1, kCardTop + 1, -1, -1);
            case SC_GroupBoxLabel:
                return card_title(*box).text;
            default:
                break;
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

void RurezStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                    QPainter *painter, const QWidget *widget) const {
    if (control == CC_GroupBox && is_card(widget)) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            const QRect frame = option->rect.adjusted(0, kCardTop, 0, 0);
            painter->save();
            painter->fillRect(frame, Qt::white);
            const CardTitle title = card_title(*box);
            // The title's box is cut out of the clip while the border is drawn, so the line stops
            // at a title reaching below the gap. Without a title the border is drawn whole.
            if (!box->text.isEmpty())
                painter->setClipRegion(QRegion(option->rect) - title.box);
            painter->setPen(kCardBorder);
            // A one-pixel pen draws one pixel past a rect's width and height, so the rect is
            // shrunk to keep the right and bottom lines inside the card.
            painter->drawRect(frame.adjusted(0, 0, -1, -1));
            painter->setClipping(false);
            if (!box->text.isEmpty()) {
                painter->fillRect(title.box, Qt::white);
                painter->setFont(card_title_font());
                painter->setPen(kNavy);
                painter->drawText(title.text, Qt::AlignCenter | Qt::TextHideMnemonic, box->text);
            }
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void RurezStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const {
    if (element == CE_Header) {
        const Table table = header_table(widget);
        const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
        // The whole section is painted here and the base is not called, so a sort arrow or an icon
        // in these headers would not appear.
        if (table != Table::None && header != nullptr) {
            const int line = header_line(table);
            const QRect rect = option->rect;
            painter->save();
            painter->fillRect(rect.adjusted(0, 0, -line, 0), kNavy);
            painter->fillRect(QRect(rect.right() - line + 1, rect.top(), line, rect.height()),
                              Qt::white);
            painter->setFont(header_font());
            painter->setPen(Qt::white);
            // Leaves out the same padding and line that sizeFromContents added, so the measured
            // text fits.
            const QRect text = rect.adjusted(kHeaderPadding, kHeaderPadding, -kHeaderPadding - line,
                                             -kHeaderPadding);
            painter->drawText(text, static_cast<int>(header->textAlignment), header->text);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void RurezStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const {
    if (element == PE_PanelScrollAreaCorner && table_of(widget) == Table::Lesson) {
        painter->fillRect(option->rect, Qt::white);
        return;
    }
    // Only the lesson table is framed by hand; the practice table's frame goes on to Fusion, which
    // takes its colours from the palette set in polish.
    if (element == PE_Frame && table_of(widget) == Table::Lesson) {
        painter->save();
        painter->setPen(kCardBorder);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace rurez
