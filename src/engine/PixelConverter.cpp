/*
 * Turns one decoded frame per call into a caller's packed bitmap with libswscale, after checking
 * the frame, the bitmap and the depth. The scaler context is kept and reused while the source
 * size, pixel format and target stay the same.
 */
#include "engine/PixelConverter.h"

namespace quavix::engine {

bool PixelConverter::Convert(const AVFrame* frame, uint8_t* bits, int width, int height, int stride,
                             int bitsPerPixel, std::string& error) {
    if (!frame || frame->width < 1 || frame->height < 1) {
        error = "no picture to copy";
        return false;
    }
    if (!bits || width < 1 || height < 1) {
        error = "no bitmap to copy into";
        return false;
    }
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        error = "bitmaps have 24 or 32 bits per pixel";
        return false;
    }
    const AVPixelFormat target = bitsPerPixel == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
    // For example, width 641 at 24 bits gives 1923 bytes; larger, padded rows are allowed.
    const int minStride = width * (bitsPerPixel / 8);
    if (stride == 0)
        stride = minStride;
    if (stride < minStride) {
        error = "bitmap rows are too short";
        return false;
    }
    // The old context is released because sws_getCachedContext either reuses it or frees it; the
    // result is stored back either way.
    SwsContext* sws = sws_getCachedContext(m_sws.release(), frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), width, height,
                                           target, m_flags, nullptr, nullptr, nullptr);
    m_sws.reset(sws);
    if (!sws) {
        error = "cannot convert pictures of this pixel format";
        return false;
    }
    uint8_t* dst[4] = {bits, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    int rows = sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    // sws_scale returns the output rows written; anything other than height counts as failure.
    if (rows != height) {
        error = "picture conversion failed";
        return false;
    }
    return true;
}

} // namespace quavix::engine
