/*
 * Holds the shared download workers and passes each call on to every one of them.
 */
#include "download/DownloadThreads.h"

#include <algorithm>

namespace quavix::download {

int DownloadThreads::Prune() {
    for (auto& w : m_workers) {
        if (w->Ended())
            w->Join();
    }
    std::erase_if(m_workers, [](const auto& w) { return w->Ended(); });
    return Count();
}

bool DownloadThreads::AnyRunning() const {
    return std::any_of(m_workers.begin(), m_workers.end(),
                       [](const auto& w) { return !w->Ended() && !w->Stopped(); });
}

void DownloadThreads::TimerTick() {
    for (auto& w : m_workers)
        w->TimerTick();
}

void DownloadThreads::StopAll() {
    // Every worker is told to stop before any is joined, so they wind down together rather than
    // one after another.
    for (auto& w : m_workers)
        w->Stop();
    for (auto& w : m_workers)
        w->Join();
    m_workers.clear();
}

} // namespace quavix::download
