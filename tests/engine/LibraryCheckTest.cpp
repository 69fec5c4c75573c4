// Start-up checks of the media libraries and the routing of libav's log.
#include "engine/LibraryCheck.h"
#include "engine/LibAV.h"
#include "engine/TFFLogger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <vector>

using namespace quavix::engine;

// A new check reports the libraries as not loaded; after LoadAVLib succeeds it reports them
// loaded, and each name in RequiredEncoders must resolve through avcodec_find_encoder_by_name.
TEST(LibraryCheck, FindsTheLibrariesAndEveryNamedEncoder) {
    LibraryCheck check;
    EXPECT_FALSE(check.AVLibLoaded());
    // ASSERT ends the test here on failure, because the encoder lookups below need libav loaded;
    // the streamed LastErrMsg shows why the load failed.
    ASSERT_TRUE(check.LoadAVLib()) << check.LastErrMsg();
    EXPECT_TRUE(check.AVLibLoaded());
    const std::vector<std::string> expected = {
        "libx264",   "libx265", "libvpx", "libvpx-vp9", "libxvid", "libtheora", "libmp3lame",
        "libvorbis", "aac",     "ac3",    "mpeg2video", "wmv2",    "wmav2"};
    // Vector equality compares element by element, so the list must match in both content and
    // order.
    EXPECT_EQ(LibraryCheck::RequiredEncoders(), expected);
    for (const auto& name : expected)
        EXPECT_NE(avcodec_find_encoder_by_name(name.c_str()), nullptr) << name;
}

TEST(LibraryCheck, MissingFolderFailsWithAReason) {
    LibraryCheck check;
    // The error text must contain the folder path exactly as it was passed in.
    EXPECT_FALSE(check.LoadAVLib("/nonexistent/quavix/Data"));
    EXPECT_FALSE(check.AVLibLoaded());
    EXPECT_NE(check.LastErrMsg().find("/nonexistent/quavix/Data"), std::string::npos);
    EXPECT_FALSE(check.LoadSDLLib("/nonexistent/quavix/Data"));
    EXPECT_FALSE(check.SDLLibLoaded());
}

TEST(LibraryCheck, SdlAudioStartsWithTheDummyDriverAndNotWithAMissingOne) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    std::string saved = previous ? previous : "";
    // The overwrite flag 1 replaces any existing value; the earlier value was copied into saved
    // first, because getenv's pointer may not survive setenv.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        LibraryCheck check;
        EXPECT_FALSE(check.LoadSDLLib());
        EXPECT_FALSE(check.SDLLibLoaded());
        EXPECT_NE(check.LastErrMsg().find("SDL audio"), std::string::npos) << check.LastErrMsg();
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        LibraryCheck check;
        ASSERT_TRUE(check.LoadSDLLib()) << check.LastErrMsg();
        EXPECT_TRUE(check.SDLLibLoaded());
        // A second LoadSDLLib on an already loaded check still returns true.
        EXPECT_TRUE(check.LoadSDLLib()) << "a second load keeps the first";
    }
    // Restores or removes the variable, so later tests in the same process see the environment
    // they started with.
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(TFFLogger, LibavLinesGoToOnLogAndNeverToTheTerminal) {
    std::vector<std::pair<int, std::string>> lines;
    ::testing::internal::CaptureStderr();
    {
        // OnLog receives each finished line with its libav level; stderr is captured around this
        // whole block and the av_log call after it.
        TFFLogger logger;
        logger.OnLog = [&](int level, const std::string& line) { lines.emplace_back(level, line); };
        av_log(nullptr, AV_LOG_ERROR, "first %d\n", 1);
        av_log(nullptr, AV_LOG_WARNING, "second %s", "part ");
        av_log(nullptr, AV_LOG_WARNING, "continued\n");
        // The debug message yields no line, so lines below the logger's level never reach OnLog.
        av_log(nullptr, AV_LOG_DEBUG, "below the level\n");
    }
    av_log(nullptr, AV_LOG_ERROR, "after the logger\n");
    std::string terminal = ::testing::internal::GetCapturedStderr();
    // Nothing may reach the terminal, either while the logger exists or after it is destroyed.
    EXPECT_EQ(terminal, "");
    // Two lines arrive: the error and the joined warning. The trailing newline is removed from
    // each line before it reaches OnLog.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(int(AV_LOG_ERROR), std::string("first 1")));
    EXPECT_EQ(lines[1].second, "second part continued") << "pieces of one line are joined";
}

TEST(TFFLogger, ComponentLinesCarryTheirPrefix) {
    std::vector<std::string> lines;
    TFFLogger logger;
    logger.OnLog = [&](int, const std::string& line) { lines.push_back(line); };
    AVFormatContext* ctx = avformat_alloc_context();
    av_log(ctx, AV_LOG_ERROR, "from a demuxer\n");
    avformat_free_context(ctx);
    ASSERT_EQ(lines.size(), 1u);
    // With a context, the line must begin with the component name, " @ " and a hex address in
    // square brackets.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[\w+ @ 0x[0-9a-f]+\] from a demuxer)")))
        << lines[0];
}
