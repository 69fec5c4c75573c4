// The splash fade: timing of the phases and what a click does in each.
#include "core/SplashFader.h"

#include <gtest/gtest.h>

using quavix::core::SplashFader;

namespace {
int TicksUntilHold(SplashFader& f) {
    int ticks = 0;
    while (f.TickTimerOn() && ticks < 1000) {
        f.Tick();
        ++ticks;
    }
    return ticks;
}
} // namespace

TEST(SplashFader, FadesInHoldsAndFadesOut) {
    SplashFader f;
    f.Show();
    EXPECT_EQ(f.Opacity(), 0);
    EXPECT_FALSE(f.Drawn());
    f.Tick();
    EXPECT_EQ(f.DrawnOpacity(), 0);
    EXPECT_EQ(f.Opacity(), 15);
    // 0, 15, ..., 255 are drawn (18 ticks), the 19th tick finds 270 and starts the hold.
    const int ticksIn = 1 + TicksUntilHold(f);
    EXPECT_EQ(ticksIn, 19);
    EXPECT_EQ(f.DrawnOpacity(), 255);
    EXPECT_EQ(f.Opacity(), 255);
    EXPECT_TRUE(f.HoldTimerOn());
    EXPECT_GE(ticksIn * SplashFader::kTickMs, 500); // about 0.6 s
    EXPECT_LE(ticksIn * SplashFader::kTickMs, 700);

    f.HoldDone();
    EXPECT_TRUE(f.FadingOut());
    int ticksOut = 0;
    int last = 256;
    while (!f.Closed() && ticksOut < 1000) {
        f.Tick();
        EXPECT_LT(f.DrawnOpacity(), last);
        last = f.DrawnOpacity();
        ++ticksOut;
    }
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(ticksOut, 26); // 255 down to 5, then below 0: about 0.8 s
    EXPECT_FALSE(f.TickTimerOn());
    f.Tick(); // ticks after closing change nothing
    EXPECT_EQ(f.DrawnOpacity(), 5);
}

TEST(SplashFader, ClickWhileFadingInJumpsToFullAndHolds) {
    SplashFader f;
    f.Show();
    f.Tick();
    f.Tick();
    f.Click();
    EXPECT_EQ(f.DrawnOpacity(), 255);
    EXPECT_TRUE(f.HoldTimerOn());
    EXPECT_FALSE(f.TickTimerOn());
    EXPECT_FALSE(f.FadingOut());
}

TEST(SplashFader, ClickDuringTheHoldStartsTheFadeOut) {
    SplashFader f;
    f.Show();
    TicksUntilHold(f);
    ASSERT_TRUE(f.HoldTimerOn());
    f.Click();
    EXPECT_TRUE(f.FadingOut());
    EXPECT_FALSE(f.HoldTimerOn());
    EXPECT_TRUE(f.TickTimerOn());
    f.HoldDone(); // a late hold timer changes nothing more
    EXPECT_TRUE(f.FadingOut());
    f.Click(); // clicks while fading out change nothing
    EXPECT_TRUE(f.TickTimerOn());
    EXPECT_FALSE(f.HoldTimerOn());
}
