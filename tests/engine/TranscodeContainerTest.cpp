// Every container family a catalogue profile can name: a generated clip converts through the
// encoder queue and the output is read back with ffprobe (codecs, size, frame rate, sample
// rate, channels, frames and length).
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quavix::engine;

namespace {

struct ContainerCase {
    const char* name;    // file name in the scratch folder
    const char* options; // output options after "-t 1"
    const char* video;   // expected video codec, nullptr for none
    int width;
    int height;
    double frameRate;
    const char* audio; // expected audio codec, nullptr for none
    int sampleRate;
    int channels;
    bool lengthInHeader = true; // SWF keeps no length
};

const ContainerCase kCases[] = {
    {"mp4.mp4", "-c:v libx264 -c:a aac -b:v 300k -b:a 96k", "h264", 320, 240, 25, "aac", 44100, 2},
    {"m4a.m4a", "-vn -c:a aac -b:a 128k", nullptr, 0, 0, 0, "aac", 44100, 2},
    {"mov.mov", "-b:v 300k", "h264", 320, 240, 25, "aac", 44100, 2},
    {"mkv.mkv", "-c:v libx264 -c:a ac3 -sn", "h264", 320, 240, 25, "ac3", 44100, 2},
    {"avi.avi", "-c:a libmp3lame -b:v 400k", "mpeg4", 320, 240, 25, "mp3", 44100, 2},
    {"divx.avi", "-c:v mpeg4 -tag:v DIVX -vstrict unofficial -r 15000/1001", "mpeg4", 320, 240,
     14.985, "mp3", 44100, 2},
    {"wmv.wmv", "-c:v wmv2 -c:a wmav2", "wmv2", 320, 240, 25, "wmav2", 44100, 2},
    {"flv.flv", "-ar 44100", "flv1", 320, 240, 25, "mp3", 44100, 2},
    {"f4v.f4v", "-f f4v -c:v libx264 -c:a aac", "h264", 320, 240, 25, "aac", 44100, 2},
    {"webm.webm", "-f webm -c:v libvpx -c:a libvorbis", "vp8", 320, 240, 25, "vorbis", 44100, 2},
    {"ogg.ogg", "-c:v libtheora -c:a libvorbis", "theora", 320, 240, 25, "vorbis", 44100, 2},
    {"mpg.mpg", "-c:v mpeg2video -c:a ac3 -r 29.97", "mpeg2video", 320, 240, 29.97, "ac3", 44100,
     2},
    {"trp.trp", "-f mpegts", "mpeg2video", 320, 240, 25, "mp2", 44100, 2},
    {"3gp.3gp", "-ac 1 -ar 8000 -b:a 12.2k -s 176x144", "h263", 176, 144, 25, "aac", 8000, 1},
    {"3g2.3g2", "-ac 1 -ar 8000 -b:a 12.2k -s 176x144", "h263", 176, 144, 25, "aac", 8000, 1},
    {"x_psp.mp4", "-f psp -c:v mpeg4 -c:a aac -s 320x240 -ar 24000 -r 15000/1001", "mpeg4", 320,
     240, 14.985, "aac", 24000, 2},
    {"x_ipod.mp4", "-c:v mpeg4 -c:a aac -s 320x240 -r 15000/1001", "mpeg4", 320, 240, 14.985, "aac",
     44100, 2},
    {"dv.dv", "-target pal-dv", "dvvideo", 720, 576, 25, "pcm_s16le", 48000, 2},
    // Plain DV options: the frame size alone picks the rate and pixel format DV must have.
    {"ntsc_dv.dv", "-c:v dvvideo -s 720x480 -ar 48000", "dvvideo", 720, 480, 29.97, "pcm_s16le",
     48000, 2},
    {"pal_dv.dv", "-c:v dvvideo -s 720x576 -r 30 -ar 48000", "dvvideo", 720, 576, 25,
     "pcm_s16le", 48000, 2},
    {"x_rv20.rm", "-c:v rv20", "rv20", 320, 240, 25, "ac3", 44100, 2},
    {"swf.swf", "", "flv1", 320, 240, 25, "mp3", 44100, 2, false},
    {"x_pal_dvd.mpg", "-target pal-dvd -aspect 4:3", "mpeg2video", 720, 576, 25, "ac3", 48000, 2},
    {"x_ntsc_vcd.mpg", "-target ntsc-vcd", "mpeg1video", 352, 240, 29.97, "mp2", 44100, 2},
    {"x_pal_svcd.mpg", "-target pal-svcd", "mpeg2video", 480, 576, 25, "mp2", 44100, 2},
    {"vob.vob", "-target pal-dvd", "mpeg2video", 720, 576, 25, "ac3", 48000, 2},
    {"mp3.mp3", "-vn -b:a 128k", nullptr, 0, 0, 0, "mp3", 44100, 2},
    {"wma.wma", "-vn -c:a wmav2", nullptr, 0, 0, 0, "wmav2", 44100, 2},
    {"aac.aac", "-vn", nullptr, 0, 0, 0, "aac", 44100, 2},
    {"ac3.ac3", "-vn", nullptr, 0, 0, 0, "ac3", 44100, 2},
    {"flac.flac", "-vn", nullptr, 0, 0, 0, "flac", 44100, 2},
    {"wav.wav", "-vn -ac 1 -ar 22050", nullptr, 0, 0, 0, "pcm_s16le", 22050, 1},
};

class ContainerFamilies : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerFamilies, ConvertsAndReadsBack) {
    const ContainerCase& c = GetParam();
    const std::string dir = fixtures::ScratchDir("containers");
    const std::string out = dir + "/" + c.name;
    auto result =
        encodertest::ConvertOne(encodertest::Clip(), "", out, std::string("-t 1 ") + c.options);
    const TTerminateInfo* end = result.Of(0);
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(end->Finished) << c.name << ": " << end->ErrorMessage;
    auto facts = encodertest::Probe(out);
    ASSERT_TRUE(facts.ok) << c.name;
    const auto* v = facts.First("video");
    if (c.video) {
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->codec, c.video) << c.name;
        EXPECT_EQ(v->width, c.width) << c.name;
        EXPECT_EQ(v->height, c.height) << c.name;
        EXPECT_NEAR(v->frameRate, c.frameRate, 0.01) << c.name;
        // One second of pictures at the output rate, to the frame.
        EXPECT_NEAR(v->frames, std::round(c.frameRate), 1) << c.name;
    } else {
        EXPECT_EQ(v, nullptr) << c.name;
    }
    const auto* a = facts.First("audio");
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_EQ(a->codec, c.audio) << c.name;
    EXPECT_EQ(a->sampleRate, c.sampleRate) << c.name;
    EXPECT_EQ(a->channels, c.channels) << c.name;
    // Containers round their length up to whole audio frames and packs: 1 s within 0.12 s.
    if (c.lengthInHeader) {
        EXPECT_NEAR(facts.duration, 1.0, 0.12) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Encoder, ContainerFamilies, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

} // namespace
