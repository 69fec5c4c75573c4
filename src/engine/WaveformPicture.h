#pragma once
// The picture shown for a source without video: the sound just heard drawn as a trace per
// channel, green on black with a grey centre line, in a 24- or 32-bit bitmap.
#include <cstdint>

namespace quavix::engine {

class WaveformPicture {
public:
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 360;

    // samples: `frames` interleaved frames of `channels`; fewer than two frames draw the
    // silent line. Each channel gets a band of the height, the first at the top.
    static void Draw(const int16_t* samples, int frames, int channels, uint8_t* bits, int width,
                     int height, int stride, int bitsPerPixel);
};

} // namespace quavix::engine
