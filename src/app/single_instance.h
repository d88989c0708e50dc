// One running window per data folder. Two copies over one settings file and
// one set of projects would each keep an older picture of what the other
// saved; a second start instead hands its arguments to the first, which comes
// to the front.
#pragma once

#include <QFileSystemWatcher>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace rurez {

// The copies meet through a lock file and an inbox folder beside it: a later
// start leaves its arguments there as a file, which the first copy, watching
// the folder, reads and removes. Files need nothing beyond QtCore, whose
// loading the window's start pays anyway; a local socket brought a library
// of its own into every start.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `folder` is where the lock lives (the data folder); copies over other
    // folders do not meet.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy: it then watches for later ones. False
    // when another copy runs; `arguments` were left for it when they could be.
    bool acquire(const QStringList &arguments);

signals:
    // A later start's arguments (its own program name left out).
    void started_again(const QStringList &arguments);

private:
    void read_inbox();

    QString folder_;
    QString inbox_;
    std::unique_ptr<QLockFile> lock_;
    QFileSystemWatcher watcher_;
};

} // namespace rurez
