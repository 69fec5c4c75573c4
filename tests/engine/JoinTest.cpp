// Joining the parts of a merge (and any list of inputs) without re-encoding.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quavix::engine;

namespace {

// Puts all inputs in one task (the first by AddTask, the rest by AddInput) and copies them into
// out with Join set; when SetOutput refuses, an empty QueueResult comes back and the refusal goes
// to setupError if one is given.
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
    // 75 frames and about 3 s: the lengths of the three parts add up.
    EXPECT_EQ(facts.First("video")->frames, 75);
    EXPECT_EQ(facts.First("video")->width, 320);
    EXPECT_NEAR(facts.duration, 3.0, 0.07);
    for (const char* stream : {"v:0", "a:0"}) {
        std::string text;
        // ffprobe prints one decode time per packet of the chosen stream, as bare CSV values.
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
            // Times must rise strictly across the part boundaries; a part whose stamps restarted
            // at zero would fail here.
            EXPECT_GT(t, last) << stream << " packet " << count;
            last = t;
            ++count;
        }
        // More than 40 packets and a last time beyond 2.8 s show the later parts' packets are
        // there, not just the first part's.
        EXPECT_GT(count, 40) << stream;
        EXPECT_GT(last, 2.8) << stream;
    }
}

TEST(JoinInputs, DifferingPartsAreRefusedNamingTheDifference) {
    const std::string dir = fixtures::ScratchDir("joinbad");
    // The second part is 160x120 against the first's 320x240; the message gives both sizes.
    auto result = Join({encodertest::Part(0), encodertest::Part(1, "160x120")}, dir + "/m.mp4");
    ASSERT_NE(result.Of(0), nullptr);
    EXPECT_FALSE(result.Of(0)->Finished);
    EXPECT_NE(result.Of(0)->ErrorMessage.find("160x120 instead of 320x240"), std::string::npos)
        << result.Of(0)->ErrorMessage;
    // A refused join writes no output file.
    EXPECT_FALSE(encodertest::Exists(dir + "/m.mp4"));

    // Same size as the parts but with no audio, so the missing audio stream is what the message
    // names.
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
    // The .dat names hide the format from the extension, so -f mp4 forces the container; the
    // engine must still read both files.
    const std::string video = fixtures::Make(
        "encoder_Temp_V.dat", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2", "-c:v",
                               "libx264", "-preset", "veryfast", "-f", "mp4"});
    const std::string audio =
        fixtures::Make("encoder_Temp_V.datTemp_A.dat",
                       {"-f", "lavfi", "-i", "sine=f=500:r=48000:d=2", "-c:a", "aac", "-f", "mp4"});
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    ASSERT_EQ(encoder.AddTask(video), 0);
    // The second input gets index 1, the number the -map 1:0 below refers to.
    ASSERT_EQ(encoder.AddInput(0, audio), 1);
    TOutputOptions out;
    out.FileName = dir + "/title0.mp4";
    // Not a join: this re-encodes, taking stream 0 of the video file and stream 0 of the audio
    // file.
    out.Options = "-c:a aac -strict experimental -b:a 128k -ar 44100 -c:v libx264 -s 320x240 "
                  "-b:v 800k -threads 16 -map 0:0 -map 1:0";
    ASSERT_EQ(encoder.SetOutput(0, out), 0) << encoder.LastErrMsg();
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    ASSERT_TRUE(result.Of(0) && result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    auto facts = encodertest::Probe(out.FileName);
    ASSERT_NE(facts.First("video"), nullptr);
    ASSERT_NE(facts.First("audio"), nullptr);
    // -ar 44100 reached the output, resampling the 48 kHz sine.
    EXPECT_EQ(facts.First("audio")->sampleRate, 44100);
    // 2 s at 25 fps.
    EXPECT_EQ(facts.First("video")->frames, 50);
    EXPECT_NEAR(facts.duration, 2.0, 0.1);
}

// Parts the engine converted itself from different sources, as the merge makes them: parts
// that agree join; parts that differ in anything the joined stream carries once are refused,
// naming the part, the stream kind, the property and both values.
TEST(JoinInputs, EngineConvertedPartsAreComparedPropertyByProperty) {
    const std::string dir = fixtures::ScratchDir("joinmismatch");
    const std::string firstSource = encodertest::Clip();
    const std::string secondSource = encodertest::Part(2);
    // Shared video options: 1 s at 25 fps in H.264, so each video part has 25 frames.
    const std::string common = "-t 1 -r 25 -c:v libx264 -preset veryfast ";
    struct Case {
        const char* name;
        std::string first;
        std::string second;
        // Fragments the refusal message must each contain.
        std::vector<std::string> named; // empty: the parts join
    };
    // The profile case names the first part's profile apart from the rest of the message, and the
    // set-up data case checks only the wording around its byte counts and CRCs, which depend on
    // the encoded bytes.
    const Case cases[] = {
        {"alike", common + "-s 160x120 -an", common + "-s 160x120 -an", {}},
        {"size", common + "-s 160x120 -an", common + "-s 176x144 -an",
         {"input 2", "video picture size: 176x144 instead of 160x120"}},
        {"frame rate", common + "-s 160x120 -an", common + "-s 160x120 -an -r 30",
         {"input 2", "video frame rate: 30 instead of 25"}},
        {"profile", common + "-s 160x120 -an -profile:v baseline",
         common + "-s 160x120 -an -profile:v high",
         {"input 2", "video profile: High instead of ", "Baseline"}},
        {"set-up data", common + "-s 160x120 -an -profile:v high -level 3.0",
         common + "-s 160x120 -an -profile:v high -level 4.1",
         {"input 2", "video codec set-up data: ", " bytes (CRC ", " instead of "}},
        {"sample rate", "-t 1 -vn -c:a aac -ac 2 -ar 44100", "-t 1 -vn -c:a aac -ac 2 -ar 48000",
         {"input 2", "audio sample rate: 48000 Hz instead of 44100 Hz"}},
        {"channels", "-t 1 -vn -c:a aac -ar 44100 -ac 2", "-t 1 -vn -c:a aac -ar 44100 -ac 1",
         {"input 2", "audio channels: 1 instead of 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Audio-only cases (-vn) go to .m4a, the rest to .mp4.
        const std::string ext = c.first.find("-vn") != std::string::npos ? ".m4a" : ".mp4";
        const std::string a = dir + "/" + c.name + "_a" + ext;
        const std::string b = dir + "/" + c.name + "_b" + ext;
        auto made = encodertest::ConvertOne(firstSource, "", a, c.first);
        ASSERT_TRUE(made.Of(0) && made.Of(0)->Finished) << made.Of(0)->ErrorMessage;
        made = encodertest::ConvertOne(secondSource, "", b, c.second);
        ASSERT_TRUE(made.Of(0) && made.Of(0)->Finished) << made.Of(0)->ErrorMessage;
        const std::string out = dir + "/" + c.name + "_joined" + ext;
        // The order a, b, a puts the differing part second, which is why each message names input
        // 2; the alike join holds 3 × 25 = 75 frames.
        auto result = Join({a, b, a}, out);
        ASSERT_NE(result.Of(0), nullptr);
        if (c.named.empty()) {
            EXPECT_TRUE(result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
            auto facts = encodertest::Probe(out);
            ASSERT_NE(facts.First("video"), nullptr);
            EXPECT_EQ(facts.First("video")->frames, 75);
            continue;
        }
        EXPECT_FALSE(result.Of(0)->Finished);
        for (const std::string& word : c.named) {
            EXPECT_NE(result.Of(0)->ErrorMessage.find(word), std::string::npos)
                << result.Of(0)->ErrorMessage;
        }
        EXPECT_FALSE(encodertest::Exists(out));
    }
}

// A join copies the parts as they are; options asking for anything else are refused when the
// output is set, naming the option, instead of being dropped.
TEST(JoinInputs, OptionsAJoinCannotHonourAreRefused) {
    struct Case {
        const char* inputOptions;
        const char* outputOptions;
        bool hook;
        const char* named; // null: accepted
    };
    // Accepted options only copy, drop streams or pick the container; every refused case asks for
    // re-encoding, scaling, filtering, trimming, mapping, resampling, threads, a target preset or
    // a hook.
    const Case cases[] = {
        {"", " -c:v copy -c:a copy", false, nullptr},
        {"", "-f mp4 -movflags +faststart -c copy -y", false, nullptr},
        {"", "-an -sn", false, nullptr},
        {"", "-c:v copy -s 160x120", false, "-s"},
        {"", "-c:v libx264", false, "-c:v libx264"},
        {"", "-c copy -b:v 800k", false, "-b:v"},
        {"", "-t 1", false, "-t"},
        {"", "-map 0:0", false, "-map"},
        {"", "-vf hflip", false, "-vf"},
        {"", "-ar 48000", false, "-ar"},
        {"", "-threads 2", false, "-threads"},
        {"", "-c:s copy", false, "-c:s"},
        {"", "-target pal-dvd", false, "-target"},
        {"-ss 0.5", "-c copy", false, "input option -ss"},
        {"-t 0.5", "-c copy", false, "input option -t"},
        {"", "-c copy", true, "hooks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inputOptions) + " | " + c.outputOptions);
        // No dispatcher and no queue run: only SetOutput's check is exercised, so the output file
        // is never written.
        TFFEncoder encoder;
        // Input options go on the first input; a cutting one (-ss, -t) is named as an input
        // option.
        ASSERT_EQ(encoder.AddTask(encodertest::Part(0), c.inputOptions), 0)
            << encoder.LastErrMsg();
        ASSERT_EQ(encoder.AddInput(0, encodertest::Part(1)), 1);
        TOutputOptions options;
        options.FileName = fixtures::Dir() + "/never_written_join.mp4";
        options.Options = c.outputOptions;
        options.Join = true;
        // A video output hook is refused too, with "hooks" in the message.
        options.VideoOutputHook = c.hook;
        const int rc = encoder.SetOutput(0, options);
        if (!c.named) {
            EXPECT_EQ(rc, 0) << encoder.LastErrMsg();
            continue;
        }
        // A refusal is a negative return with the option named in LastErrMsg.
        EXPECT_LT(rc, 0);
        EXPECT_NE(encoder.LastErrMsg().find(c.named), std::string::npos) << encoder.LastErrMsg();
    }
    // An input added after the output is checked as well.
    TFFEncoder encoder;
    ASSERT_EQ(encoder.AddTask(encodertest::Part(0)), 0);
    TOutputOptions options;
    options.FileName = fixtures::Dir() + "/never_written_join.mp4";
    options.Options = "-c copy";
    options.Join = true;
    // The output is accepted first; the later AddInput with -ss must then fail.
    ASSERT_EQ(encoder.SetOutput(0, options), 0);
    EXPECT_LT(encoder.AddInput(0, encodertest::Part(1), "-ss 0.2"), 0);
    EXPECT_NE(encoder.LastErrMsg().find("-ss"), std::string::npos) << encoder.LastErrMsg();
}

} // namespace
