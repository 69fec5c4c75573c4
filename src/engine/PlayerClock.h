#pragma once
// The clock the player times its pictures by: a position in microseconds that runs with the
// steady clock from the moment it was last set. The sound sets it from what the device is
// playing; without sound the pictures set it once and it runs on its own. Held while paused;
// invalid after a seek until the first sound (or picture) of the new position sets it.
#include <cstdint>
#include <mutex>

namespace quavix::engine {

class PlayerClock {
public:
    // Steady time in microseconds.
    static int64_t Now();

    // serial: the seek the time belongs to; a time of an older seek is ignored.
    void Set(int64_t pts, int serial);
    // Invalid until set again for `serial`; Get answers `hold` meanwhile.
    void Invalidate(int64_t hold, int serial);
    void SetPaused(bool paused);
    bool Valid() const;
    bool Paused() const;
    int64_t Get() const;

private:
    mutable std::mutex m_mutex;
    int64_t m_pts = 0;
    int64_t m_base = 0;
    bool m_valid = false;
    bool m_paused = false;
    int m_serial = 0;
};

} // namespace quavix::engine
