// DrawSub on real frames: where the cues land, their height, stacking, colour and outline,
// faces that are not installed, and drawing on a worker thread as the engine does.
#include "QtPrinters.h"
#include "conversion/DrawSub.h"
#include "conversion/SubtitleRenderCache.h"

#include <gtest/gtest.h>

#include <QFont>
#include <atomic>
#include <thread>

using namespace quavix;
using namespace quavix::conversion;

namespace {

// A BGRA frame as the engine hands it to the input hook.
struct Frame {
    // Owns the BGRA bytes. bitmap points into this vector, so a copied Frame's bitmap would still
    // point at the original's pixels; the tests hand frames around through unique_ptr for that
    // reason.
    std::vector<uint8_t> pixels;
    engine::TBitmap bitmap;
    QRgb fill;
    // Fills every pixel with the colour in B, G, R order plus an opaque alpha, matching the 32-bit
    // layout given to bitmap.
    Frame(int w, int h, QRgb colour) : pixels(static_cast<size_t>(w) * h * 4), fill(colour) {
        // The stride is exactly width * 4 bytes, with no row padding.
        bitmap = {pixels.data(), w, h, w * 4, 32};
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = qBlue(colour);
            pixels[i + 1] = qGreen(colour);
            pixels[i + 2] = qRed(colour);
            pixels[i + 3] = 255;
        }
    }
    // Reads a pixel back from its BGRA bytes into a QRgb, ignoring alpha.
    QRgb At(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * bitmap.Width + x) * 4];
        return qRgb(p[2], p[1], p[0]);
    }
    bool RowChanged(int y) const {
        for (int x = 0; x < bitmap.Width; ++x) {
            if (At(x, y) != fill)
                return true;
        }
        return false;
    }
    // First and last row with a changed pixel; {-1, -1} for none.
    std::pair<int, int> ChangedRows() const {
        std::pair<int, int> rows{-1, -1};
        for (int y = 0; y < bitmap.Height; ++y) {
            if (RowChanged(y)) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
            }
        }
        return rows;
    }
    // Counts the pixels of the whole frame for which the test holds.
    int Count(const std::function<bool(QRgb)>& test) const {
        int n = 0;
        for (int y = 0; y < bitmap.Height; ++y)
            for (int x = 0; x < bitmap.Width; ++x)
                n += test(At(x, y));
        return n;
    }
};

// The requested face is listed first and Noto Sans CJK JP second, so a missing face can fall back
// to the second family.
core::TMySub Cue(int64_t start, int64_t ends, const QString& text, int scale = 0, int size = 20,
                 const QString& face = QStringLiteral("微软雅黑"), QColor colour = Qt::white) {
    core::TMySub cue;
    cue.Start = start;
    cue.Ends = ends;
    cue.Text = text;
    cue.scale = scale;
    cue.Font.font.setFamilies({face, QStringLiteral("Noto Sans CJK JP")});
    cue.Font.font.setPixelSize(size);
    cue.Font.color = colour;
    return cue;
}

// Index 1 selects the "* a.srt" entry of the list; the tests use index 0 for no subtitle.
core::TDVDItem Task(std::vector<core::TMySub> cues) {
    core::TDVDItem task;
    task.Subtitle_list = {"なし", "* a.srt", "サブタイトルの追加"};
    task.Subtitle_index = 1;
    task.SubText = std::move(cues);
    return task;
}

const QRgb kGrey = qRgb(90, 90, 90);

// Cue bounds are inclusive: 1000000 and 2000000 draw, while 999999 and 2000001 draw nothing.
TEST(DrawSub, OnlyInsideTheCueAndOnlyInTheBand) {
    const struct {
        const char* name;
        int64_t time;
        int subtitleIndex;
        QString text;
        bool drawn;
    } cases[] = {
        {"inside", 1500000, 1, "字幕 text", true},
        {"at the start", 1000000, 1, "字幕 text", true},
        {"at the end", 2000000, 1, "字幕 text", true},
        {"before", 999999, 1, "字幕 text", false},
        {"after", 2000001, 1, "字幕 text", false},
        {"no subtitle chosen", 1500000, 0, "字幕 text", false},
        {"empty text", 1500000, 1, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame(640, 360, kGrey);
        core::TDVDItem task = Task({Cue(1000000, 2000000, c.text)});
        task.Subtitle_index = c.subtitleIndex;
        DrawSub(frame.bitmap, c.time, task);
        const auto rows = frame.ChangedRows();
        if (!c.drawn) {
            EXPECT_EQ(rows.first, -1);
            continue;
        }
        // y = round(360 * 0.879) = 316; the band is 18 rows high (360 * 0.05).
        EXPECT_GE(rows.first, 316);
        EXPECT_LE(rows.second, 316 + 18);
        // White text leaves more than 20 pixels with red above 200; the grey fill has red 90.
        EXPECT_GT(frame.Count([](QRgb p) { return qRed(p) > 200; }), 20);
    }
}

TEST(DrawSub, TextHeightFollowsScaleAndFrame) {
    const struct {
        // frameHeight is in pixel rows; height is the expected text height in rows.
        int scale, size, frameHeight, height;
    } cases[] = {
        {288, 20, 1080, 54}, // 75 limited to 5 % of the frame
        {1080, 20, 1080, 20}, {576, 20, 288, 10}, {0, 20, 1080, 54},
        {0, 20, 480, 24},     {0, 20, 720, 36},   {10000, 1, 1080, 0},
    };
    // With a scale, height = size * frameHeight / scale, capped at 5 % of the frame. For 288, 20,
    // 1080 that gives 75, cut to 54; for 576, 20, 288 it gives 10. A scale of 0 uses the 5 % cap
    // directly: 480 gives 24. 1 * 1080 / 10000 truncates to 0.
    for (const auto& c : cases) {
        EXPECT_EQ(SubtitleTextHeight(Cue(0, 1, "x", c.scale, c.size), c.frameHeight), c.height)
            << c.scale << " " << c.size << " " << c.frameHeight;
    }
    // Drawn: PlayResY 288 and size 20 on 1080 lines stays within 54 rows, accents,
    // descenders and outline included.
    Frame frame(1920, 1080, kGrey);
    // Accents, descenders and a bar test the vertical reach of the drawn text.
    core::TDVDItem task = Task({Cue(0, 5000000, "Ágjy字幕|", 288, 20, "Arial")});
    DrawSub(frame.bitmap, 100, task);
    const auto rows = frame.ChangedRows();
    ASSERT_GE(rows.first, 0);
    EXPECT_LE(rows.second - rows.first + 1, 54);
    // The lower bound of 30 rows shows the text was not drawn too small.
    EXPECT_GE(rows.second - rows.first + 1, 30);
}

TEST(DrawSub, OverlappingCuesStackAndLinesDoNotCollide) {
    const core::TMySub upper = Cue(0, 10000000, "Upper 上");
    const core::TMySub lower = Cue(2000000, 8000000, "Lower 下");
    auto draw = [](std::vector<core::TMySub> cues) {
        auto frame = std::make_unique<Frame>(1280, 720, kGrey);
        core::TDVDItem task = Task(std::move(cues));
        DrawSub(frame->bitmap, 5000000, task);
        return frame;
    };
    const auto both = draw({upper, lower});
    const auto upperOnly = draw({upper});
    const auto lowerOnly = draw({lower});
    const int h = 36; // 5 % of 720
    // With both cues drawn, the upper cue keeps its own top row and the lower cue ends one text
    // height further down.
    EXPECT_EQ(both->ChangedRows().first, upperOnly->ChangedRows().first);
    EXPECT_EQ(both->ChangedRows().second, lowerOnly->ChangedRows().second + h);
    // The lower cue is the same drawing moved down by one text height.
    for (int y = lowerOnly->ChangedRows().first; y <= lowerOnly->ChangedRows().second; ++y)
        for (int x = 0; x < 1280; x += 3)
            ASSERT_EQ(both->At(x, y + h), lowerOnly->At(x, y)) << x << "," << y;

    // A cue of two lines pushes the next cue below both lines (into the frame's edge).
    const auto twoLines = draw({Cue(0, 10000000, "one\r\ntwo\r\n"), lower});
    int compared = 0;
    for (int y = lowerOnly->ChangedRows().first; y + 2 * h < 720; ++y, ++compared)
        for (int x = 0; x < 1280; x += 3)
            ASSERT_EQ(twoLines->At(x, y + 2 * h), lowerOnly->At(x, y)) << x << "," << y;
    // At least six rows must still be inside the frame for the check to mean anything.
    EXPECT_GT(compared, 5);
}

TEST(DrawSub, WhiteTextOnWhiteHasADarkOutlineAndColoursShow) {
    Frame white(640, 360, qRgb(255, 255, 255));
    core::TDVDItem task = Task({Cue(0, 1000000, "White 白い")});
    DrawSub(white.bitmap, 500000, task);
    // On a white frame, more than 100 pixels darker than grey 80 can only come from the outline.
    EXPECT_GT(white.Count([](QRgb p) { return qGray(p) < 80; }), 100);

    Frame grey(1280, 720, kGrey);
    core::TDVDItem red = Task({Cue(0, 1000000, "Red 赤", 0, 20, "Arial", QColor(255, 0, 0))});
    DrawSub(grey.bitmap, 500000, red);
    EXPECT_GT(grey.Count([](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60; }), 50);
    // No pixel keeps green above 200: neither white text nor a green-tinted edge appears.
    EXPECT_EQ(grey.Count([](QRgb p) { return qGreen(p) > 200; }), 0);
}

// Each face in the loop must give pixels byte-identical to drawing in Noto Sans CJK JP, which is
// checked first to draw something.
TEST(DrawSub, FacesNotInstalledDrawInTheCjkFace) {
    auto draw = [](const QString& face) {
        auto frame = std::make_unique<Frame>(640, 360, kGrey);
        core::TDVDItem task = Task({Cue(0, 1000000, "字幕のテスト", 0, 20, face)});
        DrawSub(frame->bitmap, 1, task);
        return frame;
    };
    const auto cjk = draw("Noto Sans CJK JP");
    ASSERT_GT(cjk->Count([](QRgb p) { return p != kGrey; }), 100);
    for (const char* face : {"微软雅黑", "MS UI Gothic", "No Such Face 42"})
        EXPECT_EQ(draw(QString::fromUtf8(face))->pixels, cjk->pixels) << face;
}

// One task is reused across all times, in increasing order, as during a conversion.
TEST(DrawSub, CuesFollowTheTimeAndWorkerThreadsDraw) {
    core::TDVDItem task = Task({Cue(1000000, 2000000, "one"), Cue(3000000, 4000000, "two"),
                                Cue(5000000, 6000000, "three")});
    const struct {
        int64_t time;
        bool drawn;
    } times[] = {{500000, false},  {1500000, true}, {2500000, false}, {3500000, true},
                 {4500000, false}, {5500000, true}, {6500000, false}};
    for (const auto& t : times) {
        Frame frame(320, 240, kGrey);
        // Frames of a conversion come from a worker thread of the engine.
        std::thread worker([&] { DrawSub(frame.bitmap, t.time, task); });
        worker.join();
        EXPECT_EQ(frame.ChangedRows().first >= 0, t.drawn) << t.time;
    }
    // The task tracks its cue position in SubIndex. After walking forward to 6.5 s it rests on 2,
    // the third cue.
    EXPECT_EQ(task.SubIndex, 2);
}

// Each call builds a new task, so equal pixels come from the same text, colour, style and frame
// size, not from shared task state.
TEST(DrawSub, KeptPicturesFollowTextColourAndSize) {
    // The same cue twice draws the same pixels; another text, colour, style or frame size
    // draws anew.
    auto draw = [](const core::TMySub& cue, int w, int h) {
        auto frame = std::make_unique<Frame>(w, h, kGrey);
        core::TDVDItem task = Task({cue});
        DrawSub(frame->bitmap, 1, task);
        return frame;
    };
    const core::TMySub base = Cue(0, 10, "同じ text");
    core::TMySub bold = base;
    bold.Font.font.setBold(true);
    const auto first = draw(base, 640, 360);
    EXPECT_EQ(draw(base, 640, 360)->pixels, first->pixels);
    EXPECT_NE(draw(Cue(0, 10, "違う text"), 640, 360)->pixels, first->pixels);
    EXPECT_NE(draw(Cue(0, 10, "同じ text", 0, 20, "微软雅黑", Qt::yellow), 640, 360)->pixels,
              first->pixels);
    EXPECT_NE(draw(bold, 640, 360)->pixels, first->pixels);
    // A wider frame centres the text anew: the same rows, 80 columns further right.
    const auto wider = draw(base, 800, 360);
    EXPECT_EQ(wider->ChangedRows(), first->ChangedRows());
    // Scans column by column, so it returns the first column holding a changed pixel.
    auto leftmost = [](const Frame& f) {
        for (int x = 0; x < f.bitmap.Width; ++x)
            for (int y = 0; y < f.bitmap.Height; ++y)
                if (f.At(x, y) != f.fill)
                    return x;
        return -1;
    };
    EXPECT_EQ(leftmost(*wider), leftmost(*first) + 80);
}

// 4 threads draw 40 frames each, 160 in all. Texts repeat as i % 20, so each thread asks for each
// of its 20 texts twice.
TEST(DrawSub, SeveralThreadsAtOnceShareThePictures) {
    // The player's thread may draw while engine workers do; every frame gets its text.
    std::vector<std::thread> threads;
    std::atomic<int> drawn{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &drawn] {
            for (int i = 0; i < 40; ++i) {
                Frame frame(320, 240, kGrey);
                core::TDVDItem task =
                    Task({Cue(0, 10, QStringLiteral("thread %1 cue %2").arg(t).arg(i % 20))});
                DrawSub(frame.bitmap, 5, task);
                drawn += frame.ChangedRows().first >= 0;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(drawn, 160);
}

TEST(SubtitleRenderCache, KeepsTheNewestAndRendersOnce) {
    // Capacity 2. Get runs the render function only when the key is not kept.
    SubtitleRenderCache cache(2);
    int renders = 0;
    auto get = [&](const QString& key) {
        return cache.Get(key, [&] {
            ++renders;
            // The point records which render made the picture, so comparing pictures tells a kept
            // one from a new one.
            return SubtitleRenderCache::Picture{QImage(1, 1, QImage::Format_ARGB32), {renders, 0}};
        });
    };
    // Trace: a renders (1); a is kept; b renders (2); a becomes newest; c renders (3) and evicts
    // b; a is still kept; b renders again (4).
    const auto a = get("a");
    EXPECT_EQ(get("a"), a);
    EXPECT_EQ(renders, 1);
    get("b");
    get("a"); // a is the newest again
    get("c"); // b goes
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(renders, 3);
    EXPECT_EQ(get("a"), a);
    get("b");
    EXPECT_EQ(renders, 4);
}

} // namespace
