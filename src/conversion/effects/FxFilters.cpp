#include "conversion/effects/FxFilters.h"

#include <algorithm>
#include <vector>

namespace quavix::conversion::effects {

namespace {

// Byte offsets of the columns x - d and x + d, clamped, for every x.
void ColumnOffsets(int width, int64_t d, std::vector<int>& minus, std::vector<int>& plus) {
    minus.resize(size_t(width));
    plus.resize(size_t(width));
    for (int x = 0; x < width; ++x) {
        minus[size_t(x)] = 3 * ClampRange(x - d, 0, width - 1);
        plus[size_t(x)] = 3 * ClampRange(x + d, 0, width - 1);
    }
}

} // namespace

// The blur of one row's bytes from..to, for a row whose rows d above and below are other
// rows: nothing it reads is written here, so the bytes can go in any order and the loop is
// vectorised. `off` is 3 |d|, the bytes from a pixel to its column neighbours.
__attribute__((target_clones("avx2", "default"))) void QuadRow(
    uint8_t* __restrict out, const uint8_t* __restrict up, const uint8_t* __restrict down,
    int from, int to, int off) {
    for (int i = from; i < to; ++i)
        out[i] = uint8_t((down[i + off] + up[i + off] + down[i - off] + up[i - off]) >> 2);
}

void FxQuadBlur(TFastBMP& bmp, int d) {
    if (bmp.Empty())
        return;
    std::vector<int> left, right;
    ColumnOffsets(bmp.Width, d, left, right);
    // Columns whose neighbours both lie in the picture, where no clamping is needed.
    const int64_t reach = d < 0 ? -int64_t(d) : int64_t(d);
    const int first = int(std::min<int64_t>(reach, bmp.Width));
    const int last = int(std::max<int64_t>(first, bmp.Width - reach));
    for (int y = 0; y < bmp.Height; ++y) {
        const uint8_t* up = bmp.Pixels[size_t(ClampRange(int64_t(y) - d, 0, bmp.Height - 1))];
        const uint8_t* down = bmp.Pixels[size_t(ClampRange(int64_t(y) + d, 0, bmp.Height - 1))];
        uint8_t* row = bmp.Pixels[size_t(y)];
        // A row that is its own neighbour (at the top and bottom edges) reads pixels it has
        // just rewritten: it keeps the plain left-to-right walk.
        const bool separate = up != row && down != row;
        const int vectorFrom = separate ? first : bmp.Width;
        if (separate && last > first)
            QuadRow(row, up, down, 3 * first, 3 * last, int(3 * reach));
        uint8_t* p = row;
        for (int x = 0; x < bmp.Width; ++x, p += 3) {
            if (x == vectorFrom && last > first) {
                x = last - 1;
                p = row + 3 * x;
                continue;
            }
            const int l = left[size_t(x)], r = right[size_t(x)];
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((down[r + c] + up[r + c] + down[l + c] + up[l + c]) >> 2);
        }
    }
}

void FxBlur(TFastBMP& bmp, int passes) {
    for (int k = passes; k >= 1; --k)
        FxQuadBlur(bmp, k);
}

void FxSharpen(TFastBMP& bmp, int d) {
    if (bmp.Empty())
        return;
    std::vector<int> left, right;
    ColumnOffsets(bmp.Width, d, left, right);
    for (int y = 0; y < bmp.Height; ++y) {
        const uint8_t* up = bmp.Pixels[size_t(ClampRange(int64_t(y) - d, 0, bmp.Height - 1))];
        const uint8_t* down = bmp.Pixels[size_t(ClampRange(int64_t(y) + d, 0, bmp.Height - 1))];
        uint8_t* row = bmp.Pixels[size_t(y)];
        for (int x = 0; x < bmp.Width; ++x) {
            const int l = left[size_t(x)], r = right[size_t(x)], m = 3 * x;
            for (int c = 0; c < 3; ++c) {
                const int sum = up[l + c] + up[m + c] + up[r + c] + row[l + c] + row[r + c] +
                                down[l + c] + down[m + c] + down[r + c];
                row[m + c] = uint8_t(ClampByte((256 * row[m + c] - 16 * sum) / 128));
            }
        }
    }
}

void FxEmboss(TFastBMP& bmp) {
    if (bmp.Empty())
        return;
    const int w = bmp.Width, h = bmp.Height;
    // The last row is rewritten before its own neighbours are read: they come from a copy.
    const std::vector<uint8_t> lastRow(bmp.Pixels[size_t(h - 1)],
                                       bmp.Pixels[size_t(h - 1)] + 3 * size_t(w));
    const int column1 = 3 * std::min(1, w - 1);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = bmp.Pixels[size_t(y)];
        for (int x = 0; x < w; ++x, p += 3) {
            const uint8_t* n;
            if (y < h - 2)
                n = bmp.Pixels[size_t(y + 1)] + 3 * std::min(x + 1, w - 1);
            else if (y == h - 2)
                n = bmp.Pixels[size_t(h - 1)] + column1;
            else
                n = lastRow.data() + column1;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(((255 - n[c]) + p[c]) >> 1);
        }
    }
}

} // namespace quavix::conversion::effects
