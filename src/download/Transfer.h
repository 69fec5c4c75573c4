#pragma once
// The download worker's transfer loop: one media link into one file, in blocks of
// 102,400 bytes with a progress call per block. A dropped connection is resumed with a
// range request up to three times; a stop request, a full disk, an error status or an
// HTML page where media was expected end it.
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

namespace quavix::download {

constexpr int64_t kBlockBytes = 102400;
constexpr int kMaxResumes = 3;

struct TransferOutcome {
    bool Complete = false; // at least the expected bytes arrived and nobody stopped it
    bool Stopped = false;
    int64_t Written = 0;
    int Resumes = 0;
    QString Error; // empty when the server's answer ended normally
};

// expected <= 0 means no usable size: the transfer is complete when the server's answer
// ended normally.
TransferOutcome TransferFile(const QString& url, const QString& target, int64_t expected,
                             const std::atomic<bool>& stop,
                             const std::function<void(int64_t written)>& onBlock);

} // namespace quavix::download
