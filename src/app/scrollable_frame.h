// A scrollable container for the lesson tables: its content stretches to the
// visible width but never below the width it needs, keeps its own height, and
// scrolls with both bars always shown.
#pragma once

#include <QScrollArea>

class QGridLayout;

namespace rurez {

class ScrollableFrame : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollableFrame(QWidget *parent);

    QScrollArea *canvas() { return this; }
    QScrollBar *vbar() const { return verticalScrollBar(); }
    QScrollBar *hbar() const { return horizontalScrollBar(); }
    // The content frame; callers lay out their widgets in its grid.
    QWidget *inner() const { return inner_; }
    QGridLayout *grid() const { return grid_; }

    // One wheel turn: delta / 120 truncated toward zero, negated, in scroll units.
    static int wheel_units(int delta) { return -(delta / 120); }
    void scroll_units(int units);

    // Re-fits the content after its widgets changed.
    void fit_content();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *inner_;
    QGridLayout *grid_;
};

// Sends wheel turns over any part of a container to that container, so a turn
// never changes a drop-down list or a field by accident.
void install_wheel_routing();

} // namespace rurez
