// The memory-access adapter and the wave input, read through the decoder.
#include "engine/AdapterRegistry.h"
#include "engine/EngineFixtures.h"
#include "engine/TFFDecoder.h"
#include "engine/TMemoryAccessAdapter.h"
#include "engine/WaveInput.h"

#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

using namespace quavix::engine;

namespace {

// An adapter serving a byte string, counting its events.
struct BufferSource {
    // Content served by the read and seek callbacks; pos is the cursor they share, so a seek moves
    // where the next read starts.
    std::string bytes;
    // Reset to 0 on every open, so each LoadFile reads from the first byte.
    int64_t pos = 0;
    // Reported to the decoder through canSeek at open; when false, OnSeek also answers -1 to every
    // request.
    bool seekable = true;
    // Makes OnOpen return false, to check that a refusal is reported and never followed by a
    // close.
    bool refuse = false;
    // opens, closes and seeks are only counted by the callbacks; the tests compare them with how
    // often the decoder opened, closed and seeked.
    int opens = 0;
    int closes = 0;
    int seeks = 0;
    // The text after the number in the memory URL, as OnOpen received it.
    std::string privateData;
    TMemoryAccessAdapter adapter;

    explicit BufferSource(std::string data) : bytes(std::move(data)) {
        // Accepts only a read open that is not refused; a request to write is always declined.
        adapter.OnOpen = [this](const std::string& priv, bool writing, bool& canSeek) {
            ++opens;
            privateData = priv;
            pos = 0;
            canSeek = seekable;
            return !refuse && !writing;
        };
        adapter.OnRead = [this](uint8_t* buffer, int count) {
            // At most the bytes left after pos: with 10 left and count 4096, n is 10, and once
            // nothing is left the read answers -1.
            int64_t n = std::min<int64_t>(count, int64_t(bytes.size()) - pos);
            if (n <= 0)
                return -1;
            std::memcpy(buffer, bytes.data() + pos, size_t(n));
            pos += n;
            return int(n);
        };
        adapter.OnSeek = [this](int64_t offset, int whence) -> int64_t {
            // Counted before the seekable check, so a refused seek still shows up in the count.
            ++seeks;
            if (!seekable)
                return -1;
            // AVSEEK_SIZE asks for the total size instead of a move; pos stays where it was.
            if (whence == AVSEEK_SIZE)
                return int64_t(bytes.size());
            // SEEK_CUR counts from pos, SEEK_END from the size, and anything else from 0; with
            // 1000 bytes, SEEK_END and offset -10 give 990.
            int64_t base = whence == SEEK_CUR ? pos : whence == SEEK_END ? bytes.size() : 0;
            // Targets outside 0..size fail and leave pos unchanged; exactly size is allowed and
            // means end of data.
            if (base + offset < 0 || base + offset > int64_t(bytes.size()))
                return -1;
            return pos = base + offset;
        };
        // The source is read-only, so writes always fail.
        adapter.OnWrite = [](const uint8_t*, int) { return -1; };
        adapter.OnClose = [this] { ++closes; };
    }
};

// Info text without its first line, which names the input.
std::string WithoutName(const std::string& info) {
    // Keeps everything from the first newline on, the newline included, so two infos that differ
    // only in their first line compare equal.
    return info.substr(info.find('\n'));
}

} // namespace

TEST(MemoryAdapterUrl, FormatAndParse) {
    // The URL is "memory:", the adapter number, a colon and the private data, with the data kept
    // verbatim, trailing space included.
    EXPECT_EQ(TMemoryAccessAdapter::Url(3, "PrivateData - "), "memory:3:PrivateData - ");
    struct Case {
        const char* url;
        bool ok;
        int number;
        const char* data;
    };
    // Only the colon after the number splits, so data may hold colons; without the data part the
    // data is empty; the number must be all digits and the prefix must start the text.
    const Case cases[] = {{"memory:3:PrivateData - ", true, 3, "PrivateData - "},
                          {"memory:12:/w/TempData1.Dat", true, 12, "/w/TempData1.Dat"},
                          {"memory:7", true, 7, ""},
                          {"memory:7:a:b", true, 7, "a:b"},
                          {"memory::x", false, 0, ""},
                          {"memory:x:1", false, 0, ""},
                          {"memory:5x", false, 0, ""},
                          {"/home/u/memory:1:x", false, 0, ""},
                          {"", false, 0, ""}};
    for (const Case& c : cases) {
        int number = -1;
        std::string data;
        ASSERT_EQ(TMemoryAccessAdapter::ParseUrl(c.url, number, data), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(number, c.number) << c.url;
            EXPECT_EQ(data, c.data) << c.url;
        }
    }
    // The wave URL carries only a number; it round-trips, and a URL without a number is rejected.
    int n = 0;
    EXPECT_TRUE(WaveInput::ParseUrl(WaveInput::Url(4), n));
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(WaveInput::ParseUrl("waveinput:", n));
}

TEST(MemoryAdapter, ProbesLikeTheFileItself) {
    for (const auto& path : {enginefixtures::Mp4(), enginefixtures::Mkv(), enginefixtures::Mpg()}) {
        ASSERT_FALSE(path.empty());
        // The whole container is read into memory, so the adapter serves exactly the file's bytes.
        BufferSource source(encodertest::ReadAll(path));
        AdapterRegistry registry;
        // The number Register returns is what the URL names; the decoder finds the adapter through
        // its registry.
        int number = registry.Register(&source.adapter);
        TFFDecoder direct;
        TFFDecoder viaAdapter(&registry);
        ASSERT_TRUE(direct.LoadFile(path));
        std::string url = TMemoryAccessAdapter::Url(number, "title 1");
        ASSERT_TRUE(viaAdapter.LoadFile(url)) << viaAdapter.LastErrMsg();
        EXPECT_EQ(source.privateData, "title 1");
        // Apart from the name line, probing through the adapter reports the same streams as
        // reading the file.
        EXPECT_EQ(WithoutName(viaAdapter.GetFileInfoText()), WithoutName(direct.GetFileInfoText()));
        // "File Name: " is 11 characters, so the first line is expected to start with that label
        // and the memory URL.
        EXPECT_EQ(viaAdapter.GetFileInfoText().substr(0, 11 + url.size()), "File Name: " + url);

        ASSERT_TRUE(direct.Seek(1000000));
        ASSERT_TRUE(viaAdapter.Seek(1000000)) << viaAdapter.LastErrMsg();
        // Four bytes a pixel at 160 × 120 for each of the two copies of the same frame.
        std::vector<uint8_t> a(160 * 120 * 4), b(160 * 120 * 4);
        ASSERT_TRUE(direct.CopyToBitmap(a.data()));
        ASSERT_TRUE(viaAdapter.CopyToBitmap(b.data()));
        EXPECT_EQ(a, b) << path;
        viaAdapter.CloseFile();
        // Probing, seeking and decoding all run on a single open, and CloseFile closes it exactly
        // once.
        EXPECT_EQ(source.opens, 1);
        EXPECT_EQ(source.closes, 1);
    }
}

TEST(MemoryAdapter, NonSeekableStreamStillDecodesForward) {
    std::string path = enginefixtures::Counter();
    ASSERT_FALSE(path.empty());
    // A program stream needs no index at the end, as the DVD title data the adapter carries.
    std::string mpg = fixtures::Make("engine_counter.mpg", {"-i", path, "-c:v", "mpeg2video",
                                                            "-q:v", "2", "-g", "25", "-f", "vob"});
    ASSERT_FALSE(mpg.empty());
    BufferSource source(encodertest::ReadAll(mpg));
    // A forward-only source: canSeek is false, and any seek would fail.
    source.seekable = false;
    AdapterRegistry registry;
    int number = registry.Register(&source.adapter);
    TFFDecoder decoder(&registry);
    ASSERT_TRUE(decoder.LoadFile(TMemoryAccessAdapter::Url(number, ""))) << decoder.LastErrMsg();
    EXPECT_EQ(decoder.VideoStreamCount(), 1);
    // Seeking on a forward-only input fails and leaves a message instead of asking the adapter.
    EXPECT_FALSE(decoder.Seek(2000000));
    EXPECT_FALSE(decoder.LastErrMsg().empty());
    int frames = 0;
    std::vector<uint8_t> bits(64 * 48 * 4);
    // Each decoded picture shows its own index, so no frame is skipped or repeated.
    while (decoder.Decode(-1)) {
        ASSERT_TRUE(decoder.CopyToBitmap(bits.data()));
        EXPECT_EQ(enginefixtures::CounterValue(bits.data(), 64, 48), frames);
        ++frames;
    }
    EXPECT_EQ(frames, 100);
    EXPECT_TRUE(decoder.Eof());
    EXPECT_EQ(source.seeks, 0) << "a stream declared forward-only is never asked to seek";
}

TEST(MemoryAdapter, RefusalsAndMissingAdaptersGiveReasons) {
    BufferSource source(encodertest::ReadAll(enginefixtures::Mp4()));
    source.refuse = true;
    AdapterRegistry registry;
    int number = registry.Register(&source.adapter);
    TFFDecoder decoder(&registry);
    EXPECT_FALSE(decoder.LoadFile(TMemoryAccessAdapter::Url(number, "x")));
    EXPECT_NE(decoder.LastErrMsg().find("refused"), std::string::npos) << decoder.LastErrMsg();
    // A refused open is never closed.
    EXPECT_EQ(source.closes, 0);

    // A number no adapter was registered under gives a message naming that.
    EXPECT_FALSE(decoder.LoadFile(TMemoryAccessAdapter::Url(number + 1, "x")));
    EXPECT_NE(decoder.LastErrMsg().find("no memory adapter"), std::string::npos);
    // After Unregister the same number no longer resolves.
    registry.Unregister(number);
    EXPECT_FALSE(decoder.LoadFile(TMemoryAccessAdapter::Url(number, "x")));
    // A decoder built without a registry cannot resolve memory URLs at all.
    TFFDecoder noRegistry;
    EXPECT_FALSE(noRegistry.LoadFile(TMemoryAccessAdapter::Url(number, "x")));
    EXPECT_FALSE(noRegistry.LastErrMsg().empty());

    // Garbage through an adapter: refused by the demuxer, and the stream is closed once.
    BufferSource garbage(std::string(5000, '\x5a'));
    int other = registry.Register(&garbage.adapter);
    EXPECT_FALSE(decoder.LoadFile(TMemoryAccessAdapter::Url(other, "")));
    // Even when the demuxer rejects the data, the open is matched by exactly one close.
    EXPECT_EQ(garbage.opens, 1);
    EXPECT_EQ(garbage.closes, 1);
}

namespace {
// The silent-track generator: samples of value 1 in every channel for a number of frames.
struct OnesGenerator {
    // Frames still to produce; once it reaches 0 the read answers -1.
    int64_t framesLeft;
    int channels;
    WaveInput input;
    OnesGenerator(int64_t frames, int ch) : framesLeft(frames), channels(ch) {
        input.OnRead = [this](uint8_t* buffer, int count) {
            // Two bytes for each s16 sample times the channels: 4 for stereo.
            int frameBytes = 2 * channels;
            // Only whole frames that fit: a 4096-byte stereo request gives at most 1024 frames,
            // and fewer near the end.
            int64_t n = std::min<int64_t>(count / frameBytes, framesLeft);
            if (n <= 0)
                return -1;
            auto* samples = reinterpret_cast<int16_t*>(buffer);
            // Interleaved samples, so n frames are n × channels values.
            for (int64_t i = 0; i < n * channels; ++i)
                samples[i] = 1;
            framesLeft -= n;
            return int(n * frameBytes);
        };
    }
};
} // namespace

TEST(WaveInput, DecodesTheGeneratedSamples) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> options;
        int rate;
        int channels;
    };
    // The case with no options expects 44100 Hz and 2 channels from the wave input on its own.
    const Case cases[] = {
        {{{"ar", "44100"}, {"ac", "2"}, {"sample_fmt", "s16"}}, 44100, 2},
        {{}, 44100, 2},
        {{{"ar", "22050"}, {"ac", "1"}}, 22050, 1},
    };
    for (const Case& c : cases) {
        // 30000 frames per case, so the decoded sample count can be checked exactly.
        OnesGenerator generator(30000, c.channels);
        AdapterRegistry registry;
        int number = registry.Register(&generator.input);
        TFFDecoder decoder(&registry);
        // URL, format name and options travel together; the options set rate, channels and sample
        // format.
        InputSpec location{WaveInput::Url(number), WaveInput::kFormatName, c.options};
        ASSERT_TRUE(decoder.LoadFile(location)) << decoder.LastErrMsg();
        ASSERT_EQ(decoder.AudioStreamCount(), 1);
        AudioStreamInfo info;
        ASSERT_TRUE(decoder.GetAudioStreamInfo(0, info));
        EXPECT_EQ(info.CodecName, "pcm_s16le");
        EXPECT_EQ(info.SampleRate, c.rate);
        EXPECT_EQ(info.Channels, c.channels);
        int64_t samples = 0;
        while (decoder.Decode(-1)) {
            const AVFrame* frame = decoder.LastAudioFrame();
            ASSERT_NE(frame, nullptr);
            auto* data = reinterpret_cast<const int16_t*>(frame->data[0]);
            EXPECT_EQ(data[0], 1);
            // The first and the last interleaved sample of each frame are both 1, so the frame
            // holds whole frames of the generated data.
            EXPECT_EQ(data[frame->nb_samples * c.channels - 1], 1);
            samples += frame->nb_samples;
        }
        // The frame sizes add up to the generated count: nothing is lost or added.
        EXPECT_EQ(samples, 30000);
        EXPECT_TRUE(decoder.Eof());
    }
}

TEST(WaveInput, BadOptionsAreNamed) {
    OnesGenerator generator(100, 2);
    AdapterRegistry registry;
    int number = registry.Register(&generator.input);
    TFFDecoder decoder(&registry);
    // Each bad spec is paired with a word its error message must contain.
    const std::pair<InputSpec, const char*> cases[] = {
        {{WaveInput::Url(number), "waveinput", {{"sample_fmt", "s24"}}}, "s24"},
        {{WaveInput::Url(number), "waveinput", {{"ac", "zero"}}}, "-ac"},
        {{WaveInput::Url(number), "waveinput", {{"vcodec", "x"}}}, "-vcodec"},
        {{WaveInput::Url(number + 1), "waveinput", {}}, "no wave input"},
        {{"clip.wav", "nosuchformat", {}}, "nosuchformat"},
    };
    // One decoder is reused, so each failure must also leave it ready for the next load.
    for (const auto& [location, word] : cases) {
        EXPECT_FALSE(decoder.LoadFile(location)) << word;
        EXPECT_NE(decoder.LastErrMsg().find(word), std::string::npos) << decoder.LastErrMsg();
    }
}
