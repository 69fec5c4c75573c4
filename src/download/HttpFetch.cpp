/*
 * Wraps libcurl for two uses. RemoteSize learns a file's length from response headers alone and
 * follows redirects hop by hop itself; FetchPage downloads a whole page and lets curl follow
 * redirects. Perform sets up one easy handle per request, limited to http and https. Both
 * callbacks share a Collect record tying together the response, the request and the handle. The
 * header callback can cut a size query short once the final headers arrive, and Perform does not
 * count that cut as an error.
 */
#include "download/HttpFetch.h"

#include "download/UrlParts.h"

#include <curl/curl.h>
#include <memory>

namespace quavix::download {

namespace {

struct CurlGlobal {
    // Built once, through a function-local static in Perform, so curl_global_init runs a single
    // time before the first handle is created.
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct Collect {
    HttpResponse* Response;
    const HttpRequest* Request;
    CURL* Curl;
    bool HeadersDone = false;
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Collect*>(user);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    // A blank line ends one header block. A block whose status is below 200 (such as 100 Continue)
    // is let through, so the real headers still arrive.
    if (line.isEmpty() && c->Request->HeadersOnly) {
        long status = 0;
        curl_easy_getinfo(c->Curl, CURLINFO_RESPONSE_CODE, &status);
        // The end of the headers is all a size query needs (never wait for a body).
        if (status >= 200) {
            c->HeadersDone = true;
            // Returning 0 makes curl abort with a write error; HeadersDone lets Perform recognise
            // that the abort was intended.
            return 0;
        }
    }
    // A new status line (after a 100 Continue or a followed redirect) starts afresh.
    if (line.startsWith("HTTP/")) {
        // Without this reset, a Location or length from a redirect's headers would carry over into
        // the final response.
        c->Response->Location.clear();
        c->Response->ContentLength = -1;
        c->Response->ContentType.clear();
        return size * count;
    }
    const qsizetype colon = line.indexOf(':');
    // Lines with no colon, or with nothing before it, are ignored.
    if (colon <= 0)
        return size * count;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "location") {
        c->Response->Location = value;
    } else if (name == "content-length") {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // A malformed or negative length reads as -1, the same as a missing one.
        c->Response->ContentLength = ok && n >= 0 ? n : -1;
    } else if (name == "content-type") {
        c->Response->ContentType = value;
    }
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Collect*>(user);
    const size_t n = size * count;
    if (c->Request->HeadersOnly)
        return CURL_WRITEFUNC_ERROR; // the headers are all a size query needs
    // A body that would exceed MaxBytes aborts the transfer rather than being truncated. For
    // example, with MaxBytes 1000 and 900 bytes held, a 200-byte chunk is refused.
    if (c->Response->Body.size() + static_cast<qint64>(n) > c->Request->MaxBytes)
        return CURL_WRITEFUNC_ERROR;
    c->Response->Body.append(data, static_cast<qsizetype>(n));
    return n;
}

using CurlPtr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using SlistPtr = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

} // namespace

HttpResponse Perform(const HttpRequest& request) {
    static CurlGlobal global;
    HttpResponse response;
    CurlPtr curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.Error = QStringLiteral("curl could not start");
        return response;
    }
    CURL* h = curl.get();
    const QByteArray url = request.Url.toUtf8();
    Collect collect{&response, &request, h};
    SlistPtr headers(nullptr, &curl_slist_free_all);
    for (const QByteArray& line : request.Headers)
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Both the first request and any followed redirect are limited to http and https.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    // The receive time-out: a server silent for 6 s ends the request.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.FollowRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &collect);
    if (!request.Agent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.Agent.constData());
    if (headers)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (request.Method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.Body.size()));
        // libcurl does not copy POSTFIELDS, so request.Body must outlive curl_easy_perform; the
        // request is held by reference for the whole call.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.Body.constData());
    }
    const CURLcode code = curl_easy_perform(h);
    // Status stays 0 when no response arrived, which keeps Transport false below.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.Status);
    char* effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    response.EffectiveUrl = effective ? QString::fromUtf8(effective) : request.Url;
    // A size query cut at the end of its headers ends in CURLE_WRITE_ERROR. Only together with
    // HeadersDone does that count as success, and then no error text is set.
    const bool cutOnPurpose =
        code == CURLE_WRITE_ERROR && request.HeadersOnly && collect.HeadersDone;
    response.Transport = response.Status > 0 && (code == CURLE_OK || cutOnPurpose);
    if (code != CURLE_OK && !cutOnPurpose)
        response.Error = QString::fromUtf8(curl_easy_strerror(code));
    return response;
}

namespace {

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The next address of a size query after a redirect: a full address replaces everything,
// anything else is a path on the same host.
QString FollowLocation(const QString& current, const QByteArray& location) {
    const QString target = QString::fromUtf8(location);
    if (target.contains(QLatin1String("://")))
        return target;
    const UrlParts parts = SplitUrl(current);
    QString path = target;
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    const QString scheme = IsHttps(current) ? QStringLiteral("https://") : QStringLiteral("http://");
    return scheme + parts.Host + QLatin1Char('/') + path;
}

QString RequestUrl(const QString& url) {
    const UrlParts parts = SplitUrl(url);
    const bool tls = IsHttps(url);
    // The port is always written out, so an address without one gets the scheme's default (443 or
    // 80) explicitly.
    const HostPort hp = SplitHostPort(parts.Host, tls ? 443 : 80);
    const QString scheme = tls ? QStringLiteral("https://") : QStringLiteral("http://");
    return scheme + hp.Name + QLatin1Char(':') + QString::number(hp.Port) + parts.Path;
}

} // namespace

int64_t RemoteSize(const QString& url, const QByteArray& postBody) {
    QString current = url;
    // Follows up to kMaxRedirects redirects, making kMaxRedirects + 1 requests; running out
    // answers -1.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        HttpRequest request;
        request.Url = RequestUrl(current);
        request.HeadersOnly = true;
        // A POST query sends only the form content type. A GET query sends a browser-like header
        // set with an open byte range and the current address as referer.
        if (!postBody.isEmpty()) {
            request.Method = "POST";
            request.Body = postBody;
            request.Headers = {"Content-Type: application/x-www-form-urlencoded"};
        } else {
            request.Headers = {"Accept: */*", "User-Agent: " + kSizeAgent, "Connection: Keep-Alive",
                               "Range: bytes=0-", "Referer: " + current.toUtf8()};
        }
        const HttpResponse response = Perform(request);
        if (!response.Transport)
            return -1;
        // A redirect without a Location falls through to the status checks and answers whatever
        // length its own headers gave.
        if (IsRedirect(response.Status) && !response.Location.isEmpty()) {
            current = FollowLocation(current, response.Location);
            continue;
        }
        if (response.Status >= 400)
            return -1;
        // This can still be -1 when the final headers carried no usable Content-Length.
        return response.ContentLength;
    }
    return -1;
}

QString FetchPage(const QString& url, QByteArray* bytes) {
    if (bytes)
        bytes->clear();
    HttpRequest request;
    request.Url = url;
    request.Agent = kFetchAgent;
    request.FollowRedirects = true;
    const HttpResponse response = Perform(request);
    // Any failure, including a body over MaxBytes (which sets Error), gives an empty string and
    // leaves bytes empty.
    if (!response.Transport || response.Status >= 400 || !response.Error.isEmpty())
        return {};
    if (bytes)
        *bytes = response.Body;
    // The body is decoded as UTF-8, whatever charset the server named.
    return QString::fromUtf8(response.Body);
}

} // namespace quavix::download
