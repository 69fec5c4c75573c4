#include "conversion/effects/FxColour.h"

#include <array>
#include <cstdlib>

namespace quavix::conversion::effects {

namespace {

using Table = std::array<uint8_t, 256>;

// One table for every byte of every row (the row padding is mapped too; nobody reads it).
void MapAll(TFastBMP& bmp, const Table& t) {
    uint8_t* p = bmp.Bits;
    uint8_t* const end = bmp.Bits + bmp.Size;
    for (; p + 8 <= end; p += 8) {
        p[0] = t[p[0]];
        p[1] = t[p[1]];
        p[2] = t[p[2]];
        p[3] = t[p[3]];
        p[4] = t[p[4]];
        p[5] = t[p[5]];
        p[6] = t[p[6]];
        p[7] = t[p[7]];
    }
    for (; p < end; ++p)
        *p = t[*p];
}

Table OffsetTable(int offset) {
    Table t{};
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = uint8_t(ClampByte(int64_t(i) + offset));
    return t;
}

} // namespace

void FxChannelAdd(TFastBMP& bmp, int red, int green, int blue) {
    const Table tb = OffsetTable(blue), tg = OffsetTable(green), tr = OffsetTable(red);
    for (int y = 0; y < bmp.Height; ++y) {
        uint8_t* p = bmp.Pixels[size_t(y)];
        for (int x = 0; x < bmp.Width; ++x, p += 3) {
            p[0] = tb[p[0]];
            p[1] = tg[p[1]];
            p[2] = tr[p[2]];
        }
    }
}

void FxContrast(TFastBMP& bmp, int amount) {
    Table t{};
    for (int i = 0; i < 256; ++i) {
        const int64_t step = int64_t(std::abs(128 - i)) * amount / 256;
        t[size_t(i)] = uint8_t(ClampByte(i < 127 ? i - step : i + step));
    }
    MapAll(bmp, t);
}

void FxBrightness(TFastBMP& bmp, int amount) {
    Table t{};
    for (int i = 0; i < 256; ++i) {
        const int64_t v = amount > 0 ? i + (((255 - i) * int64_t(amount)) >> 8)
                                     : i - ((-int64_t(amount) * i) >> 8);
        t[size_t(i)] = uint8_t(ClampByte(v));
    }
    MapAll(bmp, t);
}

void FxSaturation(TFastBMP& bmp, int amount) {
    // Beyond 65536 every channel off the mean already lands on 0 or 255, so the limit keeps
    // the results and the sums within int.
    const int64_t v = std::clamp<int64_t>(amount, 0, 65536);
    std::array<int, 256> scale{};
    for (int i = 0; i < 256; ++i)
        scale[size_t(i)] = int((i * v) >> 8);
    std::array<int, 766> grey{}; // by channel sum
    for (int s = 0; s < 766; ++s)
        grey[size_t(s)] = s / 3 - scale[size_t(s / 3)];
    for (int y = 0; y < bmp.Height; ++y) {
        uint8_t* p = bmp.Pixels[size_t(y)];
        for (int x = 0; x < bmp.Width; ++x, p += 3) {
            const int g = grey[size_t(p[0] + p[1] + p[2])];
            p[0] = uint8_t(std::clamp(scale[p[0]] + g, 0, 255));
            p[1] = uint8_t(std::clamp(scale[p[1]] + g, 0, 255));
            p[2] = uint8_t(std::clamp(scale[p[2]] + g, 0, 255));
        }
    }
}

void FxGray(TFastBMP& bmp) {
    Table third{};
    for (int i = 0; i < 256; ++i)
        third[size_t(i)] = uint8_t(i / 3);
    for (int y = 0; y < bmp.Height; ++y) {
        uint8_t* p = bmp.Pixels[size_t(y)];
        for (int x = 0; x < bmp.Width; ++x, p += 3) {
            const uint8_t g = uint8_t(third[p[0]] + third[p[1]] + third[p[2]]);
            p[0] = g;
            p[1] = g;
            p[2] = g;
        }
    }
}

void FxPencil(TFastBMP& bmp) {
    if (bmp.Empty())
        return;
    auto level = [](int dx, int dy) -> uint8_t {
        if (dx > 60 || dy > 60)
            return 0;
        if (dx > 35 || dy > 35)
            return 60;
        if (dx > 15 || dy > 15)
            return 120;
        if (dx > 5 || dy > 5)
            return 180;
        return 255;
    };
    int previous = bmp.Bits[0];
    for (int y = 0; y < bmp.Height; ++y) {
        uint8_t* p = bmp.Pixels[size_t(y)];
        // Rows below are still unwritten when a row is walked.
        const uint8_t* below = y + 1 < bmp.Height ? bmp.Pixels[size_t(y + 1)] : nullptr;
        for (int x = 0; x < bmp.Width; ++x, p += 3) {
            const int c = p[0];
            const int dx = std::abs(c - previous);
            const int dy = below ? std::abs(below[3 * x] - c) : 0;
            previous = c;
            const uint8_t v = level(dx, dy);
            p[0] = v;
            p[1] = v;
            p[2] = v;
        }
    }
}

void FxMultiplyBlend(TFastBMP& Dst, TFastBMP& Src, const TFastBMP& Overlay, int amount) {
    std::array<uint8_t, 511> fade{}; // by difference + 255
    for (int d = -255; d <= 255; ++d)
        fade[size_t(d + 255)] = uint8_t(uint32_t(int64_t(amount) * d) >> 8);
    const int w = std::min({Dst.Width, Src.Width, Overlay.Width});
    const int h = std::min({Dst.Height, Src.Height, Overlay.Height});
    for (int y = 0; y < h; ++y) {
        uint8_t* s = Src.Pixels[size_t(y)];
        const uint8_t* o = Overlay.Pixels[size_t(y)];
        uint8_t* d = Dst.Pixels[size_t(y)];
        for (int i = 0; i < 3 * w; ++i) {
            const int m = s[i] * o[i] / 255;
            s[i] = uint8_t(m);
            d[i] = uint8_t(fade[size_t(m - o[i] + 255)] + o[i]);
        }
    }
}

void FxMonoNoise(TFastBMP& bmp, int range, TFxRandom& random) {
    if (range < 1)
        return;
    for (int y = 0; y < bmp.Height; ++y) {
        uint8_t* p = bmp.Pixels[size_t(y)];
        for (int x = 0; x < bmp.Width; ++x, p += 3) {
            const int64_t n = int64_t(random.Random(range)) - (range >> 1);
            p[0] = uint8_t(ClampByte(p[0] + n));
            p[1] = uint8_t(ClampByte(p[1] + n));
            p[2] = uint8_t(ClampByte(p[2] + n));
        }
    }
}

} // namespace quavix::conversion::effects
