/*
 * Fetches one link into one file with libcurl, using a fresh easy handle per request. TransferFile
 * keeps one Attempt across requests: its Written count is the offset each resumed request starts
 * from. OnData checks each answer's first bytes, writes, reports blocks and records why it refused
 * a body. OnTick lets a stop abort while no data flows. Completeness is judged at the end, from
 * bytes written against the expected size.
 */
#include "download/Transfer.h"

#include "download/HttpFetch.h"

#include <QFile>
#include <curl/curl.h>
#include <memory>

namespace quavix::download {

namespace {

struct Attempt {
    // State shared by a request's callbacks and the retry loop; Checked and ResumedFrom are reset
    // by each request.
    QFile* File = nullptr;
    const std::atomic<bool>* Stop = nullptr;
    const std::function<void(int64_t)>* OnBlock = nullptr;
    CURL* Curl = nullptr;
    int64_t Written = 0;
    int64_t ResumedFrom = 0;
    int64_t SinceReport = 0;
    bool Checked = false;
    QString Refused; // why the body was refused (HTML page, disk full)
};

// The first bytes of an answer decide whether it is what we asked for.
bool CheckAnswer(Attempt& a) {
    a.Checked = true;
    long status = 0;
    curl_easy_getinfo(a.Curl, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(a.Curl, CURLINFO_CONTENT_TYPE, &type);
    // Runs once per request, on its first body bytes, when the content type is already known.
    if (type && QByteArray(type).trimmed().toLower().startsWith("text/html")) {
        a.Refused = QStringLiteral("the link answered with a web page, not a media file");
        return false;
    }
    // A server that ignores the range sends the whole file again: start the file afresh.
    if (a.ResumedFrom > 0 && status == 200) {
        a.File->resize(0);
        a.File->seek(0);
        a.Written = 0;
    }
    return true;
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* a = static_cast<Attempt*>(user);
    const size_t n = size * count;
    // CURL_WRITEFUNC_ERROR makes curl end with a write error, which Resumable does not list, so
    // the retry loop stops.
    if (a->Stop->load())
        return CURL_WRITEFUNC_ERROR;
    if (!a->Checked && !CheckAnswer(*a))
        return CURL_WRITEFUNC_ERROR;
    if (a->File->write(data, static_cast<qint64>(n)) != static_cast<qint64>(n)) {
        a->Refused = QStringLiteral("the file could not be written (disk full?): ") +
                     a->File->errorString();
        return CURL_WRITEFUNC_ERROR;
    }
    a->Written += static_cast<int64_t>(n);
    a->SinceReport += static_cast<int64_t>(n);
    if (a->SinceReport >= kBlockBytes) {
        // The remainder is kept so reports follow bytes, not calls: with 16,384-byte calls the
        // seventh reaches 114,688, reports, and leaves 12,288. There is at most one report per
        // call.
        a->SinceReport %= kBlockBytes;
        if (*a->OnBlock)
            (*a->OnBlock)(a->Written);
    }
    return n;
}

int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return aborts the transfer; curl calls this even while the server is silent, so a
    // stop takes effect without waiting for data.
    return static_cast<Attempt*>(user)->Stop->load() ? 1 : 0;
}

bool Resumable(CURLcode code) {
    // Only these codes count as a dropped connection; a refused body or an error status ends the
    // loop instead.
    return code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR ||
           code == CURLE_OPERATION_TIMEDOUT || code == CURLE_GOT_NOTHING ||
           code == CURLE_SEND_ERROR || code == CURLE_HTTP2_STREAM;
}

// One request from `from` on; the code of the transfer and the status are left in a.
CURLcode Request(const QByteArray& url, Attempt& a, int64_t from, long* status) {
    // The unique_ptr frees the handle on every return; a.Curl points to it only during perform,
    // for CheckAnswer's queries.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return CURLE_FAILED_INIT;
    CURL* h = curl.get();
    a.Curl = h;
    a.Checked = false;
    a.ResumedFrom = from;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kFetchAgent.constData());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    // A status of 400 or more ends the request with an error instead of writing the error page
    // into the file.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    // A server silent for a minute counts as a dropped connection (and is resumed).
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(kBlockBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &a);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnTick);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &a);
    if (from > 0)
        curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(from));
    const CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, status);
    a.Curl = nullptr;
    return code;
}

} // namespace

TransferOutcome TransferFile(const QString& url, const QString& target, int64_t expected,
                             const std::atomic<bool>& stop,
                             const std::function<void(int64_t)>& onBlock) {
    TransferOutcome out;
    QFile file(target);
    // Truncation drops whatever an earlier run left in the target.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.Error = QStringLiteral("cannot create ") + target + QStringLiteral(": ") +
                    file.errorString();
        return out;
    }
    Attempt a;
    a.File = &file;
    a.Stop = &stop;
    a.OnBlock = &onBlock;
    const QByteArray address = url.toUtf8();
    CURLcode code = CURLE_OK;
    long status = 0;
    // At most kMaxResumes + 1 requests are made: attempt 0 plus three resumes, each counted in
    // out.Resumes.
    for (int attempt = 0;; ++attempt) {
        code = Request(address, a, a.Written, &status);
        // A server without range requests: start the file afresh on the next attempt.
        if (code == CURLE_RANGE_ERROR && attempt < kMaxResumes && !stop.load()) {
            file.resize(0);
            file.seek(0);
            a.Written = 0;
            ++out.Resumes;
            continue;
        }
        if (code == CURLE_OK || stop.load() || !a.Refused.isEmpty() || !Resumable(code) ||
            attempt >= kMaxResumes)
            break;
        ++out.Resumes;
    }
    file.close();
    out.Written = a.Written;
    out.Stopped = stop.load();
    // A last report with the final count, so the bar also shows the bytes of the last partial
    // block.
    if (onBlock && !out.Stopped)
        onBlock(a.Written);
    if (!a.Refused.isEmpty())
        out.Error = a.Refused;
    else if (code != CURLE_OK && !out.Stopped)
        out.Error = QString::fromUtf8(curl_easy_strerror(code)) +
                    (status >= 400 ? QStringLiteral(" (status %1)").arg(status) : QString());
    // Example: 1000 expected, 1000 written, then a reset connection: Error holds curl's message,
    // yet Complete is true. Without a size, only a normal end counts.
    const bool enough = expected > 0 ? a.Written >= expected : code == CURLE_OK;
    out.Complete = !out.Stopped && out.Error.isEmpty() && enough;
    // More bytes than announced still count; an error after enough bytes does not matter.
    if (!out.Stopped && expected > 0 && a.Written >= expected && a.Refused.isEmpty())
        out.Complete = true;
    return out;
}

} // namespace quavix::download
