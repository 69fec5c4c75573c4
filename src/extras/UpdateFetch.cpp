#include "extras/UpdateFetch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <curl/curl.h>
#include <memory>

namespace quavix::extras {

namespace {

struct Answer {
    qint64 Length = -1;
    qint64 Limit = 0;
    QByteArray Body;
    bool HeadersOnly = false;
    bool Full = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* p) {
    auto* a = static_cast<Answer*>(p);
    const size_t n = size * count;
    if (a->HeadersOnly)
        return 0; // the headers are all we wanted: end the transfer
    const qint64 room = a->Limit - a->Body.size();
    a->Body.append(data, static_cast<qsizetype>(std::min<qint64>(room, static_cast<qint64>(n))));
    if (a->Body.size() >= a->Limit) {
        a->Full = true;
        return 0;
    }
    return n;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// One GET; the body goes to `answer` up to its limit. Answers whether the server answered
// with success (a transfer ended on purpose by the limits counts as answered).
bool Get(const QString& address, const FetchLimits& limits, Answer& answer) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    std::unique_ptr<CURL, CurlDeleter> c(curl_easy_init());
    if (!c || address.trimmed().isEmpty())
        return false;
    const QByteArray url = address.trimmed().toUtf8();
    const QByteArray agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(c.get(), CURLOPT_USERAGENT, agent.isEmpty() ? "Quavix" : agent.constData());
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.ConnectSeconds));
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, static_cast<long>(limits.TotalSeconds));
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &answer);
    const CURLcode result = curl_easy_perform(c.get());
    curl_off_t length = -1;
    curl_easy_getinfo(c.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    answer.Length = length;
    const bool endedOnPurpose =
        (result == CURLE_WRITE_ERROR && (answer.HeadersOnly || answer.Full)) ||
        result == CURLE_PARTIAL_FILE; // less than announced: what arrived is the file
    return result == CURLE_OK || endedOnPurpose;
}

} // namespace

qint64 QueryContentLength(const QString& address, const FetchLimits& limits) {
    Answer answer;
    answer.HeadersOnly = true;
    if (!Get(address, limits, answer))
        return -1;
    return answer.Length;
}

// One request instead of a size query and a second fetch: the length comes from the same
// answer, which the body is then measured against.
std::optional<QByteArray> FetchUpdateFile(const QString& address, const FetchLimits& limits) {
    Answer answer;
    answer.Limit = limits.MaxBytes;
    if (!Get(address, limits, answer) || answer.Length <= 0)
        return std::nullopt;
    if (answer.Body.size() > answer.Length)
        answer.Body.truncate(answer.Length);
    if (answer.Body.isEmpty())
        return std::nullopt;
    return answer.Body;
}

} // namespace quavix::extras
