// The input hook's area question: the box SubtitleArea gives holds every pixel DrawSub
// changes, and drawing on that part alone gives the same pixels as drawing on the whole frame.
#include "QtPrinters.h"
#include "conversion/DrawSub.h"

#include <gtest/gtest.h>

#include <QFont>
#include <cstring>
#include <vector>

using namespace quavix;
using namespace quavix::conversion;

namespace {

struct Picture {
    int width, height;
    std::vector<uint8_t> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h * 4) {
        // A pattern, so a part put back in the wrong place would show.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 37 + i / 4 / size_t(w) * 11) & 255);
    }
    engine::TBitmap Bitmap() { return {pixels.data(), width, height, width * 4, 32}; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

core::TDVDItem Task() {
    core::TDVDItem task;
    task.Subtitle_list = {"なし", "* a.srt", "サブタイトルの追加"};
    task.Subtitle_index = 1;
    auto cue = [](int64_t start, int64_t ends, const QString& text, int scale) {
        core::TMySub c;
        c.Start = start;
        c.Ends = ends;
        c.Text = text;
        c.scale = scale;
        c.Font.font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK JP")});
        c.Font.font.setPixelSize(20);
        c.Font.color = Qt::yellow;
        return c;
    };
    task.SubText = {cue(1'000'000, 3'000'000, QStringLiteral("字幕のテスト\r\nsecond line"), 0),
                    cue(2'000'000, 2'500'000, QStringLiteral("重なる overlapping"), 288),
                    cue(5'000'000, 6'000'000, QStringLiteral("later"), 0)};
    return task;
}

TEST(SubtitleArea, HoldsEveryDrawnPixelAndThePartDrawsTheSame) {
    struct Case {
        int w, h;
        int64_t time;
        bool shows;
    };
    const Case cases[] = {
        {640, 360, 1'500'000, true},  {640, 360, 2'200'000, true},  // one cue, two stacked
        {1920, 1080, 2'200'000, true}, {321, 241, 5'500'000, true}, // odd sizes
        {640, 360, 500'000, false},   {640, 360, 4'000'000, false}, // between and before cues
        {1, 1, 1'500'000, false}, // a cue, but no room for a line of text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                     std::to_string(c.time));
        core::TDVDItem task = Task();
        const QRect area = SubtitleArea(c.w, c.h, c.time, task);
        EXPECT_EQ(!area.isEmpty(), c.shows);
        EXPECT_TRUE(area.isEmpty() || QRect(0, 0, c.w, c.h).contains(area));

        Picture whole(c.w, c.h);
        const Picture before = whole;
        engine::TBitmap wb = whole.Bitmap();
        DrawSub(wb, c.time, task);
        int changed = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (std::memcmp(whole.At(x, y), before.At(x, y), 3) != 0) {
                    ++changed;
                    ASSERT_TRUE(area.contains(x, y)) << "outside the area: " << x << "," << y;
                }
        if (c.shows && c.w > 1)
            EXPECT_GT(changed, 0);
        if (area.isEmpty())
            continue;

        // The part alone, as the engine hands it over, a little wider than asked.
        const QRect wider = area.adjusted(-5, -3, 7, 2) & QRect(0, 0, c.w, c.h);
        Picture part(wider.width(), wider.height());
        for (int y = 0; y < wider.height(); ++y)
            std::memcpy(&part.pixels[size_t(y) * part.width * 4],
                        before.At(wider.left(), wider.top() + y), size_t(part.width) * 4);
        engine::TBitmap pb = part.Bitmap();
        DrawSub(pb, wider.left(), wider.top(), c.w, c.h, c.time, task);
        for (int y = 0; y < wider.height(); ++y)
            for (int x = 0; x < wider.width(); ++x)
                ASSERT_EQ(std::memcmp(part.At(x, y), whole.At(wider.left() + x, wider.top() + y),
                                      3),
                          0)
                    << "at " << wider.left() + x << "," << wider.top() + y;
    }
}

TEST(SubtitleArea, HookQuestionUsesSourceTimeAndNoSubtitleAsksForNothing) {
    core::TDVDItem task = Task();
    task.StartTime = 1'000'000; // trimmed: output time 0.5 s is source time 1.5 s
    engine::THookInfo info;
    info.FrameWidth = 640;
    info.FrameHeight = 360;
    info.PTS = 500'000;
    EXPECT_FALSE(SubtitleHookArea(&task, info).Empty());
    EXPECT_TRUE(SubtitleHookArea(&task, info, 3'000'000).Empty()); // 4.5 s: no cue
    EXPECT_TRUE(SubtitleHookArea(nullptr, info).Empty());
    task.Subtitle_index = 0;
    EXPECT_TRUE(SubtitleHookArea(&task, info).Empty());
}

} // namespace
