// Joining the parts of a merge (and any list of inputs) without re-encoding.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quavix::engine;

namespace {

encodertest::QueueResult Join(const std::vector<std::string>& inputs, const std::string& out,
                              std::string* setupError = nullptr) {
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    int task = encoder.AddTask(inputs[0]);
    for (size_t i = 1; i < inputs.size(); ++i)
        encoder.AddInput(task, inputs[i]);
    TOutputOptions options;
    options.FileName = out;
    options.Options = " -c:v copy -c:a copy";
    options.Join = true;
    if (encoder.SetOutput(task, options) < 0) {
        if (setupError)
            *setupError = encoder.LastErrMsg();
        return {};
    }
    encoder.SetPreviewBitmap(false);
    return encodertest::RunQueue(encoder, dispatcher, 5);
}

TEST(JoinInputs, ThreePartsGiveTheSummedLengthWithRisingTimes) {
    const std::string out = fixtures::ScratchDir("join") + "/Merge Item 1.mp4";
    auto result = Join({encodertest::Part(0), encodertest::Part(1), encodertest::Part(2)}, out);
    ASSERT_TRUE(result.Of(0) && result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    auto facts = encodertest::Probe(out);
    ASSERT_EQ(facts.streams.size(), 2u);
    ASSERT_NE(facts.First("video"), nullptr);
    EXPECT_EQ(facts.First("video")->frames, 75);
    EXPECT_EQ(facts.First("video")->width, 320);
    EXPECT_NEAR(facts.duration, 3.0, 0.07);
    for (const char* stream : {"v:0", "a:0"}) {
        std::string text;
        fixtures::Run(std::string("ffprobe -v error -select_streams ") + stream +
                          " -show_entries packet=dts_time -of csv=p=0 '" + out + "'",
                      &text);
        std::istringstream lines(text);
        double last = -1e9;
        int count = 0;
        std::string line;
        while (std::getline(lines, line)) {
            // Side data of a packet comes on lines of its own.
            if (line.empty() || !(isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-'))
                continue;
            double t = std::atof(line.c_str());
            EXPECT_GT(t, last) << stream << " packet " << count;
            last = t;
            ++count;
        }
        EXPECT_GT(count, 40) << stream;
        EXPECT_GT(last, 2.8) << stream;
    }
}

TEST(JoinInputs, DifferingPartsAreRefusedNamingTheDifference) {
    const std::string dir = fixtures::ScratchDir("joinbad");
    auto result = Join({encodertest::Part(0), encodertest::Part(1, "160x120")}, dir + "/m.mp4");
    ASSERT_NE(result.Of(0), nullptr);
    EXPECT_FALSE(result.Of(0)->Finished);
    EXPECT_NE(result.Of(0)->ErrorMessage.find("160x120 instead of 320x240"), std::string::npos)
        << result.Of(0)->ErrorMessage;
    EXPECT_FALSE(encodertest::Exists(dir + "/m.mp4"));

    const std::string mute =
        fixtures::Make("encoder_mute.mp4", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1",
                                            "-c:v", "libx264", "-preset", "veryfast"});
    result = Join({encodertest::Part(0), mute}, dir + "/n.mp4");
    ASSERT_NE(result.Of(0), nullptr);
    EXPECT_FALSE(result.Of(0)->Finished);
    EXPECT_NE(result.Of(0)->ErrorMessage.find("no audio"), std::string::npos)
        << result.Of(0)->ErrorMessage;
}

// A downloaded video-only part and its sound, re-encoded into one file with -map.
TEST(JoinInputs, DownloadedVideoAndAudioPartsAreMapped) {
    const std::string dir = fixtures::ScratchDir("download");
    const std::string video = fixtures::Make(
        "encoder_Temp_V.dat", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2", "-c:v",
                               "libx264", "-preset", "veryfast", "-f", "mp4"});
    const std::string audio =
        fixtures::Make("encoder_Temp_V.datTemp_A.dat",
                       {"-f", "lavfi", "-i", "sine=f=500:r=48000:d=2", "-c:a", "aac", "-f", "mp4"});
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    ASSERT_EQ(encoder.AddTask(video), 0);
    ASSERT_EQ(encoder.AddInput(0, audio), 1);
    TOutputOptions out;
    out.FileName = dir + "/title0.mp4";
    out.Options = "-c:a aac -strict experimental -b:a 128k -ar 44100 -c:v libx264 -s 320x240 "
                  "-b:v 800k -threads 16 -map 0:0 -map 1:0";
    ASSERT_EQ(encoder.SetOutput(0, out), 0) << encoder.LastErrMsg();
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    ASSERT_TRUE(result.Of(0) && result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    auto facts = encodertest::Probe(out.FileName);
    ASSERT_NE(facts.First("video"), nullptr);
    ASSERT_NE(facts.First("audio"), nullptr);
    EXPECT_EQ(facts.First("audio")->sampleRate, 44100);
    EXPECT_EQ(facts.First("video")->frames, 50);
    EXPECT_NEAR(facts.duration, 2.0, 0.1);
}

} // namespace
