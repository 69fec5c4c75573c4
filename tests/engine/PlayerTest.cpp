// The player: pictures to the hook in time, the sound it plays, pause, seek and the end.
#include "engine/EngineFixtures.h"
#include "engine/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quavix::engine;
using namespace std::chrono_literals;
using playertest::PlayerUnderTest;

// Each picture's time is tied to the frame number burnt into it, at 25 fps: frame 10 must carry
// pts 400000.
TEST(Player, CounterFramesReachTheHookInOrderAtTheirTimes) {
    const std::string clip = enginefixtures::Counter();
    ASSERT_FALSE(clip.empty());
    // true makes the support read the counter from every packed 32-bit picture. Without it every
    // counter would stay -1.
    PlayerUnderTest p(nullptr, true);
    ASSERT_TRUE(p->Open(clip)) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
    const auto shown = p.Pictures();
    ASSERT_GE(shown.size(), 80u); // 100 frames; a loaded machine may drop a few
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].width, 64);
        EXPECT_EQ(shown[i].height, 48);
        // 40000 µs is one frame at 25 fps, so the pts has to match the frame exactly, not just
        // roughly.
        EXPECT_EQ(shown[i].pts, shown[i].counter * int64_t{40000}) << "picture " << i;
        if (i > 0)
            EXPECT_GT(shown[i].counter, shown[i - 1].counter);
    }
    // Pictures may be dropped in the middle, but the first and the last of the 100 frames must
    // both reach the hook.
    EXPECT_EQ(shown.front().counter, 0);
    EXPECT_EQ(shown.back().counter, 99);
    EXPECT_EQ(p.FileOpens(), 1);
    // 100 frames × 40000 µs = 4000000 µs.
    EXPECT_EQ(p.LastInfo().Duration, 4000000);
}

// In the clip with sound, only the order and range of the pictures are checked, not exact frame
// times.
TEST(Player, SoundAndPicturesPlayTogetherToTheEnd) {
    const std::string clip = enginefixtures::Mp4();
    PlayerUnderTest p;
    ASSERT_TRUE(p->Open(clip)) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
    const auto info = p.LastInfo();
    EXPECT_TRUE(info.HasAudio);
    EXPECT_TRUE(info.HasVideo);
    EXPECT_EQ(info.Width, 160);
    EXPECT_EQ(info.Height, 120);
    const auto shown = p.Pictures();
    // A limit well below the 50 pictures of the 2 s clip leaves room for dropped pictures.
    ASSERT_GE(shown.size(), 35u);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GT(shown[i].pts, shown[i - 1].pts);
    // Positions about every 100 ms, rising, within the clip.
    const auto positions = p.Positions();
    EXPECT_GE(positions.size(), 10u);
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_GE(positions[i], 0);
        // No reported position may lie beyond the length given at file open.
        EXPECT_LE(positions[i], info.Duration);
        if (i > 0)
            EXPECT_GE(positions[i], positions[i - 1]);
    }
    // Only the first reported state is pinned; what follows it is not checked here.
    auto states = p.States();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front().first, TPlayState::psPlay);
}

namespace {

// The counter value of the last picture shown, -1 when none.
int LastCounter(const PlayerUnderTest& p) {
    // Pictures() returns a locked copy, so back() is safe to read even while the hook appends.
    auto shown = p.Pictures();
    return shown.empty() ? -1 : shown.back().counter;
}

} // namespace

TEST(Player, PauseHoldsThePositionAndResumeGoesOnFromIt) {
    PlayerUnderTest p(nullptr, true);
    ASSERT_TRUE(p->Open(enginefixtures::Counter())) << p->LastErrMsg();
    // The test waits for frame 20 so that the pause hits the clip in the middle of playing.
    ASSERT_TRUE(p.WaitFor([&] { return LastCounter(p) >= 20; }, 5s));
    p->Pause();
    EXPECT_EQ(p->State(), TPlayState::psPause);
    // State() answers pause at once. This wait also needs the pause event to arrive through the
    // queue.
    ASSERT_TRUE(p.WaitForState(TPlayState::psPause, 2s));
    p.Run(50ms); // a picture already on its way may still land
    const int64_t held = p->CurrentPTS();
    const size_t count = p.PictureCount();
    const int lastShown = LastCounter(p);
    // 600 ms would be 15 frames at 25 fps, so an unchanged position and picture count show that
    // the clock stopped.
    p.Run(600ms);
    EXPECT_EQ(p->CurrentPTS(), held);
    EXPECT_EQ(p.PictureCount(), count);
    // The tolerance of 160000 µs is four frames between the held position and the last picture
    // shown.
    EXPECT_NEAR(held, lastShown * 40000, 160000);
    p->Resume();
    ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() > count; }, 2s));
    // No jump over the paused time: the next picture follows the last one shown.
    EXPECT_LE(p.Pictures()[count].counter, lastShown + 5);
    // Together with the check above, the first picture after resuming is 1 to 5 frames past the
    // last one before the pause.
    EXPECT_GT(p.Pictures()[count].counter, lastShown);
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
}

// Here the clip has sound, and the position reports must stop during the pause too.
TEST(Player, PauseHoldsTheSoundClock) {
    PlayerUnderTest p;
    ASSERT_TRUE(p->Open(enginefixtures::Mp4())) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitFor([&] { return p->CurrentPTS() >= 500000; }, 5s));
    p->Pause();
    p.Run(50ms);
    const int64_t held = p->CurrentPTS();
    const size_t count = p.PictureCount();
    const size_t positions = p.Positions().size();
    p.Run(500ms);
    EXPECT_EQ(p->CurrentPTS(), held);
    EXPECT_EQ(p.PictureCount(), count);
    EXPECT_EQ(p.Positions().size(), positions);
    // The pause was asked for at about 0.5 s, so a hold well before 1.5 s shows that it took
    // effect promptly.
    EXPECT_LT(held, 1500000);
    p->Resume();
    ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() > count; }, 2s));
    // The next picture is the one after the pause, not one a pause's length later.
    EXPECT_LT(p.Pictures()[count].pts, held + 200000);
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
}

// Opening with true starts paused. A seek with sfNone and true asks for the exact frame.
TEST(Player, AccurateSeekShowsTheFrameOnShowAtThatTime) {
    PlayerUnderTest p(nullptr, true);
    ASSERT_TRUE(p->Open(enginefixtures::Counter(), true)) << p->LastErrMsg();
    // Paused, the first picture is shown and held.
    ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() == 1; }, 5s));
    EXPECT_EQ(LastCounter(p), 0);
    // The times truncate to frames: 1039999 / 40000 = 25 and 1999999 / 40000 = 49. The list also
    // jumps backwards and to the last frame, 99.
    const int64_t times[] = {1000000, 1039999, 960000, 2520000, 1330000, 80000, 3960000, 1999999};
    for (int64_t t : times) {
        const size_t before = p.PictureCount();
        ASSERT_TRUE(p->Seek(t, sfNone, true));
        ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() > before; }, 2s)) << t;
        EXPECT_EQ(LastCounter(p), static_cast<int>(t / 40000)) << "seek to " << t;
        // After an exact seek the position is the time asked for, not the start of the frame
        // shown: 1039999, not 1000000.
        EXPECT_EQ(p->CurrentPTS(), t);
    }
    // Seeks made while paused leave the player paused.
    EXPECT_EQ(p->State(), TPlayState::psPause);
}

// KeyedCounter has a key frame every 25 frames (1 s), so a seek with sfAny must show a multiple of
// 25 no later than t and less than 1 s before it. For example, 2100000 shows frame 50.
TEST(Player, FastSeekLandsOnTheKeyFrameBefore) {
    PlayerUnderTest p(nullptr, true);
    ASSERT_TRUE(p->Open(playertest::KeyedCounter(), true)) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() == 1; }, 5s));
    for (int64_t t : {1500000, 2100000, 3960000, 600000}) {
        const size_t before = p.PictureCount();
        ASSERT_TRUE(p->Seek(t, sfAny, true));
        ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() > before; }, 2s)) << t;
        const int shown = LastCounter(p);
        EXPECT_EQ(shown % 25, 0) << "seek to " << t << " showed frame " << shown;
        EXPECT_LE(shown * 40000, t);
        EXPECT_GT(shown * 40000, t - 1000000);
        // Unlike an exact seek, the position here becomes the time of the key frame shown.
        EXPECT_EQ(p->CurrentPTS(), shown * 40000);
    }
}

// 3000000 / 40000 = frame 75. The first recorded picture may be up to two frames later.
TEST(Player, SeekWhilePlayingGoesOnFromTheNewPlace) {
    PlayerUnderTest p(nullptr, true);
    ASSERT_TRUE(p->Open(enginefixtures::Counter())) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitFor([&] { return LastCounter(p) >= 5; }, 5s));
    ASSERT_TRUE(p->Seek(3000000, sfNone, true));
    // Pictures are cleared after the seek returns, so frames 5 and onwards from before the seek
    // are not counted.
    p.ClearPictures();
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 5s));
    const auto shown = p.Pictures();
    ASSERT_FALSE(shown.empty());
    EXPECT_GE(shown.front().counter, 75);
    EXPECT_LE(shown.front().counter, 77);
    EXPECT_EQ(shown.back().counter, 99);
}

// 60000000 µs is far beyond the 2 s clip. The check runs once for an exact seek and once for a
// fast one.
TEST(Player, SeekPastTheEndEnds) {
    for (unsigned flags : {unsigned(sfNone), unsigned(sfAny)}) {
        PlayerUnderTest p(nullptr, true);
        ASSERT_TRUE(p->Open(enginefixtures::Mp4())) << p->LastErrMsg();
        ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() >= 2; }, 5s));
        ASSERT_TRUE(p->Seek(60000000, flags, true));
        p.ClearPictures();
        ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 3s)) << "flags " << flags;
        EXPECT_EQ(p.PictureCount(), 0u);
        // The end reached by seeking past the end comes with an empty reason.
        EXPECT_TRUE(p.States().back().second.empty());
        // A seek after the end plays again from there.
        const size_t states = p.States().size();
        ASSERT_TRUE(p->Seek(1000000, flags, true));
        // Seeking from the end state reports play immediately, before any queued event.
        EXPECT_EQ(p->State(), TPlayState::psPlay);
        // The wait is for exactly two new events after the second seek: play, then end.
        ASSERT_TRUE(p.WaitFor([&] { return p.States().size() >= states + 2; }, 5s));
        EXPECT_EQ(p.States()[states].first, TPlayState::psPlay);
        EXPECT_EQ(p.States()[states + 1].first, TPlayState::psEnd);
        const auto shown = p.Pictures();
        ASSERT_GE(shown.size(), 10u);
        EXPECT_LE(shown.front().pts, 1000000);
        // An exact seek starts within one frame (40000 µs) before 1000000. A fast seek may go back
        // to an earlier key frame.
        EXPECT_GE(shown.front().pts, flags == sfNone ? 960000 : 0);
    }
}

// start_time is set before Open: 2000000 / 40000 = frame 50 is the first frame shown.
TEST(Player, StartTimeBeginsThere) {
    PlayerUnderTest p(nullptr, true);
    p->start_time = 2000000;
    ASSERT_TRUE(p->Open(enginefixtures::Counter())) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 5s));
    const auto shown = p.Pictures();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().counter, 50);
    EXPECT_EQ(shown.back().counter, 99);
}

TEST(Player, PicturesComeAtTheAskedSizeAndDepth) {
    struct Case {
        int width, height, bits, wantWidth, wantHeight;
    };
    // 0 × 0 keeps the clip's own 160 × 120. The other cases scale the picture, and one uses 24
    // bits.
    const Case cases[] = {{0, 0, 32, 160, 120}, {320, 200, 32, 320, 200}, {100, 50, 24, 100, 50}};
    for (const Case& c : cases) {
        PlayerUnderTest p;
        p->screen_width = c.width;
        p->screen_height = c.height;
        p->VideoHookBitsPixel = c.bits;
        ASSERT_TRUE(p->Open(enginefixtures::Mp4(), true)) << p->LastErrMsg();
        ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() >= 1; }, 5s));
        const auto shown = p.Pictures().front();
        EXPECT_EQ(shown.width, c.wantWidth);
        EXPECT_EQ(shown.height, c.wantHeight);
        EXPECT_EQ(shown.bitsPixel, c.bits);
    }
}

// Each case turns pictures off in a different way. HasVideo is still reported unless video_disable
// is set.
TEST(Player, NoPicturesWhenTheyAreNotWanted) {
    struct Case {
        bool videoDisable, displayDisable, videoHook;
    };
    for (const Case& c :
         {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        PlayerUnderTest p;
        p->video_disable = c.videoDisable;
        p->display_disable = c.displayDisable;
        p->VideoHook = c.videoHook;
        ASSERT_TRUE(p->Open(enginefixtures::Mp4())) << p->LastErrMsg();
        ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
        EXPECT_EQ(p.PictureCount(), 0u);
        EXPECT_EQ(p.LastInfo().HasVideo, !c.videoDisable);
    }
}

TEST(Player, ASlowReceiverGetsFewerPicturesNotLaterOnes) {
    PlayerUnderTest p;
    // The recording hook installed by the support is copied, so the slow wrapper still records
    // each picture.
    const auto record = p->OnVideoHook;
    p->OnVideoHook = [record](TBitmap& picture, int64_t pts) {
        record(picture, pts);
        std::this_thread::sleep_for(150ms); // a receiver far slower than 25 pictures a second
    };
    ASSERT_TRUE(p->Open(enginefixtures::Mp4())) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
    const auto shown = p.Pictures();
    // Pictures were left out rather than queued up: far fewer than 50, still rising, and the
    // last ones belong to the end of the clip.
    ASSERT_GE(shown.size(), 3u);
    // The 2 s clip has 50 frames. A receiver that takes 150 ms per picture can keep up with only
    // about 13 of them.
    EXPECT_LT(shown.size(), 30u);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GT(shown[i].pts, shown[i - 1].pts);
    // The clip is 2 s long, so the last picture from 1.5 s on shows that the pictures kept up with
    // the clock.
    EXPECT_GE(shown.back().pts, 1500000);
}

// The single-picture source is repeated five times to catch an end that comes before the picture,
// or a duplicated event.
TEST(Player, AOnePictureSourceShowsItAndEndsInOrder) {
    for (int run = 0; run < 5; ++run) {
        PlayerUnderTest p;
        ASSERT_TRUE(p->Open(enginefixtures::Picture())) << p->LastErrMsg();
        ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 5s));
        EXPECT_EQ(p.PictureCount(), 1u);
        EXPECT_EQ(p.FileOpens(), 1);
        const auto states = p.States();
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0].first, TPlayState::psPlay);
        EXPECT_EQ(states[1].first, TPlayState::psEnd);
    }
}
