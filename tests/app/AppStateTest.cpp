// The application state over the task session: clearing the list resets the profile choice
// that belonged to its tasks.
#include "app/AppState.h"

#include "core/RecordingTaskHost.h"

#include <gtest/gtest.h>

using namespace quavix::app;

TEST(AppState, ClearLeavesDvdModeAndResetsCompression) {
    quavix::testing::RecordingHost host;
    AppState state;
    auto task = std::make_unique<quavix::core::TDVDItem>();
    task->S_file = "VTS_01_1.VOB";
    state.Tasks.Add(std::move(task), host);
    state.DVDMode = true;
    state.CompressPercent = 40;
    state.Compression.SwitchDown = true;
    state.Quality.KnobEnabled = true;
    state.ClearTasks(host);
    EXPECT_FALSE(state.DVDMode);
    EXPECT_EQ(state.CompressPercent, 100);
    EXPECT_FALSE(state.Compression.SwitchDown);
    EXPECT_FALSE(state.Quality.KnobEnabled);
    EXPECT_TRUE(state.Tasks.IsEmpty());
}
