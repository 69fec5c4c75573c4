// The blur pass against its formula walked plainly in place (rows top to bottom, pixels left
// to right, reads seeing pixels already rewritten), on random pictures of every kind of
// size, for distances near and beyond the picture's size.
#include "conversion/effects/EffectsTestSupport.h"
#include "conversion/effects/FxFilters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quavix::effectstest {
namespace {

using namespace quavix::conversion::effects;

void PlainQuadBlur(TFastBMP& b, int d) {
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x) {
            const int up = ClampRange(int64_t(y) - d, 0, b.Height - 1);
            const int down = ClampRange(int64_t(y) + d, 0, b.Height - 1);
            const int l = ClampRange(int64_t(x) - d, 0, b.Width - 1);
            const int r = ClampRange(int64_t(x) + d, 0, b.Width - 1);
            for (int c = 0; c < 3; ++c)
                b.Pixel(x, y)[c] = uint8_t((b.Pixel(r, down)[c] + b.Pixel(r, up)[c] +
                                            b.Pixel(l, down)[c] + b.Pixel(l, up)[c]) >>
                                           2);
        }
}

TEST(BlurFormula, EveryPassEqualsThePlainWalk) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const int sizes[][2] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 7}, {17, 9}, {33, 4}, {64, 3},
                            {97, 11}, {250, 6}};
    for (const auto& size : sizes)
        for (int d : {0, 1, 2, 3, 5, 16, 40, 1000, -2}) {
            TFastBMP fast(size[0], size[1]);
            for (int i = 0; i < fast.Size; ++i)
                fast.Bits[i] = uint8_t(byte(rng));
            TFastBMP plain = fast;
            FxQuadBlur(fast, d);
            PlainQuadBlur(plain, d);
            ASSERT_TRUE(SamePixels(fast, plain))
                << size[0] << "x" << size[1] << " distance " << d;
        }
}

} // namespace
} // namespace quavix::effectstest
