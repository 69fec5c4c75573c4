// The input hook with an area question: frames whose area is empty pass untouched, and of
// the others only the area makes the trip to BGRA and back, in the right place.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"
#include "engine/TFFLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

using namespace quavix::engine;

namespace {

// 1 s of testsrc2 at 25 fps gives 25 frames, with frame n at n × 40000 µs.
constexpr int kW = 640, kH = 360, kFrames = 25;

std::string Source() {
    // Generated by ffmpeg as H.264 in 4:2:0, so the raw frames read back at kW × kH.
    return fixtures::Make("hook_area_640x360.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=1", "-c:v", "libx264",
                           "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}

// The frames of a file as raw 4:2:0 pictures.
std::vector<std::vector<uint8_t>> Frames(const std::string& file) {
    return fixtures::RawYuv420Frames(file, kW, kH);
}

// Hook calls are recorded under the lock, so the record holds even if the hook is called from more
// than one thread.
struct Seen {
    std::mutex lock;
    int hooks = 0;
    std::vector<THookInfo> infos;
};

// Converts the source losslessly; `area` answers the area question (none: no hook at all).
std::string Convert(const std::string& name, std::function<THookArea(const THookInfo&)> area,
                    std::function<void(THookInfo&)> hook) {
    TFFLogger quiet;
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    encoder.OnVideoInputHook = hook;
    encoder.OnVideoInputArea = area;
    const int task = encoder.AddTask(Source());
    EXPECT_GE(task, 0) << encoder.LastErrMsg();
    TOutputOptions out;
    out.FileName = fixtures::ScratchDir("hook_area") + "/" + name + ".mkv";
    // FFV1 is lossless, so any difference between two runs comes from the hook path; the audio is
    // dropped.
    out.Options = "-c:v ffv1 -an";
    // The output only asks for the hook when one is given; the area callback is set either way.
    out.VideoInputHook = static_cast<bool>(hook);
    EXPECT_EQ(encoder.SetOutput(task, out), 0) << encoder.LastErrMsg();
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    EXPECT_TRUE(result.Of(task) && result.Of(task)->Finished)
        << (result.Of(task) ? result.Of(task)->ErrorMessage : "no end");
    return out.FileName;
}

TEST(InputHookArea, EmptyAreasLeaveEveryFrameExactlyAsWithoutAHook) {
    int hooks = 0;
    const auto plain = Frames(Convert("plain", nullptr, nullptr));
    const auto asked =
        Frames(Convert("asked", [](const THookInfo&) { return THookArea{}; },
                       [&hooks](THookInfo&) { ++hooks; }));
    ASSERT_EQ(plain.size(), size_t(kFrames));
    EXPECT_EQ(hooks, 0);
    ASSERT_EQ(asked.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(asked[i] == plain[i]) << "frame " << i;
}

// Frames 10..14 ask for (101, 203) 200 x 50; the hook paints white at (120, 210) 150 x 30
// in frame coordinates.
TEST(InputHookArea, OnlyTheAreaOfTheAskingFramesChanges) {
    Seen seen;
    // PTS is in microseconds: 400000 to 599999 holds frames 10 to 14, five frames in all.
    auto asking = [](int64_t pts) { return pts >= 400'000 && pts < 600'000; };
    auto area = [&](const THookInfo& info) {
        EXPECT_EQ(info.FrameWidth, kW);
        EXPECT_EQ(info.FrameHeight, kH);
        // Asked area: left 101, top 203, 200 wide, 50 high, so it ends at column 301 and row 253.
        return asking(info.PTS) ? THookArea{101, 203, 200, 50} : THookArea{};
    };
    auto hook = [&](THookInfo& info) {
        const std::lock_guard lock(seen.lock);
        seen.infos.push_back(info);
        for (int y = 210; y < 240; ++y)
            for (int x = 120; x < 270; ++x) {
                // The bitmap holds only the widened area, so frame coordinates are shifted by Left
                // and Top; the white rectangle must fall inside it.
                const int bx = x - info.Left, by = y - info.Top;
                ASSERT_TRUE(bx >= 0 && by >= 0 && bx < info.Bitmap.Width &&
                            by < info.Bitmap.Height);
                // Sets blue, green and red of the BGRA pixel to 255 and leaves alpha as it was.
                std::fill_n(info.Bitmap.Bits + by * info.Bitmap.Stride + bx * 4, 3, uint8_t(255));
            }
    };
    const auto plain = Frames(Convert("plain", nullptr, nullptr));
    const auto drawn = Frames(Convert("drawn", area, hook));
    ASSERT_EQ(seen.infos.size(), 5u);
    for (const THookInfo& info : seen.infos) {
        // Widened to whole chroma samples and aligned columns, never narrower than asked.
        EXPECT_LE(info.Left, 101);
        EXPECT_LE(info.Top, 203);
        // An even top keeps the area on whole 4:2:0 chroma rows; the left edge is only bounded,
        // since column alignment may widen it further.
        EXPECT_EQ(info.Top % 2, 0);
        EXPECT_GE(info.Left + info.Bitmap.Width, 301);
        EXPECT_GE(info.Top + info.Bitmap.Height, 253);
        EXPECT_LE(info.Bitmap.Width, kW);
        EXPECT_EQ(info.FrameWidth, kW);
    }
    ASSERT_EQ(drawn.size(), plain.size());
    // The first call's box is taken as the area of every asking frame.
    const THookInfo& box = seen.infos.front();
    for (size_t i = 0; i < plain.size(); ++i) {
        if (!asking(int64_t(i) * 40'000)) {
            EXPECT_TRUE(drawn[i] == plain[i]) << "frame " << i;
            continue;
        }
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Indexing y × kW + x reads only the luma plane of each raw frame.
                const int a = drawn[i][size_t(y) * kW + x], b = plain[i][size_t(y) * kW + x];
                const bool inBox = x >= box.Left && y >= box.Top &&
                                   x < box.Left + box.Bitmap.Width &&
                                   y < box.Top + box.Bitmap.Height;
                const bool painted = x >= 120 && x < 270 && y >= 210 && y < 240;
                if (painted)
                    ASSERT_GE(a, 230) << "white at " << x << "," << y << " frame " << i;
                else if (!inBox)
                    ASSERT_EQ(a, b) << "outside the area at " << x << "," << y << " frame " << i;
                else if (std::abs(x - 195) > 80 || std::abs(y - 225) > 20)
                    worst = std::max(worst, std::abs(a - b)); // the trip's rounding only
            }
        // At most 3 levels of luma from the trip to BGRA and back.
        EXPECT_LE(worst, 3) << "frame " << i;
    }
}

} // namespace
