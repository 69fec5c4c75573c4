/*
 * Splits an http or https address into host text and path, and host text into name and port.
 */
#include "download/UrlParts.h"

namespace quavix::download {

UrlParts SplitUrl(const QString& url) {
    QString text = url.trimmed();
    if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        text.remove(0, 7);
    else if (text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        text.remove(0, 8);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {text, QStringLiteral("/")};
    // For "h:8080/a/b" left after the scheme, the host is "h:8080" and the path "/a/b".
    return {text.left(slash), text.mid(slash)};
}

HostPort SplitHostPort(const QString& host, int defaultPort) {
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return {host, defaultPort};
    bool ok = false;
    const int port = host.mid(colon + 1).toInt(&ok);
    // A port outside 1 to 65535, or not a number, gives defaultPort, yet the name still loses the
    // text after the colon: "h:abc" gives h.
    return {host.left(colon), ok && port > 0 && port < 65536 ? port : defaultPort};
}

bool IsHttps(const QString& url) {
    return url.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace quavix::download
