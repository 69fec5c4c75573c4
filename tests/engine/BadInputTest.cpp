// Inputs that are missing, empty, cut short, damaged or not media at all: a clear false with a
// reason, or whatever is readable; never a crash, a hang or a leak (the sanitizer build runs
// these too).
#include "engine/EngineFixtures.h"
#include "engine/TFFDecoder.h"

#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <vector>

using namespace quavix::engine;

namespace {

std::string RandomBytes(size_t n, unsigned seed) {
    // A fixed seed makes the bytes the same on every run, so a failure can be reproduced.
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(gen() & 0xff);
    return out;
}

// A PNG whose header claims 100000 × 100000 pixels.
std::string HugePng() {
    std::string png = encodertest::ReadAll(enginefixtures::Picture());
    // IHDR data starts at byte 16: width and height, big-endian.
    const char huge[8] = {0, 1, (char)0x86, (char)0xa0, 0, 1, (char)0x86, (char)0xa0};
    // A picture of 24 bytes or fewer is returned unchanged; otherwise the 8 bytes at 16 are
    // overwritten.
    if (png.size() > 24)
        png.replace(16, 8, huge, 8);
    return png;
}

struct BadCase {
    const char* name;
    std::function<std::string(const std::string& dir)> make; // answers the path
    // When false, LoadFile has to fail; when true, either outcome passes.
    bool mayOpen; // true: opening what is readable is also right
};

const BadCase kBadCases[] = {
    {"missing", [](const std::string& d) { return d + "/nothing_here.mp4"; }, false},
    {"empty", [](const std::string& d) { return fixtures::WriteFile(d + "/empty.mp4", ""); },
     false},
    {"truncated_mp4",
     [](const std::string& d) {
         std::string bytes = encodertest::ReadAll(enginefixtures::Mp4());
         // The first third of the MP4: the file has to be refused.
         return fixtures::WriteFile(d + "/cut.mp4", bytes.substr(0, bytes.size() / 3));
     },
     false},
    {"truncated_mkv",
     [](const std::string& d) {
         std::string bytes = encodertest::ReadAll(enginefixtures::Mkv());
         // Half a Matroska file; what precedes the cut may still open.
         return fixtures::WriteFile(d + "/cut.mkv", bytes.substr(0, bytes.size() / 2));
     },
     true},
    {"random_mp4",
     [](const std::string& d) {
         // 200000 seeded random bytes behind an MP4 name.
         return fixtures::WriteFile(d + "/random.mp4", RandomBytes(200000, 7));
     },
     true},
    {"text",
     [](const std::string& d) {
         std::string text;
         for (int i = 0; i < 200; ++i)
             text += "line " + std::to_string(i) + " of a plain text file\n";
         return fixtures::WriteFile(d + "/notes.txt", text);
     },
     true},
    {"huge_png",
     [](const std::string& d) { return fixtures::WriteFile(d + "/huge.png", HugePng()); }, true},
    {"huge_y4m",
     [](const std::string& d) {
         // A header naming huge dimensions followed by a FRAME marker and only 5000 bytes of data.
         return fixtures::WriteFile(d + "/huge.y4m", "YUV4MPEG2 W2000000 H2000000 F25:1 "
                                                     "C420jpeg\nFRAME\n" +
                                                         RandomBytes(5000, 3));
     },
     true},
    {"directory", [](const std::string& d) { return d; }, false},
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

} // namespace

TEST_P(BadInput, AnswersWithAReasonOrReadsWhatIsThere) {
    const BadCase& c = GetParam();
    // A scratch directory per case, so files of different cases never collide.
    std::string dir = fixtures::ScratchDir(std::string("bad_") + c.name);
    std::string path = c.make(dir);
    TFFDecoder decoder;
    bool loaded = decoder.LoadFile(path);
    // A failed load must leave the decoder empty: a message, no streams, no frames and no info
    // text.
    if (!loaded) {
        EXPECT_FALSE(decoder.LastErrMsg().empty());
        EXPECT_EQ(decoder.StreamCount(), 0);
        EXPECT_FALSE(decoder.Decode(-1));
        EXPECT_TRUE(decoder.GetFileInfoText().empty());
        return;
    }
    // Opening is acceptable only in the cases marked mayOpen.
    EXPECT_TRUE(c.mayOpen) << c.name << " must not open";
    // Whatever opened reads to its end in bounded time; pictures it yields are copyable.
    EXPECT_NE(decoder.GetFileInfoText().find("File Name: "), std::string::npos);
    int frames = 0;
    // The 5000-frame cap ends a read that never stops; the check after the loop fails if the cap
    // was reached.
    while (decoder.Decode(-1) && frames < 5000) {
        ++frames;
        // Copies only pictures under 4096 on each side, so the buffer stays bounded even when a
        // header claims a huge size.
        if (decoder.FirstVideoStream() >= 0 && decoder.BitmapWidth() > 0 &&
            decoder.BitmapWidth() < 4096 && decoder.BitmapHeight() < 4096) {
            std::vector<uint8_t> bits(size_t(decoder.BitmapWidth()) * decoder.BitmapHeight() * 4);
            decoder.CopyToBitmap(bits.data());
        }
    }
    EXPECT_LT(frames, 5000);
    // A seek after the end of the data; its result is not checked, only that the call returns.
    decoder.Seek(500000);
}

INSTANTIATE_TEST_SUITE_P(Files, BadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadInput, DamagedMiddleDecodesPastTheDamage) {
    std::string counter = enginefixtures::Counter();
    ASSERT_FALSE(counter.empty());
    std::string mpg =
        fixtures::Make("engine_counter_ps.mpg", {"-i", counter, "-c:v", "mpeg2video", "-q:v", "2",
                                                 "-g", "25", "-f", "mpeg"});
    // The counter fixture itself and an MPEG program stream made from it.
    for (const std::string& source : {counter, mpg}) {
        ASSERT_FALSE(source.empty());
        std::string bytes = encodertest::ReadAll(source);
        // Overwrite a tenth of the file in its middle with noise.
        size_t from = bytes.size() * 45 / 100;
        // The replacement has the same length as the part it replaces, so offsets after the damage
        // stay where they were.
        bytes.replace(from, bytes.size() / 10, RandomBytes(bytes.size() / 10, 11));
        std::string dir = fixtures::ScratchDir("damaged");
        std::string path =
            fixtures::WriteFile(dir + "/damaged" + source.substr(source.rfind('.')), bytes);
        TFFDecoder decoder;
        ASSERT_TRUE(decoder.LoadFile(path)) << decoder.LastErrMsg();
        std::vector<uint8_t> bits(64 * 48 * 4);
        int frames = 0;
        int last = -1;
        while (decoder.Decode(-1)) {
            ++frames;
            if (decoder.CopyToBitmap(bits.data()))
                last = enginefixtures::CounterValue(bits.data(), 64, 48);
        }
        EXPECT_TRUE(decoder.Eof()) << source;
        // More than 60 of the 100 frames, and the last one shown is 99, so decoding goes on after
        // the damage.
        EXPECT_GT(frames, 60) << source;
        EXPECT_EQ(last, 99) << "the frames after the damage decode: " << source;
    }
}
