// The quick BGRA → 4:2:0 conversion of the output hook: its definition to within rounding at
// sizes with and without odd edges, the scaler's result at picture sizes, known colours, and
// refusal of any other pair of formats.
#include "engine/BgraToYuv420.h"
#include "engine/FramePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using namespace quavix::engine;

namespace {

// A picture with gradients, hard edges and noise, so that every weight and rounding matters.
FramePtr Picture(FramePool& pool, int width, int height) {
    FramePtr frame = pool.Get(width, height, AV_PIX_FMT_BGRA);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < width; ++x) {
            // A linear congruential step: noise that is the same on every run.
            noise = noise * 1664525u + 1013904223u;
            // A checkerboard of 7 × 5 cells switches between noise and gradients, so each channel
            // has hard edges.
            const bool edge = ((x / 7) + (y / 5)) % 2 == 0;
            row[4 * x + 0] = static_cast<uint8_t>(edge ? (noise >> 24) : x * 255 / width);
            row[4 * x + 1] = static_cast<uint8_t>(edge ? 255 - y * 255 / height : noise >> 16);
            row[4 * x + 2] = static_cast<uint8_t>((x + y) * 3);
            row[4 * x + 3] = 255;
        }
    }
    return frame;
}

int MaxDifference(const AVFrame* a, const AVFrame* b, int plane, int width, int height) {
    int most = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each frame is read through its own linesize, since the two pools may pad rows
            // differently.
            most = std::max(most, std::abs(a->data[plane][y * a->linesize[plane] + x] -
                                           b->data[plane][y * b->linesize[plane] + x]));
        }
    }
    return most;
}

// The conversion by its definition, in floating point: BT.601 on each pixel for luma and on
// the mean colour of each 2×2 block (an odd edge pairs with itself) for chroma.
void Reference(const AVFrame* bgra, std::vector<double>& y, std::vector<double>& u,
               std::vector<double>& v) {
    const int w = bgra->width;
    const int h = bgra->height;
    auto px = [bgra](int x, int row, int c) {
        return double(bgra->data[0][row * bgra->linesize[0] + 4 * x + c]);
    };
    y.clear();
    u.clear();
    v.clear();
    // Limited-range BT.601 luma: white gives 16 + 219 = 235, black gives 16.
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            y.push_back(
                16 + 219.0 / 255 *
                         (0.299 * px(x, row, 2) + 0.587 * px(x, row, 1) + 0.114 * px(x, row, 0)));
    for (int row = 0; row < h; row += 2) {
        for (int x = 0; x < w; x += 2) {
            double b = 0, g = 0, r = 0;
            // At an odd last row or column the pixel pairs with itself: for h = 17, row 16
            // averages rows 16 and 16.
            for (int dy : {row, std::min(row + 1, h - 1)}) {
                for (int dx : {x, std::min(x + 1, w - 1)}) {
                    b += px(dx, dy, 0) / 4;
                    g += px(dx, dy, 1) / 4;
                    r += px(dx, dy, 2) / 4;
                }
            }
            // Chroma centred on 128 and scaled by 224/255: pure red gives 128 − 0.878 × 43.0 ≈
            // 90.2 for U and 128 + 112 = 240 for V.
            u.push_back(128 + 224.0 / 255 * (-0.168736 * r - 0.331264 * g + 0.5 * b));
            v.push_back(128 + 224.0 / 255 * (0.5 * r - 0.418688 * g - 0.081312 * b));
        }
    }
}

double MaxError(const AVFrame* f, int plane, int width, int height,
                const std::vector<double>& want) {
    double most = 0;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            most = std::max(most, std::abs(f->data[plane][row * f->linesize[plane] + x] -
                                           want[size_t(row) * width + x]));
    return most;
}

struct SizeCase {
    int width;
    int height;
};

class BgraToYuv420Sizes : public ::testing::TestWithParam<SizeCase> {};

// Quick path, tails and odd edges alike: within rounding of the definition.
TEST_P(BgraToYuv420Sizes, MatchesTheDefinition) {
    const auto [width, height] = GetParam();
    FramePool bgraPool, yuvPool;
    FramePtr bgra = Picture(bgraPool, width, height);
    FramePtr yuv = yuvPool.Get(width, height, AV_PIX_FMT_YUV420P);
    ASSERT_TRUE(bgra && yuv);
    ASSERT_TRUE(BgraToYuv420::Convert(bgra.get(), yuv.get()));
    std::vector<double> y, u, v;
    Reference(bgra.get(), y, u, v);
    // Chroma sizes round up: width 33 gives 17 columns and height 17 gives 9 rows.
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    // Each plane may differ from the floating-point definition by at most one step.
    EXPECT_LE(MaxError(yuv.get(), 0, width, height, y), 1.0);
    EXPECT_LE(MaxError(yuv.get(), 1, cw, ch, u), 1.0);
    EXPECT_LE(MaxError(yuv.get(), 2, cw, ch, v), 1.0);
}

// Sizes that are multiples of 16, odd on both sides, 1 × 1 and only two rows high.
INSTANTIATE_TEST_SUITE_P(Sizes, BgraToYuv420Sizes,
                         ::testing::Values(SizeCase{1280, 720}, SizeCase{33, 17}, SizeCase{16, 2},
                                           SizeCase{1, 1}, SizeCase{161, 121}, SizeCase{15, 3}));

// At picture sizes the scaler (area chroma, which the hook used before) gives the same.
TEST(BgraToYuv420, AgreesWithTheScalerAtEvenSizes) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{320, 240}}) {
        FramePool bgraPool, ours, theirs;
        FramePtr bgra = Picture(bgraPool, width, height);
        FramePtr quick = ours.Get(width, height, AV_PIX_FMT_YUV420P);
        FramePtr scaled = theirs.Get(width, height, AV_PIX_FMT_YUV420P);
        ASSERT_TRUE(bgra && quick && scaled);
        ASSERT_TRUE(BgraToYuv420::Convert(bgra.get(), quick.get()));
        // Area scaling with full chroma input serves as the comparison for the quick conversion.
        SwsContextPtr sws(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height,
                                         AV_PIX_FMT_YUV420P, SWS_AREA | SWS_FULL_CHR_H_INP, nullptr,
                                         nullptr, nullptr));
        ASSERT_TRUE(sws);
        sws_scale(sws.get(), bgra->data, bgra->linesize, 0, height, scaled->data, scaled->linesize);
        EXPECT_LE(MaxDifference(quick.get(), scaled.get(), 0, width, height), 1) << width;
        // At even sizes the chroma planes are exactly half as wide and high.
        EXPECT_LE(MaxDifference(quick.get(), scaled.get(), 1, width / 2, height / 2), 1);
        EXPECT_LE(MaxDifference(quick.get(), scaled.get(), 2, width / 2, height / 2), 1);
    }
}

TEST(BgraToYuv420, KnownColoursLandOnTheirLimitedRangeValues) {
    struct Colour {
        uint8_t b, g, r;
        int y, u, v;
    };
    // Each row holds B, G, R and the expected limited-range Y, U and V; grey 128 gives luma 126.
    const Colour table[] = {{0, 0, 0, 16, 128, 128},   {255, 255, 255, 235, 128, 128},
                            {0, 0, 255, 81, 90, 240},  {0, 255, 0, 145, 54, 34},
                            {255, 0, 0, 41, 240, 110}, {128, 128, 128, 126, 128, 128}};
    FramePool bgraPool, yuvPool;
    for (const Colour& c : table) {
        // 18 pixels wide, so each row has both the quick-path pixel 0 and the tail pixel 17.
        FramePtr bgra = bgraPool.Get(18, 4, AV_PIX_FMT_BGRA);
        FramePtr yuv = yuvPool.Get(18, 4, AV_PIX_FMT_YUV420P);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 18; ++x) {
                uint8_t* px = bgra->data[0] + y * bgra->linesize[0] + 4 * x;
                px[0] = c.b;
                px[1] = c.g;
                px[2] = c.r;
                px[3] = 255;
            }
        }
        ASSERT_TRUE(BgraToYuv420::Convert(bgra.get(), yuv.get()));
        // First pixel (quick path) and last (the tail) of each plane.
        for (int x : {0, 17}) {
            // Luma is read on the last row, 3; chroma on its last row, 1, at column x / 2, so 17
            // reads column 8.
            EXPECT_NEAR(yuv->data[0][3 * yuv->linesize[0] + x], c.y, 1) << int(c.r) << "," << x;
            EXPECT_NEAR(yuv->data[1][yuv->linesize[1] + x / 2], c.u, 1) << int(c.r) << "," << x;
            EXPECT_NEAR(yuv->data[2][yuv->linesize[2] + x / 2], c.v, 1) << int(c.r) << "," << x;
        }
    }
}

TEST(BgraToYuv420, OtherFormatsAndSizesAreLeftToTheScaler) {
    FramePool a, b, c;
    FramePtr bgra = a.Get(32, 32, AV_PIX_FMT_BGRA);
    FramePtr rgba = b.Get(32, 32, AV_PIX_FMT_RGBA);
    FramePtr yuv = c.Get(32, 32, AV_PIX_FMT_YUV420P);
    FramePool d, e;
    FramePtr full = d.Get(32, 32, AV_PIX_FMT_YUVJ420P);
    FramePtr smaller = e.Get(16, 32, AV_PIX_FMT_YUV420P);
    // The target is filled with 7 so the last check can show that refused calls wrote nothing.
    std::memset(yuv->data[0], 7, yuv->linesize[0] * 32);
    // An RGBA source, a full-range YUVJ target, a target of another size and a null source are all
    // refused.
    EXPECT_FALSE(BgraToYuv420::Convert(rgba.get(), yuv.get()));
    EXPECT_FALSE(BgraToYuv420::Convert(bgra.get(), full.get()));
    EXPECT_FALSE(BgraToYuv420::Convert(bgra.get(), smaller.get()));
    EXPECT_FALSE(BgraToYuv420::Convert(nullptr, yuv.get()));
    EXPECT_EQ(yuv->data[0][0], 7);
}

} // namespace
