/*
 * Flips and the mosaic rewrite a 24-bit TFastBMP in place through its row table, three bytes per
 * pixel. The turn instead maps each Dst pixel back to one Src pixel, in doubled offsets from (cx,
 * cy) measured at pixel centres. Whole quarter turns take an exact integer path chosen by
 * QuarterTurnSteps; every other angle uses rounded cos and sin.
 */
#include "conversion/effects/FxGeometry.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace quavix::conversion::effects {

void FxFlipHorizontal(TFastBMP& bmp) {
    if (bmp.Empty())
        return;
    const int last = bmp.Width - 1;
    for (int y = 0; y < bmp.Height; ++y) {
        uint8_t* row = bmp.Pixels[size_t(y)];
        // j runs to last / 2 inclusive: width 4 swaps columns 0-3 and 1-2, while width 5 also
        // swaps middle column 2 with itself, which leaves it as it is.
        for (int j = 0; j <= last / 2; ++j) {
            uint8_t* a = row + 3 * j;
            uint8_t* b = row + 3 * (last - j);
            std::swap(a[0], b[0]);
            std::swap(a[1], b[1]);
            std::swap(a[2], b[2]);
        }
    }
}

void FxFlipVertical(TFastBMP& bmp) {
    if (bmp.Empty())
        return;
    // The line holds RowInc bytes, so row padding is swapped along with the pixels.
    std::vector<uint8_t> line(size_t(bmp.RowInc));
    const int last = bmp.Height - 1;
    for (int i = 0; i <= last / 2; ++i) {
        uint8_t* a = bmp.Pixels[size_t(i)];
        uint8_t* b = bmp.Pixels[size_t(last - i)];
        std::memcpy(line.data(), a, line.size());
        std::memcpy(a, b, line.size());
        std::memcpy(b, line.data(), line.size());
    }
}

void FxMosaic(TFastBMP& bmp, int bw, int bh) {
    if (bw < 1 || bh < 1 || bmp.Empty())
        return;
    // Half the block size rounded up: a block 5 wide samples offset 3 and one 4 wide samples
    // offset 2.
    const int64_t offX = (bw >> 1) + (bw & 1);
    const int64_t offY = (bh >> 1) + (bh & 1);
    for (int64_t top = 0; top < bmp.Height; top += bh) {
        // Blocks cut by the bottom or right edge take their sample clamped to the last row or
        // column; the int64 counters keep top + bh from overflowing.
        const int sy = int(std::min<int64_t>(top + offY, bmp.Height - 1));
        const int bottom = int(std::min<int64_t>(top + bh, bmp.Height));
        for (int64_t left = 0; left < bmp.Width; left += bw) {
            const int sx = int(std::min<int64_t>(left + offX, bmp.Width - 1));
            const int right = int(std::min<int64_t>(left + bw, bmp.Width));
            uint8_t sample[3];
            std::memcpy(sample, bmp.Pixel(sx, sy), 3);
            for (int y = int(top); y < bottom; ++y) {
                uint8_t* p = bmp.Pixel(int(left), y);
                for (int x = int(left); x < right; ++x, p += 3)
                    std::memcpy(p, sample, 3);
            }
        }
    }
}

namespace {

// Whole quarter turns: cos and sin are 0 or +-1, so the rounded products are exact integers
// and the turn is an index mapping (the same pixels the general formula picks).
bool QuarterTurnSteps(double angle, int& uOfX, int& uOfY, int& vOfX, int& vOfY) {
    // Non-whole or huge angles take the general path; the bound keeps the int64 cast defined.
    if (angle != std::floor(angle) || std::fabs(angle) > 1e15)
        return false;
    const int64_t a = int64_t(angle);
    if (a % 90 != 0)
        return false;
    // Folds negative turns into 0..3: -90 gives (-1 % 4 + 4) % 4 = 3, the same row as 270.
    const int quarter = int(((a / 90) % 4 + 4) % 4);
    // u = fx cos t - fy sin t, v = fx sin t + fy cos t with t = -angle.
    static const int steps[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
    uOfX = steps[quarter][0];
    uOfY = steps[quarter][1];
    vOfX = steps[quarter][2];
    vOfY = steps[quarter][3];
    return true;
}

} // namespace

void FxRotate(const TFastBMP& Src, TFastBMP& Dst, int cx, double angle, int cy) {
    if (Src.Empty() || Dst.Empty())
        return;
    // Centres Src in Dst when sizes differ: a 120-wide Dst over a 100-wide Src shifts by 10, so at
    // angle 0 Dst column 15 takes Src column 5.
    const int64_t shiftX = (int64_t(Dst.Width) - Src.Width) / 2;
    const int64_t shiftY = (int64_t(Dst.Height) - Src.Height) / 2;
    auto take = [&](uint8_t* d, int64_t u, int64_t v) {
        // (u - 1) / 2 undoes the 2 (x - cx) + 1 used below, so u = 7 with cx = 3 gives source
        // column 6 before the shift.
        const int64_t sx = (u - 1) / 2 + cx - shiftX;
        const int64_t sy = (v - 1) / 2 + cy - shiftY;
        if (sx >= 0 && sx < Src.Width && sy >= 0 && sy < Src.Height)
            std::memcpy(d, Src.Pixel(int(sx), int(sy)), 3);
    };
    int ux, uy, vx, vy;
    if (QuarterTurnSteps(angle, ux, uy, vx, vy)) {
        for (int y = 0; y < Dst.Height; ++y) {
            const int64_t fy = 2 * (int64_t(y) - cy) + 1;
            uint8_t* d = Dst.Pixels[size_t(y)];
            for (int x = 0; x < Dst.Width; ++x, d += 3) {
                const int64_t fx = 2 * (int64_t(x) - cx) + 1;
                take(d, ux * fx + uy * fy, vx * fx + vy * fy);
            }
        }
        return;
    }
    const double theta = -angle * std::numbers::pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    for (int y = 0; y < Dst.Height; ++y) {
        const double fy = 2.0 * (int64_t(y) - cy) + 1;
        uint8_t* d = Dst.Pixels[size_t(y)];
        for (int x = 0; x < Dst.Width; ++x, d += 3) {
            const double fx = 2.0 * (int64_t(x) - cx) + 1;
            // nearbyint rounds halves to even under the default rounding mode.
            const double u = std::nearbyint(fx * c - fy * s);
            const double v = std::nearbyint(fx * s + fy * c);
            // Offsets beyond 1e15 are skipped so the int64 casts stay defined; those Dst pixels
            // keep their value.
            if (std::fabs(u) < 1e15 && std::fabs(v) < 1e15)
                take(d, int64_t(u), int64_t(v));
        }
    }
}

} // namespace quavix::conversion::effects
