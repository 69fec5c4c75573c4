#include "core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace quavix::core {

static const QByteArray kActivate = "activate\n";

QString RuntimeFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/quavix-") + QString::number(getuid());
    QDir().mkpath(dir);
    return dir;
}

SingleInstance::SingleInstance(QString name, QString folder, QObject* parent)
    : QObject(parent), m_name(std::move(name)),
      m_folder(folder.isEmpty() ? RuntimeFolder() : std::move(folder)) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
}

QString SingleInstance::LockPath() const {
    return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".lock");
}

QString SingleInstance::SocketPath() const {
    const QString path = m_folder + QLatin1Char('/') + m_name;
    // A local socket address holds at most 107 bytes. Every start derives the same short
    // name from the same long path, so they still meet.
    if (QFile::encodeName(path).size() <= 100)
        return path;
    const QByteArray digest =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir::tempPath() + QStringLiteral("/quavix-") + QString::number(getuid()) +
           QLatin1Char('-') + QString::fromLatin1(digest);
}

bool SingleInstance::Claim() {
    m_failure.clear();
    m_lock = std::make_unique<QLockFile>(LockPath());
    // A lock left by a crashed process is taken over (QLockFile checks the owner's pid).
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // Only a lock held by a live copy means "running"; anything else is a failure.
        if (m_lock->error() != QLockFile::LockFailedError)
            m_failure = QStringLiteral("cannot create the lock file %1").arg(LockPath());
        m_lock.reset();
        return false;
    }
    QLocalServer::removeServer(SocketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(kActivate.trimmed()))
                    emit ActivationRequested();
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    if (!m_server->listen(SocketPath())) {
        // Without the socket a later start could never reach this copy.
        m_failure = QStringLiteral("cannot listen on %1: %2")
                        .arg(SocketPath(), m_server->errorString());
        m_server.reset();
        m_lock->unlock();
        m_lock.reset();
        return false;
    }
    return true;
}

bool SingleInstance::ActivateRunning(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kActivate);
    // flush() may already have sent everything; waiting is only needed for the rest.
    if (!socket.flush() && socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(timeoutMs))
        return false;
    return socket.waitForReadyRead(timeoutMs);
}

} // namespace quavix::core
