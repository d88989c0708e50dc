// What the program remembers of the user's desk between runs: the folder of
// each kind of file dialog, the recent projects, and where the windows stood.
// All of it lives in the user's QSettings, never in the data folder, so a
// broken or shared data folder loses none of it.
#pragma once

#include "user_port.h"

#include <QString>
#include <QStringList>

#include <vector>

class QSplitter;
class QWidget;

namespace rurez {

// Each kind of file dialog opens where the last one of its kind was left.
enum class PlaceKind { Cards, Projects, Exports };

// A dialog offering the project suffix is about projects; any other open
// dialog reads a card, any other save dialog writes an export.
PlaceKind place_kind(const std::vector<FileType> &types, bool saving);

// The folder a dialog of `kind` opens in: the last one used, while it is
// still there; otherwise the user's Documents folder (the home folder when
// there is none), and for projects its "Rurez" subfolder, made here when a
// save asks for it.
QString proposed_folder(PlaceKind kind, bool saving);
// `chosen` is the file a dialog of `kind` returned.
void remember_folder(PlaceKind kind, const QString &chosen);

inline constexpr int kRecentProjectsLimit = 10;
// The projects opened or saved last, most recent first, at most
// kRecentProjectsLimit; files gone meanwhile are dropped from the list.
QStringList recent_projects();
void remember_project(const QString &path);

// Qt's own geometry blobs, under `name`. A restored window that no screen
// shows any more is moved to the middle of the primary screen. False when
// nothing was saved under `name` yet.
void save_window_geometry(const QWidget &window, const QString &name);
bool restore_window_geometry(QWidget &window, const QString &name);
void save_splitter_state(const QSplitter &splitter, const QString &name);
void restore_splitter_state(QSplitter &splitter, const QString &name);
// Centres `window` on the primary screen when it lies outside every screen's
// available area (a monitor unplugged since it was saved).
void keep_on_screen(QWidget &window);

} // namespace rurez
