// Pooled pictures: usable layout for the format, distinct memory while held, memory reused
// once released, a new pool when the size or format changes, odd sizes and refusals.
#include "engine/FramePool.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

using namespace quavix::engine;

namespace {

// One request to the pool; the odd sizes (161x121, 33x17) leave a half chroma row or column that
// must still fit.
struct LayoutCase {
    int width;
    int height;
    AVPixelFormat format;
};

class FramePoolLayout : public ::testing::TestWithParam<LayoutCase> {};

// Every row of every plane can be written to its full width without touching another plane.
TEST_P(FramePoolLayout, PlanesHoldTheirRowsWithoutOverlap) {
    const LayoutCase& c = GetParam();
    FramePool pool;
    FramePtr frame = pool.Get(c.width, c.height, c.format);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, c.width);
    EXPECT_EQ(frame->height, c.height);
    EXPECT_EQ(frame->format, c.format);
    EXPECT_TRUE(av_frame_is_writable(frame.get()));
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(c.format);
    int lineBytes[4] = {};
    // av_image_fill_linesizes gives the bytes a row really needs, e.g. 1280 × 4 = 5120 for BGRA;
    // the pool's strides may be wider but never narrower, and these are the bytes written below.
    ASSERT_GE(av_image_fill_linesizes(lineBytes, c.format, c.width), 0);
    const int planes = av_pix_fmt_count_planes(c.format);
    for (int p = 0; p < planes; ++p) {
        ASSERT_NE(frame->data[p], nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(frame->data[p]) % 32, 0u) << "plane " << p;
        EXPECT_EQ(frame->linesize[p] % 32, 0) << "plane " << p;
        EXPECT_GE(frame->linesize[p], lineBytes[p]);
        // Planes 1 and 2 carry chroma (NV12's interleaved pair is plane 1) and take the height
        // shifted down with rounding up: 121 rows at 4:2:0 give 61. Luma, packed BGRA and the
        // alpha plane 3 have the full height.
        const int rows =
            (p == 1 || p == 2) ? AV_CEIL_RSHIFT(c.height, desc->log2_chroma_h) : c.height;
        for (int y = 0; y < rows; ++y)
            std::memset(frame->data[p] + y * frame->linesize[p], p + 1, lineBytes[p]);
    }
    // Planes written later did not overwrite earlier ones.
    for (int p = 0; p < planes; ++p) {
        const int rows =
            (p == 1 || p == 2) ? AV_CEIL_RSHIFT(c.height, desc->log2_chroma_h) : c.height;
        // The first byte and the last written byte of each plane bound its whole span; either one
        // overwritten shows an overlap.
        const uint8_t* last = frame->data[p] + (rows - 1) * frame->linesize[p];
        EXPECT_EQ(frame->data[p][0], p + 1) << "plane " << p;
        EXPECT_EQ(last[lineBytes[p] - 1], p + 1) << "plane " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FramePoolLayout,
                         ::testing::Values(LayoutCase{1920, 1080, AV_PIX_FMT_YUV420P},
                                           LayoutCase{161, 121, AV_PIX_FMT_YUV420P},
                                           LayoutCase{1280, 720, AV_PIX_FMT_BGRA},
                                           LayoutCase{33, 17, AV_PIX_FMT_NV12},
                                           LayoutCase{720, 576, AV_PIX_FMT_YUV422P10LE},
                                           LayoutCase{64, 48, AV_PIX_FMT_YUVA420P}));

TEST(FramePool, HeldFramesAreDistinctAndReleasedOnesAreReused) {
    FramePool pool;
    FramePtr first = pool.Get(320, 240, AV_PIX_FMT_YUV420P);
    FramePtr second = pool.Get(320, 240, AV_PIX_FMT_YUV420P);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->data[0], second->data[0]);
    const uint8_t* memory = first->data[0];
    // Dropping the only reference returns the buffer, so the next request of the same size and
    // format gets that memory back.
    first.reset();
    FramePtr third = pool.Get(320, 240, AV_PIX_FMT_YUV420P);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->data[0], memory);
    // A reference held elsewhere (an encoder keeping the frame) keeps the memory from reuse.
    FramePtr kept(av_frame_clone(third.get()));
    third.reset();
    FramePtr fourth = pool.Get(320, 240, AV_PIX_FMT_YUV420P);
    ASSERT_TRUE(fourth);
    EXPECT_NE(fourth->data[0], memory);
    EXPECT_NE(fourth->data[0], second->data[0]);
}

TEST(FramePool, NewSizeOrFormatStartsOverWhileOldFramesStayValid) {
    FramePool pool;
    FramePtr small = pool.Get(64, 64, AV_PIX_FMT_YUV420P);
    ASSERT_TRUE(small);
    // The first row of the small frame is marked before the pool moves on to other sizes and
    // formats.
    std::memset(small->data[0], 7, 64);
    FramePtr large = pool.Get(640, 480, AV_PIX_FMT_YUV420P);
    FramePtr packed = pool.Get(640, 480, AV_PIX_FMT_BGRA);
    ASSERT_TRUE(large && packed);
    EXPECT_EQ(large->width, 640);
    EXPECT_EQ(packed->format, AV_PIX_FMT_BGRA);
    EXPECT_GE(packed->linesize[0], 640 * 4);
    // The mark survives, so switching to a new pool left the memory of a still-held frame alone.
    EXPECT_EQ(small->data[0][63], 7);
}

TEST(FramePool, UnusableSizesAreRefusedAndPaletteFormatsStillGetPictures) {
    FramePool pool;
    EXPECT_FALSE(pool.Get(0, 240, AV_PIX_FMT_YUV420P));
    EXPECT_FALSE(pool.Get(320, -1, AV_PIX_FMT_YUV420P));
    // 2^20 × 2^20 is 2^40 pixels, refused like the zero and negative sizes with an empty FramePtr.
    EXPECT_FALSE(pool.Get(1 << 20, 1 << 20, AV_PIX_FMT_YUV420P));
    // PAL8 keeps its palette in data[1], which must be given as well.
    FramePtr palette = pool.Get(32, 32, AV_PIX_FMT_PAL8);
    ASSERT_TRUE(palette);
    EXPECT_NE(palette->data[1], nullptr);
    // After a palette frame, the pool still serves an ordinary planar format.
    EXPECT_TRUE(pool.Get(32, 32, AV_PIX_FMT_YUV420P));
}

} // namespace
