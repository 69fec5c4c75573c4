/*
 * Wraps libcurl's FTP support in a stateful client. Each public call fills a Request (URL, where
 * the body goes, upload file, commands to send first) and hands it to Perform. Perform configures
 * the one reused easy handle and drives it through PerformOn on a multi handle, which keeps the
 * connection cached between calls. When Pump is set, the transfer runs on a std::async worker
 * while the calling thread calls Pump about every 10 ms. During a call, m_busy rejects nested
 * calls and turns FreeFTP into a deferred stop. m_cwd is kept as a cleaned absolute path and only
 * moves after the server accepted the target folder.
 */
#include "extras/FtpClient.h"

#include <QFileInfo>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <future>
#include <thread>

namespace quavix::extras {

namespace {

CURL* Handle(void* p) {
    return static_cast<CURL*>(p);
}

// libcurl write callback that appends each received chunk to the QByteArray given as WRITEDATA.
// Returning the full size*count tells libcurl every byte was taken; any smaller value would abort
// the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// libcurl read callback for uploads. A return of 0 means end of file, so a read error must become
// CURL_READFUNC_ABORT to fail the transfer instead of ending it as if the file were complete.
size_t ReadFile(char* buffer, size_t size, size_t count, void* file) {
    const size_t got = std::fread(buffer, 1, size * count, static_cast<FILE*>(file));
    if (got == 0 && std::ferror(static_cast<FILE*>(file)))
        return CURL_READFUNC_ABORT;
    return got;
}

// Points at the client's atomics, so the progress callback running on the worker thread can
// publish the bytes sent and see a stop request.
struct Progress {
    std::atomic<qint64>* Sent;
    std::atomic<bool>* Stop;
};

// Only the upload-so-far count (the last argument) is kept. A nonzero return makes libcurl abort
// the transfer with CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
    auto* progress = static_cast<Progress*>(p);
    progress->Sent->store(ulnow);
    return progress->Stop->load() ? 1 : 0;
}

// Runs one transfer of `c` on `multi`, waking at least every 20 ms. curl_easy_perform would
// wait up to a second when a passive-mode answer arrives together with the command's own
// reply: libcurl then has the data connection still to open but no timer set for it.
CURLcode PerformOn(CURLM* multi, CURL* c) {
    // The easy handle is attached only for this call and removed at the end, so the next Perform
    // can reset and reuse it while the multi handle keeps the connection.
    if (curl_multi_add_handle(multi, c) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        // Polling waits at most 20 ms, so curl_multi_perform runs again even when no socket event
        // or libcurl timer would wake the loop.
        if (running && curl_multi_poll(multi, nullptr, 0, 20, nullptr) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
    }
    int left = 0;
    // The transfer's own result comes from its CURLMSG_DONE message, which replaces the default or
    // the multi-level error set above.
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == c)
            result = message->data.result;
    }
    curl_multi_remove_handle(multi, c);
    return result;
}

// Frees the whole curl_slist chain, so the quote list is released on every return path of Perform.
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// Adds a separator only when the folder lacks a trailing one: "/" with "x" gives "/x", and "/a"
// with "x" gives "/a/x".
QString JoinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// "/a/b/../c" and "a//b" to a clean absolute path.
QString CleanPath(const QString& path) {
    // ".." at the root is dropped instead of climbing above it. "/a/b/../c" keeps a, drops b, adds
    // c and gives "/a/c"; "/../a" gives "/a"; an empty path gives "/".
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

} // namespace

// One call to the server: what to send and where the answer goes.
struct FtpClient::Request {
    QByteArray Url;
    // Makes the request send no data-connection command; used to log in, enter a folder, ask for a
    // size or run the quote commands.
    bool NoBody = false;
    const char* Command = nullptr; // a listing command instead of LIST
    // Receives the listing. When it is null, the data is collected into a local buffer in Perform
    // and thrown away.
    QByteArray* Body = nullptr;
    // An open file positioned where sending starts. The caller opens and closes it.
    FILE* Upload = nullptr;
    qint64 UploadSize = 0;
    // Chosen for a resume, so the bytes are appended after the remote file's existing ones instead
    // of replacing it.
    bool Append = false;
    QList<QByteArray> Quote; // commands after login, before the folder change
    CURLcode Result = CURLE_OK;
    long ResponseCode = 0;
};

FtpClient::FtpClient(FtpOptions options) : Options(options) {
    // The function-local static makes curl_global_init run once per process, before the first
    // client can create a handle.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

FtpClient::~FtpClient() {
    if (m_curl)
        curl_easy_cleanup(Handle(m_curl));
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

// Relative names are resolved against m_cwd, or against "/" before any login, and then cleaned.
// With m_cwd "/pub", ".." gives "/" and "x/../y" gives "/pub/y".
QString FtpClient::Absolute(const QString& folder) const {
    if (folder.startsWith(QLatin1Char('/')))
        return CleanPath(folder);
    return CleanPath(JoinPath(m_cwd.isEmpty() ? QStringLiteral("/") : m_cwd, folder));
}

// Absolute folders ("%2F" first), each part percent-encoded so blanks, quotes, "#" and
// Japanese names reach the server as they are.
QByteArray FtpClient::Url(const QString& folder, const QString& file) const {
    QByteArray url = "ftp://";
    QString host = m_host;
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    url += host.toUtf8() + ':' + m_port.toUtf8() + "/%2F";
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += QUrl::toPercentEncoding(part) + '/';
    if (!file.isEmpty())
        url += QUrl::toPercentEncoding(file);
    return url;
}

bool FtpClient::Perform(Request& r) {
    // Rejects a second call while one runs. The pump could otherwise start another request on the
    // handle the worker is using.
    if (m_busy) {
        m_error = QStringLiteral("another FTP call is running");
        return false;
    }
    if (!m_curl)
        m_curl = curl_easy_init();
    if (!m_multi)
        m_multi = curl_multi_init();
    CURL* c = Handle(m_curl);
    CURLM* multi = static_cast<CURLM*>(m_multi);
    // The reset clears options left by the previous request (upload, custom command, NOBODY)
    // before the shared and per-request options are set again.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, r.Url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, m_user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_password.toUtf8().constData());
    // One CWD with the whole path per request, which fits the absolute "%2F" URLs built by Url.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(Options.ConnectSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(Options.ConnectSeconds));
    // A transfer that stays below 1 byte per second for StallSeconds is aborted.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(Options.StallSeconds));
    // Needed because the transfer may run on a worker thread, where signal-based timeouts cannot
    // be used.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (Options.Tls) {
        // TLS is tried, but the session continues in plain text when the server refuses AUTH TLS.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        if (!Options.CaFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, Options.CaFile.toUtf8().constData());
    }
    // This buffer lives only for this call, which is why it is detached from the handle again
    // after the transfer.
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    Slist quote;
    for (const QByteArray& q : r.Quote)
        quote.reset(curl_slist_append(quote.release(), q.constData()));
    if (quote)
        curl_easy_setopt(c, CURLOPT_QUOTE, quote.get());
    QByteArray discard;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, r.Body ? r.Body : &discard);
    if (r.NoBody)
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (r.Command)
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.Command);
    // Lives on this stack frame; that is sound because Perform waits for the transfer before
    // returning.
    Progress progress{&m_sent, &m_stop};
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (r.Upload) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadFile);
        curl_easy_setopt(c, CURLOPT_READDATA, r.Upload);
        // The size given is what remains after the start position, not the whole file, because a
        // resumed upload sends only the rest.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(r.UploadSize));
        curl_easy_setopt(c, CURLOPT_APPEND, r.Append ? 1L : 0L);
    }

    m_busy = true;
    // With a pump, the transfer runs on another thread while this one checks it every 10 ms and
    // calls Pump in between. Pump may call StopFtp or FreeFTP; m_busy turns FreeFTP into a
    // deferred stop.
    if (Pump) {
        auto done = std::async(std::launch::async, [multi, c] { return PerformOn(multi, c); });
        while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            Pump();
        r.Result = done.get();
    } else {
        r.Result = PerformOn(multi, c);
    }
    m_busy = false;
    // The reply code is read even on failure, so the error text can carry the server's last code,
    // appended as " (550)".
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.ResponseCode);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    if (r.Result != CURLE_OK) {
        m_error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(r.Result));
        if (r.ResponseCode > 0)
            m_error += QStringLiteral(" (%1)").arg(r.ResponseCode);
    }
    // A FreeFTP requested from the pump is carried out here, once the worker no longer uses the
    // handles. The call then reports failure even if its transfer completed.
    if (m_freeAfterCall) {
        m_freeAfterCall = false;
        FreeFTP();
        return false;
    }
    return r.Result == CURLE_OK;
}

bool FtpClient::InitFTP(const QString& host, const QString& port, const QString& user,
                        const QString& password) {
    // Always starts from a fresh connection. An empty port means 21, an empty user means
    // "anonymous", and the port must parse as 1 to 65535 before anything is sent.
    FreeFTP();
    m_stop.store(false);
    m_host = host.trimmed();
    m_port = port.trimmed().isEmpty() ? QStringLiteral("21") : port.trimmed();
    m_user = user.isEmpty() ? QStringLiteral("anonymous") : user;
    m_password = password;
    bool portOk = false;
    const int portNumber = m_port.toInt(&portOk);
    if (m_host.isEmpty() || !portOk || portNumber <= 0 || portNumber > 65535) {
        m_error = QStringLiteral("no host or a bad port");
        return false;
    }
    Request login;
    // Login is a body-less request to the server's root. libcurl connects, authenticates and
    // records the folder the server put the session in.
    login.Url =
        "ftp://" +
        (m_host.contains(QLatin1Char(':')) ? '[' + m_host.toUtf8() + ']' : m_host.toUtf8()) + ':' +
        m_port.toUtf8() + '/';
    login.NoBody = true;
    if (!Perform(login))
        return false;
    const char* entry = nullptr;
    if (m_curl)
        curl_easy_getinfo(Handle(m_curl), CURLINFO_FTP_ENTRY_PATH, &entry);
    // That entry path becomes m_cwd; when the server gives none, the root is assumed.
    m_cwd = CleanPath(entry ? QString::fromUtf8(entry) : QStringLiteral("/"));
    m_connected = true;
    // MLSD support is probed again for each new login.
    m_mlsd = -1;
    // A failed first listing does not fail the login; the listing is just left empty.
    if (!Options.ListFolders || !ListFolder(m_cwd, m_entries))
        m_entries.clear();
    return true;
}

void FtpClient::FreeFTP() {
    // During a transfer the worker still uses the handles, so only a stop is flagged here; Perform
    // finishes the cleanup.
    if (m_busy) {
        // Called from the pump during a transfer: stop it and let the call clean up.
        m_stop.store(true);
        m_freeAfterCall = true;
        return;
    }
    if (m_curl)
        curl_easy_cleanup(Handle(m_curl));
    m_curl = nullptr;
    // The connection lives in the multi handle's cache: closing means letting it go too.
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
    m_connected = false;
    m_entries.clear();
    m_cwd.clear();
}

bool FtpClient::ListFolder(const QString& folder, QList<FtpEntry>& entries) {
    if (!m_connected)
        return false;
    QByteArray body;
    Request r;
    r.Url = Url(folder);
    r.Body = &body;
    // MLSD is tried while its support is unknown or known to work. On the first try, a refusal
    // code or no code at all marks it unsupported, and the same request is sent again as plain
    // LIST. Once MLSD has worked, any failure is returned as is.
    if (m_mlsd != 0) {
        r.Command = "MLSD";
        if (Perform(r)) {
            m_mlsd = 1;
            entries = ParseMlsd(body);
            return true;
        }
        // 500/502: the server has no MLSD; anything else is the folder's own fault.
        if (m_mlsd == 1 || (r.ResponseCode != 500 && r.ResponseCode != 502 &&
                            r.ResponseCode != 504 && r.ResponseCode != 0))
            return false;
        m_mlsd = 0;
        body.clear();
        r.Command = nullptr;
    }
    if (!Perform(r))
        return false;
    entries = ParseList(body);
    return true;
}

bool FtpClient::ChangeDir(const QString& folder) {
    // The folder is entered, and also listed when listings are kept, before m_cwd changes. A
    // refused folder therefore leaves the current folder and its entries untouched. Without
    // listings, m_entries becomes empty.
    const QString target = Absolute(folder);
    QList<FtpEntry> entries;
    if (!Options.ListFolders) {
        Request cwd; // the folder change alone
        cwd.Url = Url(target);
        cwd.NoBody = true;
        if (!m_connected || !Perform(cwd))
            return false;
    } else if (!ListFolder(target, entries)) {
        return false;
    }
    m_cwd = target;
    m_entries = entries;
    return true;
}

bool FtpClient::ChangeDirUp() {
    return ChangeDir(QStringLiteral(".."));
}

bool FtpClient::Relist() {
    // With listings switched off there is nothing to refresh, and it reports success.
    return !Options.ListFolders || ListFolder(m_cwd, m_entries);
}

bool FtpClient::GetFTPDirName(int index, QString& name) const {
    // Folders and files share one index range over m_entries, and each getter answers only for its
    // own kind. A caller therefore walks every index with both getters.
    if (index < 0 || index >= m_entries.size() || !m_entries[index].IsDir)
        return false;
    name = m_entries[index].Name;
    return true;
}

bool FtpClient::GetFTPFileName(int index, QString& text) const {
    if (index < 0 || index >= m_entries.size() || m_entries[index].IsDir)
        return false;
    text = FileRowText(m_entries[index]);
    return true;
}

// SIZE is asked for by a body-less request, which libcurl sends after "TYPE I": servers
// refuse SIZE in ASCII mode, and a refused SIZE would read as "no remote file".
qint64 FtpClient::GetFTPFileSize(const QString& localPath) {
    // Only the local path's file name is used, looked up in the current remote folder. A missing
    // file fails the request and gives -1; a server that reports no size also leaves the length at
    // -1.
    if (!m_connected)
        return -1;
    Request r;
    r.Url = Url(m_cwd, QFileInfo(localPath).fileName());
    r.NoBody = true;
    if (!Perform(r))
        return -1;
    curl_off_t length = -1;
    curl_easy_getinfo(Handle(m_curl), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return length;
}

bool FtpClient::FtpDeleteFile(const QString& remoteName) {
    if (!m_connected || remoteName.isEmpty())
        return false;
    Request r;
    r.Url = Url(m_cwd);
    r.NoBody = true;
    // DELE runs as a quote command, before the request's folder change. It carries the full path,
    // so it does not depend on the session's folder.
    r.Quote << "DELE " + JoinPath(m_cwd, remoteName).toUtf8();
    return Perform(r);
}

bool FtpClient::FTPPUT(const QString& localPath, qint64 remoteOffset) {
    // Cleared before any check, so progress reads 0 even when the call fails early.
    m_sent.store(0);
    if (!m_connected)
        return false;
    FILE* file = std::fopen(QFile::encodeName(localPath).constData(), "rb");
    if (!file) {
        m_error = QStringLiteral("cannot open ") + localPath;
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    const qint64 size = ftello(file);
    // An offset outside 1 to size-1 restarts from byte 0. For a 1000-byte file, 400 appends the
    // last 600 bytes, while 0 or 1000 sends all 1000 bytes and replaces the remote file.
    const qint64 offset = (remoteOffset > 0 && remoteOffset < size) ? remoteOffset : 0;
    fseeko(file, offset, SEEK_SET);
    Request r;
    r.Url = Url(m_cwd, QFileInfo(localPath).fileName());
    r.Upload = file;
    r.UploadSize = size - offset;
    r.Append = offset > 0;
    m_transferSeconds = -1;
    // A stop request also counts as failure, even when libcurl completed the transfer.
    const bool ok = Perform(r) && !m_stop.load();
    std::fclose(file);
    curl_off_t total = 0, before = 0;
    // Both times are in microseconds; their difference leaves out connecting, login and the
    // commands. For example, 5.2 s total minus 0.7 s pretransfer gives 4.5 s.
    if (ok && m_curl &&
        curl_easy_getinfo(Handle(m_curl), CURLINFO_TOTAL_TIME_T, &total) == CURLE_OK &&
        curl_easy_getinfo(Handle(m_curl), CURLINFO_PRETRANSFER_TIME_T, &before) == CURLE_OK)
        m_transferSeconds = double(total - before) / 1e6;
    if (ok && OnSent)
        OnSent(localPath, r.UploadSize, m_transferSeconds);
    return ok;
}

} // namespace quavix::extras
