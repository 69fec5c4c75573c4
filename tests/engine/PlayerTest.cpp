// The player: pictures to the hook in time, the sound it plays, pause, seek and the end.
#include "engine/EngineFixtures.h"
#include "engine/PlayerTestSupport.h"

#include <gtest/gtest.h>

using namespace quavix::engine;
using namespace std::chrono_literals;
using playertest::PlayerUnderTest;

TEST(Player, CounterFramesReachTheHookInOrderAtTheirTimes) {
    const std::string clip = enginefixtures::Counter();
    ASSERT_FALSE(clip.empty());
    PlayerUnderTest p(nullptr, true);
    ASSERT_TRUE(p->Open(clip)) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
    const auto shown = p.Pictures();
    ASSERT_GE(shown.size(), 90u); // 100 frames; a loaded machine may drop a few
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].width, 64);
        EXPECT_EQ(shown[i].height, 48);
        EXPECT_EQ(shown[i].pts, shown[i].counter * int64_t{40000}) << "picture " << i;
        if (i > 0)
            EXPECT_GT(shown[i].counter, shown[i - 1].counter);
    }
    EXPECT_EQ(shown.front().counter, 0);
    EXPECT_EQ(shown.back().counter, 99);
    EXPECT_EQ(p.FileOpens(), 1);
    EXPECT_EQ(p.LastInfo().Duration, 4000000);
}

TEST(Player, SoundAndPicturesPlayTogetherToTheEnd) {
    const std::string clip = enginefixtures::Mp4();
    PlayerUnderTest p;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(p->Open(clip)) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
    const auto took = std::chrono::steady_clock::now() - started;
    // Played at its pace: neither rushed through nor stalled (loose bounds, not a timing test).
    EXPECT_GT(took, 1500ms);
    const auto info = p.LastInfo();
    EXPECT_TRUE(info.HasAudio);
    EXPECT_TRUE(info.HasVideo);
    EXPECT_EQ(info.Width, 160);
    EXPECT_EQ(info.Height, 120);
    const auto shown = p.Pictures();
    ASSERT_GE(shown.size(), 40u);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GT(shown[i].pts, shown[i - 1].pts);
    EXPECT_FALSE(p.Positions().empty());
    auto states = p.States();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front().first, TPlayState::psPlay);
}
