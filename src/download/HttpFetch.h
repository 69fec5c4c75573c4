#pragma once
// The analysis' own HTTP requests over libcurl: the size of a media link (the program
// follows redirects itself, 6 s time-outs, the agent strings of the desktop program) and
// fetching a page or picture. Synchronous: the caller chooses the thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace quavix::download {

inline const QByteArray kSizeAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; InfoPath.2; .NET CLR 2.0.50727)";
inline const QByteArray kFetchAgent = "ReziZE/1.0";

// Redirect hops a size query follows before it gives up with -1.
constexpr int kMaxRedirects = 10;
constexpr long kTimeoutMs = 6000;
// A page or picture larger than this is cut: nothing the analysis reads is that large.
constexpr qint64 kMaxPageBytes = 64ll << 20;

struct HttpRequest {
    QString Url;
    QByteArray Method = "GET";
    QByteArray Body;
    QList<QByteArray> Headers;
    QByteArray Agent;
    bool FollowRedirects = false;
    bool HeadersOnly = false; // the answer's body is not read
    qint64 MaxBytes = kMaxPageBytes;
};

struct HttpResponse {
    bool Transport = false; // a status line arrived
    long Status = 0;
    QByteArray Location;
    int64_t ContentLength = -1; // 64 bits: files of 2 GiB and more keep their size
    QByteArray ContentType;
    QByteArray Body;
    QString EffectiveUrl;
    QString Error;
};

HttpResponse Perform(const HttpRequest& request);

// Byte size announced for the link; -1 when the answer is 400 or above, has no length, the
// server is unreachable or redirects more than kMaxRedirects times. With a body: a form POST.
int64_t RemoteSize(const QString& url, const QByteArray& postBody = {});

// The page as text (UTF-8) and, when asked, its raw bytes; empty when it cannot be opened
// or answers 400 or above.
QString FetchPage(const QString& url, QByteArray* bytes = nullptr);

} // namespace quavix::download
