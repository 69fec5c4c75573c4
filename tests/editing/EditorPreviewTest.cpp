// The editors' right-hand pictures, drawn by the frame processor: which pixels change, the
// order of flips and turns, and the processor's own state left alone.
#include "editing/EditorPreview.h"

#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::editing;

namespace {

const EdgeRect kViewport{0, 0, 640, 480};
const EdgeRect kDisplayed{0, 60, 640, 420};

// A 1280x720 frame in four coloured quarters: red top left, green top right, blue bottom
// left, white bottom right.
QImage Quarters(int w = 1280, int h = 720) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            img.setPixel(x, y, !bottom ? (right ? qRgb(0, 200, 0) : qRgb(200, 0, 0))
                                       : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 200)));
        }
    return img;
}

bool Near(QRgb a, QRgb b, int tolerance = 12) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(EditorPreview, GrayscaleOnlyInsideTheSelectedRegion) {
    conversion::effects::FrameEffects fx(1);
    EffectsEditorModel m;
    core::TDVDItem t;
    m.Load(t);
    m.Shown(t, kViewport, kDisplayed, 1280, 720);
    m.ClickPreset(3);
    // The left half of the picture: frame columns 0..640.
    m.MoveSelection({0, 0, 320, 480});
    const QImage src = Quarters();
    const QImage out = EffectsPreview(fx, src, m);
    ASSERT_EQ(out.size(), src.size());
    const QRgb inside = out.pixel(100, 100);
    EXPECT_EQ(qRed(inside), qGreen(inside));
    EXPECT_EQ(qGreen(inside), qBlue(inside));
    EXPECT_NE(inside, src.pixel(100, 100));
    // Outside the region the frame is untouched, byte for byte.
    EXPECT_EQ(out.copy(640, 0, 640, 720), src.copy(640, 0, 640, 720));
    // The source picture is never drawn into.
    EXPECT_EQ(src.pixel(100, 100), qRgb(200, 0, 0));
}

TEST(EditorPreview, ThePreviewLeavesTheProcessorStateAsItWas) {
    conversion::effects::FrameEffects fx(1);
    core::TDVDItem task;
    task.BLUR = 3;
    fx.LoadState(task);
    EffectsEditorModel m;
    m.Load(core::TDVDItem{});
    m.Shown(core::TDVDItem{}, kViewport, kDisplayed, 1280, 720);
    m.ClickPreset(10);
    EffectsPreview(fx, Quarters(), m);
    EXPECT_EQ(fx.State().BLUR, 3);
    EXPECT_EQ(fx.State().MSC, 0);
}

TEST(EditorPreview, CropCutsTheRectangle) {
    conversion::effects::FrameEffects fx(1);
    CropEditorModel m;
    core::TDVDItem t;
    m.Load(t);
    m.Shown(t, kViewport, kDisplayed, 1280, 720);
    // Frame (100, 50)-(740, 410): 640x360 across all four quarters.
    m.MoveSelection({50, 85, 370, 265});
    const QImage out = CropPreview(fx, Quarters(), m);
    ASSERT_EQ(out.size(), QSize(640, 360));
    EXPECT_EQ(out.pixel(0, 0), qRgb(200, 0, 0));       // frame (100, 50)
    EXPECT_EQ(out.pixel(639, 0), qRgb(0, 200, 0));     // frame (739, 50)
    EXPECT_EQ(out.pixel(0, 359), qRgb(0, 0, 200));     // frame (100, 409)
    EXPECT_EQ(out.pixel(639, 359), qRgb(255, 255, 255));
}

TEST(EditorPreview, FlipsAreDrawnBeforeTheTurn) {
    conversion::effects::FrameEffects fx(1);
    CropEditorModel m;
    core::TDVDItem t;
    // A square frame, so the quarter turn fills the picture without bars.
    m.Load(t);
    m.Shown(t, {0, 0, 400, 400}, {0, 0, 400, 400}, 400, 400);
    m.FlipHorizontal();
    m.TurnRight();
    const QImage out = CropPreview(fx, Quarters(400, 400), m);
    ASSERT_EQ(out.size(), QSize(400, 400));
    // Mirrored: green top left, red top right, white bottom left, blue bottom right. Turned
    // clockwise after that: white top left, green top right, blue bottom left, red bottom
    // right. Turned first and mirrored after would put blue top left.
    EXPECT_TRUE(Near(out.pixel(60, 60), qRgb(255, 255, 255))) << std::hex << out.pixel(60, 60);
    EXPECT_TRUE(Near(out.pixel(340, 60), qRgb(0, 200, 0))) << std::hex << out.pixel(340, 60);
    EXPECT_TRUE(Near(out.pixel(60, 340), qRgb(0, 0, 200))) << std::hex << out.pixel(60, 340);
    EXPECT_TRUE(Near(out.pixel(340, 340), qRgb(200, 0, 0))) << std::hex << out.pixel(340, 340);
}

TEST(EditorPreview, FullTurnIsDrawnLikeNone) {
    conversion::effects::FrameEffects fx(1);
    CropEditorModel m;
    core::TDVDItem t;
    m.Load(t);
    m.Shown(t, kViewport, kDisplayed, 1280, 720);
    for (int i = 0; i < 4; ++i)
        m.TurnRight();
    EXPECT_EQ(m.cw90(), 360);
    const QImage src = Quarters();
    const QImage out = CropPreview(fx, src, m);
    ASSERT_EQ(out.size(), src.size());
    EXPECT_TRUE(Near(out.pixel(100, 100), src.pixel(100, 100)));
    EXPECT_TRUE(Near(out.pixel(1200, 700), src.pixel(1200, 700)));
}

TEST(EditorPreview, EmptyFrameGivesNoPicture) {
    conversion::effects::FrameEffects fx(1);
    EXPECT_TRUE(EffectsPreview(fx, QImage(), EffectsEditorModel{}).isNull());
    EXPECT_TRUE(CropPreview(fx, QImage(), CropEditorModel{}).isNull());
}
