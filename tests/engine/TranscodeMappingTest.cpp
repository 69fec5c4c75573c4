// Copied and encoded streams side by side: the file keeps the order of the mapping and
// every stream decodes, whichever kind of stream is copied.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

TEST(TranscodeMapping, CopiedAndEncodedStreamsKeepTheMappedOrder) {
    struct Case {
        const char* name;
        const char* options;
        const char* firstCodec;
        const char* secondCodec;
    } cases[] = {
        {"audio copied", "-c:a copy -c:v libx264 -t 1 -map 0:0 -map 0:1", "h264", "aac"},
        {"video copied", "-c:v copy -c:a libmp3lame -t 1 -map 0:0 -map 0:1", "h264", "mp3"},
        {"audio mapped first", "-c:a copy -c:v mpeg4 -t 1 -map 0:1 -map 0:0", "aac", "mpeg4"},
    };
    for (const Case& c : cases) {
        const std::string out = fixtures::ScratchDir("mapping") + "/out.mp4";
        auto result = encodertest::ConvertOne(encodertest::Clip(), "-ss 0.2", out, c.options);
        ASSERT_NE(result.Of(0), nullptr) << c.name;
        ASSERT_TRUE(result.Of(0)->Finished) << c.name << ": " << result.Of(0)->ErrorMessage;
        const encodertest::FileFacts facts = encodertest::Probe(out);
        ASSERT_TRUE(facts.ok) << c.name;
        ASSERT_EQ(facts.streams.size(), 2u) << c.name;
        EXPECT_EQ(facts.streams[0].codec, c.firstCodec) << c.name;
        EXPECT_EQ(facts.streams[1].codec, c.secondCodec) << c.name;
        for (const auto& s : facts.streams)
            EXPECT_GT(s.frames, 5) << c.name << " " << s.codec; // decodes, not empty
        EXPECT_NEAR(facts.duration, 1.0, 0.15) << c.name;
        // Nothing in the file may fail to decode.
        std::string log;
        EXPECT_EQ(fixtures::Run("ffmpeg -v error -i '" + out + "' -f null - 2>&1", &log), 0);
        EXPECT_EQ(log, "") << c.name;
    }
}
