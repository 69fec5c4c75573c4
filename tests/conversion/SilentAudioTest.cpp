// The silent-audio maker: a 44.1 kHz stereo 16-bit WAV of the length asked for, samples of
// value 1, the input's frame limit, the busy flag and a refused output.
#include "conversion/SilentAudio.h"
#include "RunnerTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace quavix::runtest {
namespace {

// Each case builds a fresh rig. Members are built in declaration order, so the three that the
// maker receives already exist when the maker is constructed; moving `maker` above them would hand
// it unbuilt objects.
struct SilenceRig {
    engine::QueueDispatcher dispatcher;
    engine::AdapterRegistry registry;
    bool busy = false;
    SilentAudio maker{registry, dispatcher, busy};

    // Polls the busy flag for up to 60 s. Between checks it drains the dispatcher's queue in 20 ms
    // waits, so work posted to it runs on this thread. Returns false if the flag is still set when
    // time runs out.
    bool WaitIdle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (busy && std::chrono::steady_clock::now() < until)
            dispatcher.WaitAndDrain(std::chrono::milliseconds(20));
        return !busy;
    }
};

TEST(SilentAudioTest, WritesNearSilenceOfTheLengthAskedFor) {
    const QString dir = Q(fixtures::ScratchDir("silent_audio"));
    const struct {
        const char* seconds;
        double expected;
    } cases[] = {
        {"3", 3.0},
        {"4.5", 4.5},
        // Longer than 550 000 frames: a merge part's track covers the whole part.
        {"20", 20.0},
        {"31.5", 31.5},
    };
    for (const auto& c : cases) {
        SilenceRig rig;
        const QString file = dir + "/temp_" + c.seconds + ".wav";
        QString error;
        // Make answers true at once and leaves busy set, so the writing goes on after the call
        // returns; the file is only read after WaitIdle.
        ASSERT_TRUE(rig.maker.Make(file, c.seconds, &error)) << error.toStdString();
        EXPECT_TRUE(rig.busy);
        ASSERT_TRUE(rig.WaitIdle());
        const ProbedFile probed = ProbeWithTool(file);
        ASSERT_EQ(probed.streams.size(), 1) << c.seconds;
        EXPECT_EQ(probed.streams[0], "audio,pcm_s16le");
        // Allows 0.05 s either way, e.g. 4.45 to 4.55 s for the "4.5" case.
        EXPECT_NEAR(probed.duration, c.expected, 0.05) << c.seconds;

        std::string out;
        RunCommand("ffprobe -v error -show_entries stream=sample_rate,channels -of csv=p=0 '" +
                       file.toStdString() + "'",
                   &out);
        EXPECT_EQ(QString::fromStdString(out).trimmed(), "44100,2");

        // Past the header every sample of both channels is 1.
        QFile wav(file);
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
        const QByteArray bytes = wav.readAll();
        // The first "data" tag starts the sample chunk. Its 4-byte tag and 4-byte length come
        // before the samples, hence the +8.
        const qsizetype data = bytes.indexOf("data");
        ASSERT_GT(data, 0);
        const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData() + data + 8);
        // Counts 16-bit samples of both channels together. A 3 s file holds 3 * 44100 * 2 = 264600
        // of them.
        const qsizetype count = (bytes.size() - data - 8) / 2;
        // More than 44100 samples means at least half a second of stereo frames was written, so an
        // empty or truncated data chunk cannot pass the all-ones check.
        ASSERT_GT(count, 44100);
        int others = 0;
        for (qsizetype i = 0; i < count; ++i)
            others += samples[i] != SilentAudio::kSampleValue ? 1 : 0;
        EXPECT_EQ(others, 0);
    }
}

// A refused output must fail synchronously: Make returns false, fills the error and never sets
// busy.
TEST(SilentAudioTest, RefusedOutputAnswersFalseAndStaysIdle) {
    SilenceRig rig;
    QString error;
    // The extension names no known format, so the output cannot be opened.
    EXPECT_FALSE(rig.maker.Make(Q(fixtures::ScratchDir("silent_refused")) + "/temp.nosuchformat",
                                "3", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(rig.busy);
    // The maker stays usable.
    const QString file = Q(fixtures::ScratchDir("silent_again")) + "/temp0.wav";
    // The same error string is reused; it is only printed if this second Make fails.
    ASSERT_TRUE(rig.maker.Make(file, "1", &error)) << error.toStdString();
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_NEAR(ProbeWithTool(file).duration, 1.0, 0.05);
}

} // namespace
} // namespace quavix::runtest
