/*
 * Draws 16-bit interleaved audio as a min/max waveform into a 24- or 32-bit BGR bitmap. The
 * picture is first cleared to opaque black and split into one horizontal band per channel, with no
 * more bands than rows. Each band gets a grey centre line and, per column, a green vertical stroke
 * from the lowest to the highest sample of that column's slice of frames.
 */
#include "engine/WaveformPicture.h"

#include <algorithm>
#include <cstring>

namespace quavix::engine {

namespace {

struct Canvas {
    uint8_t* bits;
    int width;
    int height;
    int stride;
    int bytes; // per pixel

    void Put(int x, int y, uint8_t b, uint8_t g, uint8_t r) const {
        uint8_t* px = bits + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * bytes;
        px[0] = b;
        px[1] = g;
        px[2] = r;
        if (bytes == 4)
            px[3] = 255;
    }
};

// Row of a sample value inside a band: full scale up reaches the top row.
int RowOf(int sample, int top, int bandHeight) {
    // With bandHeight 101: half 50, centre top+50; sample 32767 maps to top and -32768 to top+100.
    const int half = (bandHeight - 1) / 2;
    const int centre = top + half;
    // Full scale is 32767 up and 32768 down.
    return std::clamp(centre - sample * half / (sample >= 0 ? 32767 : 32768), top,
                      top + bandHeight - 1);
}

void DrawBand(const Canvas& c, const int16_t* samples, int frames, int channels, int channel,
              int top, int bandHeight) {
    const int centre = RowOf(0, top, bandHeight);
    for (int x = 0; x < c.width; ++x)
        c.Put(x, centre, 96, 96, 96);
    // With fewer than two frames only the centre line is drawn.
    if (frames < 2)
        return;
    for (int x = 0; x < c.width; ++x) {
        const int64_t first = int64_t{x} * frames / c.width;
        // Each column covers at least one frame, so with fewer frames than columns a frame
        // repeats; with 3 frames on 6 columns, columns 0 and 1 both show frame 0.
        const int64_t last = std::max(first + 1, int64_t{x + 1} * frames / c.width);
        int low = 32767;
        int high = -32768;
        for (int64_t i = first; i < last && i < frames; ++i) {
            const int v = samples[i * channels + channel];
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Rows run downwards: the highest sample has the smallest row.
        for (int y = RowOf(high, top, bandHeight); y <= RowOf(low, top, bandHeight); ++y)
            c.Put(x, y, 0, 255, 0);
    }
}

} // namespace

void WaveformPicture::Draw(const int16_t* samples, int frames, int channels, uint8_t* bits,
                           int width, int height, int stride, int bitsPerPixel) {
    if (!bits || width < 1 || height < 1 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return;
    const Canvas canvas{bits, width, height, stride, bitsPerPixel / 8};
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits + static_cast<size_t>(y) * stride;
        std::memset(row, 0, static_cast<size_t>(width) * canvas.bytes);
        if (canvas.bytes == 4)
            for (int x = 0; x < width; ++x)
                row[x * 4 + 3] = 255;
    }
    channels = std::max(1, channels);
    // Without samples only the centre lines are drawn.
    if (!samples)
        frames = 0;
    // Channels beyond the row count get no band; 4 channels in a 2-row picture draw only channels
    // 0 and 1.
    const int bands = std::min(channels, height);
    for (int ch = 0; ch < bands; ++ch) {
        // Integer division spreads the edges, so bands differ by at most one row and together fill
        // the height exactly.
        const int top = ch * height / bands;
        const int bottom = (ch + 1) * height / bands;
        DrawBand(canvas, samples, frames, channels, ch, top, bottom - top);
    }
}

} // namespace quavix::engine
