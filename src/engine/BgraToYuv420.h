#pragma once
// Packed BGRA pictures to planar 4:2:0 (BT.601, limited range) of the same size: the way back
// from the output hook to most encoders. Luma per pixel, chroma from the mean colour of each
// 2×2 block, as the scaler does with area chroma, at a fraction of its cost (the scaler has no
// quick path from 32-bit RGB to 4:2:0 and came to a tenth of a 1080p H.264 encode).
#include "engine/LibAV.h"

namespace quavix::engine {

class BgraToYuv420 {
public:
    // True when `from` is BGRA and `to` a writable yuv420p frame of the same size; false
    // (nothing written) for any other pair, which the scaler then has to convert.
    static bool Convert(const AVFrame* from, AVFrame* to);
};

} // namespace quavix::engine
