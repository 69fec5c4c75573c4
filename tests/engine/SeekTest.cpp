// Frame-accurate seeking and frame-by-frame decoding, read back from the frame counter burnt
// into the counter clip.
#include "engine/EngineFixtures.h"
#include "engine/TFFDecoder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quavix::engine;

namespace {

// Every test loads the counter clip again into a new decoder, so seeks in one test do not affect
// another.
class CounterClip : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = enginefixtures::Counter();
        ASSERT_FALSE(m_path.empty());
        ASSERT_TRUE(m_decoder.LoadFile(m_path)) << m_decoder.LastErrMsg();
        ASSERT_EQ(m_decoder.BitmapWidth(), 64);
        ASSERT_EQ(m_decoder.BitmapHeight(), 48);
    }

    // Copies the current picture into a packed 64 × 48 × 4 buffer and reads its frame number, or
    // answers -1 if the copy fails.
    int Shown() {
        std::vector<unsigned char> bits(64 * 48 * 4);
        if (!m_decoder.CopyToBitmap(bits.data()))
            return -1;
        return enginefixtures::CounterValue(bits.data(), 64, 48);
    }

    std::string m_path;
    TFFDecoder m_decoder;
};

} // namespace

// Forty decodes from a fresh load give frames 0 to 39, each at n × 40000 µs.
TEST_F(CounterClip, DecodingStepsOneFrameAtATime) {
    for (int n = 0; n < 40; ++n) {
        ASSERT_TRUE(m_decoder.Decode(-1)) << "frame " << n << ": " << m_decoder.LastErrMsg();
        EXPECT_EQ(Shown(), n);
        EXPECT_EQ(m_decoder.CurrentPTS(), n * 40000);
    }
}

TEST_F(CounterClip, SeekShowsTheFrameOnShowAtThatTime) {
    struct Case {
        int64_t microseconds;
        int frame;
    };
    // Exact frame times, times between frames, the first frames after a key frame, frames
    // just before the next key frame, going backwards, and the last frame.
    const Case cases[] = {{0, 0},        {40000, 1},    {1000000, 25}, {1039999, 25},
                          {960000, 24},  {2520000, 63}, {1330000, 33}, {80000, 2},
                          {3960000, 99}, {2000000, 50}, {1999999, 49}, {3000000, 75}};
    // Each seek is made from wherever the previous one left off, so backward jumps are tested too.
    // 1999999 truncates to frame 49 and 1039999 to 25.
    for (const Case& c : cases) {
        ASSERT_TRUE(m_decoder.Seek(c.microseconds))
            << c.microseconds << ": " << m_decoder.LastErrMsg();
        EXPECT_EQ(Shown(), c.frame) << "after a seek to " << c.microseconds << " µs";
        EXPECT_EQ(m_decoder.CurrentPTS(), c.frame * int64_t{40000});
    }
}

TEST_F(CounterClip, DecodingGoesOnFromTheSeekPositionAndEndsWithEof) {
    // From frame 75, decoding yields frames 76 to 99: 24 more frames before Decode fails.
    ASSERT_TRUE(m_decoder.Seek(3000000));
    EXPECT_EQ(Shown(), 75);
    int frames = 0;
    while (m_decoder.Decode(-1)) {
        ++frames;
        EXPECT_EQ(Shown(), 75 + frames);
    }
    EXPECT_EQ(frames, 24);
    EXPECT_TRUE(m_decoder.Eof());
    // Reaching the end is reported through a failed Decode with a message, and Eof turns true.
    EXPECT_FALSE(m_decoder.LastErrMsg().empty());
    // Rewinding after the end starts again, as the old-film clip does.
    ASSERT_TRUE(m_decoder.Seek(0)) << m_decoder.LastErrMsg();
    EXPECT_FALSE(m_decoder.Eof());
    EXPECT_EQ(Shown(), 0);
    ASSERT_TRUE(m_decoder.Decode(-1));
    EXPECT_EQ(Shown(), 1);
}

TEST_F(CounterClip, SeekPastTheEndKeepsTheLastFrame) {
    // A seek far past the 4 s clip succeeds and holds frame 99.
    ASSERT_TRUE(m_decoder.Seek(60000000)) << m_decoder.LastErrMsg();
    EXPECT_EQ(Shown(), 99);
    EXPECT_TRUE(m_decoder.Eof());
}

TEST_F(CounterClip, BitmapsIn24And32BitsAndAnySize) {
    ASSERT_TRUE(m_decoder.Seek(1000000));
    ASSERT_TRUE(m_decoder.SetBitmapBitsPixel(24));
    std::vector<unsigned char> bgr(64 * 48 * 3);
    ASSERT_TRUE(m_decoder.CopyToBitmap(bgr.data()));
    // Frame 25: left half step 9, right half step 1; grey pixels have B = G = R.
    const unsigned char* left = &bgr[(24 * 64 + 16) * 3];
    const unsigned char* right = &bgr[(24 * 64 + 48) * 3];
    // Limited-range luma: step 9 lies 9 × 13 = 117 above black, scaled by 255 / 219 to about 136.
    EXPECT_NEAR(left[0], 9 * 13 * 255 / 219, 6);
    EXPECT_NEAR(left[0], left[2], 3);
    EXPECT_NEAR(right[0], 13 * 255 / 219, 6);

    ASSERT_TRUE(m_decoder.SetBitmapBitsPixel(32));
    // 64 extra bytes of 0xAB guard the buffer after the 130 × 99 bitmap, to catch writes past its
    // end.
    std::vector<unsigned char> thumb(130 * 99 * 4 + 64, 0xAB);
    // The copy scales 64 × 48 to 130 × 99 with a packed stride of 130 × 4 bytes.
    ASSERT_TRUE(m_decoder.CopyToBitmap(thumb.data(), 130, 99, 130 * 4));
    EXPECT_NEAR(thumb[(50 * 130 + 30) * 4], 9 * 13 * 255 / 219, 8);
    EXPECT_EQ(thumb[130 * 99 * 4], 0xAB) << "nothing written past the bitmap";

    // A rejected depth leaves the previous 32 in place and sets an error message.
    EXPECT_FALSE(m_decoder.SetBitmapBitsPixel(16));
    EXPECT_FALSE(m_decoder.LastErrMsg().empty());
    EXPECT_EQ(m_decoder.BitmapBitsPixel(), 32);
    // A stride of 100 bytes is shorter than a 130-pixel row of 520 bytes, so the copy is refused.
    EXPECT_FALSE(m_decoder.CopyToBitmap(thumb.data(), 130, 99, 100)) << "rows too short";
}

// A decoder with no file loaded refuses a copy and a seek, and reports no video stream.
TEST(DecoderWithoutPicture, CopyFailsWithAReason) {
    TFFDecoder decoder;
    std::vector<unsigned char> bits(16);
    EXPECT_FALSE(decoder.CopyToBitmap(bits.data(), 2, 2, 0));
    EXPECT_FALSE(decoder.LastErrMsg().empty());
    EXPECT_FALSE(decoder.Seek(0));
    EXPECT_EQ(decoder.FirstVideoStream(), -1);
}
