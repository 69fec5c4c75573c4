// Opening and closing the player many times leaves nothing behind (run in the sanitizer
// build, whose leak check fails the suite on anything left over).
#include "engine/EngineFixtures.h"
#include "engine/PlayerTestSupport.h"

#include <gtest/gtest.h>

using namespace quavix::engine;
using namespace std::chrono_literals;
using playertest::PlayerUnderTest;

TEST(PlayerLeak, OpenAndClose200Times) {
    const std::string clips[] = {enginefixtures::Mp4(), enginefixtures::Mp3(),
                                 enginefixtures::Counter()};
    PlayerUnderTest p;
    p->ShowMode = TShowMode::smWaves; // the sound-only clip draws waves
    int opened = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string& clip = clips[i % 3];
        ASSERT_TRUE(p->Open(clip, i % 4 == 1)) << i << ": " << p->LastErrMsg();
        ++opened;
        p.dispatcher.Drain();
        if (i % 5 == 0)
            p->Seek(500000, i % 10 == 0 ? sfAny : sfNone, i % 2 == 0);
        if (i % 7 == 0)
            p.WaitFor([&] { return p.PictureCount() > 0; }, 2s);
        p->Stop(i % 3 != 0);
        p.dispatcher.Drain();
    }
    p->Stop(true);
    p.dispatcher.Drain();
    EXPECT_EQ(opened, 200);
    EXPECT_EQ(p.FileOpens(), 200);
    EXPECT_EQ(p->State(), TPlayState::psStop);
}
