// Real-world streams that do not hold still: a broadcast recording that changes its picture
// size and sound format mid-stream, a file whose clock restarts, sound that starts late, a
// source that fails while it is read, and frame hooks that throw.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"
#include "engine/TMemoryAccessAdapter.h"
#include "engine/AdapterRegistry.h"
#include "engine/Transcode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

using namespace quavix::engine;

namespace {

// Two files put one after the other byte for byte, as recorders and careless tools do.
std::string Concatenated(const std::string& name, const std::string& a, const std::string& b) {
    const std::string path = fixtures::Dir() + "/" + name;
    if (!encodertest::Exists(path)) {
        const std::string tmp = path + ".part";
        if (a.empty() || b.empty() ||
            fixtures::Run("cat '" + a + "' '" + b + "' > '" + tmp + "' && mv '" + tmp + "' '" +
                          path + "'") != 0)
            return {};
    }
    return path;
}

// A 720p stereo 48 kHz segment followed by a 1080p 5.1 44.1 kHz one in one transport stream.
std::string ChangingTransportStream() {
    auto segment = [](const char* name, const char* size, int rate, int channels) {
        return fixtures::Make(
            name, {"-f", "lavfi", "-i", std::string("testsrc=size=") + size + ":rate=25:duration=2",
                   "-f", "lavfi", "-i",
                   "sine=frequency=440:sample_rate=" + std::to_string(rate) + ":duration=2", "-ac",
                   std::to_string(channels), "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
                   "aac", "-f", "mpegts"});
    };
    return Concatenated("changing.ts", segment("seg720.ts", "1280x720", 48000, 2),
                        segment("seg1080.ts", "1920x1080", 44100, 6));
}

// Two Matroska files written as live streams (no index, sizes unknown) and put together:
// the demuxer reads on into the second, whose time stamps start at 0 again.
std::string RestartingMatroska() {
    auto segment = [](const char* name, int frequency) {
        return fixtures::Make(name, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2",
                                     "-f", "lavfi", "-i",
                                     "sine=frequency=" + std::to_string(frequency) + ":duration=2",
                                     "-ac", "6", "-c:v", "mpeg4", "-c:a", "aac", "-live", "1",
                                     "-f", "matroska"});
    };
    return Concatenated("restarting.mkv", segment("restart-a.mkv", 440),
                        segment("restart-b.mkv", 880));
}

// 6 s of pictures whose sound starts only at 4 s.
std::string LateSound() {
    return fixtures::Make("late-sound.mkv",
                          {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=6",
                           "-itsoffset", "4", "-f", "lavfi", "-i", "sine=duration=2", "-c:v",
                           "mpeg4", "-c:a", "aac", "-f", "matroska"});
}

double StreamStart(const std::string& path, const char* stream) {
    std::string out;
    fixtures::Run(std::string("ffprobe -v error -select_streams ") + stream +
                      " -show_entries stream=start_time -of csv=p=0 '" + path + "'",
                  &out);
    return std::atof(out.c_str());
}

// Decoding times of one stream of a file, in file order.
std::vector<double> DecodingTimes(const std::string& path, const char* stream) {
    std::string out;
    fixtures::Run(std::string("ffprobe -v error -select_streams ") + stream +
                      " -show_entries packet=dts_time -of csv=p=0 '" + path + "'",
                  &out);
    std::vector<double> times;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line != "N/A")
            times.push_back(std::atof(line.c_str()));
    }
    return times;
}

bool Rising(const std::vector<double>& times) {
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i] < times[i - 1])
            return false;
    }
    return true;
}

TEST(TranscodeFormatChange, SizeAndSoundFormatChangingMidStreamConvertToOneWholeFile) {
    const std::string source = ChangingTransportStream();
    ASSERT_FALSE(source.empty());
    const std::string out = fixtures::ScratchDir("format-change") + "/whole.mp4";
    auto result = encodertest::ConvertOne(source, "", out,
                                          "-c:v libx264 -preset ultrafast -c:a aac -b:a 128k");
    ASSERT_TRUE(result.Of(0));
    ASSERT_TRUE(result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    auto facts = encodertest::Probe(out);
    ASSERT_TRUE(facts.ok);
    const auto* video = facts.First("video");
    const auto* audio = facts.First("audio");
    ASSERT_TRUE(video && audio);
    // The encoder keeps the format it opened with; the second half is scaled and resampled.
    EXPECT_EQ(video->width, 1280);
    EXPECT_EQ(video->height, 720);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_NEAR(video->frames, 100, 3);
    EXPECT_NEAR(facts.duration, 4.0, 0.25);
}

TEST(TranscodeRestartingClock, BothHalvesAreWrittenInOrderWhenCopiedAndWhenEncoded) {
    const std::string source = RestartingMatroska();
    ASSERT_FALSE(source.empty());
    // The source itself goes back to 0 halfway.
    ASSERT_FALSE(Rising(DecodingTimes(source, "v:0")));
    const std::string dir = fixtures::ScratchDir("restarting-clock");
    struct Case {
        const char* name;
        const char* options;
    } cases[] = {{"copy.mp4", "-c:v copy -c:a copy"},
                 {"encoded.mp4", "-c:v libx264 -preset ultrafast -c:a aac"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir + "/" + c.name;
        auto result = encodertest::ConvertOne(source, "", out, c.options);
        ASSERT_TRUE(result.Of(0));
        ASSERT_TRUE(result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
        auto facts = encodertest::Probe(out);
        ASSERT_TRUE(facts.ok);
        ASSERT_TRUE(facts.First("video") && facts.First("audio"));
        EXPECT_NEAR(facts.First("video")->frames, 100, 2);
        EXPECT_NEAR(facts.duration, 4.0, 0.25);
        EXPECT_TRUE(Rising(DecodingTimes(out, "v:0")));
        EXPECT_TRUE(Rising(DecodingTimes(out, "a:0")));
    }
}

TEST(TranscodeMuxQueue, SoundThatStartsLateIsSetUpFromItsDecoderOnceTheQueueIsFull) {
    const std::string source = LateSound();
    ASSERT_FALSE(source.empty());
    const std::string out = fixtures::ScratchDir("late-sound") + "/late.mkv";
    TranscodeJob job;
    TranscodeInput input;
    input.location.url = source;
    job.inputs.push_back(input);
    job.outputPath = out;
    std::string error;
    ASSERT_TRUE(OptionText::ParseOutput("-c:v copy -c:a aac", job.output, error)) << error;
    job.muxQueuePackets = 20;
    Transcode transcode(std::move(job), {});
    ASSERT_TRUE(transcode.Run(error)) << error;
    // Four seconds of copied pictures would otherwise have waited for the first sound.
    EXPECT_LE(transcode.PeakQueuedPackets(), 20u);
    auto facts = encodertest::Probe(out);
    ASSERT_TRUE(facts.ok);
    ASSERT_TRUE(facts.First("video") && facts.First("audio"));
    EXPECT_EQ(facts.First("video")->frames, 150);
    EXPECT_NEAR(StreamStart(out, "a:0"), 4.0, 0.1);
    EXPECT_NEAR(facts.duration, 6.0, 0.2);
}

// A clip's bytes behind a memory-access adapter that seeks. beforeRead may throw, as a
// failing disc would.
struct ClipSource {
    std::string bytes;
    size_t position = 0;
    size_t delivered = 0;
    int opens = 0;
    bool onlyOnce = false; // a second open is refused
    std::function<void()> beforeRead;
    TMemoryAccessAdapter adapter;

    explicit ClipSource(const std::string& path) : bytes(encodertest::ReadAll(path)) {
        adapter.OnOpen = [this](const std::string&, bool, bool& seekable) {
            position = 0;
            seekable = true;
            return ++opens == 1 || !onlyOnce;
        };
        adapter.OnSeek = [this](int64_t offset, int whence) -> int64_t {
            if (whence == AVSEEK_SIZE)
                return static_cast<int64_t>(bytes.size());
            const int64_t base = whence == SEEK_CUR   ? int64_t(position)
                                 : whence == SEEK_END ? int64_t(bytes.size())
                                                      : 0;
            position = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, bytes.size()));
            return static_cast<int64_t>(position);
        };
        adapter.OnRead = [this](uint8_t* buffer, int count) -> int {
            if (beforeRead)
                beforeRead();
            const int n = static_cast<int>(std::min<size_t>(count, bytes.size() - position));
            std::memcpy(buffer, bytes.data() + position, n);
            position += n;
            delivered += n;
            return n > 0 ? n : -1;
        };
    }
};

// A source that fails in the middle of the run: the task fails with the reason and leaves no
// file that looks complete.
TEST(TranscodeReadError, AnInputThatFailsMidwayFailsTheTaskAndRemovesTheOutput) {
    ClipSource source(encodertest::LongClip());
    ASSERT_GT(source.bytes.size(), 100000u);
    // AddTask opens and probes the stream; the conversion reads on from there. Only the
    // conversion's reads fail, once half the clip's bytes have come to it.
    bool converting = false;
    source.beforeRead = [&] {
        if (converting && source.delivered > source.bytes.size() / 2)
            throw std::runtime_error("the disc cannot be read");
    };
    AdapterRegistry registry;
    const int number = registry.Register(&source.adapter);
    QueueDispatcher dispatcher;
    TFFEncoder encoder(&registry, &dispatcher);
    const std::string out = fixtures::ScratchDir("read-error") + "/cut.mp4";
    ASSERT_GE(encoder.AddTask(TMemoryAccessAdapter::Url(number, "clip")), 0)
        << encoder.LastErrMsg();
    TOutputOptions options;
    options.FileName = out;
    options.Options = "-c:v libx264 -preset ultrafast -c:a aac";
    ASSERT_EQ(encoder.SetOutput(0, options), 0) << encoder.LastErrMsg();
    converting = true;
    source.delivered = 0;
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    ASSERT_TRUE(result.Of(0));
    EXPECT_FALSE(result.Of(0)->Finished);
    // The input stage names the failed read; an exception must not unwind through libav.
    EXPECT_EQ(result.Of(0)->ErrorMessage.rfind("reading memory:", 0), 0u)
        << result.Of(0)->ErrorMessage;
    EXPECT_NE(result.Of(0)->ErrorMessage.find("the disc cannot be read"), std::string::npos)
        << result.Of(0)->ErrorMessage;
    EXPECT_FALSE(encodertest::Exists(out));
}

TEST(TranscodeHooks, AHookThatThrowsFailsItsTaskWhileTheNextTaskConverts) {
    const std::string dir = fixtures::ScratchDir("throwing-hook");
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(encoder.AddTask(encodertest::Clip()), i) << encoder.LastErrMsg();
        TOutputOptions options;
        options.FileName = dir + "/out" + std::to_string(i) + ".mp4";
        options.Options = "-c:v libx264 -preset ultrafast -an";
        options.VideoOutputHook = true;
        options.VideoInputHook = i == 1;
        ASSERT_EQ(encoder.SetOutput(i, options), 0) << encoder.LastErrMsg();
    }
    int drawn = 0;
    encoder.OnVideoOutputHook = [&drawn](THookInfo& info) {
        if (info.TaskIndex == 0 && ++drawn == 5)
            throw std::runtime_error("no brush for this frame");
    };
    encoder.OnVideoInputHook = [](THookInfo& info) {
        if (info.TaskIndex == 1)
            info.Bitmap.Bits[0] = 0; // draws, and must not disturb anything
    };
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    ASSERT_TRUE(result.Of(0) && result.Of(1));
    EXPECT_FALSE(result.Of(0)->Finished);
    EXPECT_TRUE(result.Of(0)->Exception);
    EXPECT_NE(result.Of(0)->ErrorMessage.find("no brush for this frame"), std::string::npos)
        << result.Of(0)->ErrorMessage;
    EXPECT_FALSE(encodertest::Exists(dir + "/out0.mp4"));
    EXPECT_TRUE(result.Of(1)->Finished) << result.Of(1)->ErrorMessage;
    EXPECT_EQ(encodertest::Probe(dir + "/out1.mp4").First("video")->frames, 50);
}

} // namespace

namespace {

// A source that can be opened only once (a disc read ahead into a cache cannot start over):
// the open made when the task was added is the one the conversion reads.
TEST(TranscodeOpenedInput, AMemoryStreamOpenedWhenAddedIsConvertedFromThatOpen) {
    ClipSource source(encodertest::Clip());
    source.onlyOnce = true;
    AdapterRegistry registry;
    const int number = registry.Register(&source.adapter);
    QueueDispatcher dispatcher;
    TFFEncoder encoder(&registry, &dispatcher);
    const std::string out = fixtures::ScratchDir("opened-once") + "/once.mkv";
    ASSERT_EQ(encoder.AddTask(TMemoryAccessAdapter::Url(number, "title 1")), 0)
        << encoder.LastErrMsg();
    TOutputOptions options;
    options.FileName = out;
    options.Options = "-c:v copy -c:a copy";
    ASSERT_EQ(encoder.SetOutput(0, options), 0) << encoder.LastErrMsg();
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    ASSERT_TRUE(result.Of(0));
    EXPECT_TRUE(result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    EXPECT_EQ(source.opens, 1);
    auto facts = encodertest::Probe(out);
    ASSERT_TRUE(facts.ok);
    ASSERT_TRUE(facts.First("video"));
    EXPECT_EQ(facts.First("video")->frames, 50);
}

} // namespace
