// A subtitle burnt in through the input hook's area question against the whole-frame way
// (every frame to BGRA and back): the same picture within the rounding of the trip while a
// cue shows, and frames without a cue exactly as a conversion without a subtitle.
#include "common/Fixtures.h"
#include "conversion/DrawSub.h"
#include "engine/QueueDispatcher.h"
#include "engine/TFFEncoder.h"
#include "engine/TFFLogger.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QRect>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace quavix;

namespace {

constexpr int kW = 640, kH = 360;

std::string Source() {
    return fixtures::Make("subtitle_paths_640x360.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=2", "-c:v", "libx264",
                           "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}

core::TDVDItem Task() {
    core::TDVDItem task;
    task.Subtitle_list = {"なし", "* a.srt", "サブタイトルの追加"};
    task.Subtitle_index = 1;
    core::TMySub cue;
    cue.Start = 400'000;
    cue.Ends = 1'200'000;
    cue.Text = QStringLiteral("字幕のテスト Subtitle\r\n二行目");
    cue.Font.font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK JP")});
    cue.Font.font.setPixelSize(20);
    cue.Font.color = Qt::white;
    task.SubText = {cue};
    return task;
}

enum class Way { None, WholeFrame, Area };

// Converts the source losslessly with the subtitle burnt in the given way; the frames as
// raw 4:2:0 pictures.
std::vector<std::vector<uint8_t>> Convert(Way way) {
    core::TDVDItem task = Task();
    engine::TFFLogger quiet;
    engine::QueueDispatcher dispatcher;
    engine::TFFEncoder encoder(nullptr, &dispatcher);
    if (way == Way::WholeFrame)
        encoder.OnVideoInputHook = [&](engine::THookInfo& info) {
            conversion::DrawSub(info.Bitmap, task.StartTime + info.PTS, task);
        };
    if (way == Way::Area) {
        encoder.OnVideoInputHook = [&](engine::THookInfo& info) {
            conversion::DrawSubInHook(info, task);
        };
        encoder.OnVideoInputArea = [&](const engine::THookInfo& info) {
            return conversion::SubtitleHookArea(&task, info);
        };
    }
    static const std::string dir = fixtures::ScratchDir("subtitle_paths");
    const std::string out = dir + "/out" + std::to_string(int(way)) + ".mkv";
    const int t = encoder.AddTask(Source());
    EXPECT_GE(t, 0) << encoder.LastErrMsg();
    engine::TOutputOptions options;
    options.FileName = out;
    options.Options = "-c:v ffv1 -an";
    options.VideoInputHook = way != Way::None;
    EXPECT_EQ(encoder.SetOutput(t, options), 0) << encoder.LastErrMsg();
    bool ended = false, finished = false;
    encoder.OnTerminate = [&](const engine::TTerminateInfo& info) {
        if (info.TaskIndex < 0)
            ended = true;
        else
            finished = info.Finished;
    };
    EXPECT_TRUE(encoder.Start(1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!ended && std::chrono::steady_clock::now() < deadline)
        dispatcher.WaitAndDrain(std::chrono::milliseconds(50));
    EXPECT_TRUE(finished);
    return fixtures::RawYuv420Frames(out, kW, kH);
}

struct Difference {
    int worstLuma = 0, worstChroma = 0;
    int lumaOver40 = 0;    // luma pixels changed by more than 40 levels
    int outsideLuma = 0;   // luma pixels that differ outside the box
    int outsideChroma = 0; // chroma samples that differ wholly outside the box
};

// a against b: inside the box the worst differences, outside it how many differ.
Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, QRect box) {
    Difference d;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = size_t(y) * kW + x;
            const int diff = std::abs(int(a[i]) - int(b[i]));
            d.lumaOver40 += diff > 40;
            if (box.contains(x, y))
                d.worstLuma = std::max(d.worstLuma, diff);
            else
                d.outsideLuma += diff != 0;
        }
    const QRect chromaBox(box.left() / 2, box.top() / 2, (box.width() + 3) / 2,
                          (box.height() + 3) / 2);
    for (int plane = 0; plane < 2; ++plane)
        for (int y = 0; y < kH / 2; ++y)
            for (int x = 0; x < kW / 2; ++x) {
                const size_t i = size_t(kW) * kH * (4 + plane) / 4 + size_t(y) * (kW / 2) + x;
                const int diff = std::abs(int(a[i]) - int(b[i]));
                if (chromaBox.contains(x, y))
                    d.worstChroma = std::max(d.worstChroma, diff);
                else
                    d.outsideChroma += diff != 0;
            }
    return d;
}

TEST(SubtitleHookPaths, AreaWayLooksLikeTheWholeFrameWayAndLeavesOtherFramesAlone) {
    const auto plain = Convert(Way::None);
    const auto whole = Convert(Way::WholeFrame);
    const auto area = Convert(Way::Area);
    ASSERT_EQ(plain.size(), 50u);
    ASSERT_EQ(whole.size(), plain.size());
    ASSERT_EQ(area.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        const int64_t t = int64_t(i) * 40'000;
        SCOPED_TRACE("frame " + std::to_string(i));
        core::TDVDItem task = Task();
        QRect box = conversion::SubtitleArea(kW, kH, t, task);
        // The engine widens the box to whole chroma samples and 32-pixel columns.
        box.setCoords(box.left() / 32 * 32, box.top() / 2 * 2,
                      std::min(kW, (box.right() + 32) / 32 * 32) - 1, box.bottom() | 1);
        if (t < 400'000 || t > 1'200'000) {
            EXPECT_TRUE(box.isEmpty());
            EXPECT_TRUE(area[i] == plain[i]); // no cue: untouched
            continue;
        }
        ASSERT_FALSE(box.isEmpty());
        // The text is there, as much of it as the whole-frame way draws...
        const Difference drawn = Compare(area[i], plain[i], box);
        const Difference drawnWhole = Compare(whole[i], plain[i], box);
        EXPECT_GT(drawn.lumaOver40, 500);
        EXPECT_NEAR(drawn.lumaOver40, drawnWhole.lumaOver40, drawnWhole.lumaOver40 / 50 + 5);
        // ...nothing else changed (the whole-frame way's trip alters the whole picture)...
        EXPECT_EQ(drawn.outsideLuma, 0);
        EXPECT_EQ(drawn.outsideChroma, 0);
        // ...and in the box the two ways differ only by the rounding of the trip.
        const Difference ways = Compare(area[i], whole[i], box);
        EXPECT_LE(ways.worstLuma, 2);
        EXPECT_LE(ways.worstChroma, 4);
    }
}

} // namespace
