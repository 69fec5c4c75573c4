#pragma once
// A rectangle of a decoded picture taken out as BGRA for the input hook and put back in the
// picture's own pixel format, so that drawing a small thing (a subtitle) costs the pixel
// conversion of that rectangle, not of the whole frame, and leaves the rest untouched.
#include "engine/EncoderEvents.h"
#include "engine/LibAV.h"

#include <string>
#include <vector>

namespace quavix::engine {

class HookBand {
public:
    // Formats whose planes can be addressed by pixel and that the scaler reads and writes:
    // no palette, no bit packing, no hardware frames.
    static bool Supports(int pixelFormat);
    // The area clipped to the picture and widened to whole chroma samples; empty when
    // nothing of it lies on the picture.
    static THookArea Aligned(const AVFrame* frame, THookArea area);

    // The area of the frame into the band's BGRA pixels (Bitmap()).
    bool ToBgra(const AVFrame* frame, const THookArea& area, std::string& error);
    // The band's pixels back into the same area of the (writable) frame.
    bool FromBgra(AVFrame* frame, const THookArea& area, std::string& error);
    TBitmap Bitmap();

private:
    std::vector<uint8_t> m_bgra;
    int m_width = 0;
    int m_height = 0;
    SwsContextPtr m_toBgra;
    SwsContextPtr m_fromBgra;
    FramePtr m_planes; // the area in the frame's format, before it is copied in
};

} // namespace quavix::engine
