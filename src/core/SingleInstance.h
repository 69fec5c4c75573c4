#pragma once
// One running copy per user: the first start holds a lock file and listens on a local
// socket, both named after the instance name; a later start finds the lock taken,
// asks the running copy to come forward, hands it the files named on its own command line
// and ends.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace quavix::core {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: where the lock and socket live (the user's runtime folder by default).
    explicit SingleInstance(QString name, QString folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first one; it then listens for later starts. False
    // either because another copy runs (Failure() empty) or because the lock or the socket
    // could not be set up at all (Failure() says why).
    bool Claim();
    const QString& Failure() const { return m_failure; }
    // From a later start: asks the running copy to come forward and to take the files.
    // True when it answered.
    bool ActivateRunning(int timeoutMs = 2000, const QStringList& files = {});

    // The request a later start sends: "activate", one "file <percent-encoded UTF-8>" line
    // per file (any character may be in a path), then "end".
    static QByteArray EncodeRequest(const QStringList& files);
    // Reads a request as far as it has arrived: Complete with the files once "end" is
    // there, Partial while more is to come, Invalid for anything else.
    enum class RequestState { Partial, Complete, Invalid };
    static RequestState DecodeRequest(const QByteArray& data, QStringList& files);

    // The lock lives at folder/name; the socket there too, unless that path is too long
    // for a socket address, when a short name in the temp folder derived from it is used.
    QString LockPath() const;
    QString SocketPath() const;

signals:
    void ActivationRequested();
    // Files a later start was given; emitted after ActivationRequested when there are any.
    void FilesRequested(const QStringList& files);

private:
    void Serve(class QLocalSocket* socket);

    QString m_name;
    QString m_folder;
    QString m_failure;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

// The folder for per-user runtime files: XDG_RUNTIME_DIR, else the temp folder.
QString RuntimeFolder();

} // namespace quavix::core
