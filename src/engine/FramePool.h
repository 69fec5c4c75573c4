#pragma once
// Pictures of one size and pixel format whose memory goes back to the pool when the last
// reference to it goes, so that a conversion per frame allocates nothing once the pool is
// warm (fresh megabytes per frame cost page faults and zeroing in the kernel).
#include "engine/LibAV.h"

#include <cstddef>

namespace quavix::engine {

class FramePool {
public:
    // A writable frame of that size and format; the pool starts over when they change.
    // Null when out of memory or when the size or format is unusable.
    FramePtr Get(int width, int height, AVPixelFormat format);

private:
    struct BufferPoolFreer {
        void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
    };

    bool Prepare(int width, int height, AVPixelFormat format);

    std::unique_ptr<AVBufferPool, BufferPoolFreer> m_pool;
    int m_width = 0;
    int m_height = 0;
    AVPixelFormat m_format = AV_PIX_FMT_NONE;
    int m_linesize[4] = {};
    size_t m_offset[4] = {};
    int m_planes = 0;
};

} // namespace quavix::engine
