/*
 * Converts a rectangle of a decoded picture to a packed BGRA buffer and back. Aligned clips the
 * requested area to the picture and widens it to 32-pixel columns and whole chroma rows. ToBgra
 * converts that area into m_bgra, whose size and stride Bitmap reports. FromBgra converts m_bgra
 * back through the scratch frame m_planes and copies the result into the same area of the frame.
 * FromBgra reads m_bgra with the width set by the last ToBgra, so both calls must use the same
 * area. The two scaler contexts and the scratch frame are kept between calls and are rebuilt when
 * the size or format changes.
 */
#include "engine/HookBand.h"

#include <algorithm>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace quavix::engine {

namespace {

const AVPixFmtDescriptor* Descriptor(int format) {
    return av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
}

// Components 1 and 2 of a non-RGB format are chroma and are scaled by log2_chroma_w/h. RGB
// components and alpha are never subsampled.
bool Subsampled(const AVPixFmtDescriptor* d, int component) {
    return (component == 1 || component == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
}

// The area's top-left byte in each plane of the frame.
void AreaPlanes(const AVFrame* frame, const THookArea& area, uint8_t* data[4]) {
    const AVPixFmtDescriptor* d = Descriptor(frame->format);
    std::fill(data, data + 4, nullptr);
    for (int c = 0; c < d->nb_components; ++c) {
        const AVComponentDescriptor& comp = d->comp[c];
        const int sx = Subsampled(d, c) ? d->log2_chroma_w : 0;
        const int sy = Subsampled(d, c) ? d->log2_chroma_h : 0;
        data[comp.plane] = frame->data[comp.plane] +
                           ptrdiff_t(area.Top >> sy) * frame->linesize[comp.plane] +
                           ptrdiff_t(area.Left >> sx) * comp.step;
    }
}

int PlaneRows(const AVPixFmtDescriptor* d, int plane, int height) {
    // -((-h) >> s) rounds up: a height of 7 with log2_chroma_h 1 gives 4 chroma rows.
    for (int c = 0; c < d->nb_components; ++c)
        if (d->comp[c].plane == plane && Subsampled(d, c))
            return -((-height) >> d->log2_chroma_h);
    return height;
}

// Areas start and end on multiples of this many pixels (or at the picture's edge): whole
// chroma samples for every subsampling, and rows the scaler reads and writes aligned.
constexpr int kAlignX = 32;

} // namespace

bool HookBand::Supports(int pixelFormat) {
    const AVPixFmtDescriptor* d = Descriptor(pixelFormat);
    if (!d || d->nb_components < 1 ||
        (d->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM)))
        return false;
    const auto f = static_cast<AVPixelFormat>(pixelFormat);
    // The format is accepted only if libswscale can both read and write it, since the area is
    // converted both ways.
    return sws_isSupportedInput(f) > 0 && sws_isSupportedOutput(f) > 0;
}

// Example for a 1920x1080 yuv420p frame with the area {100, 51, 50, 10}: it clips to left 100, top
// 51, right 150, bottom 61. With alignY 2 that widens to 96, 50, 160, 62, which gives {96, 50, 64,
// 12}. An empty or off-picture area returns an empty area.
THookArea HookBand::Aligned(const AVFrame* frame, THookArea area) {
    const AVPixFmtDescriptor* d = Descriptor(frame->format);
    if (!d || area.Empty() || frame->width < 1 || frame->height < 1)
        return {};
    int64_t left = std::max<int64_t>(0, area.Left);
    int64_t top = std::max<int64_t>(0, area.Top);
    int64_t right = std::min<int64_t>(frame->width, int64_t(area.Left) + area.Width);
    int64_t bottom = std::min<int64_t>(frame->height, int64_t(area.Top) + area.Height);
    if (right <= left || bottom <= top)
        return {};
    const int64_t alignY = int64_t(1) << d->log2_chroma_h;
    left -= left % kAlignX;
    top -= top % alignY;
    right = std::min<int64_t>(frame->width, (right + kAlignX - 1) / kAlignX * kAlignX);
    bottom = std::min<int64_t>(frame->height, (bottom + alignY - 1) / alignY * alignY);
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

bool HookBand::ToBgra(const AVFrame* frame, const THookArea& area, std::string& error) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    m_width = area.Width;
    m_height = area.Height;
    // BGRA rows are packed tightly at width * 4 bytes.
    m_bgra.resize(size_t(m_width) * 4 * size_t(m_height));
    // The context is released into sws_getCachedContext, which reuses it when the parameters are
    // unchanged and otherwise frees it and returns a new one.
    m_toBgra.reset(sws_getCachedContext(m_toBgra.release(), m_width, m_height, format, m_width,
                                        m_height, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr,
                                        nullptr, nullptr));
    if (!m_toBgra) {
        error = "cannot convert pictures of this pixel format";
        return false;
    }
    uint8_t* src[4];
    AreaPlanes(frame, area, src);
    uint8_t* dst[4] = {m_bgra.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {m_width * 4, 0, 0, 0};
    // The start pointers are offset to the area but keep the frame's full line sizes, so the
    // scaler reads only the area's rows and columns.
    if (sws_scale(m_toBgra.get(), src, frame->linesize, 0, m_height, dst, dstStride) != m_height) {
        error = "picture conversion failed";
        return false;
    }
    return true;
}

bool HookBand::FromBgra(AVFrame* frame, const THookArea& area, std::string& error) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    // The scratch frame is reallocated only when the area's size or the pixel format changes.
    if (!m_planes || m_planes->width != area.Width || m_planes->height != area.Height ||
        m_planes->format != format) {
        m_planes.reset(av_frame_alloc());
        if (!m_planes) {
            error = "out of memory";
            return false;
        }
        m_planes->width = area.Width;
        m_planes->height = area.Height;
        m_planes->format = format;
        if (av_frame_get_buffer(m_planes.get(), 0) < 0) {
            m_planes.reset();
            error = "out of memory";
            return false;
        }
    }
    // The same scaler settings as the filter graph's, which turned whole BGRA frames back.
    m_fromBgra.reset(sws_getCachedContext(m_fromBgra.release(), area.Width, area.Height,
                                          AV_PIX_FMT_BGRA, area.Width, area.Height, format,
                                          SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_fromBgra) {
        error = "cannot convert pictures into this pixel format";
        return false;
    }
    const uint8_t* src[4] = {m_bgra.data(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {m_width * 4, 0, 0, 0};
    if (sws_scale(m_fromBgra.get(), src, srcStride, 0, area.Height, m_planes->data,
                  m_planes->linesize) != area.Height) {
        error = "picture conversion failed";
        return false;
    }
    // Copied row by row at the exact width: the scaler may write past a row's end.
    uint8_t* dst[4];
    AreaPlanes(frame, area, dst);
    const AVPixFmtDescriptor* d = Descriptor(format);
    // Each plane gets the area's byte width and its own row count, with chroma rows rounded up by
    // PlaneRows. Planes that AreaPlanes left null are skipped.
    for (int p = 0; p < av_pix_fmt_count_planes(format); ++p) {
        const int bytes = av_image_get_linesize(format, area.Width, p);
        if (bytes > 0 && dst[p])
            av_image_copy_plane(dst[p], frame->linesize[p], m_planes->data[p],
                                m_planes->linesize[p], bytes, PlaneRows(d, p, area.Height));
    }
    return true;
}

// The bitmap points into m_bgra with a stride of width * 4, so it is only good until ToBgra
// resizes that buffer.
TBitmap HookBand::Bitmap() {
    return {m_bgra.data(), m_width, m_height, m_width * 4, 32};
}

} // namespace quavix::engine
