// The shown practice program's lesson rows as a table model: it reads and
// writes the rows' holders in place and commits through the state's
// operations, so undo, propagation and the summary stay the state's.
#pragma once

#include "lesson_table_view.h"
#include "practice_state.h"

#include <array>
#include <vector>

namespace rurez {

class PracticeLessonModel : public LessonTableModel {
    Q_OBJECT
public:
    enum Column : int { Date, Vehicle, Category, Instructor, Hours, Start, End, Delete };
    static constexpr int kColumnCount = 8;

    PracticeLessonModel(PracticeLessonsState &state, QObject *parent = nullptr);
    ~PracticeLessonModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void edit_batch(const QString &name, const std::function<void()> &change) override;
    bool rows_removable() const override { return true; }
    bool remove_lesson_row(int row) override;
    bool open_picker(const QModelIndex &index) override;

    // The table row showing `row`; −1 when it shows none.
    int row_of(const PracticeRow &row) const;

    // The state's view hooks the table follows.
    void rows_clearing();
    void row_added(PracticeRow &row);
    void rows_rebuilt();
    void vehicle_choices_changed();
    void instructor_choices_changed();
    // Lets go of the rows and the state: the model then shows nothing.
    void detach();

private:
    // The row's plate is empty or one of the school's vehicles.
    bool known_plate(int row) const;
    struct Shown {
        PracticeRow *row;
        std::array<int, 7> watches;
    };
    static TextVar &var_of(PracticeRow &row, int column);
    void watch(PracticeRow &row);
    void unwatch_all();
    void commit(PracticeRow &row, int column, bool picked);

    PracticeLessonsState *state_;
    std::vector<Shown> rows_;
    QStringList plates_;
    QStringList instructors_;
    bool resetting_ = false;
};

} // namespace rurez
