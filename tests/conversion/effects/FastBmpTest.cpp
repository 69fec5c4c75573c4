// The frame buffers: layout, copies to and from hook pictures, clipping, and both resizers.
#include "conversion/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace quavix::effectstest {
namespace {

using conversion::effects::ClampByte;
using conversion::effects::ClampRange;

TEST(FastBmp, LayoutPadsRowsToFourBytes) {
    struct Case {
        int w, h, gap, rowInc;
    };
    for (const Case c : {Case{1, 1, 1, 4}, Case{2, 3, 2, 8}, Case{3, 2, 3, 12}, Case{4, 2, 0, 12},
                         Case{5, 1, 1, 16}, Case{0, 5, 0, 0}}) {
        TFastBMP b(c.w, c.h);
        EXPECT_EQ(b.Gap, c.gap) << c.w;
        EXPECT_EQ(b.RowInc, c.rowInc) << c.w;
        EXPECT_EQ(b.Size, c.rowInc * c.h) << c.w;
        ASSERT_EQ(b.Pixels.size(), size_t(c.h));
        for (int y = 0; y < c.h; ++y)
            EXPECT_EQ(b.Pixels[size_t(y)], b.Bits + y * c.rowInc);
        for (int i = 0; i < b.Size; ++i)
            ASSERT_EQ(b.Bits[i], 0) << "new buffers are black";
    }
    TFastBMP negative(-3, 4);
    EXPECT_TRUE(negative.Empty());
}

TEST(FastBmp, Clamps) {
    EXPECT_EQ(ClampByte(-1), 0);
    EXPECT_EQ(ClampByte(0), 0);
    EXPECT_EQ(ClampByte(255), 255);
    EXPECT_EQ(ClampByte(256), 255);
    EXPECT_EQ(ClampByte(int64_t(1) << 40), 255);
    EXPECT_EQ(ClampRange(5, 0, 3), 3);
    EXPECT_EQ(ClampRange(-5, 0, 3), 0);
    EXPECT_EQ(ClampRange(2, 0, 3), 2);
}

TEST(FastBmp, CopiesHookPicturesBothWaysKeepingAlpha) {
    const int w = 3, h = 2, stride = 16; // rows with spare bytes after the pixels
    std::vector<uint8_t> bgra(size_t(stride) * h, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &bgra[size_t(y * stride + 4 * x)];
            p[0] = uint8_t(10 * x + y);
            p[1] = uint8_t(50 + x);
            p[2] = uint8_t(100 + y);
            p[3] = uint8_t(200 + x);
        }
    engine::TBitmap bmp{bgra.data(), w, h, stride, 32};
    TFastBMP b;
    b.CreateFromBitmap(bmp);
    ASSERT_EQ(b.Width, 3);
    EXPECT_EQ(At(b, 2, 1), (Bgr{21, 52, 101}));
    Set(b, 2, 1, {1, 2, 3});
    b.DrawToBitmap(bmp, 0, 0);
    const uint8_t* p = &bgra[size_t(stride + 8)];
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 3);
    EXPECT_EQ(p[3], 202) << "alpha untouched";
    EXPECT_EQ(bgra[size_t(stride - 1)], 0xEE) << "padding untouched";

    // A rectangle reaching outside the picture: the outside stays black.
    TFastBMP cut;
    cut.CreateFromBitmap(bmp, 2, 1, 3, 3);
    EXPECT_EQ(At(cut, 0, 0), (Bgr{1, 2, 3}));
    EXPECT_EQ(At(cut, 1, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(At(cut, 0, 1), (Bgr{0, 0, 0}));

    // Drawn back partly outside: only the overlap is written.
    TFastBMP white = Solid(2, 2, {255, 255, 255});
    white.DrawToBitmap(bmp, -1, 1);
    EXPECT_EQ(bgra[size_t(stride)], 255);
    EXPECT_EQ(bgra[size_t(stride + 4)], 11) << "column 1 is outside the 2x2 drawn at x = -1";
    EXPECT_EQ(bgra[0], 0) << "row 0 untouched";

    engine::TBitmap bad{nullptr, 10, 10, 40, 32};
    b.DrawToBitmap(bad, 0, 0); // nothing to write into
    TFastBMP none;
    none.CreateFromBitmap(bad);
    EXPECT_TRUE(none.Empty());
}

// The copies work four pixels at a time: every width around those steps, at an offset inside
// a larger picture, gives the same bytes as a pixel-by-pixel copy and touches nothing else.
TEST(FastBmp, HookPictureCopiesAtEveryWidth) {
    const int W = 40, H = 3, stride = 4 * W + 4;
    for (int w = 1; w <= 21; ++w) {
        std::vector<uint8_t> bgra(size_t(stride) * H);
        for (size_t i = 0; i < bgra.size(); ++i)
            bgra[i] = uint8_t(i * 7 + 3);
        const std::vector<uint8_t> before = bgra;
        engine::TBitmap bmp{bgra.data(), W, H, stride, 32};
        const int sx = 5, sy = 1;
        TFastBMP b;
        b.CreateFromBitmap(bmp, sx, sy, w, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* s = &before[size_t((sy + y) * stride + 4 * (sx + x))];
                ASSERT_EQ(At(b, x, y), (Bgr{s[0], s[1], s[2]})) << w << " at " << x;
            }
        // Back one pixel further right, inverted: only those pixels' first three bytes change.
        for (int i = 0; i < b.Size; ++i)
            b.Bits[i] = uint8_t(255 - b.Bits[i]);
        b.DrawToBitmap(bmp, sx + 1, sy);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < 4; ++c) {
                    const size_t i = size_t(y * stride + 4 * x + c);
                    const bool drawn = y >= sy && y < sy + 2 && x > sx && x <= sx + w && c < 3;
                    const int want = drawn ? 255 - before[size_t((y * stride) + 4 * (x - 1) + c)]
                                           : before[i];
                    ASSERT_EQ(bgra[i], want) << w << " at " << x << "," << y << " byte " << c;
                }
        for (int i = W * 4; i < stride; ++i)
            ASSERT_EQ(bgra[size_t(i)], before[size_t(i)]) << "row padding";
    }
}

TEST(FastBmp, CopyRectClipsToBothBuffers) {
    const TFastBMP src = Coded(5, 4);
    struct Case {
        int x, y, sx, sy, cx, cy;
        int firstX, firstY; // Dst pixel that receives src (srcX, srcY)
        int srcX, srcY;
        int written; // pixels written
    };
    for (const Case c : {Case{0, 0, 0, 0, 5, 4, 0, 0, 0, 0, 9},   // Dst 3x3 takes its corner
                         Case{1, 1, 0, 0, 5, 4, 1, 1, 0, 0, 4},   // pushed right and down
                         Case{-2, 0, 0, 0, 5, 4, 0, 0, 2, 0, 9},  // negative target
                         Case{0, 0, 3, 2, 9, 9, 0, 0, 3, 2, 4},   // source edge
                         Case{0, 0, -1, -1, 2, 2, 1, 1, 0, 0, 1}, // negative source
                         Case{5, 0, 0, 0, 5, 4, 0, 0, 0, 0, 0}}) {
        TFastBMP dst = Solid(3, 3, {9, 9, 9});
        src.CopyRect(dst, c.x, c.y, c.sx, c.sy, c.cx, c.cy);
        int written = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                written += At(dst, x, y) != Bgr{9, 9, 9};
        EXPECT_EQ(written, c.written) << c.x << "," << c.sx;
        if (c.written)
            EXPECT_EQ(At(dst, c.firstX, c.firstY), At(src, c.srcX, c.srcY)) << c.x << "," << c.sx;
    }
}

TEST(FastBmp, TileRepeatsWithSpacing) {
    const TFastBMP tile = Solid(2, 1, {1, 2, 3});
    TFastBMP dst(7, 3);
    tile.Tile(dst, 1);
    for (int x = 0; x < 7; ++x) {
        const bool covered = x % 3 != 2;
        EXPECT_EQ(At(dst, x, 0) == (Bgr{1, 2, 3}), covered) << x;
        EXPECT_EQ(At(dst, x, 2) == (Bgr{1, 2, 3}), covered) << x;
        EXPECT_EQ(At(dst, x, 1), (Bgr{0, 0, 0}));
    }
}

TEST(FastBmp, ResizeTakesNearestSourcePixels) {
    const TFastBMP src = Coded(4, 2);
    TFastBMP up(8, 4);
    src.Resize(up);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(up, x, y), At(src, x / 2, y / 2));
    TFastBMP down(2, 1);
    src.Resize(down);
    EXPECT_EQ(At(down, 0, 0), At(src, 0, 0));
    EXPECT_EQ(At(down, 1, 0), At(src, 2, 0));
}

// Weights worked by hand from the 17.15 steps.
TEST(FastBmp, SmoothResizeUsesFifteenBitWeights) {
    // 3x2 -> 2x1: xs = (2 << 15) / 2 = 32768, ys = (1 << 15) / 1 = 32768.
    // Column 1: fx = 32768, x0 = 1, wx = 0, so the pixel is P(1, 0).
    const TFastBMP a = Grey<3, 2>({{{0, 100, 200}, {50, 150, 250}}});
    TFastBMP a2(2, 1);
    a.SmoothResize(a2);
    EXPECT_EQ(At(a2, 0, 0)[0], 0);
    EXPECT_EQ(At(a2, 1, 0)[0], 100);

    // 2x2 -> 3x3: xs = ys = (1 << 15) / 3 = 10922.
    // (1,1): wx = wy = 10922; w01 = 10922 * 21846 >> 15 = 7281, w00 = 21846 - 7281 = 14565,
    // w11 = 10922 * 10922 >> 15 = 3640, w10 = 10922 - 3640 = 7282.
    // P = 0, 90 / 180, 255: (14565*0 + 7281*90 + 7282*180 + 3640*255) >> 15 = 88.
    const TFastBMP b = Grey<2, 2>({{{0, 90}, {180, 255}}});
    TFastBMP b3(3, 3);
    b.SmoothResize(b3);
    EXPECT_EQ(At(b3, 0, 0)[0], 0);
    EXPECT_EQ(At(b3, 1, 1)[0], 88);
    // (2,0): fx = 21844, wx = 21844, wy = 0: w01 = 21844, w00 = 10924 -> 90*21844 >> 15 = 59.
    EXPECT_EQ(At(b3, 2, 0)[0], 59);
    // (0,2): wy = 21844: w10 = 21844, w00 = 10924 -> 180*21844 >> 15 = 119.
    EXPECT_EQ(At(b3, 0, 2)[0], 119);

    // Equal sizes copy; a one-pixel-wide source replicates; a one-row source never reads
    // below itself.
    TFastBMP same(2, 2);
    b.SmoothResize(same);
    EXPECT_TRUE(SamePixels(same, b));
    const TFastBMP column = Grey<1, 2>({{{10}, {20}}});
    TFastBMP wide(3, 4);
    column.SmoothResize(wide);
    EXPECT_EQ(At(wide, 2, 0)[0], 10);
    EXPECT_EQ(At(wide, 2, 3)[0], 20);
    const TFastBMP row = Grey<3, 1>({{{0, 64, 128}}});
    TFastBMP tall(2, 5);
    row.SmoothResize(tall);
    EXPECT_EQ(At(tall, 1, 4)[0], 64);
    TFastBMP empty;
    row.SmoothResize(empty);
    EXPECT_TRUE(empty.Empty());
}

} // namespace
} // namespace quavix::effectstest
