/*
 * Holds a position m_pts taken at steady time m_base; Get adds the time elapsed since then only
 * while valid and not paused. Invalidate sets the serial that gates Set, and every member is read
 * and written under the mutex, for the threads that set and read it.
 */
#include "engine/PlayerClock.h"

#include <chrono>

namespace quavix::engine {

int64_t PlayerClock::Now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void PlayerClock::Set(int64_t pts, int serial) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sound or a picture from before a seek still on its way.
    if (serial != m_serial)
        return;
    m_pts = pts;
    m_base = Now();
    m_valid = true;
}

void PlayerClock::Invalidate(int64_t hold, int serial) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serial = serial;
    m_pts = hold;
    m_base = Now();
    m_valid = false;
}

void PlayerClock::SetPaused(bool paused) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (paused == m_paused)
        return;
    const int64_t now = Now();
    // Pausing keeps the position reached; resuming runs on from it.
    if (paused && m_valid)
        m_pts += now - m_base;
    // Reset on resume too, so time spent paused is never counted.
    m_base = now;
    m_paused = paused;
}

bool PlayerClock::Valid() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_valid;
}

bool PlayerClock::Paused() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused;
}

int64_t PlayerClock::Get() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // While invalid this is the hold value from Invalidate.
    if (!m_valid || m_paused)
        return m_pts;
    return m_pts + (Now() - m_base);
}

} // namespace quavix::engine
