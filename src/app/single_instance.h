// One running window per data folder. Two copies over one settings file and
// one set of projects would each keep an older picture of what the other
// saved; a second start instead hands its arguments to the first, which comes
// to the front.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace rurez {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `folder` is where the lock lives (the data folder); copies over other
    // folders do not meet.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy: it then listens for later ones. False
    // when another copy runs; `arguments` were handed to it when it could be
    // reached.
    bool acquire(const QStringList &arguments);

signals:
    // A later start's arguments (its own program name left out).
    void started_again(const QStringList &arguments);

private:
    void read_message(class QLocalSocket *socket);

    QString folder_;
    QString server_name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

} // namespace rurez
