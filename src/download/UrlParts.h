#pragma once
// The address splitter of the HTTP requests: "scheme://host[:port]/path" into the host
// (with its port text, as written) and the path, and the host text into name and port.
#include <QString>

namespace quavix::download {

struct UrlParts {
    QString Host; // as written, with ":port" when the address names one
    QString Path; // from the first "/" after the host; "/" when there is none
};

// Drops "http://" or "https://" (either case) and splits at the first "/".
UrlParts SplitUrl(const QString& url);

struct HostPort {
    QString Name;
    int Port = 80;
};

// "h:8080" gives h and 8080; a port that is not a number, or none, gives defaultPort.
HostPort SplitHostPort(const QString& host, int defaultPort = 80);

// True for "https://" in either case: such addresses are requested over TLS.
bool IsHttps(const QString& url);

} // namespace quavix::download
