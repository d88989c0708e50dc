// "Αναίρεση" and "Επανάληψη" in a window's toolbar, over the one history of
// the open project, so that both windows undo the same steps.
#pragma once

#include <QObject>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace rurez {

class OrvikLessonsState;

class HistoryButtons : public QObject {
    Q_OBJECT
public:
    // Adds the two buttons to `layout` and their keys (Ctrl+Z; Ctrl+Y and
    // Ctrl+Shift+Z) to `window`. `state` outlives the buttons.
    HistoryButtons(QWidget *window, QBoxLayout *layout, OrvikLessonsState &state);
    // Enabled only with something to undo or redo; the tooltip names the step.
    void refresh();

private:
    OrvikLessonsState &state_;
    QPushButton *undo_ = nullptr;
    QPushButton *redo_ = nullptr;
};

} // namespace rurez
