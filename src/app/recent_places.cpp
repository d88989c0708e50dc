/*
 * Stores and reads the user's folders, recent projects and window layout through one per-user
 * QSettings store, opened afresh for each access. A dialog's types and direction give its kind,
 * the kind gives the key, and the key gives the starting folder, which is written back once a file
 * has been chosen. Stored paths may have gone stale between runs, so they are checked against the
 * disk when read. Restoring a window ends with a check that some screen still shows it.
 */
#include "recent_places.h"

#include "product_config.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace rurez {

namespace {

// The same names on every platform: a file under ~/.config on Linux, the
// registry on Windows.
std::unique_ptr<QSettings> user_settings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Rurez"), QString::fromUtf8(PRODUCT_NAME));
}

// These strings are keys in settings already on users' machines; changing one makes the program
// forget that folder. Exports leaves the switch so that a value outside the enum also gets a key.
QString folder_key(PlaceKind kind) {
    switch (kind) {
    case PlaceKind::Cards:
        return QStringLiteral("folders/cards");
    case PlaceKind::Projects:
        return QStringLiteral("folders/projects");
    case PlaceKind::Exports:
        break;
    }
    return QStringLiteral("folders/exports");
}

constexpr const char *kRecentKey = "recent/projects";

// Windows and splitters share this prefix, so a splitter saved under a window's name would
// overwrite its geometry.
QString window_key(const QString &name) {
    return QStringLiteral("windows/") + name;
}

// Paths compare as the file system spells them, so one file is listed once.
QString canonical_or_clean(const QString &path) {
    // canonicalFilePath resolves links but is empty for a file that does not exist; the absolute
    // path, with its dots tidied away, stands in then.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

} // namespace

PlaceKind place_kind(const std::vector<FileType> &types, bool saving) {
    const bool project = std::any_of(types.begin(), types.end(), [](const FileType &type) {
        return type.default_suffix == ".orvik.json";
    });
    // Asked before `saving`, so saving a project counts as Projects. A save offering only ".pdf"
    // is Exports, and an open without the project suffix is Cards.
    if (project)
        return PlaceKind::Projects;
    return saving ? PlaceKind::Exports : PlaceKind::Cards;
}

QString proposed_folder(PlaceKind kind, bool saving) {
    // A folder that has vanished is passed over but its key is kept, so it is proposed again if it
    // comes back.
    QString last = user_settings()->value(folder_key(kind)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // The Documents folder rather than the working directory, which a
    // program started from a menu inherits from who knows where.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    if (kind == PlaceKind::Projects) {
        // The projects get a folder of their own.
        QString projects = QDir(documents).filePath(QStringLiteral("Rurez"));
        // The result of mkpath is not needed: the isDir test below decides, and a folder that
        // could not be made falls back to Documents.
        if (saving)
            QDir().mkpath(projects);
        if (QFileInfo(projects).isDir())
            return projects;
    }
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void remember_folder(PlaceKind kind, const QString &chosen) {
    if (chosen.isEmpty())
        return;
    // absolutePath drops the last component, so "/a/b/x.pdf" stores "/a/b"; passing a folder would
    // store its parent.
    user_settings()->setValue(folder_key(kind), QFileInfo(chosen).absolutePath());
}

QStringList recent_projects() {
    auto settings = user_settings();
    const QStringList stored = settings->value(kRecentKey).toStringList();
    QStringList present;
    for (const QString &path : stored)
        if (QFileInfo(path).isFile() && present.size() < kRecentProjectsLimit)
            present << path;
    // Written back only when something was dropped, so reading an intact list leaves the settings
    // untouched.
    if (present != stored)
        settings->setValue(kRecentKey, present);
    return present;
}

// Removing before prepending moves a known project to the front instead of listing it twice. With
// ten stored and a new one added the list reaches eleven, and the oldest goes. Call it once the
// file exists, or the next read of the list drops the entry.
void remember_project(const QString &path) {
    const QString entry = canonical_or_clean(path);
    QStringList list = recent_projects();
    list.removeAll(entry);
    list.prepend(entry);
    while (list.size() > kRecentProjectsLimit)
        list.removeLast();
    user_settings()->setValue(kRecentKey, list);
}

void save_window_geometry(const QWidget &window, const QString &name) {
    user_settings()->setValue(window_key(name), window.saveGeometry());
}

bool restore_window_geometry(QWidget &window, const QString &name) {
    const QByteArray geometry = user_settings()->value(window_key(name)).toByteArray();
    // A blob Qt cannot read is treated like a missing one. The screen check comes after the
    // restore because it measures the restored frame.
    if (geometry.isEmpty() || !window.restoreGeometry(geometry))
        return false;
    keep_on_screen(window);
    return true;
}

void save_splitter_state(const QSplitter &splitter, const QString &name) {
    user_settings()->setValue(window_key(name), splitter.saveState());
}

void restore_splitter_state(QSplitter &splitter, const QString &name) {
    const QByteArray state = user_settings()->value(window_key(name)).toByteArray();
    if (!state.isEmpty())
        splitter.restoreState(state);
}

void keep_on_screen(QWidget &window) {
    const QRect frame = window.frameGeometry();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool shown = std::any_of(screens.begin(), screens.end(), [&frame](const QScreen *screen) {
        return screen->availableGeometry().intersects(frame);
    });
    QScreen *primary = QGuiApplication::primaryScreen();
    if (shown || primary == nullptr)
        return;
    // Only the position changes. A frame of 800 by 600 on an available area of 1920 by 1040 at the
    // origin lands at (560, 220); move() takes the frame's corner, title bar included.
    QRect moved = frame;
    moved.moveCenter(primary->availableGeometry().center());
    window.move(moved.topLeft());
}

} // namespace rurez
