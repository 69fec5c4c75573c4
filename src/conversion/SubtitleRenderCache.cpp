/*
 * Keeps rendered pictures in a list ordered newest first, all under one mutex. A hit is moved to
 * the front; a miss is rendered, put at the front, and the list is trimmed from the back.
 */
#include "conversion/SubtitleRenderCache.h"

namespace quavix::conversion {

std::shared_ptr<const SubtitleRenderCache::Picture>
SubtitleRenderCache::Get(const QString& key, const std::function<Picture()>& render) {
    const std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().second;
        }
    }
    // render runs while the lock is held, so other threads' calls wait for it.
    m_entries.emplace_front(key, std::make_shared<const Picture>(render()));
    while (m_entries.size() > m_capacity)
        m_entries.pop_back();
    return m_entries.front().second;
}

size_t SubtitleRenderCache::Size() const {
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace quavix::conversion
