/*
 * Shows a folder of projects as a table of candidates and a tree of clashes, and exports an
 * instructor's week from the same data. `school_` holds what was read and is empty when the folder
 * could not be read, so it is tested before use. A full reload rebuilds it, while a change in the
 * folder starts a short timer whose refresh updates only the files with new times. Both paths end
 * by filling the models and the notes below them. Opening a project is left to the callback given
 * at construction.
 */
#include "school_window.h"

#include "bindings.h"
#include "error_text.h"
#include "exporter.h"
#include "instructor_week.h"
#include "lesson_times.h"
#include "qt_user_port.h"
#include "storage.h"
#include "widget_kit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace rurez {

namespace {

constexpr const char *CANDIDATE_HEADERS[] = {"ΥΠΟΨΗΦΙΟΣ",       "ΠΡΟΓΡΑΜΜΑΤΑ ΔΕΕ", "ΘΕΩΡΙΑ",
                                             "ΠΡΑΚΤΙΚΑ (ΩΡΕΣ)", "ΕΠΟΜΕΝΟ ΜΑΘΗΜΑ",  "ΕΛΕΓΧΟΣ"};
// Must match the number of headers above: headerData uses it as the only upper bound before
// indexing the array.
constexpr int CANDIDATE_COLUMNS = 6;

// Two decimals with a decimal comma: 1.5 becomes "1,50". A number too long for the buffer is cut
// short by snprintf, not written past its end.
QString hours_text(double hours) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", hours);
    return QString(buffer).replace('.', ',');
}

QString joined(const std::vector<std::string> &parts, const char *separator) {
    return qstring_list(parts).join(separator);
}

} // namespace

// The swap happens between the reset calls, so views drop their old indexes and ask for everything
// anew. References obtained earlier from the model do not survive it.
void CandidatesModel::set_candidates(std::vector<CandidateSummary> candidates) {
    beginResetModel();
    candidates_ = std::move(candidates);
    endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children, so it gets zero; the same
// goes for columns.
int CandidatesModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(candidates_.size());
}

int CandidatesModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : CANDIDATE_COLUMNS;
}

QVariant CandidatesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CandidateSummary &c = candidate(index.row());
    if (role == Qt::ToolTipRole)
        return qstring_from_utf8(c.file);
    // The name and the programs are left-aligned; the columns from the third on hold short values
    // and are centred.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= 2 ? QVariant(Qt::AlignCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && index.column() == 5)
        return c.check_messages == 0 ? QColor("#1b6e20") : QColor("#b00020");
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return qstring_from_utf8(c.name);
    case 1:
        return joined(c.programs, " | ");
    case 2:
        // Planned lessons against required ones, such as "12 / 21".
        return QString("%1 / %2").arg(c.theory_planned).arg(c.theory_required);
    case 3:
        return hours_text(c.practice_hours);
    case 4:
        return qstring_from_utf8(c.next_date + (c.next_time.empty() ? "" : " " + c.next_time));
    case 5:
        return c.check_messages == 0 ? QString("✓") : QString::number(c.check_messages);
    default:
        return {};
    }
}

QVariant CandidatesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= CANDIDATE_COLUMNS)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString(CANDIDATE_HEADERS[section]);
}

namespace {

constexpr const char *CLASH_HEADERS[] = {"ΣΥΓΚΡΟΥΣΗ", "ΗΜΕΡΑ ΚΑΙ ΩΡΑ", "ΜΑΘΗΜΑΤΑ"};
constexpr int CLASH_COLUMNS = 3;
// A clash's own row has no lesson; its lessons point back to it by number + 1.
constexpr quintptr CLASH_ROW = 0;
// Longer lists than this make no tooltip anyone reads.
constexpr std::size_t TOOLTIP_LESSONS = 12;

// Takes minutes, not text; lesson rows and clash rows share it so that both show times alike.
QString time_range(int start, int end) {
    return qstring_from_utf8(minutes_to_time(start) + "–" + minutes_to_time(end));
}

} // namespace

void ClashesModel::set_clashes(std::vector<Clash> clashes) {
    beginResetModel();
    clashes_ = std::move(clashes);
    endResetModel();
}

// Tells the two kinds of row apart for the whole window: null means a clash or an invalid index.
// Internal id 3 with row 1 is clashes_[2].lessons[1]. The pointer aims into the model's own list
// and dies with the next set_clashes.
const ClashLesson *ClashesModel::lesson(const QModelIndex &index) const {
    if (!index.isValid() || index.internalId() == CLASH_ROW)
        return nullptr;
    return &clashes_[index.internalId() - 1].lessons[static_cast<std::size_t>(index.row())];
}

QModelIndex ClashesModel::index(int row, int column, const QModelIndex &parent) const {
    // hasIndex checks against rowCount and columnCount, so the casts and list lookups elsewhere
    // only meet rows that exist.
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, CLASH_ROW);
    // The lessons of clash 0 carry 1 and those of clash 2 carry 3. Without the added one, the
    // first clash's lessons would be taken for clashes.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex ClashesModel::parent(const QModelIndex &child) const {
    if (!child.isValid() || child.internalId() == CLASH_ROW)
        return {};
    // Undoes the added one to find the clash's row. The column is 0 because only cells of the
    // first column have children; rowCount keeps to the same rule.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, CLASH_ROW);
}

int ClashesModel::rowCount(const QModelIndex &parent) const {
    if (!parent.isValid())
        return static_cast<int>(clashes_.size());
    // Lessons have no children, which ends the tree at two levels, and of a clash's cells only the
    // first has any.
    if (parent.internalId() != CLASH_ROW || parent.column() != 0)
        return 0;
    return static_cast<int>(clashes_[static_cast<std::size_t>(parent.row())].lessons.size());
}

int ClashesModel::columnCount(const QModelIndex &) const {
    return CLASH_COLUMNS;
}

QVariant ClashesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    if (const ClashLesson *at = lesson(index)) {
        if (role == Qt::ToolTipRole)
            return QString("Διπλό κλικ ή Enter ανοίγει το έργο στο μάθημα.");
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return qstring_from_utf8(at->name.empty() ? "(χωρίς όνομα)" : at->name);
        case 1:
            return time_range(at->start, at->end);
        default:
            return qstring_from_utf8((at->practice ? "Πρακτικό · " : "Θεωρία · ") + at->file);
        }
    }
    // From here on the row is a clash: lesson() returned null, so the row number indexes the
    // clashes directly.
    const Clash &clash = clashes_[static_cast<std::size_t>(index.row())];
    if (role == Qt::ToolTipRole)
        return clash.lessons.size() <= TOOLTIP_LESSONS ? qstring_from_utf8(clash.text) : QVariant();
    if (role == Qt::ForegroundRole && index.column() == 0)
        return QColor("#b00020");
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: {
        // Only the first letter is raised, so names and plates inside the subject keep their
        // spelling.
        QString subject = qstring_from_utf8(clash_subject(clash));
        return subject.left(1).toUpper() + subject.mid(1);
    }
    case 1:
        return qstring_from_utf8(format_date(clash.day) + ", ") +
               time_range(clash.start, clash.end);
    default:
        return QString("%1 μαθήματα").arg(clash.lessons.size());
    }
}

QVariant ClashesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= CLASH_COLUMNS)
        return QAbstractItemModel::headerData(section, orientation, role);
    return QString(CLASH_HEADERS[section]);
}

// Builds the widgets from top to bottom, then the watcher and its timer, and reads the folder
// last. Questions go through `ui_`, which starts out pointing at the port this window owns.
SchoolWindow::SchoolWindow(QWidget *parent, std::filesystem::path folder, Json catalogue,
                           SchoolOptions options, Json settings, OpenProject open_project)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)), catalogue_(std::move(catalogue)),
      options_(std::move(options)), open_project_(std::move(open_project)),
      settings_(std::move(settings)), own_ui_(std::make_unique<QtUserPort>(this)),
      ui_(own_ui_.get()) {
    setObjectName("school_window");
    setWindowTitle("Σχολή");
    resize(1200, 760);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout();
    folder_label_ = new QLabel(this);
    folder_label_->setObjectName("school_folder");
    folder_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(folder_label_, 1);
    auto *refresh = new QPushButton("Ανανέωση", this);
    refresh->setObjectName("school_reload");
    connect(refresh, &QPushButton::clicked, this, &SchoolWindow::reload);
    top->addWidget(refresh);
    auto *week = new QPushButton("Εβδομάδα εκπαιδευτή…", this);
    week->setObjectName("instructor_week");
    connect(week, &QPushButton::clicked, this, [this] { ask_week(); });
    top->addWidget(week);
    layout->addLayout(top);

    layout->addWidget(styled_label("ΥΠΟΨΗΦΙΟΙ ΤΗΣ ΣΧΟΛΗΣ", this, "Heading"));
    candidates_model_ = new CandidatesModel(this);
    candidates_view_ = new QTableView(this);
    candidates_view_->setObjectName("school_candidates");
    candidates_view_->setModel(candidates_model_);
    candidates_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    candidates_view_->setSelectionMode(QAbstractItemView::SingleSelection);
    candidates_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    candidates_view_->setAlternatingRowColors(true);
    candidates_view_->verticalHeader()->hide();
    candidates_view_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the call for all sections, which would otherwise overwrite it; the programs column
    // takes the spare width.
    candidates_view_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    candidates_view_->setToolTip("Διπλό κλικ ανοίγει το έργο του υποψηφίου.");
    // Model rows hold a file name relative to the folder, so the full path is put together here.
    // The null says that no particular lesson is meant.
    connect(candidates_view_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            open_project_(folder_ / path_from_utf8(candidates_model_->candidate(index.row()).file),
                          nullptr);
    });
    layout->addWidget(candidates_view_, 3);

    summary_ = styled_label("", this, "Heading");
    summary_->setObjectName("school_clash_summary");
    layout->addWidget(summary_);
    clashes_model_ = new ClashesModel(this);
    clashes_ = new QTreeView(this);
    clashes_->setObjectName("school_clashes");
    clashes_->setModel(clashes_model_);
    clashes_->setUniformRowHeights(true);
    clashes_->setAlternatingRowColors(true);
    clashes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    clashes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    clashes_->header()->setStretchLastSection(false);
    clashes_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    clashes_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    clashes_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    clashes_->setToolTip("Ανοίξτε μια σύγκρουση για τα μαθήματά της· διπλό κλικ ή Enter σε "
                         "μάθημα ανοίγει το έργο του υποψηφίου σε αυτό.");
    // Double-click or Enter on a lesson opens it; on a clash, it opens or closes its list.
    connect(clashes_, &QTreeView::activated, this, [this](const QModelIndex &index) {
        const ClashLesson *at = clashes_model_->lesson(index);
        if (!at)
            return;
        const ClashLesson lesson = *at; // the model may be refreshed while the project opens
        open_project_(folder_ / path_from_utf8(lesson.file), &lesson);
    });
    layout->addWidget(clashes_, 2);

    refused_ = new QLabel(this);
    refused_->setObjectName("school_refused");
    refused_->setWordWrap(true);
    refused_->setStyleSheet("color: #8a5a00;");
    layout->addWidget(refused_);

    // A save writes a temporary file and renames it over the project: the
    // folder changes, and a moment later it has settled.
    watcher_ = new QFileSystemWatcher(this);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(250);
    connect(settle_, &QTimer::timeout, this, &SchoolWindow::refresh_changed);
    // Starting a running timer begins its wait again, so a burst of changes ends in one refresh,
    // 250 ms after the last of them.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_->start(); });
    // Has to stay last: it writes to the labels, both models and the watcher, all created above.
    reload();
}

SchoolWindow::~SchoolWindow() = default;

void SchoolWindow::ask_week() {
    QDialog dialog(this);
    dialog.setObjectName("instructor_week_dialog");
    dialog.setWindowTitle("Εβδομάδα εκπαιδευτή");
    auto *grid = new QGridLayout(&dialog);
    grid->addWidget(new QLabel("Εκπαιδευτής:", &dialog), 0, 0);
    auto *who = new QComboBox(&dialog);
    who->setObjectName("week_instructor");
    // Entry 0 stands for everyone and is recognised by its position, not its text; it reaches
    // export_week as an empty name.
    who->addItem("Όλοι οι εκπαιδευτές");
    // The order of the tests matters: the key is looked up only in an object that has it. Settings
    // without such a list leave just the first entry, and entries that are blank or not text are
    // skipped.
    if (settings_.is_object() && settings_.contains("instructors") &&
        settings_["instructors"].is_array())
        for (const Json &name : settings_["instructors"])
            if (name.is_string() && !trim(name.get<std::string>()).empty())
                who->addItem(qstring_from_utf8(trim(name.get<std::string>())));
    grid->addWidget(who, 0, 1);
    grid->addWidget(new QLabel("Εβδομάδα της:", &dialog), 1, 0);
    auto *when = new QDateEdit(QDate::currentDate(), &dialog);
    when->setObjectName("week_day");
    when->setCalendarPopup(true);
    when->setDisplayFormat("dd/MM/yyyy");
    grid->addWidget(when, 1, 1);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *pdf = buttons->addButton("PDF", QDialogButtonBox::AcceptRole);
    QPushButton *excel = buttons->addButton("Excel", QDialogButtonBox::AcceptRole);
    buttons->addButton("Άκυρο", QDialogButtonBox::RejectRole);
    // Both buttons have the accept role, so the box's accepted signal could not tell them apart;
    // each click records its format before closing. Capturing by reference works because exec()
    // returns before these locals go away.
    bool as_pdf = true;
    connect(pdf, &QPushButton::clicked, &dialog, [&] {
        as_pdf = true;
        dialog.accept();
    });
    connect(excel, &QPushButton::clicked, &dialog, [&] {
        as_pdf = false;
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    grid->addWidget(buttons, 2, 0, 1, 2);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The widgets are read after exec() and still exist, since the dialog is a local that lives to
    // the end of the function.
    const QDate day = when->date();
    export_week({day.year(), day.month(), day.day()},
                who->currentIndex() == 0 ? std::string() : utf8_from_qstring(who->currentText()),
                as_pdf);
}

// Any day of the week will do, as it is moved to its Monday for both the lessons and the file
// name. An empty `instructor` means all of them. Every way out but a cancelled file dialog tells
// the user something.
void SchoolWindow::export_week(const CivilDate &day, const std::string &instructor, bool pdf) {
    const char *title = "Εβδομάδα εκπαιδευτή";
    if (!school_) {
        ui_->show_error(title, "Ο φάκελος των έργων δεν διαβάστηκε.");
        return;
    }
    const std::vector<InstructorWeek> weeks =
        instructor_weeks(*school_, monday_of(day), instructor);
    if (weeks.empty()) {
        ui_->show_info(title, "Κανένας εκπαιδευτής δεν έχει μαθήματα την εβδομάδα της " +
                                  format_date(day) + ".");
        return;
    }
    const FileType type =
        pdf ? FileType{"PDF", {"*.pdf"}, ".pdf"} : FileType{"Excel", {"*.xlsx"}, ".xlsx"};
    std::string suggested = "Εβδομάδα_" +
                            (instructor.empty() ? std::string("εκπαιδευτών") : instructor) + "_" +
                            format_date(monday_of(day)) + (pdf ? ".pdf" : ".xlsx");
    // Slashes would read as folders in a file name, so they become dashes, and spaces become
    // underscores: a name "A B" is suggested as "A_B". This runs over the whole suggestion, name
    // and date alike.
    std::replace(suggested.begin(), suggested.end(), '/', '-');
    std::replace(suggested.begin(), suggested.end(), ' ', '_');
    const std::optional<std::filesystem::path> target =
        ui_->ask_save_file(title, suggested, {type});
    if (!target)
        return;
    // A failed export is reported in a box and does not reach the event loop, which exceptions
    // must not cross. Success is announced only after the exporter has returned.
    try {
        std::vector<std::string> warnings;
        std::filesystem::path written = *target;
        if (pdf) {
            // The PDF may go to another path than the one chosen, so `written` is replaced and the
            // message names the real file.
            written = pdf_target_path(*target);
            warnings = export_instructor_week_pdf(written, weeks, settings_);
        } else {
            export_instructor_week_xlsx(written, weeks, settings_);
        }
        std::string text = "Αποθηκεύτηκε: " + path_to_utf8(written);
        for (const std::string &warning : warnings)
            text += "\n• " + warning;
        ui_->show_info(title, text);
    } catch (const std::exception &error) {
        ui_->show_error(title, "Η εβδομάδα δεν αποθηκεύτηκε: " + error_text(error));
    }
}

// A snapshot for refresh_changed to compare: bare file names with their last change. Subfolders
// are not entered, and a folder that cannot be listed gives an empty result.
QHash<QString, QDateTime> SchoolWindow::file_times() const {
    QHash<QString, QDateTime> times;
    QDirIterator files(QString::fromStdString(path_to_utf8(folder_)), {"*.orvik.json"},
                       QDir::Files);
    while (files.hasNext()) {
        files.next();
        times.insert(files.fileName(), files.fileInfo().lastModified());
    }
    return times;
}

// Reads everything again, for the first showing, the refresh button and a folder that was
// unreadable before. On failure the tables are emptied too, so no results of an earlier reading
// stay beside the error.
void SchoolWindow::reload() {
    const QString shown = qstring_from_utf8(path_to_utf8(folder_));
    folder_label_->setText("Φάκελος έργων: " + QDir::toNativeSeparators(shown));
    // The old watch goes first, so a failed read leaves none behind and a good one adds it just
    // once. The test avoids calling removePaths with an empty list, which Qt warns about.
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    try {
        school_.emplace(folder_, catalogue_, options_);
    } catch (const SchoolFolderError &error) {
        school_.reset();
        candidates_model_->set_candidates({});
        clashes_model_->set_clashes({});
        summary_->setText("");
        refused_->setText(qstring_from_utf8(error.what()));
        return;
    }
    watcher_->addPath(shown);
    // The baseline for later refreshes, so each full read has to renew it; a stale one would make
    // unchanged files look changed.
    times_ = file_times();
    show_results();
}

void SchoolWindow::refresh_changed() {
    // With nothing read there is nothing to update piece by piece, so the whole folder is tried
    // again.
    if (!school_) {
        reload();
        return;
    }
    const QHash<QString, QDateTime> now = file_times();
    // If a and b were known and now a has a new time, c is new and b is gone, the list becomes a
    // and c, in either order, then b. A new file counts because value() gives an invalid time for
    // an unknown name, and an older time counts as much as a newer one.
    QStringList changed;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (times_.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = times_.begin(); it != times_.end(); ++it)
        if (!now.contains(it.key()))
            changed << it.key();
    // Replaced before the early return and before the updates, so the next refresh compares with
    // this moment.
    times_ = now;
    if (changed.isEmpty())
        return;
    // Deleted files are passed on as well; their paths no longer exist when update() gets them.
    for (const QString &file : changed)
        school_->update(folder_ / path_from_utf8(utf8_from_qstring(file)));
    show_results();
}

// Needs `school_` to hold a value; both callers make sure of it. The candidates, clashes and notes
// are all set anew, so no part is left from an earlier state.
void SchoolWindow::show_results() {
    candidates_model_->set_candidates(school_->candidates());
    std::vector<Clash> clashes = school_->clashes();
    summary_->setText(clashes.empty()
                          ? QString("ΚΑΜΙΑ ΣΥΓΚΡΟΥΣΗ ΕΚΠΑΙΔΕΥΤΩΝ Ή ΟΧΗΜΑΤΩΝ")
                          : QString("ΣΥΓΚΡΟΥΣΕΙΣ ΕΚΠΑΙΔΕΥΤΩΝ Ή ΟΧΗΜΑΤΩΝ: %1").arg(clashes.size()));
    // Moved only after the heading has taken its count. The model reset folds the whole tree,
    // which is why the short lists are opened afterwards, and lists the user had opened close on
    // each refresh.
    clashes_model_->set_clashes(std::move(clashes));
    // A few lessons are read at a glance; a long list opens when asked.
    for (int row = 0; row < clashes_model_->rowCount(); ++row)
        if (clashes_model_->clashes()[static_cast<std::size_t>(row)].lessons.size() <= 3)
            clashes_->expand(clashes_model_->index(row, 0));
    // One line for each group of duplicate files, then one for each file that did not open. The
    // label is hidden when there are none, so it takes no room.
    QStringList refused;
    for (const std::vector<std::string> &copies : school_->duplicates())
        refused << qstring_from_utf8("Αρχεία του ίδιου υποψηφίου (κρατήστε ένα): " +
                                     join_non_empty(copies, ", "));
    for (const RefusedFile &file : school_->refused())
        refused << qstring_from_utf8("Δεν άνοιξε: " + file.file + " — " + file.reason);
    refused_->setText(refused.join("\n"));
    refused_->setVisible(!refused.isEmpty());
}

} // namespace rurez
