#pragma once
// The running download workers (at most 100), shared by the add-URL window and the main
// window: pruned of ended workers before a new download, ticked every second, asked at
// closing time and stopped when the program ends.
#include "download/TDownloadThread.h"

#include <memory>
#include <vector>

namespace quavix::download {

constexpr int kMaxDownloads = 100;

class DownloadThreads {
public:
    DownloadThreads() = default;
    DownloadThreads(const DownloadThreads&) = delete;
    DownloadThreads& operator=(const DownloadThreads&) = delete;
    ~DownloadThreads() { StopAll(); }

    void Add(std::shared_ptr<TDownloadThread> worker) { m_workers.push_back(std::move(worker)); }
    // Drops the workers that have ended; answers how many remain.
    int Prune();
    int Count() const { return static_cast<int>(m_workers.size()); }
    // True while a worker has not ended (the main window asks before closing).
    bool AnyRunning() const;
    void TimerTick();
    // Program end: every worker stops and is waited for.
    void StopAll();

    const std::vector<std::shared_ptr<TDownloadThread>>& Workers() const { return m_workers; }

private:
    std::vector<std::shared_ptr<TDownloadThread>> m_workers;
};

} // namespace quavix::download
