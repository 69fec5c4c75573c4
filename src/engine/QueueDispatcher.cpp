/*
 * Keeps posted calls in a mutex-guarded FIFO. Any thread may post. The draining thread takes the
 * calls one at a time and runs each outside the lock, so calls posted during a drain run in the
 * same drain.
 */
#include "engine/QueueDispatcher.h"

namespace quavix::engine {

void QueueDispatcher::Post(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    // Notified after unlocking, so the woken waiter does not block at once on the mutex.
    m_posted.notify_all();
}

int QueueDispatcher::Drain() {
    int ran = 0;
    while (true) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_calls.empty())
                return ran;
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        // Run outside the lock: a handler may post again or call into the encoder.
        call();
        ++ran;
    }
}

int QueueDispatcher::WaitAndDrain(std::chrono::milliseconds timeout) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait's result is ignored: after a timeout, Drain simply runs whatever is queued,
        // possibly nothing.
        m_posted.wait_for(lock, timeout, [this] { return !m_calls.empty(); });
    }
    return Drain();
}

size_t QueueDispatcher::Pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls.size();
}

} // namespace quavix::engine
