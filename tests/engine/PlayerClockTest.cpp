// The player's clock: held while paused or invalid, and deaf to times from before a seek.
#include "engine/PlayerClock.h"

#include <gtest/gtest.h>

using quavix::engine::PlayerClock;

TEST(PlayerClock, RunsFromWhereItWasSetAndHoldsWhilePaused) {
    PlayerClock clock;
    EXPECT_FALSE(clock.Valid());
    clock.Set(1000000, 0);
    EXPECT_TRUE(clock.Valid());
    EXPECT_GE(clock.Get(), 1000000);
    clock.SetPaused(true);
    const int64_t held = clock.Get();
    EXPECT_GE(held, 1000000);
    EXPECT_EQ(clock.Get(), held);
    // Set while paused (the sound's last buffer): the new time is held as it is.
    clock.Set(2000000, 0);
    EXPECT_EQ(clock.Get(), 2000000);
    clock.SetPaused(false);
    EXPECT_GE(clock.Get(), 2000000);
}

TEST(PlayerClock, AfterASeekOnlyItsOwnTimesCount) {
    PlayerClock clock;
    clock.Set(500000, 0);
    clock.Invalidate(3000000, 1);
    EXPECT_FALSE(clock.Valid());
    EXPECT_EQ(clock.Get(), 3000000);
    // Sound decoded before the seek arrives late: ignored.
    clock.Set(600000, 0);
    EXPECT_FALSE(clock.Valid());
    EXPECT_EQ(clock.Get(), 3000000);
    clock.Set(3000000, 1);
    EXPECT_TRUE(clock.Valid());
    EXPECT_GE(clock.Get(), 3000000);
}
