#include "core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <memory>
#include <unistd.h>

namespace quavix::core {

static const QByteArray kActivate = "activate";
static const QByteArray kFile = "file ";
static const QByteArray kEnd = "end";
// A request beyond this is no later start of ours; its connection is dropped.
static constexpr qsizetype kMaxRequest = 16 * 1024 * 1024;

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
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            Serve(socket);
    });
    if (!m_server->listen(SocketPath())) {
        // Without the socket a later start could never reach this copy.
        m_failure =
            QStringLiteral("cannot listen on %1: %2").arg(SocketPath(), m_server->errorString());
        m_server.reset();
        m_lock->unlock();
        m_lock.reset();
        return false;
    }
    return true;
}

void SingleInstance::Serve(QLocalSocket* socket) {
    // A long file list may arrive in pieces: it is read until its "end" line.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        QStringList files;
        const RequestState state = DecodeRequest(*buffer, files);
        if (state == RequestState::Partial && buffer->size() <= kMaxRequest)
            return;
        if (state == RequestState::Complete) {
            emit ActivationRequested();
            if (!files.isEmpty())
                emit FilesRequested(files);
            socket->write("ok\n");
            socket->flush();
        }
        buffer->clear();
        socket->disconnectFromServer();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
}

QByteArray SingleInstance::EncodeRequest(const QStringList& files) {
    QByteArray request = kActivate + '\n';
    for (const QString& f : files)
        request += kFile + f.toUtf8().toPercentEncoding() + '\n';
    return request + kEnd + '\n';
}

SingleInstance::RequestState SingleInstance::DecodeRequest(const QByteArray& data,
                                                           QStringList& files) {
    files.clear();
    const QList<QByteArray> lines = data.split('\n');
    // The last piece has no line break yet: it is still arriving (or empty).
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (i == 0 && line != kActivate)
            return RequestState::Invalid;
        if (i == 0)
            continue;
        if (line == kEnd)
            return i + 2 == lines.size() && lines.last().isEmpty() ? RequestState::Complete
                                                                   : RequestState::Invalid;
        if (!line.startsWith(kFile))
            return RequestState::Invalid;
        const QString file =
            QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kFile.size())));
        if (file.isEmpty())
            return RequestState::Invalid;
        files << file;
    }
    if (lines.size() == 1 && !kActivate.startsWith(lines[0]) && !lines[0].isEmpty())
        return RequestState::Invalid;
    files.clear();
    return RequestState::Partial;
}

bool SingleInstance::ActivateRunning(int timeoutMs, const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(EncodeRequest(files));
    // flush() may already have sent everything; a long file list needs several waits.
    socket.flush();
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    return socket.waitForReadyRead(timeoutMs);
}

} // namespace quavix::core
