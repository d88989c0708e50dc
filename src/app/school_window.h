// "Σχολή": every candidate's project of the school's folder in one table, the
// clashes of instructors and cars across them, refreshed when a project of the
// folder is saved.
#pragma once

#include "records.h"
#include "school.h"
#include "user_port.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QLabel;
class QTableView;
class QTimer;
class QTreeView;

namespace rurez {

// The candidates of the folder, one a row.
class CandidatesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void set_candidates(std::vector<CandidateSummary> candidates);
    const CandidateSummary &candidate(int row) const {
        return candidates_[static_cast<std::size_t>(row)];
    }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<CandidateSummary> candidates_;
};

// The clashes of the folder, one a row, each opening onto its lessons.
class ClashesModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;
    void set_clashes(std::vector<Clash> clashes);
    const std::vector<Clash> &clashes() const { return clashes_; }
    // The lesson `index` shows; nullptr on a clash's own row.
    const ClashLesson *lesson(const QModelIndex &index) const;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<Clash> clashes_;
};

class SchoolWindow : public QWidget {
    Q_OBJECT
public:
    // `open_project` opens a project of the folder in the main window (asking
    // first about unsaved work there), and shows the lesson `at` when given.
    using OpenProject = std::function<void(const std::filesystem::path &, const ClashLesson *at)>;
    SchoolWindow(QWidget *parent, std::filesystem::path folder, Json catalogue,
                 SchoolOptions options, Json settings, OpenProject open_project);
    ~SchoolWindow() override;

    const std::filesystem::path &folder() const { return folder_; }
    const CandidatesModel &candidates() const { return *candidates_model_; }
    const ClashesModel &clashes() const { return *clashes_model_; }
    QTreeView *clash_view() const { return clashes_; }
    // The whole folder read again.
    void reload();
    // "Εβδομάδα εκπαιδευτή…": one instructor's week or everyone's, as a PDF or
    // a workbook; `pdf` picks which. The file is asked through `ui`.
    void export_week(const CivilDate &day, const std::string &instructor, bool pdf);
    // The port the window asks and tells through; its own by default.
    void set_user_port(UserPort *ui) { ui_ = ui; }
    // The files of the folder whose time or presence changed, read again alone.
    void refresh_changed();

private:
    void ask_week();
    void show_results();
    QHash<QString, QDateTime> file_times() const;

    std::filesystem::path folder_;
    Json catalogue_;
    SchoolOptions options_;
    OpenProject open_project_;
    Json settings_;
    std::unique_ptr<UserPort> own_ui_;
    UserPort *ui_ = nullptr;
    std::optional<SchoolFolder> school_;
    QHash<QString, QDateTime> times_;
    CandidatesModel *candidates_model_ = nullptr;
    QTableView *candidates_view_ = nullptr;
    ClashesModel *clashes_model_ = nullptr;
    QTreeView *clashes_ = nullptr;
    QLabel *folder_label_ = nullptr;
    QLabel *refused_ = nullptr;
    QLabel *summary_ = nullptr;
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *settle_ = nullptr;
};

} // namespace rurez
