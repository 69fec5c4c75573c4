#pragma once
// Pictures of cue texts with their outline, drawn once and reused while the cue shows:
// stroking the glyph outlines costs milliseconds per 1080p frame, copying a picture a
// fraction of one. Safe to share between threads (the engine's workers, the player's).
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace quavix::conversion {

class SubtitleRenderCache {
public:
    struct Picture {
        QImage Image;  // premultiplied ARGB, transparent around the text
        QPoint Offset; // of the picture's top left from (0, top of the cue)
    };

    explicit SubtitleRenderCache(size_t capacity = 16) : m_capacity(capacity) {}

    // The picture for key, made by render when it is not kept (the oldest one goes).
    std::shared_ptr<const Picture> Get(const QString& key, const std::function<Picture()>& render);

    size_t Size() const;

private:
    size_t m_capacity;
    mutable std::mutex m_mutex;
    std::list<std::pair<QString, std::shared_ptr<const Picture>>> m_entries; // newest first
};

} // namespace quavix::conversion
