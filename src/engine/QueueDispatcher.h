#pragma once
// A plain queue of posted calls, run by whoever drains it (the console program's loop, the
// tests, the headless converter).
#include "engine/IEventDispatcher.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace quavix::engine {

class QueueDispatcher : public IEventDispatcher {
public:
    void Post(std::function<void()> call) override;
    // Runs every call queued so far, in order; answers how many ran.
    int Drain();
    // Waits up to `timeout` for a first call, then drains; answers how many ran.
    int WaitAndDrain(std::chrono::milliseconds timeout);
    size_t Pending() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_calls;
};

} // namespace quavix::engine
