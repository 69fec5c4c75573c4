// Colour kernels against values worked by hand from their formulas.
#include "conversion/effects/EffectsTestSupport.h"
#include "conversion/effects/FxColour.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace quavix::effectstest {
namespace {

using namespace quavix::conversion::effects;

// Maps every value 0..255 through a table kernel: one pixel per value in a 256x1 picture.
template <class Kernel> std::array<int, 256> TableOf(Kernel kernel) {
    // Pixel x holds value x in every channel, so after the kernel, column i holds the map of i.
    TFastBMP b = Filled(256, 1, [](int x, int) { return Bgr{x, x, x}; });
    kernel(b);
    std::array<int, 256> out{};
    for (int i = 0; i < 256; ++i) {
        const Bgr p = At(b, i, 0);
        // Only channel 0 is stored, so this checks that the kernel treats all three channels
        // alike.
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "channels alike at " << i;
        out[size_t(i)] = p[0];
    }
    return out;
}

// A kernel amount, one input value, and the value the table must give for it.
struct TableCase {
    int amount;
    int value;
    int expected;
};

TEST(ColourKernels, ContrastTableAtItsEdges) {
    // i < 127: i - |128 - i| * v / 256; from 127: i + |128 - i| * v / 256 (truncated).
    for (const TableCase c : {TableCase{150, 0, 0},      // 0 - 75 -> clamped
                              TableCase{150, 126, 125},  // 126 - 300/256
                              TableCase{150, 127, 127},  // 127 + 150/256
                              TableCase{150, 128, 128},  //
                              TableCase{150, 200, 242},  // 200 + 10800/256
                              TableCase{150, 255, 255},  // 255 + 74 -> clamped
                              TableCase{-100, 0, 50},    // 0 + 12800/256
                              TableCase{-100, 126, 126}, // -200/256 truncates to 0
                              TableCase{-100, 255, 206}, // -12700/256 truncates to -49
                              TableCase{-256, 255, 128}, // full grey: 255 - 127
                              TableCase{-256, 0, 128}}) {
        // The whole table is built per case, but only the entry for c.value is checked.
        const auto t = TableOf([&](TFastBMP& b) { FxContrast(b, c.amount); });
        EXPECT_EQ(t[size_t(c.value)], c.expected) << c.amount << " at " << c.value;
    }
}

// For a > 0 the result is i + ((255 - i) * a >> 8), otherwise i - ((-a * i) >> 8), then clamped.
// For example, 300 at 10 gives 10 + 287, clamped to 255, and -256 at 200 gives 200 - 200 = 0.
TEST(ColourKernels, BrightnessTableAtItsEdges) {
    for (const TableCase c : {TableCase{50, 0, 49},                              // 0 + 12750 >> 8
                              TableCase{50, 100, 130},                           // 100 + 7750 >> 8
                              TableCase{50, 255, 255}, TableCase{-80, 255, 176}, // 255 - 20400 >> 8
                              TableCase{-80, 3, 3},                              // 240 >> 8 = 0
                              TableCase{-80, 0, 0}, TableCase{0, 77, 77}, TableCase{-256, 200, 0},
                              TableCase{300, 10, 255}}) {
        const auto t = TableOf([&](TFastBMP& b) { FxBrightness(b, c.amount); });
        EXPECT_EQ(t[size_t(c.value)], c.expected) << c.amount << " at " << c.value;
    }
}

// With m = (b + g + r) / 3 and grey = m - (m * a >> 8), each channel becomes (c * a >> 8) + grey,
// clamped. For 128 on {30, 60, 91}: m = 60, grey = 30, which gives 15 + 30 = 45 and 45 + 30 = 75.
TEST(ColourKernels, SaturationMovesTowardThePixelMean) {
    struct Case {
        int amount;
        Bgr in, out;
    };
    for (const Case c : {
             Case{0, {30, 60, 91}, {60, 60, 60}},       // m = 181 / 3
             Case{256, {30, 60, 91}, {30, 60, 91}},     // unchanged
             Case{128, {30, 60, 91}, {45, 60, 75}},     // halves + (60 - 30)
             Case{512, {30, 60, 91}, {0, 60, 122}},     // doubles - 60
             Case{512, {10, 200, 250}, {0, 247, 255}},  // m = 153, grey = -153
             Case{256, {0, 0, 255}, {0, 0, 255}},       //
             Case{-40, {10, 200, 250}, {153, 153, 153}} // below 0 acts as 0
         }) {
        // Reading pixel 1 of a 2x1 picture checks that the kernel goes past the first pixel.
        TFastBMP b = Solid(2, 1, c.in);
        FxSaturation(b, c.amount);
        EXPECT_EQ(At(b, 1, 0), c.out) << c.amount;
    }
}

// Each channel is divided by 3 before adding: 10/3 + 20/3 + 255/3 = 3 + 6 + 85 = 94, and {5, 5, 5}
// gives 1 + 1 + 1 = 3.
TEST(ColourKernels, GrayAddsThirds) {
    struct Case {
        Bgr in;
        int out;
    };
    for (const Case c : {Case{{10, 20, 255}, 94}, Case{{2, 2, 2}, 0}, Case{{255, 255, 255}, 255},
                         Case{{5, 5, 5}, 3}}) {
        TFastBMP b = Solid(1, 1, c.in);
        FxGray(b);
        EXPECT_EQ(At(b, 0, 0), (Bgr{c.out, c.out, c.out})) << c.out;
    }
}

// The first argument is added to channel 2 and the last to channel 0, each clamped on its own. 250
// + 10 and 5 + 300 both clamp to 255, and 10 - 20 clamps to 0.
TEST(ColourKernels, ChannelAddClampsEachChannel) {
    TFastBMP b = Solid(3, 2, {5, 10, 250});
    FxChannelAdd(b, 10, -20, 300);
    EXPECT_EQ(At(b, 2, 1), (Bgr{255, 0, 255}));
    TFastBMP c = Solid(1, 1, {5, 10, 200});
    FxChannelAdd(c, -201, 3, 0);
    EXPECT_EQ(At(c, 0, 0), (Bgr{5, 13, 0}));
}

TEST(ColourKernels, PencilCarriesThePreviousValueAcrossRows) {
    // Row 0: 100 (first pixel, dx 0, dy 4) -> 255; 100 (dy 40) -> 60; 170 (dx 70) -> 0;
    //        176 (dx 6) -> 180.
    // Row 1 starts after 176, not afresh: 104 (dx 72) -> 0; 140 (dx 36) -> 60;
    //        170 (dx 30) -> 120; 176 (dx 6) -> 180. The last row has no dy.
    TFastBMP b = Grey<4, 2>({{{100, 100, 170, 176}, {104, 140, 170, 176}}});
    FxPencil(b);
    const int expected[2][4] = {{255, 60, 0, 180}, {0, 60, 120, 180}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(b, x, y), (Bgr{expected[y][x], expected[y][x], expected[y][x]}))
                << x << "," << y;
    TFastBMP one = Solid(1, 1, {9, 9, 9});
    FxPencil(one);
    // A lone pixel, with no previous value and no row below, still comes out 255.
    EXPECT_EQ(At(one, 0, 0)[0], 255);
}

// The product m = src * overlay / 255 is written into src. dst becomes overlay + ((m - overlay) *
// amount >> 8) in byte arithmetic, so amount 0 leaves the overlay and 255 gives almost the full
// product.
TEST(ColourKernels, MultiplyBlendFadesTowardTheOverlay) {
    struct Case {
        int amount, src, overlay, dst, product;
    };
    for (const Case c : {Case{255, 200, 128, 100, 100}, // plain multiply: 25600 / 255
                         Case{0, 200, 128, 128, 100},   // the overlay itself
                         Case{128, 200, 128, 114, 100}, // 128 + (128 * -28 >> 8)
                         Case{255, 255, 255, 255, 255}, Case{255, 0, 255, 0, 0}}) {
        TFastBMP src = Solid(2, 2, {c.src, c.src, c.src});
        const TFastBMP overlay = Solid(2, 2, {c.overlay, c.overlay, c.overlay});
        TFastBMP dst(2, 2);
        FxMultiplyBlend(dst, src, overlay, c.amount);
        EXPECT_EQ(At(dst, 1, 1)[2], c.dst) << c.amount << " " << c.src << " " << c.overlay;
        EXPECT_EQ(At(src, 1, 1)[2], c.product) << "the product is written into Src";
    }
}

TEST(ColourKernels, MonoNoiseMovesThreeChannelsAlikeFromTheSeed) {
    const TFastBMP start = Filled(16, 8, [](int x, int y) { return Bgr{100 + x, 120, 140 + y}; });
    TFastBMP a = start, b = start;
    // expected is seeded like ra, so it replays the draws in row order: one Random(30) - 15 per
    // pixel, added to all three channels.
    TFxRandom ra(7), rb(7), expected(7);
    FxMonoNoise(a, 30, ra);
    FxMonoNoise(b, 30, rb);
    EXPECT_TRUE(SamePixels(a, b)) << "the same seed gives the same grain";
    int moved = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const int n = expected.Random(30) - 15;
            const Bgr s = At(start, x, y), p = At(a, x, y);
            EXPECT_EQ(p, (Bgr{s[0] + n, s[1] + n, s[2] + n})) << x << "," << y;
            moved += n != 0;
        }
    // More than 100 of the 128 pixels must move, so the grain is not mostly zero.
    EXPECT_GT(moved, 100);
    TFastBMP same = start;
    TFxRandom r(1);
    FxMonoNoise(same, 1, r); // Random(1) - 0 is always 0
    FxMonoNoise(same, 0, r);
    FxMonoNoise(same, -5, r);
    EXPECT_TRUE(SamePixels(same, start));
    TFastBMP bright = Solid(4, 4, {250, 3, 128});
    FxMonoNoise(bright, 2000000000, r); // clamped, never wrapped
    // One offset is added to all channels, and clamping keeps their order. Blue 250 ≥ red 128 ≥
    // green 3 therefore still holds after an extreme amount.
    for (int x = 0; x < 4; ++x) {
        const Bgr p = At(bright, x, 0);
        EXPECT_TRUE(p[0] >= p[2] && p[2] >= p[1]) << "order of the channels kept";
    }
}

} // namespace
} // namespace quavix::effectstest

namespace quavix::effectstest {
namespace {

using namespace quavix::conversion::effects;

// The fast paths against the formulas, written out plainly here, for every value and a wide
// run of amounts (each kernel picks its code by the amount).
TEST(ColourKernels, FastPathsEqualTheFormulasForEveryValue) {
    // 256 values in a row wider than one vector block, with a ragged end.
    auto allValues = [] {
        // v = (x + 97y) & 255 gives every value in each 300-wide row, with the second row shifted
        // by 97. The channels hold v, 255 - v and 7v, so a mix-up between channels shows.
        return Filled(300, 2, [](int x, int y) {
            const int v = (x + 97 * y) & 255;
            return Bgr{v, 255 - v, (v * 7) & 255};
        });
    };
    // f gets the channel value widened to int64 and the channel index, so offsets can differ per
    // channel.
    auto each = [](TFastBMP& b, auto f) {
        for (int y = 0; y < b.Height; ++y)
            for (int x = 0; x < b.Width; ++x)
                for (int c = 0; c < 3; ++c)
                    b.Pixel(x, y)[c] = uint8_t(f(int64_t(b.Pixel(x, y)[c]), c));
    };
    std::vector<int> amounts;
    for (int a = -700; a <= 700; a += 1)
        amounts.push_back(a);
    // Amounts far past the range of 700 and near the ends of int reach the clamping paths.
    for (int a : {-70000, -65537, 65536, 65537, INT_MAX, INT_MIN + 1})
        amounts.push_back(a);
    for (int a : amounts) {
        TFastBMP fast = allValues(), plain = allValues();
        FxContrast(fast, a);
        each(plain, [a](int64_t i, int) {
            const int64_t step = (i < 128 ? 128 - i : i - 128) * a / 256;
            return ClampByte(i < 127 ? i - step : i + step);
        });
        ASSERT_TRUE(SamePixels(fast, plain)) << "contrast " << a;

        fast = allValues();
        plain = allValues();
        FxBrightness(fast, a);
        each(plain, [a](int64_t i, int) {
            return ClampByte(a > 0 ? i + (((255 - i) * a) >> 8) : i - ((-int64_t(a) * i) >> 8));
        });
        ASSERT_TRUE(SamePixels(fast, plain)) << "brightness " << a;

        fast = allValues();
        plain = allValues();
        FxChannelAdd(fast, a, -a / 2, a / 3);
        // FxChannelAdd takes its offsets with channel 2 first, so this array lists them by channel
        // index in reverse of the call.
        const int64_t offsets[3] = {a / 3, -a / 2, a};
        each(plain, [&](int64_t i, int c) { return ClampByte(i + offsets[c]); });
        ASSERT_TRUE(SamePixels(fast, plain)) << "channel offsets " << a;

        // The plain formula below covers only amounts of 0 and up. Amounts below 0 were shown
        // above to act as 0.
        if (a < 0)
            continue;
        fast = allValues();
        plain = allValues();
        FxSaturation(fast, a);
        for (int y = 0; y < plain.Height; ++y)
            for (int x = 0; x < plain.Width; ++x) {
                uint8_t* p = plain.Pixel(x, y);
                const int64_t m = (p[0] + p[1] + p[2]) / 3;
                const int64_t grey = m - ((m * a) >> 8);
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(ClampByte(((p[c] * int64_t(a)) >> 8) + grey));
            }
        ASSERT_TRUE(SamePixels(fast, plain)) << "saturation " << a;
    }
    // A full-strength multiply for every pair of frame and overlay values, against the
    // faded formula.
    TFastBMP frame = Filled(256, 256, [](int x, int) { return Bgr{x, x, x}; });
    // Frame value f runs along x and overlay value o along y, so the pixel at (f, o) covers every
    // pair of values.
    const TFastBMP overlay = Filled(256, 256, [](int, int y) { return Bgr{y, y, y}; });
    TFastBMP product(256, 256);
    FxMultiplyBlend(product, frame, overlay, 255);
    for (int o = 0; o < 256; ++o)
        for (int f = 0; f < 256; ++f) {
            // For f = 200 and o = 128: m = 25600 / 255 = 100, and the faded value is 128 + (255 *
            // -28 >> 8) in byte arithmetic, which is 100.
            const int m = f * o / 255;
            const int faded = uint8_t(uint8_t(uint32_t(255 * (m - o)) >> 8) + o);
            ASSERT_EQ(At(product, f, o)[1], faded) << f << " x " << o;
            // The frame passed as the source must now hold the plain product.
            ASSERT_EQ(At(frame, f, o)[1], m);
        }

    // Grey over every value, with each channel divided by 3 before the sum, as in GrayAddsThirds.
    TFastBMP fast = allValues(), plain = allValues();
    FxGray(fast);
    for (int y = 0; y < plain.Height; ++y)
        for (int x = 0; x < plain.Width; ++x) {
            uint8_t* p = plain.Pixel(x, y);
            const uint8_t g = uint8_t(p[0] / 3 + p[1] / 3 + p[2] / 3);
            p[0] = p[1] = p[2] = g;
        }
    EXPECT_TRUE(SamePixels(fast, plain));
}

} // namespace
} // namespace quavix::effectstest
