#pragma once
// The FTP library the network window works through: one logged-in connection, its current
// remote folder and listing, size queries, deletion and resumable uploads, over libcurl.
// Passive mode; explicit TLS ("AUTH TLS") when the server offers it unless switched off.
// Every network call runs on a worker thread while the caller's pump (the window's event
// processing) keeps turning, so timers and the close button work during a transfer.
#include "extras/FtpListing.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace quavix::extras {

struct FtpOptions {
    bool Tls = true;
    QString CaFile;          // certificate authority for the server; empty: the system's
    int ConnectSeconds = 15; // connecting and each answer of the server
    int StallSeconds = 30;   // a transfer with no progress for this long fails
    bool ListFolders = true; // keep the folders' listings (a window shows them)
};

class FtpClient {
public:
    explicit FtpClient(FtpOptions options = {});
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Called every few milliseconds while a network call waits; empty: wait plainly.
    std::function<void()> Pump;
    FtpOptions Options;

    // Connects and logs in; the current folder becomes the server's start folder.
    bool InitFTP(const QString& host, const QString& port, const QString& user,
                 const QString& password);
    // Releases the connection (after the running call, when one runs).
    void FreeFTP();
    bool Connected() const { return m_connected; }

    QString RetrieveCurrentDir() const { return m_cwd; }
    // A name relative to the current folder or a full path; false (folder unchanged) when
    // the server refuses it.
    bool ChangeDir(const QString& folder);
    bool ChangeDirUp();

    // The current folder's entries as last listed (ChangeDir lists the new folder).
    int GetFTPDirCount() const { return static_cast<int>(m_entries.size()); }
    bool GetFTPDirName(int index, QString& name) const;
    bool GetFTPFileName(int index, QString& text) const;
    // Lists the current folder again; false when the server refuses.
    bool Relist();

    // Size of the remote file with the local file's name, -1 when there is none.
    qint64 GetFTPFileSize(const QString& localPath);
    bool FtpDeleteFile(const QString& remoteName);
    // Uploads into the current folder under the file's own name, continuing after
    // `remoteOffset` bytes (a shorter remote file) or replacing it when 0.
    bool FTPPUT(const QString& localPath, qint64 remoteOffset);
    // Bytes sent by the running FTPPUT (64-bit, so files past 2 GiB count right).
    qint64 GetJD() const { return m_sent.load(); }
    void StopFtp() { m_stop.store(true); }
    // Seconds the last FTPPUT spent sending data (from the data connection's start to the
    // server's answer), without the login and the commands before it; -1 when it failed.
    double LastTransferSeconds() const { return m_transferSeconds; }
    // Called after each FTPPUT that succeeded: the file, the bytes sent, the seconds above.
    std::function<void(const QString& path, qint64 bytes, double seconds)> OnSent;

    // The last failure in words (libcurl's text and the server's last reply).
    QString LastError() const { return m_error; }

private:
    struct Request;
    bool Perform(Request& request);
    QByteArray Url(const QString& folder, const QString& file = {}) const;
    QString Absolute(const QString& folder) const;
    bool ListFolder(const QString& folder, QList<FtpEntry>& entries);

    void* m_curl = nullptr;
    void* m_multi = nullptr; // drives m_curl and keeps its connection between calls
    bool m_connected = false;
    bool m_busy = false;
    bool m_freeAfterCall = false;
    int m_mlsd = -1; // -1 unknown, 0 refused, 1 works
    QString m_host, m_port, m_user, m_password, m_cwd, m_error;
    QList<FtpEntry> m_entries;
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_stop{false};
    double m_transferSeconds = -1;
};

} // namespace quavix::extras
