// Neighbourhood, geometry and blend kernels and the scratch line against hand-worked values.
#include "conversion/effects/EffectsTestSupport.h"
#include "conversion/effects/FxBlend.h"
#include "conversion/effects/FxFilters.h"
#include "conversion/effects/FxGeometry.h"
#include "conversion/effects/TOLDLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace quavix::effectstest {
namespace {

using namespace quavix::conversion::effects;

int GreyAt(const TFastBMP& b, int x, int y) {
    return At(b, x, y)[0];
}

TEST(ShapeKernels, QuadBlurReadsPixelsRewrittenInTheSamePass) {
    // x0: (100 + 100 + 0 + 0) / 4 = 50; x1 reads the new 50: (200 + 200 + 50 + 50) / 4 = 125;
    // x2: (200 + 200 + 125 + 125) / 4 = 162.
    TFastBMP row = Grey<3, 1>({{{0, 100, 200}}});
    FxQuadBlur(row, 1);
    EXPECT_EQ(GreyAt(row, 0, 0), 50);
    EXPECT_EQ(GreyAt(row, 1, 0), 125);
    EXPECT_EQ(GreyAt(row, 2, 0), 162);
    TFastBMP column = Grey<1, 3>({{{0}, {100}, {200}}});
    FxQuadBlur(column, 1);
    EXPECT_EQ(GreyAt(column, 0, 2), 162);
    TFastBMP far = Grey<3, 1>({{{0, 100, 200}}});
    FxQuadBlur(far, INT_MAX); // every read clamps to the two ends
    EXPECT_EQ(GreyAt(far, 0, 0), 100);
}

TEST(ShapeKernels, BlurRunsPassesFromTheStrengthDownToOne) {
    const TFastBMP start = Coded(23, 17);
    TFastBMP blurred = start, byHand = start, otherOrder = start;
    FxBlur(blurred, 3);
    for (int d : {3, 2, 1})
        FxQuadBlur(byHand, d);
    for (int d : {1, 2, 3})
        FxQuadBlur(otherOrder, d);
    EXPECT_TRUE(SamePixels(blurred, byHand));
    EXPECT_FALSE(SamePixels(blurred, otherOrder));
    for (int passes : {0, -4}) {
        TFastBMP none = start;
        FxBlur(none, passes);
        EXPECT_TRUE(SamePixels(none, start)) << passes;
    }
}

TEST(ShapeKernels, SharpenIsTwiceTheCentreLessAnEighthOfTheRing) {
    // (0,0): ring of clamped reads = 7 x 20 + 100 -> (5120 - 3840) / 128 = 10.
    // (1,0) reads the new 10 on its left: ring 220 -> (5120 - 3520) / 128 = 12.
    TFastBMP b = Grey<3, 3>({{{20, 20, 20}, {20, 100, 20}, {20, 20, 20}}});
    FxSharpen(b, 1);
    EXPECT_EQ(GreyAt(b, 0, 0), 10);
    EXPECT_EQ(GreyAt(b, 1, 0), 12);
    TFastBMP spike = Grey<3, 3>({{{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}});
    FxSharpen(spike, 1);
    EXPECT_EQ(GreyAt(spike, 1, 1), 255);
    EXPECT_EQ(GreyAt(spike, 0, 1), 0) << "negative results clamp to 0";
    TFastBMP flat = Solid(5, 4, {77, 77, 77});
    FxSharpen(flat, 2);
    EXPECT_TRUE(SamePixels(flat, Solid(5, 4, {77, 77, 77})));
    FxSharpen(flat, INT_MIN);
}

TEST(ShapeKernels, EmbossNeighboursFollowTheLastRowsRule) {
    // Row 0 takes (x+1, 1), the last column staying on column 2; row 1 takes (1, 2); row 2
    // takes column 1 of the saved last row (80), not its rewritten value.
    TFastBMP b = Grey<3, 3>({{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}});
    FxEmboss(b);
    const int expected[3][3] = {{107, 107, 112}, {107, 112, 117}, {122, 127, 132}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GreyAt(b, x, y), expected[y][x]) << x << "," << y;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 5}, std::pair{5, 1}, std::pair{2, 2}}) {
        TFastBMP small = Coded(w, h);
        FxEmboss(small); // reads stay inside (sanitizer build)
    }
}

TEST(ShapeKernels, FlipsMirrorRowsAndColumns) {
    for (auto [w, h] : {std::pair{3, 3}, std::pair{4, 4}, std::pair{1, 2}, std::pair{5, 1}}) {
        const TFastBMP start = Coded(w, h);
        TFastBMP hor = start, ver = start;
        FxFlipHorizontal(hor);
        FxFlipVertical(ver);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(At(hor, x, y), At(start, w - 1 - x, y)) << w << "x" << h;
                EXPECT_EQ(At(ver, x, y), At(start, x, h - 1 - y)) << w << "x" << h;
            }
    }
    TFastBMP empty;
    FxFlipHorizontal(empty);
    FxFlipVertical(empty);
}

TEST(ShapeKernels, MosaicSamplesAndCutEdgeBlocks) {
    // 16 on 100: six full blocks and one of 4 each way; samples at block + 8, the last block's
    // limited to 99.
    const TFastBMP start = Coded(100, 100);
    TFastBMP m = start;
    FxMosaic(m, 16, 16);
    std::set<Bgr> colours;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const int sx = std::min(x / 16 * 16 + 8, 99), sy = std::min(y / 16 * 16 + 8, 99);
            ASSERT_EQ(At(m, x, y), At(start, sx, sy)) << x << "," << y;
            colours.insert(At(m, x, y));
        }
    EXPECT_EQ(colours.size(), 49u);
    // Odd sizes sample one further: 5 -> offset 2 + 1 = 3; blocks at 0 and 5 of 7.
    TFastBMP odd = Coded(7, 1);
    FxMosaic(odd, 5, 1);
    EXPECT_EQ(At(odd, 0, 0), At(start, 3, 0));
    EXPECT_EQ(At(odd, 4, 0), At(start, 3, 0));
    EXPECT_EQ(At(odd, 5, 0), At(start, 6, 0));
    TFastBMP untouched = start;
    FxMosaic(untouched, 0, 16);
    FxMosaic(untouched, 16, -1);
    EXPECT_TRUE(SamePixels(untouched, start));
    TFastBMP huge = start;
    FxMosaic(huge, INT_MAX, INT_MAX);
    EXPECT_EQ(At(huge, 0, 0), At(start, 99, 99));
}

TEST(ShapeKernels, RotateTurnsClockwiseAndTruncatesHalfSteps) {
    // [[a, b], [c, d]] a quarter turn clockwise is [[c, a], [d, b]].
    const TFastBMP src = Coded(2, 2);
    TFastBMP q(2, 2);
    FxRotate(src, q, 1, 90, 1);
    EXPECT_EQ(At(q, 0, 0), At(src, 0, 1));
    EXPECT_EQ(At(q, 1, 0), At(src, 0, 0));
    EXPECT_EQ(At(q, 0, 1), At(src, 1, 1));
    EXPECT_EQ(At(q, 1, 1), At(src, 1, 0));
    TFastBMP back(2, 2);
    FxRotate(src, back, 1, -270, 1);
    EXPECT_TRUE(SamePixels(back, q));

    // 45 degrees about (2, 2) of a 5x5, worked by hand: (4,2): u = round(4.24) = 4,
    // v = round(-2.83) = -3 -> (3/2 + 2, -4/2 + 2) = (3, 0). (2,1): u = 0, v = -1 ->
    // ((0 - 1) / 2 + 2, -2/2 + 2) = (2, 1): the division truncates toward zero.
    const TFastBMP five = Coded(5, 5);
    TFastBMP t(5, 5);
    FxRotate(five, t, 2, 45, 2);
    EXPECT_EQ(At(t, 4, 2), At(five, 3, 0));
    EXPECT_EQ(At(t, 2, 1), At(five, 2, 1));
    EXPECT_EQ(At(t, 0, 2), At(five, 1, 3));
    // (0,0): u = round(-4.24) = -4, v = 0 -> (-5/2 + 2, -1/2 + 2) = (0, 2), inside only because
    // the division truncates; (4,4): u = 7, v = 0 -> (5, 2), outside, so it stays black.
    EXPECT_EQ(At(t, 0, 0), At(five, 0, 2));
    EXPECT_EQ(At(t, 4, 4), (Bgr{0, 0, 0}));

    // A half turn of an odd width: the formula leaves the last column unfilled.
    const TFastBMP odd = Filled(3, 2, [](int, int) { return Bgr{200, 200, 200}; });
    TFastBMP half(3, 2);
    FxRotate(odd, half, 1, 180, 1);
    EXPECT_EQ(At(half, 2, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(At(half, 1, 0), (Bgr{200, 200, 200}));
}

TEST(ShapeKernels, WholeQuarterTurnsPickTheSamePixelsAsTheGeneralFormula) {
    // A thousandth of a millionth of a degree more sends the turn down the general path
    // without moving any rounding.
    struct Size {
        int sw, sh, dw, dh;
    };
    for (const Size z : {Size{7, 5, 7, 5}, Size{8, 4, 8, 8}, Size{5, 9, 9, 9}, Size{6, 6, 6, 6}}) {
        const TFastBMP src = Coded(z.sw, z.sh);
        for (int angle : {-900, -450, -360, -270, -180, -90, 0, 90, 180, 270, 360, 450, 810}) {
            TFastBMP exact(z.dw, z.dh), general(z.dw, z.dh);
            FxRotate(src, exact, z.dw / 2, angle, z.dh / 2);
            FxRotate(src, general, z.dw / 2, angle + 1e-9, z.dh / 2);
            EXPECT_TRUE(SamePixels(exact, general)) << angle << " " << z.sw << "x" << z.sh;
        }
    }
}

TEST(ShapeKernels, BlendTableKeepsTheLowByte) {
    const TBlendTable& t = BlendTable();
    EXPECT_EQ(&t, &BlendTable()) << "built once";
    EXPECT_EQ(t[255][-200 + 255], 56); // -51000 >> 8 = -200 -> 56
    EXPECT_EQ(t[128][100 + 255], 50);
    EXPECT_EQ(t[255][255 + 255], 254);
    EXPECT_EQ(t[1][-1 + 255], 255);
    EXPECT_EQ(t[0][17], 0);
}

TEST(ShapeKernels, BlendAndMaskBlitAddTheTableStep) {
    const TFastBMP src = Solid(2, 2, {200, 0, 200});
    TFastBMP dst = Solid(3, 3, {100, 200, 100});
    FxBlendBlit(src, dst, 2, 2, 128); // only (2,2) is covered
    EXPECT_EQ(At(dst, 2, 2), (Bgr{150, 100, 150}));
    EXPECT_EQ(At(dst, 1, 1), (Bgr{100, 200, 100}));
    FxBlendBlit(src, dst, -1, -1, 255);
    EXPECT_EQ(At(dst, 0, 0), (Bgr{199, 0, 199})); // 100 + 99; 200 + 56 wraps to 0
    EXPECT_EQ(At(dst, 1, 0), (Bgr{100, 200, 100}));

    const TFastBMP mask = Filled(2, 1, [](int x, int) {
        return x == 0 ? Bgr{128, 128, 128} : Bgr{255, 255, 255};
    });
    const TFastBMP white = Solid(2, 1, {200, 200, 200});
    TFastBMP under = Solid(2, 1, {100, 100, 100});
    FxMaskBlit(white, mask, under, 255, 0, 0);
    EXPECT_EQ(At(under, 0, 0)[0], 150); // alpha 128
    EXPECT_EQ(At(under, 1, 0)[0], 199); // alpha 255
    TFastBMP faded = Solid(2, 1, {100, 100, 100});
    FxMaskBlit(white, mask, faded, 200, 0, 0);
    EXPECT_EQ(At(faded, 0, 0)[0], 128); // alpha 128 - 55 = 73: 7300 >> 8 = 28
    EXPECT_EQ(At(faded, 1, 0)[0], 178); // alpha 200
    TFastBMP none = Solid(2, 1, {100, 100, 100});
    FxMaskBlit(white, mask, none, 127, 0, 0);
    EXPECT_EQ(At(none, 0, 0)[0], 100); // 128 - 128 = 0
}

TEST(ShapeKernels, ScratchLineDriftsAndDies) {
    TFastBMP film = Solid(6, 3, {255, 255, 255});
    TOLDLine line(2.4, 1, 2, 0.6, {0, 0, 0});
    EXPECT_EQ(line.Draw(film), 0);
    EXPECT_EQ(At(film, 2, 2), (Bgr{0, 0, 0}));
    EXPECT_EQ(At(film, 3, 0), (Bgr{255, 255, 255}));
    EXPECT_FALSE(line.isdead);
    line.Draw(film); // X = 3.0
    EXPECT_EQ(At(film, 3, 1), (Bgr{0, 0, 0}));
    EXPECT_TRUE(line.isdead);
    EXPECT_DOUBLE_EQ(line.X, 3.6);
    TOLDLine half(2.5, 1, 5, 1.0, {9, 9, 9});
    TFastBMP rounding = Solid(6, 1, {255, 255, 255});
    half.Draw(rounding); // 2.5 rounds to 2, 3.5 to 4
    half.Draw(rounding);
    EXPECT_EQ(At(rounding, 2, 0), (Bgr{9, 9, 9}));
    EXPECT_EQ(At(rounding, 4, 0), (Bgr{9, 9, 9}));
    EXPECT_EQ(At(rounding, 3, 0), (Bgr{255, 255, 255}));
    TOLDLine outside(-3, 1, 1, 0, {0, 0, 0});
    outside.Draw(rounding); // off the picture: nothing drawn

    TFxRandom random(3);
    std::set<double> speeds;
    for (int i = 0; i < 400; ++i) {
        auto r = TOLDLine::Replacement(50, random);
        EXPECT_TRUE(r->X >= 0 && r->X < 50);
        EXPECT_TRUE(r->width >= 1 && r->width <= 3);
        EXPECT_TRUE(r->Life >= 10 && r->Life <= 99);
        EXPECT_EQ(r->color, (TOLDLine::TColor{0, 0, 0}));
        speeds.insert(r->SPEED);
    }
    EXPECT_EQ(speeds.size(), 10u);
    EXPECT_DOUBLE_EQ(*speeds.begin(), -1.0);
    EXPECT_DOUBLE_EQ(*speeds.rbegin(), 0.8);
}

} // namespace
} // namespace quavix::effectstest
