#include "engine/FramePool.h"

#include <limits>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace quavix::engine {

namespace {

// Row and plane alignment of the buffers: enough for every SIMD width the libraries use.
constexpr int kAlign = 64;

int AlignUp(int value, int align) {
    return (value + align - 1) / align * align;
}

} // namespace

bool FramePool::Prepare(int width, int height, AVPixelFormat format) {
    if (m_pool && width == m_width && height == m_height && format == m_format)
        return true;
    m_pool.reset();
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc ||
        (desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM)))
        return false;
    if (width < 1 || height < 1 || av_image_check_size(width, height, 0, nullptr) < 0)
        return false;
    // Rows padded like av_frame_get_buffer's, so that SIMD code may read past the width.
    int linesize[4] = {};
    if (av_image_fill_linesizes(linesize, format, AlignUp(width, 32)) < 0)
        return false;
    ptrdiff_t strides[4] = {};
    for (int i = 0; i < 4; ++i) {
        linesize[i] = AlignUp(linesize[i], kAlign);
        strides[i] = linesize[i];
    }
    // Heights padded like av_frame_get_buffer's too: some code reads rows below the picture.
    size_t planeSize[4] = {};
    if (av_image_fill_plane_sizes(planeSize, format, AlignUp(height, 32), strides) < 0)
        return false;
    size_t total = 0;
    int planes = 0;
    for (int i = 0; i < 4; ++i) {
        m_offset[i] = total;
        if (planeSize[i] == 0)
            continue;
        planes = i + 1;
        total += (planeSize[i] + kAlign - 1) / kAlign * kAlign;
    }
    total += kAlign + AV_INPUT_BUFFER_PADDING_SIZE;
    if (planes == 0 || total > static_cast<size_t>(std::numeric_limits<int>::max()))
        return false;
    m_pool.reset(av_buffer_pool_init(total, nullptr));
    if (!m_pool)
        return false;
    for (int i = 0; i < 4; ++i)
        m_linesize[i] = linesize[i];
    m_planes = planes;
    m_width = width;
    m_height = height;
    m_format = format;
    return true;
}

FramePtr FramePool::Get(int width, int height, AVPixelFormat format) {
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    if (!Prepare(width, height, format)) {
        // Palette and other unusual layouts get a buffer of their own, as before pooling.
        frame->width = width;
        frame->height = height;
        frame->format = format;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return nullptr;
        return frame;
    }
    frame->buf[0] = av_buffer_pool_get(m_pool.get());
    if (!frame->buf[0])
        return nullptr;
    // The pool's buffers come from av_malloc, aligned for SIMD; plane offsets keep that.
    uint8_t* base = frame->buf[0]->data;
    for (int i = 0; i < m_planes; ++i) {
        frame->data[i] = base + m_offset[i];
        frame->linesize[i] = m_linesize[i];
    }
    frame->extended_data = frame->data;
    frame->width = width;
    frame->height = height;
    frame->format = format;
    return frame;
}

} // namespace quavix::engine
