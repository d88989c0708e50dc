#include "single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>

namespace rurez {

namespace {

constexpr int CONNECT_WAIT_MS = 1000;

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), folder_(folder) {
    // A socket name of the user and the folder, short enough for every system.
    const QByteArray key = QCryptographicHash::hash(
        (QDir::home().absolutePath() + '\n' + QDir(folder).absolutePath()).toUtf8(),
        QCryptographicHash::Sha256);
    server_name_ = "rurez-" + QString::fromLatin1(key.toHex().left(24));
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { read_message(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire(const QStringList &arguments) {
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath("rurez.lock"));
    // A lock left by a copy that crashed is taken over once its process is gone.
    if (lock_->tryLock(0)) {
        QLocalServer::removeServer(server_name_);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(server_name_);
        return true;
    }
    if (lock_->error() != QLockFile::LockFailedError)
        return true; // no lock can be had here at all: better a second window than none
    QLocalSocket socket;
    socket.connectToServer(server_name_);
    if (socket.waitForConnected(CONNECT_WAIT_MS)) {
        QByteArray message;
        QDataStream out(&message, QIODevice::WriteOnly);
        out << arguments;
        socket.write(message);
        socket.waitForBytesWritten(CONNECT_WAIT_MS);
        socket.disconnectFromServer();
    }
    return false;
}

void SingleInstance::read_message(QLocalSocket *socket) {
    QDataStream stream(socket);
    stream.startTransaction();
    QStringList arguments;
    stream >> arguments;
    if (stream.commitTransaction())
        emit started_again(arguments);
}

} // namespace rurez
