/*
 * Blends a source buffer onto a destination through one shared table of (alpha × difference) >> 8,
 * built on first use. Both blits clip Src to Dst with ForOverlap, then add the table step to three
 * channels of each overlapping pixel; FxMaskBlit takes a per-channel alpha from Mask at the source
 * coordinates.
 */
#include "conversion/effects/FxBlend.h"

namespace quavix::conversion::effects {

const TBlendTable& BlendTable() {
    static const TBlendTable table = [] {
        TBlendTable t{};
        // With a = 128, d = -100 the entry is the low byte of (-12800 as unsigned) >> 8, 206, and
        // d + 206 wraps to d - 50 when stored, so negative steps work.
        for (int a = 0; a < 256; ++a)
            for (int d = -255; d <= 255; ++d)
                t[size_t(a)][size_t(d + 255)] = uint8_t(uint32_t(a * d) >> 8);
        return t;
    }();
    return table;
}

namespace {

// Walks the pixels of Src that land inside Dst; f(src pixel, dst pixel, src x, src y).
template <class F> void ForOverlap(const TFastBMP& Src, TFastBMP& Dst, int x, int y, F f) {
    // With x = -5 drawing starts at source column 5; 64-bit bounds keep Dst.Width - x from
    // overflowing.
    const int64_t x0 = std::max<int64_t>(0, -int64_t(x));
    const int64_t y0 = std::max<int64_t>(0, -int64_t(y));
    const int64_t x1 = std::min<int64_t>(Src.Width, int64_t(Dst.Width) - x);
    const int64_t y1 = std::min<int64_t>(Src.Height, int64_t(Dst.Height) - y);
    for (int64_t sy = y0; sy < y1; ++sy) {
        for (int64_t sx = x0; sx < x1; ++sx)
            f(Src.Pixel(int(sx), int(sy)), Dst.Pixel(int(sx + x), int(sy + y)), int(sx), int(sy));
    }
}

} // namespace

void FxBlendBlit(const TFastBMP& Src, TFastBMP& Dst, int x, int y, int alpha) {
    // Clamping the alpha keeps the row index within the table's 256 rows.
    const auto& row = BlendTable()[size_t(ClampByte(alpha))];
    ForOverlap(Src, Dst, x, y, [&](const uint8_t* s, uint8_t* d, int, int) {
        for (int c = 0; c < 3; ++c)
            d[c] = uint8_t(d[c] + row[size_t(s[c] - d[c] + 255)]);
    });
}

void FxMaskBlit(const TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int amount, int x,
                int y) {
    const TBlendTable& table = BlendTable();
    // At amount 255 lift is 0 and the mask is the alpha; lower amounts subtract more.
    const int64_t lift = 255 - int64_t(amount);
    ForOverlap(Src, Dst, x, y, [&](const uint8_t* s, uint8_t* d, int sx, int sy) {
        // Pixels outside a smaller Mask leave Dst unchanged.
        if (sx >= Mask.Width || sy >= Mask.Height)
            return;
        const uint8_t* m = Mask.Pixel(sx, sy);
        for (int c = 0; c < 3; ++c) {
            const int alpha = ClampByte(m[c] - lift);
            d[c] = uint8_t(d[c] + table[size_t(alpha)][size_t(s[c] - d[c] + 255)]);
        }
    });
}

} // namespace quavix::conversion::effects
