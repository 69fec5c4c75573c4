// Bad input to the encoder: broken and missing inputs, bad options, codecs the container
// cannot hold, a full disk. A clear error, the output removed, nothing left running.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/mount.h>

using namespace quavix::engine;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(EncoderBadInput, BrokenOrMissingInputsAreRefusedWhenAdded) {
    const std::string dir = fixtures::ScratchDir("badin");
    std::mt19937 gen(7);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(gen());
    const std::string cases[] = {
        dir + "/missing.mp4",
        fixtures::WriteFile(dir + "/empty.mp4", ""),
        fixtures::WriteFile(dir + "/noise.mp4", noise),
        fixtures::WriteFile(dir + "/text.avi", "this is not a video file at all"),
    };
    for (const std::string& path : cases) {
        TFFEncoder encoder;
        EXPECT_LT(encoder.AddTask(path), 0) << path;
        EXPECT_FALSE(encoder.LastErrMsg().empty()) << path;
        EXPECT_EQ(encoder.GetTasksCount(), 0);
    }
}

// A file cut short converts what is there, or fails cleanly without an output.
TEST(EncoderBadInput, TruncatedInputConvertsWhatIsThereOrFailsCleanly) {
    const std::string dir = fixtures::ScratchDir("cut");
    const std::string ts = fixtures::Make(
        "encoder_clip.ts", {"-i", encodertest::Clip(), "-c", "copy", "-f", "mpegts"});
    std::string bytes = ReadAll(ts);
    const std::string cut = fixtures::WriteFile(dir + "/cut.ts", bytes.substr(0, bytes.size() / 2));
    const std::string out = dir + "/out.mp4";
    auto result = encodertest::ConvertOne(cut, "", out, "");
    ASSERT_FALSE(result.ends.empty());
    const TTerminateInfo* end = result.Of(0);
    ASSERT_NE(end, nullptr);
    if (end->Finished) {
        auto facts = encodertest::Probe(out);
        ASSERT_NE(facts.First("video"), nullptr);
        EXPECT_GT(facts.First("video")->frames, 5);
        EXPECT_LT(facts.duration, 1.9);
    } else {
        EXPECT_FALSE(end->ErrorMessage.empty());
        EXPECT_FALSE(encodertest::Exists(out));
    }
}

TEST(EncoderBadInput, BadOptionsAndCodecsAreRefusedWithTheirNames) {
    struct Case {
        const char* output;
        const char* options;
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {"x.mp4", "-frobnicate 3", {"-frobnicate"}},
        {"x.mp4", "-b:v 300k -r fast", {"-r", "fast"}},
        {"x.mp4", "-c:v nosuchcodec", {"nosuchcodec"}},
        {"x.flv", "-c:v mpeg2video", {"flv", "mpeg2video"}},
        {"x.flv", "-c:a flac", {"flv", "flac"}},
        {"x.unknownext", "", {"unknownext"}},
        {"x.mp4", "-f nosuchformat", {"nosuchformat"}},
    };
    const std::string dir = fixtures::ScratchDir("badopt");
    for (const Case& c : cases) {
        TFFEncoder encoder;
        ASSERT_EQ(encoder.AddTask(encodertest::Clip()), 0);
        TOutputOptions out;
        out.FileName = dir + "/" + c.output;
        out.Options = c.options;
        EXPECT_LT(encoder.SetOutput(0, out), 0) << c.options;
        for (const char* m : c.mentions)
            EXPECT_NE(encoder.LastErrMsg().find(m), std::string::npos)
                << c.options << " -> " << encoder.LastErrMsg();
    }
    TFFEncoder encoder;
    EXPECT_LT(encoder.AddTask(encodertest::Clip(), "-ss soon"), 0);
    EXPECT_NE(encoder.LastErrMsg().find("-ss"), std::string::npos);
    ASSERT_EQ(encoder.AddTask(encodertest::Clip()), 0);
    TOutputOptions audioHook;
    audioHook.FileName = dir + "/a.mp4";
    audioHook.AudioOutputHook = true;
    EXPECT_LT(encoder.SetOutput(0, audioHook), 0);
}

// Copying a stream into a container that cannot hold it fails when the task runs.
TEST(EncoderBadInput, CopiedCodecTheContainerCannotHoldFailsTheTask) {
    const std::string out = fixtures::ScratchDir("copybad") + "/x.ogg";
    auto result = encodertest::ConvertOne(encodertest::Clip(), "", out, "-c:v copy -an");
    ASSERT_NE(result.Of(0), nullptr);
    EXPECT_FALSE(result.Of(0)->Finished);
    EXPECT_NE(result.Of(0)->ErrorMessage.find("h264"), std::string::npos)
        << result.Of(0)->ErrorMessage;
    EXPECT_FALSE(encodertest::Exists(out));
}

// An encoder that refuses the frame size (h263 takes only a few fixed sizes) fails the
// task with the encoder's name instead of crashing the worker.
TEST(EncoderBadInput, EncoderRefusingTheFrameSizeFailsTheTask) {
    const std::string out = fixtures::ScratchDir("h263size") + "/x.3gp";
    auto result = encodertest::ConvertOne(encodertest::Clip(), "", out, "-c:v h263 -s 320x240");
    ASSERT_NE(result.Of(0), nullptr);
    EXPECT_FALSE(result.Of(0)->Finished);
    EXPECT_NE(result.Of(0)->ErrorMessage.find("h263"), std::string::npos)
        << result.Of(0)->ErrorMessage;
    EXPECT_FALSE(encodertest::Exists(out));
}

// A disk that fills up: a 64 KiB tmpfs where the machine allows mounting one, else a file
// size limit on the console encoder. Either way a clear error and no file left behind.
TEST(EncoderBadInput, FullDiskFailsAndRemovesTheOutput) {
    const std::string dir = fixtures::ScratchDir("full");
    const std::string mountPoint = dir + "/tiny";
    std::filesystem::create_directories(mountPoint);
    const std::string out = mountPoint + "/big.mp4";
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") == 0) {
        auto result = encodertest::ConvertOne(encodertest::Clip(), "", out, "-b:v 4000k");
        const TTerminateInfo* end = result.Of(0);
        bool removed = !encodertest::Exists(out);
        umount(mountPoint.c_str());
        ASSERT_NE(end, nullptr);
        EXPECT_FALSE(end->Finished);
        EXPECT_TRUE(end->Exception);
        EXPECT_NE(end->ErrorMessage.find("No space left"), std::string::npos) << end->ErrorMessage;
        EXPECT_TRUE(removed);
        return;
    }
    const std::string encoder = std::string(QUAVIX_BIN_DIR) + "/Data1/OrvaneEncodingEngine";
    std::string text;
    int rc = fixtures::Run("sh -c \"trap '' XFSZ; ulimit -f 64; exec '" + encoder + "' -y -i '" +
                               encodertest::Clip() + "' -b:v 4000k '" + out + "'\" 2>&1",
                           &text);
    EXPECT_NE(rc, 0);
    EXPECT_NE(text.find("Error:"), std::string::npos) << text;
    EXPECT_FALSE(encodertest::Exists(out));
}

} // namespace
