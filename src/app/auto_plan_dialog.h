// "Αυτόματος προγραμματισμός…": one dialog that plans the current program, or
// every program, of the theory or the practice window from a first day.
#pragma once

#include "main_state.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class SmartTimeEntry;

namespace rurez {

class AutoPlanDialog : public QDialog {
    Q_OBJECT
public:
    enum class Part { Theory, Practice };
    AutoPlanDialog(QWidget *parent, OrvikLessonsState &state, Part part);

    // What the inputs ask for, as the planner takes it.
    PlanOptions options() const;
    PlanScope scope() const;
    // The preview line as it stands.
    QString preview_text() const;

public slots:
    // Plans as one step and closes; with no room left, stays open with the reason.
    void apply();

private:
    void refresh_preview();

    OrvikLessonsState &state_;
    Part part_;
    TextVar start_var_{"08:00"};
    // The school's other candidates' lessons, read once: their instructors and cars are taken.
    std::vector<OtherLesson> others_;
    QComboBox *programs_ = nullptr;
    QDateEdit *first_day_ = nullptr;
    std::array<QCheckBox *, 7> weekdays_{};
    SmartTimeEntry *start_ = nullptr;
    QSpinBox *per_day_ = nullptr;
    QSpinBox *practice_hours_ = nullptr;
    QComboBox *instructor_ = nullptr;
    QComboBox *vehicle_ = nullptr;
    QCheckBox *replace_ = nullptr;
    QLabel *preview_ = nullptr;
    QPushButton *apply_button_ = nullptr;
};

} // namespace rurez
