// The crop editor below its window: turns, flips, the crop rectangle and what OK stores.
#include "editing/CropEditorModel.h"

#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::editing;

namespace {

// A 1280x720 picture shown at half size in a 640x480 view, bars above and below.
const EdgeRect kViewport{0, 0, 640, 480};
// The 1280x720 picture fills 640x360 of the view starting at y = 60, so one view pixel is two
// source pixels.
const EdgeRect kDisplayed{0, 60, 640, 420};

// Load reads the task's settings, and Shown then gives the view geometry and the frame size; the
// tests call them in that order.
CropEditorModel Opened(const core::TDVDItem& task) {
    CropEditorModel m;
    m.Load(task);
    m.Shown(task, kViewport, kDisplayed, 1280, 720);
    return m;
}

// Stores into a copy of t, by default an empty task, so each check sees only what Store writes.
core::TDVDItem StoredBy(const CropEditorModel& m, core::TDVDItem t = {}) {
    m.Store(t);
    return t;
}

} // namespace

// cw90 is a plain sum of +90 per right turn and -90 per left turn, so five left turns store -450.
// Changed is true even when the turns cancel out to 0.
TEST(CropEditorModel, TurnsAccumulateWithoutWrapping) {
    struct Case {
        int right, left, cw90;
    } cases[] = {{2, 0, 180}, {4, 0, 360}, {0, 1, -90}, {1, 1, 0}, {0, 5, -450}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << " right, " << c.left << " left");
        CropEditorModel m = Opened(core::TDVDItem{});
        for (int i = 0; i < c.right; ++i)
            m.TurnRight();
        for (int i = 0; i < c.left; ++i)
            m.TurnLeft();
        EXPECT_EQ(StoredBy(m).cw90, c.cw90);
        EXPECT_TRUE(m.Changed());
    }
}

// With no move, the selection is the whole 640x480 view and the crop is the whole 1280x720 frame
// with Crop false. csx is the view-to-source scale, 1280 / 640 = 2.0.
TEST(CropEditorModel, OkWithoutMovingStoresTheWholePicture) {
    const core::TDVDItem t = StoredBy(Opened(core::TDVDItem{}));
    EXPECT_FALSE(t.Crop);
    EXPECT_EQ(t.cx1, 0);
    EXPECT_EQ(t.cy1, 0);
    EXPECT_EQ(t.cx2, 1280);
    EXPECT_EQ(t.cy2, 720);
    EXPECT_EQ(t.right, 1280);
    EXPECT_EQ(t.bottom, 720);
    EXPECT_EQ(t.csx2, 640);
    EXPECT_EQ(t.csy2, 480);
    EXPECT_DOUBLE_EQ(t.csx, 2.0);
}

// Crop follows the current selection rather than whether it was ever moved.
TEST(CropEditorModel, MovingAndMovingBackCutsNothing) {
    CropEditorModel m = Opened(core::TDVDItem{});
    m.MoveSelection({50, 85, 370, 265});
    EXPECT_TRUE(m.CropFlag());
    EXPECT_TRUE(StoredBy(m).Crop);
    m.MoveSelection({0, 0, 640, 480});
    EXPECT_FALSE(StoredBy(m).Crop);
}

// View (50, 85) maps to source (50 * 2, (85 - 60) * 2) = (100, 50), and view (370, 265) maps to
// (740, 410). The csx and csy fields keep the view coordinates.
TEST(CropEditorModel, RectangleInSourcePixelsReachesEveryField) {
    CropEditorModel m = Opened(core::TDVDItem{});
    m.MoveSelection({50, 85, 370, 265});
    const core::TDVDItem t = StoredBy(m);
    EXPECT_TRUE(t.Crop);
    EXPECT_EQ(t.cx1, 100);
    EXPECT_EQ(t.cy1, 50);
    EXPECT_EQ(t.cx2, 740);
    EXPECT_EQ(t.cy2, 410);
    EXPECT_EQ(t.left, 100);
    EXPECT_EQ(t.top, 50);
    EXPECT_EQ(t.right, 740);
    EXPECT_EQ(t.bottom, 410);
    EXPECT_EQ(t.csx1, 50);
    EXPECT_EQ(t.csy1, 85);
    EXPECT_EQ(t.csx2, 370);
    EXPECT_EQ(t.csy2, 265);
    // Opened again, the selection comes back where it was.
    const CropEditorModel again = Opened(t);
    EXPECT_EQ(again.Selection().Left, 50);
    EXPECT_EQ(again.Selection().Top, 85);
    EXPECT_EQ(again.CropRect().Right, 740);
}

// Flips and the turn loaded from the task do not count as a change.
TEST(CropEditorModel, FlipsToggleAndResetClearsTurnsAndFlips) {
    core::TDVDItem t;
    t.hflip = true;
    t.cw90 = 90;
    CropEditorModel m = Opened(t);
    EXPECT_FALSE(m.Changed());
    // Each flip toggles: hflip goes from the task's true to false, and vflip from false to true.
    m.FlipHorizontal();
    m.FlipVertical();
    EXPECT_FALSE(m.hflip());
    EXPECT_TRUE(m.vflip());
    m.MoveSelection({50, 85, 370, 265});
    // Reset clears the turn, both flips and the selection, so the stored task cuts nothing and
    // keeps the full width of 1280.
    m.Reset();
    EXPECT_FALSE(m.Changed());
    EXPECT_EQ(m.cw90(), 0);
    EXPECT_FALSE(m.hflip());
    EXPECT_FALSE(m.vflip());
    const core::TDVDItem s = StoredBy(m);
    EXPECT_FALSE(s.Crop);
    EXPECT_EQ(s.cx2, 1280);
}
