// The frame processor on hook pictures: the order of its steps, the region, the turns, old
// film and values far out of range.
#include "conversion/effects/FrameEffects.h"
#include "common/Fixtures.h"
#include "conversion/effects/EffectsTestSupport.h"
#include "conversion/effects/FxColour.h"
#include "conversion/effects/FxFilters.h"
#include "conversion/effects/FxGeometry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <climits>
#include <set>

namespace quavix::effectstest {
namespace {

using namespace quavix::conversion::effects;

// A 32-bit hook picture with its own memory; alpha is set to a marker to see it kept.
struct Frame {
    // Rows are packed tightly (stride w * 4, 32 bits). Alpha is 0xA5 so tests can see that the
    // processor leaves byte 3 alone.
    Frame(int w, int h, const std::function<Bgr(int, int)>& colour) : pixels(size_t(w) * h * 4) {
        // bmp holds the address of this object's own vector. A Frame is used in place, because a
        // copy's bmp would still point at the first object's memory.
        bmp = {pixels.data(), w, h, w * 4, 32};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Bgr c = colour(x, y);
                uint8_t* p = Px(x, y);
                p[0] = uint8_t(c[0]);
                p[1] = uint8_t(c[1]);
                p[2] = uint8_t(c[2]);
                p[3] = 0xA5;
            }
    }
    // Indexes with bmp.Width * 4 per row, which matches the stride set in the constructor.
    uint8_t* Px(int x, int y) { return &pixels[(size_t(y) * bmp.Width + x) * 4]; }
    Bgr At(int x, int y) {
        const uint8_t* p = Px(x, y);
        return {p[0], p[1], p[2]};
    }
    // Copies the current picture into a TFastBMP without alpha, for pixel comparisons.
    TFastBMP Buffer() const {
        TFastBMP b;
        b.CreateFromBitmap(bmp);
        return b;
    }
    std::vector<uint8_t> pixels;
    engine::TBitmap bmp;
};

// Every channel changes with position, so flips and turns show. For example, (3, 2) gives {17, 46,
// 110}.
Bgr Pattern(int x, int y) {
    return {(x * 5 + y) & 255, (y * 3 + 40) & 255, (x * 2 + y * 7 + 90) & 255};
}

// A default item has no effect set, as the first test shows through NeedsDraw.
core::TDVDItem Task() {
    return core::TDVDItem{};
}

// Draws a fresh pattern frame with the task's state; answers the result as a buffer.
TFastBMP Drawn(const core::TDVDItem& task, int w = 40, int h = 30, uint32_t seed = 1) {
    // A fresh processor for each call, so no state carries over from earlier frames.
    FrameEffects fx(seed, [](const std::string&) {});
    fx.LoadState(task);
    Frame f(w, h, Pattern);
    EXPECT_TRUE(fx.Draw(f.bmp, true));
    return f.Buffer();
}

TFastBMP PatternBuffer(int w = 40, int h = 30) {
    return Filled(w, h, Pattern);
}

// A default task needs no drawing. Crop with an effect region does need a draw call, but it leaves
// the pixels and the alpha marker as they were.
TEST(FrameEffects, NothingSetNeedsNoDrawingAndOnlyCropChangesNothing) {
    FrameEffects fx(1, [](const std::string&) {});
    core::TDVDItem task = Task();
    fx.LoadState(task);
    EXPECT_FALSE(fx.NeedsDraw());
    task.Crop = true;
    task.cx1 = 4;
    task.cx2 = 20;
    task.x1 = 2;
    task.x2 = 10;
    task.y2 = 9;
    fx.LoadState(task);
    EXPECT_TRUE(fx.NeedsDraw());
    Frame f(40, 30, Pattern);
    ASSERT_TRUE(fx.Draw(f.bmp, true));
    EXPECT_TRUE(SamePixels(f.Buffer(), PatternBuffer()));
    EXPECT_EQ(f.Px(3, 3)[3], 0xA5) << "alpha kept";
    struct Field {
        const char* name;
        std::function<void(core::TDVDItem&)> set;
    };
    // Each field is set alone, to a small nonzero value, and must switch NeedsDraw on.
    for (const Field& field : std::vector<Field>{{"light", [](auto& t) { t.light = 1; }},
                                                 {"Contrast", [](auto& t) { t.Contrast = -1; }},
                                                 {"Saturation", [](auto& t) { t.Saturation = 1; }},
                                                 {"MSC", [](auto& t) { t.MSC = 1; }},
                                                 {"BLUR", [](auto& t) { t.BLUR = 1; }},
                                                 {"RH", [](auto& t) { t.RH = 1; }},
                                                 {"FD", [](auto& t) { t.FD = 1; }},
                                                 {"NOISE", [](auto& t) { t.NOISE = 1; }},
                                                 {"OLD", [](auto& t) { t.OLD = 1; }},
                                                 {"RED", [](auto& t) { t.RED = 1; }},
                                                 {"GREEN", [](auto& t) { t.GREEN = 1; }},
                                                 {"BLUE", [](auto& t) { t.BLUE = 1; }},
                                                 {"vflip", [](auto& t) { t.vflip = true; }},
                                                 {"hflip", [](auto& t) { t.hflip = true; }},
                                                 {"pen", [](auto& t) { t.pen = true; }},
                                                 {"cw90", [](auto& t) { t.cw90 = -90; }}}) {
        // A fresh task each time, loaded into the same processor, which also shows that LoadState
        // replaces the earlier state.
        core::TDVDItem one = Task();
        field.set(one);
        fx.LoadState(one);
        EXPECT_TRUE(fx.NeedsDraw()) << field.name;
    }
}

// With no region the mirror maps column x to 39 - x on every row.
TEST(FrameEffects, HflipWithoutARegionMirrorsTheWholeFrame) {
    core::TDVDItem task = Task();
    task.hflip = true;
    const TFastBMP out = Drawn(task);
    const TFastBMP in = PatternBuffer();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(At(out, x, y), At(in, 39 - x, y)) << x << "," << y;
}

// The region is half-open: x from 10 to 19 and y from 5 to 24. Inside it, vflip maps row y to 29 -
// y, so row 5 takes row 24 and row 24 takes row 5.
TEST(FrameEffects, ARegionChangesOnlyItsPixels) {
    core::TDVDItem task = Task();
    task.vflip = true;
    task.x1 = 10;
    task.y1 = 5;
    task.x2 = 20;
    task.y2 = 25;
    const TFastBMP out = Drawn(task);
    const TFastBMP in = PatternBuffer();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 5 && y < 25;
            ASSERT_EQ(At(out, x, y), inside ? At(in, x, 5 + 24 - y) : At(in, x, y))
                << x << "," << y;
        }
}

// One processor draws frame after frame into the same buffer: sizes that grow, shrink and
// leave row padding give what a fresh processor gives each frame.
TEST(FrameEffects, FramesInARowDrawLikeFreshOnes) {
    // Contrast and BLUR together make both a per-pixel step and a neighbour step. The sizes grow,
    // shrink, repeat and take odd widths such as 13 and 41, whose buffer rows need padding to four
    // bytes.
    core::TDVDItem task = Task();
    task.Contrast = 40;
    task.BLUR = 1;
    FrameEffects fx(1, [](const std::string&) {});
    fx.LoadState(task);
    const int sizes[][2] = {{40, 30}, {13, 7}, {40, 30}, {41, 29}, {6, 5}};
    int n = 0;
    for (const auto& size : sizes) {
        // n is captured by value, so each frame of the sequence has its own picture.
        const auto colour = [n](int x, int y) { return Pattern(x + 17 * n, y * (n + 1)); };
        Frame f(size[0], size[1], colour), fresh(size[0], size[1], colour);
        ASSERT_TRUE(fx.Draw(f.bmp, true));
        FrameEffects once(1, [](const std::string&) {});
        once.LoadState(task);
        ASSERT_TRUE(once.Draw(fresh.bmp, true));
        // Whole byte vectors are compared, alpha and all, against a processor that draws only this
        // one frame.
        ASSERT_EQ(f.pixels, fresh.pixels) << "frame " << n;
        ++n;
    }
}

// With x2 left of x1, only column 12 is in the region, so only its red channel changes on row 7.
TEST(FrameEffects, AReversedRegionIsOnePixelWide) {
    core::TDVDItem task = Task();
    task.RED = 50;
    task.x1 = 12;
    task.x2 = 3; // right left of left
    task.y1 = 0;
    task.y2 = 30;
    const TFastBMP out = Drawn(task);
    const TFastBMP in = PatternBuffer();
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(At(out, x, 7)[2] != At(in, x, 7)[2], x == 12) << x;
}

// Each case sets task fields and applies the same kernels by hand, in the order the processor must
// use. Any change in order or argument shows up as differing pixels.
TEST(FrameEffects, StepsMatchTheirKernelsInOrder) {
    struct Case {
        const char* name;
        std::function<void(core::TDVDItem&)> set;
        std::function<void(TFastBMP&)> byHand;
    };
    const std::vector<Case> cases = {
        {"light 50 also raises contrast", [](auto& t) { t.light = 50; },
         [](TFastBMP& b) {
             FxBrightness(b, 50);
             FxContrast(b, 150);
         }},
        {"BLUR 3", [](auto& t) { t.BLUR = 3; },
         [](TFastBMP& b) {
             // BLUR 3 runs three passes, with radius 3, then 2, then 1.
             FxQuadBlur(b, 3);
             FxQuadBlur(b, 2);
             FxQuadBlur(b, 1);
         }},
        {"Saturation -255 is grey", [](auto& t) { t.Saturation = -255; },
         [](TFastBMP& b) { FxSaturation(b, 0); }},
        {"pen", [](auto& t) { t.pen = true; },
         [](TFastBMP& b) {
             // The picture is turned grey before the pencil kernel runs.
             FxGray(b);
             FxPencil(b);
         }},
        {"flips before colours, mosaic before offsets",
         [](auto& t) {
             t.vflip = true;
             t.hflip = true;
             t.MSC = 6;
             t.Contrast = 40;
             t.BLUE = -30;
             t.RED = 20;
         },
         [](TFastBMP& b) {
             // Flips come first, then contrast, then a 6 by 6 mosaic, then one channel pass for
             // red and one for blue. FxChannelAdd takes red, green, blue in that order.
             FxFlipVertical(b);
             FxFlipHorizontal(b);
             FxContrast(b, 40);
             FxMosaic(b, 6, 6);
             FxChannelAdd(b, 20, 0, 0);
             FxChannelAdd(b, 0, 0, -30);
         }},
        {"sharpen and emboss",
         [](auto& t) {
             t.RH = 2;
             t.FD = 1;
         },
         [](TFastBMP& b) {
             // RH goes to the sharpen strength and FD switches emboss on.
             FxSharpen(b, 2);
             FxEmboss(b);
         }},
    };
    for (const Case& c : cases) {
        core::TDVDItem task = Task();
        c.set(task);
        TFastBMP expected = PatternBuffer();
        c.byHand(expected);
        EXPECT_TRUE(SamePixels(Drawn(task), expected)) << c.name;
    }
    // Saturation 1 leaves the picture unchanged, and -255 makes blue equal red at a sampled pixel.
    core::TDVDItem one = Task();
    one.Saturation = 1; // passes 256: no change
    EXPECT_TRUE(SamePixels(Drawn(one), PatternBuffer()));
    core::TDVDItem grey = Task();
    grey.Saturation = -255;
    const TFastBMP g = Drawn(grey);
    EXPECT_EQ(At(g, 5, 5)[0], At(g, 5, 5)[2]);
}

// Whole turns, of either sign or more than once round, leave the frame as it was. Odd half turns
// equal a vertical flip plus a horizontal flip.
TEST(FrameEffects, HalfTurnsReproduceOrTurnUpsideDown) {
    const TFastBMP in = PatternBuffer();
    for (int angle : {360, -360, 720}) {
        core::TDVDItem task = Task();
        task.cw90 = angle;
        EXPECT_TRUE(SamePixels(Drawn(task), in)) << angle;
    }
    TFastBMP upsideDown = in;
    FxFlipVertical(upsideDown);
    FxFlipHorizontal(upsideDown);
    for (int angle : {180, -180, 540}) {
        core::TDVDItem task = Task();
        task.cw90 = angle;
        EXPECT_TRUE(SamePixels(Drawn(task), upsideDown)) << angle;
    }
}

// Left half red, right half blue, as blue-green-red bytes.
Bgr Halves(int x, int, int width) {
    // Bytes are blue, green, red, so {0, 0, 220} is red.
    return x < width / 2 ? Bgr{0, 0, 220} : Bgr{220, 0, 0};
}

// Turned, 1280x720 becomes 720x1280. Fitted to 720 rows, its width is 720 * 720 / 1280 = 405,
// centred at (1280 - 405) / 2 = 437.5, which gives columns 437 to 842 within the tolerance of 2.
TEST(FrameEffects, QuarterTurnShrinksThePictureBetweenBars) {
    // 1280x720 turned: 720 wide, shown 405 wide in the middle (x 437..842), full height.
    for (int angle : {90, -90, 270, -270}) {
        SCOPED_TRACE(angle);
        core::TDVDItem task = Task();
        task.cw90 = angle;
        FrameEffects fx(1, [](const std::string&) {});
        fx.LoadState(task);
        Frame f(1280, 720, [](int x, int y) { return Halves(x, y, 1280); });
        ASSERT_TRUE(fx.Draw(f.bmp, true));
        int first = -1, last = -1;
        for (int x = 0; x < 1280; ++x) {
            // Row 360 is scanned for the non-black span between the side bars.
            if (f.At(x, 360) != Bgr({0, 0, 0})) {
                last = x;
                if (first < 0)
                    first = x;
            }
        }
        EXPECT_NEAR(first, 437, 2);
        EXPECT_NEAR(last, 842, 2);
        EXPECT_NEAR(last - first + 1, 405, 2);
        EXPECT_NE(f.At(640, 0), (Bgr{0, 0, 0})) << "full height";
        EXPECT_NE(f.At(640, 719), (Bgr{0, 0, 0})) << "full height";
        // Clockwise the left (red) half goes to the top; the other way to the bottom.
        const bool clockwise = angle == 90 || angle == -270;
        EXPECT_EQ(f.At(640, 100)[2] > 150, clockwise);
        EXPECT_EQ(f.At(640, 620)[2] > 150, !clockwise);
        EXPECT_EQ(f.At(640, 100)[0] > 150, !clockwise);
    }
    // A tall region gets its bars above and below.
    core::TDVDItem tall = Task();
    tall.cw90 = 90;
    const TFastBMP out = Drawn(tall, 20, 60);
    EXPECT_EQ(At(out, 10, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(At(out, 10, 59), (Bgr{0, 0, 0}));
    EXPECT_NE(At(out, 10, 30), (Bgr{0, 0, 0}));
}

// With Crop set the hook receives the frame the crop filter already cut: the whole of it is
// turned, as the crop editor's result picture shows.
TEST(FrameEffects, TurnedCroppedTasksTurnTheWholeCutFrame) {
    // With Crop set, the state has no part region and the half turn maps (x, y) to (39 - x, 29 -
    // y). For example, (15, 12) takes (24, 17).
    core::TDVDItem task = Task();
    task.cw90 = 180;
    task.Crop = true;
    task.cx1 = 10;
    task.cy1 = 10;
    task.cx2 = 20;
    task.cy2 = 16;
    FrameEffects fx(1, [](const std::string&) {});
    fx.LoadState(task);
    Frame f(40, 30, Pattern);
    ASSERT_TRUE(fx.Draw(f.bmp, true));
    EXPECT_FALSE(fx.State().PartRegion);
    const TFastBMP in = PatternBuffer();
    EXPECT_EQ(f.At(0, 0), At(in, 39, 29));
    EXPECT_EQ(f.At(39, 29), At(in, 0, 0));
    EXPECT_EQ(f.At(15, 12), At(in, 24, 17));
}

// Without Crop, a turned task takes cx1 to cx2 and cy1 to cy2 as its region, and x1 and x2 are not
// used. The 10x6 cut, turned by 180 degrees, is written at the top left, and the cut area itself
// keeps its old pixels, as (15, 12) shows.
TEST(FrameEffects, TurnedTasksUseTheCropRectangleAtTheTopLeft) {
    core::TDVDItem task = Task();
    task.cw90 = 180;
    task.x1 = 1;
    task.x2 = 2; // the effect region is not used for a turned task
    task.cx1 = 10;
    task.cy1 = 10;
    task.cx2 = 20;
    task.cy2 = 16;
    FrameEffects fx(1, [](const std::string&) {});
    fx.LoadState(task);
    EXPECT_EQ(fx.State().Region.Left, 10);
    EXPECT_EQ(fx.State().Region.Bottom, 16);
    Frame f(40, 30, Pattern);
    ASSERT_TRUE(fx.Draw(f.bmp, true));
    EXPECT_TRUE(fx.State().PartRegion);
    const TFastBMP in = PatternBuffer();
    // The turned 10x6 cut lands at (0, 0); everything else is the frame as it was.
    EXPECT_EQ(f.At(0, 0), At(in, 19, 15));
    EXPECT_EQ(f.At(9, 5), At(in, 10, 10));
    EXPECT_EQ(f.At(10, 0), At(in, 10, 0));
    EXPECT_EQ(f.At(15, 12), At(in, 15, 12));
}

// A preview draw uses the selection given and not the task region. The selection covers columns 0
// to 3 of row 0, so (0, 0) takes (3, 0) while row 1 and column 39 stay as they were.
TEST(FrameEffects, PreviewTakesTheGivenSelection) {
    core::TDVDItem task = Task();
    task.hflip = true;
    FrameEffects fx(1, [](const std::string&) {});
    fx.LoadState(task);
    Frame f(40, 30, Pattern);
    const TEffectRegion selection{0, 0, 4, 1};
    ASSERT_TRUE(fx.Draw(f.bmp, false, &selection));
    const TFastBMP in = PatternBuffer();
    EXPECT_EQ(f.At(0, 0), At(in, 3, 0));
    EXPECT_EQ(f.At(0, 1), At(in, 0, 1));
    EXPECT_EQ(f.At(39, 0), At(in, 39, 0));
}

std::string OldFilmClip() {
    // QUAVIX_BIN_DIR is the build's program folder, where the build is expected to place the clip.
    return QUAVIX_BIN_DIR "/data/oldfilm.dat";
}

// The largest channel minus the smallest: 0 means the pixel is grey.
int Spread(const TFastBMP& b, int x, int y) {
    const Bgr p = At(b, x, y);
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}

TEST(FrameEffects, OldFilmGreysScratchesAndOverlays) {
    ASSERT_TRUE(QFile::exists(QString::fromStdString(OldFilmClip())))
        << "the build writes the clip into the program folder";
    std::vector<std::string> log;
    // The logger collects messages so the test can check that none came with a usable clip.
    FrameEffects fx(5, [&](const std::string& text) { log.push_back(text); });
    ASSERT_TRUE(fx.OpenOldFilm(OldFilmClip()));
    core::TDVDItem task = Task();
    task.OLD = 11;
    fx.LoadState(task);
    const Bgr white{235, 235, 235};
    int scratched = 0;
    std::set<int> means;
    for (int frame = 0; frame < 8; ++frame) {
        // The left half is green and the right half nearly white, so scratches and overlay show up
        // on the bright side.
        Frame f(120, 80, [&](int x, int) { return x < 60 ? Bgr{40, 200, 90} : white; });
        ASSERT_TRUE(fx.Draw(f.bmp, true));
        const TFastBMP out = f.Buffer();
        for (int y = 0; y < 80; y += 7)
            for (int x = 0; x < 120; x += 5)
                ASSERT_EQ(Spread(out, x, y), 0) << "OLD 11 gives grey";
        // Column means of the bright half: scratch lines (black, with random bytes of the
        // frame showing through) are far below the rest.
        std::vector<int> columns;
        // Column means of channel 0 over the bright half. The median stands for the ordinary
        // columns.
        for (int x = 60; x < 120; ++x) {
            int sum = 0;
            for (int y = 0; y < 80; ++y)
                sum += At(out, x, y)[0];
            columns.push_back(sum / 80);
        }
        std::vector<int> sorted = columns;
        std::sort(sorted.begin(), sorted.end());
        const int median = sorted[sorted.size() / 2];
        // A column below 60 percent of the median counts as a scratch. For a median of 200 the
        // cut-off is 120.
        for (int mean : columns)
            scratched += mean < median * 6 / 10;
        // The overlay multiplies: the bright half comes out darker but stays visible, and
        // its light wavers from frame to frame.
        EXPECT_GT(median, 150);
        EXPECT_LT(median, 232);
        means.insert(median);
    }
    EXPECT_GT(scratched, 0) << "scratches show";
    EXPECT_GT(means.size(), 2u) << "the overlay flickers";
    // After drawing, the processor holds exactly kSeedLines scratch lines.
    EXPECT_EQ(fx.LineCount(), size_t(FrameEffects::kSeedLines));
    EXPECT_TRUE(log.empty());

    // The same processor is reloaded with weaker old film plus a blue offset, which must leave a
    // channel spread above 10.
    core::TDVDItem tinted = task;
    tinted.OLD = 1; // 230: a little colour is left
    tinted.BLUE = 40;
    fx.LoadState(tinted);
    Frame f(60, 40, [](int, int) { return Bgr{40, 200, 90}; });
    ASSERT_TRUE(fx.Draw(f.bmp, true));
    EXPECT_GT(Spread(f.Buffer(), 30, 20), 10);
}

// Three unusable clips: a missing path, 40000 bytes of formula noise, and the first 3000 bytes of
// the real clip. Each one must still draw grey frames, report the clip unusable, and log exactly
// once across 30 frames.
TEST(FrameEffects, OldFilmWithoutAUsableClipRunsWithoutOverlayAndSaysSoOnce) {
    const std::string damaged = fixtures::ScratchDir("fx_damaged_clip") + "/oldfilm.dat";
    // The bytes are made from the index alone, so the file is the same on every run.
    std::string noise(40000, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    fixtures::WriteFile(damaged, noise);
    const std::string truncated = fixtures::ScratchDir("fx_cut_clip") + "/oldfilm.dat";
    {
        QFile whole(QString::fromStdString(OldFilmClip()));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        fixtures::WriteFile(truncated, whole.read(3000).toStdString());
    }
    for (const std::string& clip : {std::string("/nonexistent/oldfilm.dat"), damaged, truncated}) {
        SCOPED_TRACE(clip);
        std::vector<std::string> log;
        FrameEffects fx(5, [&](const std::string& text) { log.push_back(text); });
        fx.OpenOldFilm(clip);
        core::TDVDItem task = Task();
        task.OLD = 12;
        fx.LoadState(task);
        for (int frame = 0; frame < 30; ++frame) {
            Frame f(50, 40, [](int x, int) { return Bgr{200, 200, x < 25 ? 30 : 200}; });
            ASSERT_TRUE(fx.Draw(f.bmp, true));
            EXPECT_EQ(Spread(f.Buffer(), 10, 10), 0);
        }
        EXPECT_FALSE(fx.OldFilmUsable());
        EXPECT_EQ(log.size(), 1u);
    }
}

// Extreme fields and regions are tried at 40x30 and at 1x1, one-column and one-row sizes. Draw
// must succeed and leave the alpha marker in every pixel.
TEST(FrameEffects, ValuesFarOutOfRangeStayInsideTheBuffers) {
    struct Case {
        const char* name;
        std::function<void(core::TDVDItem&)> set;
    };
    const std::vector<Case> cases = {
        {"region outside",
         [](auto& t) {
             t.hflip = true;
             t.x1 = 500;
             t.x2 = 900;
             t.y1 = -50;
             t.y2 = 10;
         }},
        {"region around",
         [](auto& t) {
             t.BLUR = 2;
             t.x1 = -30;
             t.x2 = 70;
             t.y1 = -30;
             t.y2 = 70;
         }},
        {"region reversed",
         [](auto& t) {
             t.FD = 1;
             t.x1 = 30;
             t.x2 = -30;
             t.y1 = 20;
             t.y2 = 2;
         }},
        {"region huge",
         [](auto& t) {
             t.MSC = 3;
             t.x1 = INT_MIN;
             t.x2 = INT_MAX;
             t.y1 = 0;
             t.y2 = INT_MAX;
         }},
        {"turn huge",
         [](auto& t) {
             t.cw90 = INT_MAX;
             t.cx2 = 30;
             t.cy2 = 20;
         }},
        {"turn negative", [](auto& t) { t.cw90 = INT_MIN; }},
        {"turn with a reversed crop",
         [](auto& t) {
             t.cw90 = 90;
             t.cx1 = 35;
             t.cx2 = 5;
             t.cy1 = 3;
             t.cy2 = 28;
         }},
        {"turn with a crop beyond",
         [](auto& t) {
             t.cw90 = -90;
             t.cx1 = 10;
             t.cx2 = 400;
             t.cy1 = 0;
             t.cy2 = 300;
         }},
        {"values high",
         [](auto& t) {
             t.light = INT_MAX;
             t.Contrast = INT_MAX;
             t.Saturation = INT_MAX;
             t.MSC = INT_MAX;
             t.BLUR = INT_MAX;
             t.RH = INT_MAX;
             t.FD = INT_MAX;
             t.NOISE = INT_MAX;
             t.OLD = INT_MAX;
             t.RED = INT_MAX;
             t.GREEN = INT_MAX;
             t.BLUE = INT_MAX;
         }},
        {"values low",
         [](auto& t) {
             t.light = INT_MIN;
             t.Contrast = INT_MIN;
             t.Saturation = INT_MIN;
             t.MSC = INT_MIN;
             t.BLUR = INT_MIN;
             t.RH = INT_MIN;
             t.FD = INT_MIN;
             t.NOISE = INT_MIN;
             t.OLD = INT_MIN;
             t.RED = INT_MIN;
             t.GREEN = INT_MIN;
             t.BLUE = INT_MIN;
         }},
    };
    for (const Case& c : cases) {
        for (auto [w, h] : {std::pair{40, 30}, std::pair{1, 1}, std::pair{1, 7}, std::pair{9, 1}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h));
            core::TDVDItem task = Task();
            c.set(task);
            FrameEffects fx(2, [](const std::string&) {});
            fx.LoadState(task);
            Frame f(w, h, Pattern);
            EXPECT_TRUE(fx.Draw(f.bmp, true));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(f.Px(x, y)[3], 0xA5);
        }
    }
    // Null pixel data and a 16-bit depth both make Draw answer false. After such failures Drawing
    // reports false.
    FrameEffects fx(2, [](const std::string&) {});
    core::TDVDItem task = Task();
    task.hflip = true;
    fx.LoadState(task);
    engine::TBitmap none{nullptr, 10, 10, 40, 32};
    EXPECT_FALSE(fx.Draw(none, true));
    std::vector<uint8_t> small(16);
    engine::TBitmap odd{small.data(), 2, 2, 4, 16}; // neither 24 nor 32 bits
    EXPECT_FALSE(fx.Draw(odd, true));
    EXPECT_FALSE(fx.Drawing());
}

// Each row is 8 pixels of 3 bytes, with a stride of 24. Mirrored, the last pixel's blue byte, 21 *
// 10 = 210, moves to byte 0, and byte 21 takes the first pixel's blue, which is 0.
TEST(FrameEffects, TwentyFourBitPicturesAreDrawnToo) {
    std::vector<uint8_t> pixels(size_t(8) * 3 * 2);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 10);
    engine::TBitmap bmp{pixels.data(), 8, 2, 24, 24};
    FrameEffects fx(1, [](const std::string&) {});
    core::TDVDItem task = Task();
    task.hflip = true;
    fx.LoadState(task);
    ASSERT_TRUE(fx.Draw(bmp, true));
    EXPECT_EQ(pixels[0], 7 * 30);
    EXPECT_EQ(pixels[21], 0);
}

} // namespace
} // namespace quavix::effectstest
