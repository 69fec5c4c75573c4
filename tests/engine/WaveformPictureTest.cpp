// The waveform drawn for sound without pictures.
#include "engine/WaveformPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using quavix::engine::WaveformPicture;

namespace {

struct Picture {
    int width, height, bits;
    std::vector<uint8_t> pixels;
    Picture(int w, int h, int b) : width(w), height(h), bits(b), pixels(size_t(Stride()) * h, 7) {}
    int Stride() const { return (width * bits / 8 + 3) & ~3; }
    const uint8_t* At(int x, int y) const {
        return pixels.data() + size_t(y) * Stride() + size_t(x) * (bits / 8);
    }
    bool Green(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[0] == 0 && p[1] == 255 && p[2] == 0;
    }
    // Rows of column x drawn green.
    std::vector<int> GreenRows(int x) const {
        std::vector<int> rows;
        for (int y = 0; y < height; ++y)
            if (Green(x, y))
                rows.push_back(y);
        return rows;
    }
};

} // namespace

TEST(WaveformPicture, SilenceIsAFlatLineOnBlack) {
    for (int bits : {24, 32}) {
        Picture pic(64, 40, bits);
        std::vector<int16_t> silence(2 * 100, 0);
        WaveformPicture::Draw(silence.data(), 100, 2, pic.pixels.data(), 64, 40, pic.Stride(),
                              bits);
        // Two bands of 20 rows; the trace sits on each band's centre row.
        for (int x = 0; x < 64; ++x) {
            EXPECT_EQ(pic.GreenRows(x), (std::vector<int>{9, 29})) << "column " << x;
        }
        const uint8_t* corner = pic.At(0, 0);
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
        if (bits == 32)
            EXPECT_EQ(corner[3], 255);
    }
}

TEST(WaveformPicture, FullScaleReachesTheBandEdgesAndFollowsTheSign) {
    // One channel: the first half of the picture at full scale up, the second at full down.
    Picture pic(10, 21, 32);
    std::vector<int16_t> samples(100);
    for (int i = 0; i < 100; ++i)
        samples[i] = i < 50 ? 32767 : -32768;
    WaveformPicture::Draw(samples.data(), 100, 1, pic.pixels.data(), 10, 21, pic.Stride(), 32);
    EXPECT_EQ(pic.GreenRows(2), (std::vector<int>{0}));
    EXPECT_EQ(pic.GreenRows(7), (std::vector<int>{20}));
}

TEST(WaveformPicture, ASineCoversItsPeaksInEachColumnItSpans) {
    // 10 periods over 10 columns: every column spans a whole period, from peak to trough.
    Picture pic(10, 101, 32);
    std::vector<int16_t> samples(1000);
    for (int i = 0; i < 1000; ++i)
        samples[i] = int16_t(std::lround(16384 * std::sin(2 * M_PI * i / 100.0)));
    WaveformPicture::Draw(samples.data(), 1000, 1, pic.pixels.data(), 10, 101, pic.Stride(), 32);
    for (int x = 0; x < 10; ++x) {
        const auto rows = pic.GreenRows(x);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), 25) << x; // half scale up: a quarter down from the top
        EXPECT_EQ(rows.back(), 75) << x;
        EXPECT_EQ(rows.size(), 51u) << x; // a closed vertical run
    }
}
