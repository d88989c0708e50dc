#include "single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace rurez {

namespace {

constexpr const char *MESSAGE_SUFFIX = ".args";

// Only the user's own copies may hand each other files to open.
void keep_private(const QString &folder) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), folder_(folder), inbox_(QDir(folder).filePath("rurez-inbox")) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { read_inbox(); });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire(const QStringList &arguments) {
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath("rurez.lock"));
    // A lock left by a copy that crashed is taken over once its process is gone.
    if (lock_->tryLock(0)) {
        QDir().mkpath(inbox_);
        keep_private(inbox_);
        // What was left while no copy ran is no request to this one.
        QDir inbox(inbox_);
        for (const QString &name : inbox.entryList(QDir::Files))
            inbox.remove(name);
        watcher_.addPath(inbox_);
        return true;
    }
    if (lock_->error() != QLockFile::LockFailedError)
        return true; // no lock can be had here at all: better a second window than none
    QDir().mkpath(inbox_);
    // Written whole under another name first, so the first copy never reads half of it.
    QSaveFile message(
        QDir(inbox_).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + MESSAGE_SUFFIX));
    if (message.open(QIODevice::WriteOnly)) {
        QDataStream out(&message);
        out << arguments;
        message.commit();
    }
    return false;
}

void SingleInstance::read_inbox() {
    QDir inbox(inbox_);
    const QStringList names = inbox.entryList({QStringLiteral("*") + MESSAGE_SUFFIX}, QDir::Files,
                                              QDir::Time | QDir::Reversed);
    for (const QString &name : names) {
        QFile file(inbox.filePath(name));
        QStringList arguments;
        bool read = false;
        if (file.open(QIODevice::ReadOnly)) {
            QDataStream in(&file);
            in >> arguments;
            read = in.status() == QDataStream::Ok;
            file.close();
        }
        file.remove();
        if (read)
            emit started_again(arguments);
    }
}

} // namespace rurez
