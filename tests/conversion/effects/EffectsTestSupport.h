#pragma once
// Small buffers filled from formulas or tables for the kernel tests.
#include "conversion/effects/TFastBMP.h"

#include <array>
#include <functional>
#include <string>

namespace quavix::effectstest {

using quavix::conversion::effects::TFastBMP;

using Bgr = std::array<int, 3>;

inline Bgr At(const TFastBMP& b, int x, int y) {
    const uint8_t* p = b.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

inline void Set(TFastBMP& b, int x, int y, Bgr c) {
    uint8_t* p = b.Pixel(x, y);
    p[0] = uint8_t(c[0]);
    p[1] = uint8_t(c[1]);
    p[2] = uint8_t(c[2]);
}

inline TFastBMP Filled(int w, int h, const std::function<Bgr(int, int)>& colour) {
    TFastBMP b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(b, x, y, colour(x, y));
    return b;
}

inline TFastBMP Solid(int w, int h, Bgr c) {
    return Filled(w, h, [c](int, int) { return c; });
}

// A grey picture from rows of values (all three channels alike).
template <size_t W, size_t H> TFastBMP Grey(const std::array<std::array<int, W>, H>& rows) {
    return Filled(int(W), int(H), [&](int x, int y) {
        const int v = rows[size_t(y)][size_t(x)];
        return Bgr{v, v, v};
    });
}

// A picture where every pixel is distinct: blue = x, green = y, red = 7x + 3y (low byte).
inline TFastBMP Coded(int w, int h) {
    return Filled(w, h, [](int x, int y) { return Bgr{x & 255, y & 255, (7 * x + 3 * y) & 255}; });
}

inline bool SamePixels(const TFastBMP& a, const TFastBMP& b) {
    if (a.Width != b.Width || a.Height != b.Height)
        return false;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            if (At(a, x, y) != At(b, x, y))
                return false;
    return true;
}

} // namespace quavix::effectstest
