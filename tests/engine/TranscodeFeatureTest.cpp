// What happens to streams and frames on the way through a task: stream copy, accurate start
// and length, filters and mapping of several inputs, the frame hooks, preview pictures,
// subtitle extraction and a decimal-comma locale.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"
#include "engine/EngineFixtures.h"
#include "engine/TFFDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace quavix::engine;

namespace {

// Asks ffprobe for an MD5 of every packet of the selected stream, one CSV line each, and keeps
// each line from its "MD5:" marker on. Lines without the marker are dropped, so a stream that is
// absent, or an ffprobe that fails, gives an empty list. The list is in file order, so comparing
// two lists checks the count, order and bytes of the packets at once.
std::vector<std::string> PacketHashes(const std::string& path, const char* stream) {
    std::string out;
    fixtures::Run(std::string("ffprobe -v error -select_streams ") + stream +
                      " -show_packets -show_data_hash MD5 -show_entries packet=data_hash -of "
                      "csv=p=0 '" +
                      path + "'",
                  &out);
    std::vector<std::string> hashes;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        auto at = line.find("MD5:");
        if (at != std::string::npos)
            hashes.push_back(line.substr(at));
    }
    return hashes;
}

// Copies both streams of the clip into Matroska and checks that the first video and the first
// audio stream hold the source's packets unchanged.
TEST(TranscodeCopy, StreamCopyKeepsPacketsBitExact) {
    const std::string out = fixtures::ScratchDir("copy") + "/copy.mkv";
    auto result = encodertest::ConvertOne(encodertest::Clip(), "", out, "-c:v copy -c:a copy");
    ASSERT_TRUE(result.Of(0) && result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    // A copy delivers no preview pictures: nothing is decoded.
    EXPECT_EQ(result.previews, 0);
    for (const char* stream : {"v:0", "a:0"}) {
        auto source = PacketHashes(encodertest::Clip(), stream);
        auto copied = PacketHashes(out, stream);
        // Without this, two empty lists would compare equal and the check would pass with nothing
        // compared.
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(copied, source) << stream;
    }
}

// The counter clip shows its frame number: the first frame written after -ss must be the one
// on show at that time, and -t must stop after exactly its frames.
TEST(TranscodeTrim, StartIsFrameAccurateAndLengthCutsAtTheRightFrame) {
    // firstFrame is the counter value expected on the first written picture, and frames is the
    // expected picture count.
    struct Case {
        const char* inputOptions;
        const char* outputOptions;
        int firstFrame;
        int frames;
    };
    // From the expected numbers the counter clip runs at 25 fps. -ss 1.48 gives 1.48 × 25 = 37 and
    // -t 0.4 gives 0.4 × 25 = 10 frames. Output-side -ss 2.2 gives frame 55, and -t 0.2 gives 5
    // frames. The first two seek with input options and the third drops frames with output
    // options, and both must land on the same frame.
    const Case cases[] = {
        {"-ss 1.48", "-c:v ffv1 -an -t 0.4", 37, 10},
        {"-ss 0.6", "-c:v ffv1 -an -t 1", 15, 25},
        {"", "-c:v ffv1 -an -ss 2.2 -t 0.2", 55, 5},
        {"", "-c:v ffv1 -an -frames:v 7", 0, 7},
    };
    const std::string dir = fixtures::ScratchDir("trim");
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes its own file, so a failure cannot be hidden by a file left from an
        // earlier case.
        const std::string out = dir + "/trim" + std::to_string(n++) + ".mkv";
        auto result = encodertest::ConvertOne(enginefixtures::Counter(), c.inputOptions, out,
                                              c.outputOptions);
        ASSERT_TRUE(result.Of(0) && result.Of(0)->Finished) << c.outputOptions;
        auto facts = encodertest::Probe(out);
        ASSERT_NE(facts.First("video"), nullptr);
        EXPECT_EQ(facts.First("video")->frames, c.frames) << c.inputOptions << c.outputOptions;
        // Decodes only the first picture of the output and reads its counter value from the
        // pixels.
        TFFDecoder decoder;
        ASSERT_TRUE(decoder.LoadFile(out));
        ASSERT_TRUE(decoder.Decode());
        const int w = decoder.BitmapWidth(), h = decoder.BitmapHeight();
        // Four bytes per pixel, the size CopyToBitmap fills.
        std::vector<uint8_t> bits(size_t(w) * h * 4);
        ASSERT_TRUE(decoder.CopyToBitmap(bits.data()));
        EXPECT_EQ(enginefixtures::CounterValue(bits.data(), w, h), c.firstFrame)
            << c.inputOptions << c.outputOptions;
    }
}

// Each case gets a fresh encoder whose task has the clip as input 0 and a generated tone as input
// 1, so the cases can map either input.
TEST(TranscodeFilters, FiltersScalingMappingAndSecondInput) {
    struct Case {
        const char* options;
        int width;
        int height;
        int audioChannels; // 0: no audio stream
    };
    // A 3 s mono 1 kHz sine at 22050 Hz, used as the second input.
    const std::string silent = fixtures::Make(
        "encoder_tone_mono.wav", {"-f", "lavfi", "-i", "sine=f=1000:r=22050:d=3", "-ac", "1"});
    // Sizes follow from the options. Cropping to 200×100 and padding to 240×120 leaves 240×120.
    // The filter graph scales to 128×96 and keeps the clip's stereo sound through -map 0:1, and
    // -ac 1 gives one channel.
    const Case cases[] = {
        {"-vf \"crop=200:100:10:20,pad=240:120:20:10:black\" -an", 240, 120, 0},
        {"-s 160x120 -aspect 16:9 -vol 128 -ac 1", 160, 120, 1},
        {"-deinterlace -r 15000/1001", 320, 240, 2},
        {"-filter_complex \"[0:v]scale=128:96,hflip[v]\" -map \"[v]\" -map 0:1", 128, 96, 2},
        // The silent track of a merge part: picture of the first input, sound of the second.
        {"-map 0:0 -map 1:0 -t 2", 320, 240, 1},
    };
    const std::string dir = fixtures::ScratchDir("filters");
    int n = 0;
    for (const Case& c : cases) {
        QueueDispatcher dispatcher;
        TFFEncoder encoder(nullptr, &dispatcher);
        int task = encoder.AddTask(encodertest::Clip());
        ASSERT_GE(task, 0);
        // AddInput returns the new input's index; 1 is the index the "-map 1:0" case relies on.
        ASSERT_EQ(encoder.AddInput(task, silent), 1);
        TOutputOptions out;
        out.FileName = dir + "/f" + std::to_string(n++) + ".mp4";
        out.Options = c.options;
        // SetOutput returns 0 on success; otherwise LastErrMsg holds the reason.
        ASSERT_EQ(encoder.SetOutput(task, out), 0) << encoder.LastErrMsg();
        auto result = encodertest::RunQueue(encoder, dispatcher, 1);
        ASSERT_TRUE(result.Of(task) && result.Of(task)->Finished)
            << c.options << ": " << result.Of(task)->ErrorMessage;
        auto facts = encodertest::Probe(out.FileName);
        ASSERT_NE(facts.First("video"), nullptr) << c.options;
        EXPECT_EQ(facts.First("video")->width, c.width) << c.options;
        EXPECT_EQ(facts.First("video")->height, c.height) << c.options;
        const auto* audio = facts.First("audio");
        if (c.audioChannels == 0) {
            EXPECT_EQ(audio, nullptr) << c.options;
        } else {
            ASSERT_NE(audio, nullptr) << c.options;
            EXPECT_EQ(audio->channels, c.audioChannels) << c.options;
        }
    }
}

// The input hook gets every decoded frame at the decoded size with rising times; what the
// output hook draws (at the output size) is in the file; hooks never run two at once.
TEST(TranscodeHooks, InputHookSeesEveryFrameAndOutputHookDrawsIntoTheOutput) {
    const std::string dir = fixtures::ScratchDir("hooks");
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    std::mutex seenLock;
    std::vector<int64_t> inputTimes;
    int inputWidth = 0, outputWidth = 0, outputHeight = 0;
    // inside counts hooks running at this moment. overlap counts each entry that found another
    // hook already inside.
    std::atomic<int> inside{0};
    std::atomic<int> overlap{0};
    // The 200 µs sleep keeps each hook inside long enough that hooks running at the same time
    // would very likely be counted.
    auto enter = [&] {
        if (inside.fetch_add(1) != 0)
            overlap.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    // Only task 0's times are recorded. The lock guards the vector in case hooks do run at once,
    // which the overlap count reports.
    encoder.OnVideoInputHook = [&](THookInfo& info) {
        enter();
        {
            std::lock_guard<std::mutex> lock(seenLock);
            if (info.TaskIndex == 0)
                inputTimes.push_back(info.PTS);
            inputWidth = info.Bitmap.Width;
        }
        inside.fetch_sub(1);
    };
    encoder.OnVideoOutputHook = [&](THookInfo& info) {
        enter();
        outputWidth = info.Bitmap.Width;
        outputHeight = info.Bitmap.Height;
        // The drawing below writes four bytes per pixel, so any other depth would write past rows
        // or mix colours.
        ASSERT_EQ(info.Bitmap.BitsPixel, 32);
        // A white 24×24 square in the top-left corner.
        for (int y = 0; y < 24; ++y)
            std::fill_n(info.Bitmap.Bits + y * info.Bitmap.Stride, 24 * 4, uint8_t(255));
        inside.fetch_sub(1);
    };
    TOutputOptions out;
    out.Options = "-s 160x120 -c:v libx264 -qscale 1 -an";
    out.VideoInputHook = true;
    out.VideoOutputHook = true;
    // The same options serve both tasks with a new file name each time; the tasks must get indices
    // 0 and 1 in this order.
    for (int i = 0; i < 2; ++i) {
        int task = encoder.AddTask(encodertest::Clip());
        ASSERT_EQ(task, i);
        out.FileName = dir + "/hook" + std::to_string(i) + ".mp4";
        ASSERT_EQ(encoder.SetOutput(task, out), 0) << encoder.LastErrMsg();
    }
    auto result = encodertest::RunQueue(encoder, dispatcher, 2);
    ASSERT_TRUE(result.Of(0) && result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    ASSERT_TRUE(result.Of(1) && result.Of(1)->Finished);
    EXPECT_EQ(overlap.load(), 0);
    // Task 0 must hand its input hook 50 decoded pictures, starting at PTS 0, each later than the
    // one before.
    ASSERT_EQ(inputTimes.size(), 50u);
    for (size_t i = 1; i < inputTimes.size(); ++i)
        EXPECT_GT(inputTimes[i], inputTimes[i - 1]);
    EXPECT_EQ(inputTimes.front(), 0);
    // The input hook sees the clip's own 320 width, and the output hook sees the 160×120 set by
    // -s.
    EXPECT_EQ(inputWidth, 320);
    EXPECT_EQ(outputWidth, 160);
    EXPECT_EQ(outputHeight, 120);

    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(dir + "/hook0.mp4"));
    ASSERT_TRUE(decoder.Decode());
    ASSERT_EQ(decoder.BitmapWidth(), 160);
    std::vector<uint8_t> bits(160 * 120 * 4);
    ASSERT_TRUE(decoder.CopyToBitmap(bits.data()));
    // Pixel (10, 10) lies inside the 24×24 square, at byte (10 × 160 + 10) × 4. The threshold of
    // 230 leaves room for lossy coding.
    const uint8_t* pixel = &bits[(10 * 160 + 10) * 4];
    EXPECT_GT(pixel[0], 230);
    EXPECT_GT(pixel[1], 230);
    EXPECT_GT(pixel[2], 230);
    // Far from the square the picture is the clip's own, not white.
    const uint8_t* far = &bits[(100 * 160 + 140) * 4];
    EXPECT_FALSE(far[0] > 230 && far[1] > 230 && far[2] > 230);
}

TEST(TranscodePreview, ConvertingTaskHandsOutPreviewPictures) {
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    encoder.ProgressInterval = 100;
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = true;
    int width = 0;
    int task = encoder.AddTask(encodertest::Clip());
    TOutputOptions out;
    out.FileName = fixtures::ScratchDir("preview") + "/p.mp4";
    out.Options = "-s 192x144";
    ASSERT_EQ(encoder.SetOutput(task, out), 0);
    QueueDispatcher* d = &dispatcher;
    (void)d;
    // With previews on, RunQueue's count must show at least one picture.
    encoder.SetPreviewBitmap(true);
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    ASSERT_TRUE(result.Of(task)->Finished);
    EXPECT_GE(result.previews, 1);
    // The preview event arrives with an owned picture of the output size, on the main thread.
    QueueDispatcher dispatcher2;
    TFFEncoder second(nullptr, &dispatcher2);
    task = second.AddTask(encodertest::Clip());
    // Appending to the name gives each run its own file while keeping -s 192x144.
    out.FileName += ".2.mp4";
    ASSERT_EQ(second.SetOutput(task, out), 0);
    bool ended = false;
    // Checks that the picture owns exactly Stride × Height bytes.
    second.OnPreviewBitmap = [&](const TPreviewInfo& info) {
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        width = info.Bitmap.Width;
        EXPECT_EQ(info.Pixels.size(), size_t(info.Bitmap.Stride) * info.Bitmap.Height);
    };
    // A negative TaskIndex is taken as the end of the whole run, which ends the wait loop below.
    second.OnTerminate = [&](const TTerminateInfo& info) {
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        ended = ended || info.TaskIndex < 0;
    };
    ASSERT_TRUE(second.Start(1));
    // Events run only when this thread drains dispatcher2, checked every 50 ms; the loop has no
    // time limit.
    while (!ended)
        dispatcher2.WaitAndDrain(std::chrono::milliseconds(50));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(width, 192);
    // Switched off, none arrive.
    QueueDispatcher dispatcher3;
    TFFEncoder third(nullptr, &dispatcher3);
    task = third.AddTask(encodertest::Clip());
    out.FileName += ".3.mp4";
    ASSERT_EQ(third.SetOutput(task, out), 0);
    // The same output with previews off must count none.
    third.SetPreviewBitmap(false);
    auto quiet = encodertest::RunQueue(third, dispatcher3, 1);
    EXPECT_EQ(quiet.previews, 0);
}

// The runner's subtitle extraction: " -c:v ass -map 0:" + the subtitle stream.
TEST(TranscodeSubtitles, SubtitleStreamIsExtractedToAss) {
    const std::string out = fixtures::ScratchDir("subs") + "/cues.ass";
    // Maps stream 3 of the Matroska fixture, which must be its subtitle stream for the ASS text to
    // appear.
    auto result = encodertest::ConvertOne(enginefixtures::Mkv(), "", out, " -c:v ass -map 0:3");
    ASSERT_TRUE(result.Of(0) && result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    std::ifstream f(out);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find("[Events]"), std::string::npos);
    EXPECT_NE(text.str().find("Hello"), std::string::npos);
    EXPECT_NE(text.str().find("World"), std::string::npos);
    // The clip holds the second cue at 1.023 s.
    EXPECT_NE(text.str().find("Dialogue: 0,0:00:01.02,0:00:02.02"), std::string::npos);
}

// Filter and option numbers must mean the same under a decimal-comma locale.
TEST(TranscodeLocale, DecimalCommaLocaleConvertsTheSame) {
    // setlocale with nullptr only queries the current locale; a null result falls back to "C".
    const char* current = std::setlocale(LC_ALL, nullptr);
    std::string saved = current ? current : "C";
    // scripts/setup generates this locale; without it the check below would prove nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    const std::string out = fixtures::ScratchDir("locale") + "/l.mp4";
    // Scaling by 0.5 turns the clip's 320 width into 160. At 12.5 fps, 1.5 s gives 18.75, so about
    // 19 frames within 1.
    auto result = encodertest::ConvertOne(encodertest::Clip(), "", out,
                                          "-r 12.5 -vf \"scale=iw*0.5:ih*0.5\" -t 1.5");
    // The locale is restored before any assertion, so a failing check cannot leave later tests in
    // the decimal-comma locale.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(result.Of(0) && result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    auto facts = encodertest::Probe(out);
    ASSERT_NE(facts.First("video"), nullptr);
    EXPECT_EQ(facts.First("video")->width, 160);
    EXPECT_NEAR(facts.First("video")->frameRate, 12.5, 0.01);
    EXPECT_NEAR(facts.First("video")->frames, 19, 1);
}

} // namespace
