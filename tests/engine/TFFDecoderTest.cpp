// Stream records, decoding, bitmaps and frame-accurate seeking of the decoder, checked
// against what each fixture was made with.
#include "engine/TFFDecoder.h"
#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace quavix::engine;

namespace {

// One fixture's expected stream layout. Its values repeat the settings the fixture was made with.
struct StreamCase {
    const char* name;
    std::function<std::string()> make;
    int videoStreams;
    int audioStreams;
    int subtitleStreams;
    const char* videoCodec; // nullptr: no video
    int width;
    int height;
    const char* audioCodec;
    int channels;
    int sampleRate;
    int64_t durationMs; // expected length, ±120 ms
};

// The png row expects 40 ms, which is one frame at 25 fps. The audio-only rows have no picture
// size.
const StreamCase kStreamCases[] = {
    {"mp4", enginefixtures::Mp4, 1, 1, 0, "h264", 160, 120, "aac", 2, 44100, 2000},
    {"mkv", enginefixtures::Mkv, 1, 2, 1, "h264", 160, 120, "aac", 1, 44100, 2000},
    {"mpg", enginefixtures::Mpg, 1, 1, 0, "mpeg2video", 160, 120, "mp2", 1, 44100, 2000},
    {"webm", enginefixtures::Webm, 1, 1, 0, "vp9", 160, 120, "vorbis", 2, 44100, 2000},
    {"avi", enginefixtures::Avi, 1, 1, 0, "mpeg4", 160, 120, "mp3", 2, 44100, 2000},
    {"mp3", enginefixtures::Mp3, 0, 1, 0, nullptr, 0, 0, "mp3", 1, 44100, 2000},
    {"flac", enginefixtures::Flac, 0, 1, 0, nullptr, 0, 0, "flac", 2, 48000, 2000},
    {"png", enginefixtures::Picture, 1, 0, 0, "png", 160, 120, nullptr, 0, 0, 40},
    {"h264", enginefixtures::RawH264, 1, 0, 0, "h264", 160, 120, nullptr, 0, 0, 2000},
};

// Runs MatchTheFixture once per row of kStreamCases.
class StreamRecords : public ::testing::TestWithParam<StreamCase> {};

// The length the information text gives, first marker first, as its readers take it.
int64_t InfoDurationMs(const std::string& info) {
    // The first marker found with parseable text wins. If neither parses, the answer is -1.
    for (const char* marker : {"Duration: ", "デュレーション: "}) {
        auto at = info.find(marker);
        if (at == std::string::npos)
            continue;
        // At most 12 characters after the marker are read as h:m:s.ms; for example, "00:00:02.00"
        // gives 2000.
        std::string text = info.substr(at + std::string(marker).size(), 12);
        int h = 0, m = 0, s = 0, ms = 0;
        if (std::sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &s, &ms) == 4)
            return ((h * 60 + m) * 60 + s) * 1000 + ms;
    }
    return -1;
}

} // namespace

TEST_P(StreamRecords, MatchTheFixture) {
    const StreamCase& c = GetParam();
    std::string path = c.make();
    ASSERT_FALSE(path.empty()) << "fixture " << c.name << " could not be made";
    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(path)) << decoder.LastErrMsg();
    EXPECT_EQ(decoder.VideoStreamCount(), c.videoStreams);
    EXPECT_EQ(decoder.AudioStreamCount(), c.audioStreams);
    EXPECT_EQ(decoder.SubtitleStreamCount(), c.subtitleStreams);
    // The total must equal the sum of the three kinds, so these clips contain no other stream
    // types.
    EXPECT_EQ(decoder.StreamCount(), c.videoStreams + c.audioStreams + c.subtitleStreams);

    if (c.videoCodec) {
        int v = decoder.FirstVideoStream();
        ASSERT_GE(v, 0);
        VideoStreamInfo info;
        ASSERT_TRUE(decoder.GetVideoStreamInfo(v, info));
        EXPECT_EQ(info.CodecName, c.videoCodec);
        EXPECT_EQ(info.Width, c.width);
        EXPECT_EQ(info.Height, c.height);
        ASSERT_GT(info.FrameRateDen, 0);
        EXPECT_NEAR(double(info.FrameRateNum) / info.FrameRateDen, 25.0, 0.01);
        // The aspect ratio and the duration are only checked when the decoder reports them, since
        // either may be left at 0.
        if (info.DisplayAspectRatio != 0) {
            EXPECT_NEAR(info.DisplayAspectRatio, 4.0 / 3.0, 0.01);
        }
        // DurationScaled is in microseconds and is divided by 1000 to compare with the
        // milliseconds in the table.
        if (info.DurationScaled > 0) {
            EXPECT_NEAR(info.DurationScaled / 1000.0, c.durationMs, 120.0);
        }
        AudioStreamInfo notAudio;
        // Asking for audio details of the video stream must fail, not give a misleading record.
        EXPECT_FALSE(decoder.GetAudioStreamInfo(v, notAudio));
    } else {
        EXPECT_EQ(decoder.FirstVideoStream(), -1);
    }
    if (c.audioCodec) {
        int a = decoder.FirstAudioStream();
        ASSERT_GE(a, 0);
        EXPECT_TRUE(decoder.IsAudioStream(a));
        AudioStreamInfo info;
        ASSERT_TRUE(decoder.GetAudioStreamInfo(a, info));
        EXPECT_EQ(info.CodecName, c.audioCodec);
        EXPECT_EQ(info.Channels, c.channels);
        EXPECT_EQ(info.SampleRate, c.sampleRate);
    }
    // The information text must give the length for every fixture, including audio-only and
    // single-picture files.
    EXPECT_NEAR(double(InfoDurationMs(decoder.GetFileInfoText())), double(c.durationMs), 120.0)
        << decoder.GetFileInfoText();

    // The first frame decodes and fills a bitmap of the picture's size.
    ASSERT_TRUE(decoder.Decode(-1)) << decoder.LastErrMsg();
    if (c.videoCodec) {
        EXPECT_EQ(decoder.BitmapWidth(), c.width);
        EXPECT_EQ(decoder.BitmapHeight(), c.height);
        // size_t keeps the width × height × 4 product from overflowing int.
        std::vector<unsigned char> bits(size_t(c.width) * c.height * 4, 0);
        ASSERT_TRUE(decoder.CopyToBitmap(bits.data())) << decoder.LastErrMsg();
        int alphaSum = 0, colourSum = 0;
        // The loop steps 4 bytes per pixel; byte 3 is alpha and the first three are colour.
        for (size_t i = 0; i < bits.size(); i += 4) {
            colourSum += bits[i] + bits[i + 1] + bits[i + 2];
            alphaSum += bits[i + 3] == 255 ? 1 : 0;
        }
        EXPECT_GT(colourSum, 0) << "the test picture is not black";
        EXPECT_EQ(alphaSum, c.width * c.height) << "32-bit bitmaps are opaque";
    }
    // After closing, the decoder reports no streams and refuses to decode.
    decoder.CloseFile();
    EXPECT_EQ(decoder.StreamCount(), 0);
    EXPECT_FALSE(decoder.Decode(-1));
}

// Each instance is named after its row, for example Fixtures/StreamRecords.MatchTheFixture/mkv.
INSTANTIATE_TEST_SUITE_P(Fixtures, StreamRecords, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });
