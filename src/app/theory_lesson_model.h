// The theory lesson table of the current program as a table model: the
// state's rows shown cell by cell, every edit committed through the state's
// date and time rules.
#pragma once

#include "lesson_table_view.h"
#include "main_state.h"

#include <array>
#include <vector>

namespace rurez {

class TheoryLessonModel : public LessonTableModel {
    Q_OBJECT
public:
    enum Column : int { Date, Instructor, Kind, Hours, Start, End, Description, ColumnCount };

    TheoryLessonModel(OrvikLessonsState &state, QObject *parent = nullptr);
    ~TheoryLessonModel() override;

    // The column's least width, in characters.
    static int width_chars(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes the cell and commits it as Return in the cell would.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void edit_batch(const QString &name, const std::function<void()> &change) override;
    bool open_picker(const QModelIndex &index) override;

    // The state's table is about to be replaced, and has been.
    void table_clearing();
    void table_rebuilt();
    // The instructors of the settings changed: the rows' lists offer others.
    void instructors_changed();

    QModelIndex index_of(const LessonRow &row, Column column) const;
    LessonRow *row_at(int row) const;

private:
    void watch_rows();
    void unwatch_rows();

    OrvikLessonsState &state_;
    // What each shown row's holders tell this model, to let go of them again.
    struct Watched {
        LessonRow *row;
        std::array<int, ColumnCount> ids;
    };
    std::vector<Watched> watched_;
    bool resetting_ = false;
};

} // namespace rurez
