#pragma once
// A bounded queue between two of the player's threads. Producers wait for room a little at a
// time so that they can look at their stop and seek requests in between; consumers never
// block on a full producer, which keeps the memory of a slow receiver bounded.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace quavix::engine {

template <class T> class PlayerQueue {
public:
    explicit PlayerQueue(size_t capacity) : m_capacity(capacity) {}

    // False when the queue stayed full for `wait`; the item is then left untouched.
    bool PushFor(T& item, std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_room.wait_for(lock, wait, [this] { return m_items.size() < m_capacity; }))
            return false;
        m_items.push_back(std::move(item));
        m_ready.notify_all();
        return true;
    }
    // Ignores the bound: for the markers that must follow a clear.
    void PushMarker(T item) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(std::move(item));
        m_ready.notify_all();
    }
    bool PopFor(T& out, std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_ready.wait_for(lock, wait, [this] { return !m_items.empty(); }))
            return false;
        TakeFront(out);
        return true;
    }
    bool TryPop(T& out) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.empty())
            return false;
        TakeFront(out);
        return true;
    }
    // Runs f over the items (front first) under the lock; f must not call back into the queue.
    template <class F> auto Inspect(F&& f) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_items);
    }
    size_t Size() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.clear();
        m_room.notify_all();
    }

private:
    void TakeFront(T& out) {
        out = std::move(m_items.front());
        m_items.pop_front();
        m_room.notify_all();
    }

    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_ready;
    std::deque<T> m_items;
};

} // namespace quavix::engine
