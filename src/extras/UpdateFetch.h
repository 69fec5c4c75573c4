#pragma once
// Fetching the update file over HTTP(S) with libcurl. Safe to call off the GUI thread.
#include <QByteArray>
#include <QString>
#include <optional>

namespace quavix::extras {

struct FetchLimits {
    qint64 MaxBytes = 64 * 1024; // the update file is a few lines; more is not read
    int ConnectSeconds = 10;
    int TotalSeconds = 30; // a server that answers slowly or not at all
};

// The announced Content-Length of the answer, or -1 (no answer, no header, an error).
qint64 QueryContentLength(const QString& address, const FetchLimits& limits = {});

// The file's bytes, or nothing: no answer, an HTTP error, no Content-Length or a length of
// 0. At most the announced length and at most MaxBytes are kept.
std::optional<QByteArray> FetchUpdateFile(const QString& address, const FetchLimits& limits = {});

} // namespace quavix::extras
