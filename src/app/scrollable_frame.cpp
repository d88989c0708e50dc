/*
 * Holds a grid of widgets in a scroll area whose inner widget is sized by code rather than by the
 * scroll area. A resize of the frame and a layout request from the inner widget both end in
 * fit_content(), which works out the new size. Wheel turns take another path: an event filter
 * climbs from the object that got the turn to the nearest frame, which moves its vertical bar.
 */
#include "scrollable_frame.h"

#include "application_filter.h"

#include "style.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QScrollBar>
#include <QWheelEvent>

namespace rurez {

namespace {

// Pixels per scroll unit, about one table row.
constexpr int kScrollUnit = 24;

class WheelRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        for (QObject *o = watched; o != nullptr; o = o->parent()) {
            if (auto *frame = qobject_cast<ScrollableFrame *>(o)) {
                auto *wheel = static_cast<QWheelEvent *>(event);
                int delta = wheel->angleDelta().y();
                if (delta == 0)
                    return false;
                // A delta of 120 becomes -1 unit, 24 pixels up; -240 becomes 2 units, 48 pixels
                // down.
                frame->scroll_units(ScrollableFrame::wheel_units(delta));
                return true;
            }
            // Stopping at the window keeps a turn inside a dialog or popup from scrolling a frame
            // that is merely its parent.
            if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
                break;
        }
        return false;
    }
};

} // namespace

void install_wheel_routing() {
    install_application_filter<WheelRouter>();
}

ScrollableFrame::ScrollableFrame(QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    set_style(this, "Card");
    viewport()->setObjectName("rurezViewport");
    inner_ = new QWidget;
    set_style(inner_, "Card");
    inner_->setAutoFillBackground(true);
    grid_ = new QGridLayout(inner_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(1);
    // The size of inner_ is left to fit_content(), as with setWidgetResizable(false) above.
    grid_->setSizeConstraint(QLayout::SetNoConstraint);
    setWidget(inner_);
    inner_->installEventFilter(this);
    verticalScrollBar()->setSingleStep(kScrollUnit);
    horizontalScrollBar()->setSingleStep(kScrollUnit);
    install_wheel_routing();
}

void ScrollableFrame::scroll_units(int units) {
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + units * bar->singleStep());
}

void ScrollableFrame::fit_content() {
    QSize wanted = grid_->sizeHint();
    // With a viewport 600 wide, a grid wanting 450 is stretched to 600, while one wanting 800
    // keeps 800 and scrolls sideways.
    int width = std::max(viewport()->width(), wanted.width());
    inner_->resize(width, wanted.height());
}

void ScrollableFrame::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    fit_content();
}

bool ScrollableFrame::eventFilter(QObject *watched, QEvent *event) {
    // The request is also passed on, so the layout still handles it.
    if (watched == inner_ && event->type() == QEvent::LayoutRequest)
        fit_content();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace rurez
