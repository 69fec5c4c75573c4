// Every instruction-set variant of the colour kernels against the plain formulas, on random
// pixels and on the edge values, over widths that leave every kind of ragged end.
#include "conversion/effects/EffectsTestSupport.h"
#include "conversion/effects/FxColourIsa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace quavix::effectstest {
namespace {

using namespace quavix::conversion::effects;

const TFxIsa kIsas[] = {TFxIsa::Baseline, TFxIsa::Avx2, TFxIsa::Vbmi};

std::string IsaName(TFxIsa isa) {
    switch (isa) {
    case TFxIsa::Avx2:
        return "avx2";
    case TFxIsa::Vbmi:
        return "vbmi";
    default:
        return "baseline";
    }
}

// Random pixels, with the edge values 0, 1, 127, 128, 254, 255 mixed in, and the row
// padding filled too (a kernel may map it, but must not reach past the buffer).
TFastBMP RandomPicture(int w, int h, std::mt19937& rng) {
    static const int edges[] = {0, 1, 127, 128, 254, 255};
    TFastBMP b(w, h);
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
    for (int i = 0; i < b.Size; ++i)
        b.Bits[i] = uint8_t(pick(rng) == 0 ? edges[byte(rng) % 6] : byte(rng));
    return b;
}

template <class F> void EachPixel(TFastBMP& b, F f) {
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x)
            f(b.Pixel(x, y));
}

void PlainContrast(TFastBMP& b, int a) {
    EachPixel(b, [a](uint8_t* p) {
        for (int c = 0; c < 3; ++c) {
            const int64_t i = p[c];
            const int64_t step = (i < 128 ? 128 - i : i - 128) * a / 256;
            p[c] = uint8_t(ClampByte(i < 127 ? i - step : i + step));
        }
    });
}

void PlainSaturation(TFastBMP& b, int a) {
    EachPixel(b, [a](uint8_t* p) {
        const int64_t m = (p[0] + p[1] + p[2]) / 3;
        const int64_t grey = m - ((m * a) >> 8);
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(ClampByte(((p[c] * int64_t(a)) >> 8) + grey));
    });
}

void PlainGray(TFastBMP& b) {
    EachPixel(b, [](uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(p[0] / 3 + p[1] / 3 + p[2] / 3); });
}

struct Size2 {
    int w, h;
};

// 1 x 1, every width around the 16- and 32-pixel steps, and a wide odd one.
std::vector<Size2> Sizes() {
    std::vector<Size2> sizes{{1, 1}, {1, 3}, {2, 1}, {3, 2}, {1001, 3}};
    for (int w = 5; w <= 99; w += 2)
        sizes.push_back({w, 2});
    for (int w : {15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 96, 97})
        sizes.push_back({w, 3});
    return sizes;
}

TEST(ColourKernelIsas, EveryVariantEqualsTheFormulaOnRandomPixels) {
    std::mt19937 rng(20261213);
    const int contrasts[] = {-255, -254, -150, -1, 0, 1, 2, 127, 128, 150, 200, 255};
    const int saturations[] = {0, 1, 5, 128, 230, 255, 256, 257, 300, 380, 510, 511};
    for (TFxIsa isa : kIsas) {
        if (!FxIsaAvailable(isa)) {
            std::cout << "skipped on this processor: " << IsaName(isa) << "\n";
            continue;
        }
        for (const Size2 s : Sizes()) {
            const std::string where =
                IsaName(isa) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
            for (int a : contrasts) {
                TFastBMP fast = RandomPicture(s.w, s.h, rng), plain = fast;
                FxContrastOn(isa, fast, a);
                PlainContrast(plain, a);
                ASSERT_TRUE(SamePixels(fast, plain)) << where << " contrast " << a;
            }
            for (int a : saturations) {
                TFastBMP fast = RandomPicture(s.w, s.h, rng), plain = fast;
                FxSaturationOn(isa, fast, a);
                PlainSaturation(plain, a);
                ASSERT_TRUE(SamePixels(fast, plain)) << where << " saturation " << a;
            }
            TFastBMP fast = RandomPicture(s.w, s.h, rng), plain = fast;
            FxGrayOn(isa, fast);
            PlainGray(plain);
            ASSERT_TRUE(SamePixels(fast, plain)) << where << " grey";
        }
    }
}

// Saturation depends on all three channels together: every pixel mean against every channel
// value, for the amounts where the wide code switches its way of clamping.
TEST(ColourKernelIsas, SaturationForEveryChannelAndMean) {
    for (TFxIsa isa : kIsas) {
        if (!FxIsaAvailable(isa))
            continue;
        for (int a : {0, 200, 256, 257, 400, 511}) {
            // Pixel (c, s): blue = c, green and red share the rest of the sum s.
            auto make = [] {
                return Filled(256, 766, [](int c, int s) {
                    const int rest = std::clamp(s - c, 0, 510);
                    return Bgr{c, rest / 2, rest - rest / 2};
                });
            };
            TFastBMP fast = make(), plain = make();
            FxSaturationOn(isa, fast, a);
            PlainSaturation(plain, a);
            ASSERT_TRUE(SamePixels(fast, plain)) << IsaName(isa) << " saturation " << a;
        }
    }
}

} // namespace
} // namespace quavix::effectstest
