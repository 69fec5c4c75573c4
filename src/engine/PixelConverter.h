#pragma once
// Converts decoded pictures into packed BGR24 or BGRA bitmaps of any size (the layout of a
// 24- or 32-bit device-independent bitmap, top row first). Keeps its scaler between calls.
#include "engine/LibAV.h"

#include <cstdint>
#include <string>

namespace quavix::engine {

class PixelConverter {
public:
    // swsFlags: the scaler's algorithm. Same-size conversions (the hooks) take the quickest.
    explicit PixelConverter(int swsFlags = SWS_BICUBIC) : m_flags(swsFlags) {}

    // bitsPerPixel 24 (BGR) or 32 (BGRA, alpha 255). stride 0 means width × bytes per pixel.
    bool Convert(const AVFrame* frame, uint8_t* bits, int width, int height, int stride,
                 int bitsPerPixel, std::string& error);

private:
    int m_flags;
    SwsContextPtr m_sws;
};

} // namespace quavix::engine
