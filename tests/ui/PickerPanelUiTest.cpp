// The profile picker panel on a main-window stand-in: geometry, slide-in, tabs, tiles,
// hover and the choice of a profile with and without tasks.
#include "ProfileUiTestSupport.h"
#include "profiles/PickerModel.h"
#include "profiles/RecentProfiles.h"
#include "ui/controls/TGlyfButton_trun.h"
#include "ui/controls/TMYPaintBox.h"
#include "ui/profiles/PickerPanel.h"
#include "ui/profiles/ProfileBar.h"
#include "ui/profiles/QualityPanel.h"
#include "ui/profiles/SliderKnob.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

// The three settings profiles, plus eight more video profiles with real tile pictures, so
// the video page holds ten tiles (indexes 0, 2 and 3..10 in array order).
struct PickerWorld : UiWorld {
    QWidget window;
    // Declared after window, so it is destroyed before the window that is its Qt parent.
    std::unique_ptr<ui::PickerPanel> panel;
    // Owned by window as its Qt parent. It is kept as a plain pointer for the tests and for the
    // connection below.
    ui::ProfileBar* bar = nullptr;
    explicit PickerWorld(const std::string& name) : UiWorld(name) {
        const char* icons[] = {"MKV", "AVI", "MOV", "WMV", "FLV", "WEBM", "MPG", "HEVC"};
        for (const char* icon : icons) {
            // Each extra profile starts as a copy of the first one, and only its icon, FourCC,
            // name and extension change. "HEVC", for example, gets the name "HEVC ビデオ (高画質)" and
            // the extension ".hevc".
            TFormat f = world.profiles.Formats[0];
            f.Icon = QLatin1String(icon);
            f.FourCC = QLatin1String(icon);
            f.Name = QLatin1String(icon) + QStringLiteral(" ビデオ (高画質)");
            f.Format = QStringLiteral(".") + QString::fromLatin1(icon).toLower();
            world.profiles.Formats.append(f);
        }
        // After the eight appends, this points at the last profile, the HEVC copy.
        world.profiles.LastCatalogueIndex = world.profiles.Count() - 1;
        window.resize(1010, 640);
        window.setStyleSheet(QStringLiteral("background: #f4f6fa;"));
        panel = std::make_unique<ui::PickerPanel>(AppDir(), world.logic, viewSignals, &window);
        bar = new ui::ProfileBar(AppDir(), world.profiles, &window);
        bar->move(73, 120);
        // Choosing a profile in the panel makes the bar show it. Because the bar is the context
        // object, the connection ends if the bar is destroyed first.
        QObject::connect(panel.get(), &ui::PickerPanel::profileChosen, bar,
                         [this](int index) { bar->ShowProfile(index); });
        window.show();
    }
    // Menu_Canvas is where the panel draws its tabs and tiles. The mouse tests send their events
    // to it and grab it for pixels.
    QWidget* Canvas() const { return panel->Menu_Canvas; }
    QImage CanvasPicture() const { return Canvas()->grab().toImage(); }
};

// The panel stays hidden until SlideIn. After that, the panel and its canvas must sit at the
// designed places, with the canvas inset 8 px at the left, top and right.
TEST(PickerUi, CanvasInItsPanelAndTheSlideIn) {
    PickerWorld w("ui_picker_geometry");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    EXPECT_FALSE(w.panel->isVisible());
    w.panel->SlideIn();
    EXPECT_TRUE(w.panel->isVisible());
    EXPECT_EQ(w.panel->geometry(), QRect(55, 152, 940, 306));
    EXPECT_EQ(w.Canvas()->geometry(), QRect(8, 8, 924, 296));
    // The recorded slide-in is twenty rectangles that grow 50 px a step from width 0 against a
    // fixed right edge at 1013. Step 1 is 50 wide at left 963 and step 18 is 900 wide at left 113,
    // before the last step snaps to the final 940 x 306 rectangle at left 55.
    const QList<QRect>& steps = w.panel->SlideGeometries();
    ASSERT_EQ(steps.size(), 20);
    EXPECT_EQ(steps.front().width(), 0);
    for (int i = 1; i + 1 < steps.size(); ++i) {
        EXPECT_EQ(steps[i].width(), 50 * i);
        EXPECT_EQ(steps[i].left() + steps[i].width(), 940 + 73);
        EXPECT_EQ(steps[i].top(), 152);
    }
    EXPECT_EQ(steps.back(), QRect(55, 152, 940, 306));
}

// Tiles on the video page (Pages[2]) are 85 x 110 and 95 px apart. Tile 8 sits at 16 + 8 * 95 =
// 776 on the first row, and tile 9, the HEVC profile, wraps to the second row 120 px lower, at
// (18, 160).
TEST(PickerUi, TenProfilesWrapTheTenthTileToTheSecondRow) {
    PickerWorld w("ui_picker_tiles");
    w.panel->SlideIn();
    const profiles::TSpriteEngine& video = w.panel->Model().Pages[2].sprite;
    ASSERT_EQ(video.Count(), 10);
    EXPECT_EQ(video.At(0).Rect, QRect(16, 40, 85, 110));
    EXPECT_EQ(video.At(8).Rect.topLeft(), QPoint(776, 40));
    EXPECT_EQ(video.At(9).Rect.topLeft(), QPoint(18, 160));
    // Real tile pictures, drawn where the tiles are.
    const QImage tile(AppDir() + "Format/Tile/HEVC.png");
    ASSERT_EQ(tile.size(), QSize(85, 110));
    const QImage canvas = w.CanvasPicture();
    EXPECT_EQ(canvas.size(), QSize(924, 296));
    const QImage tilePixels = tile.convertToFormat(QImage::Format_ARGB32);
    int same = 0;
    // Samples an 8 by 10 grid, 7 px apart, inside the tile picture, so 80 samples in all. Only
    // fully opaque tile pixels can count, and more than 20 of them must equal the canvas pixel at
    // the same spot.
    for (int y = 20; y < 90; y += 7)
        for (int x = 20; x < 70; x += 7)
            same += qAlpha(tilePixels.pixel(x, y)) == 255 &&
                            canvas.pixel(18 + x, 160 + y) == tilePixels.pixel(x, y)
                        ? 1
                        : 0;
    EXPECT_GT(same, 20);
    SaveShot(w.window, "picker_video_page.png");
}

TEST(PickerUi, HoverDrawsTheNameAndTabsChangeThePage) {
    PickerWorld w("ui_picker_hover");
    w.panel->SlideIn();
    // Counts dark pixels (grey below 110) in the strip along the canvas bottom, y 280 to 295 and x
    // 5 to 399, where the hovered tile's name appears.
    auto nameInk = [&] {
        const QImage c = w.CanvasPicture();
        int ink = 0;
        for (int y = 280; y < 296; ++y)
            for (int x = 5; x < 400; ++x)
                ink += qGray(c.pixel(x, y)) < 110 ? 1 : 0;
        return ink;
    };
    EXPECT_EQ(nameInk(), 0);
    // (58, 210) is inside tile 9 at (18, 160), so the HEVC profile is hovered.
    MouseAt(w.Canvas(), QEvent::MouseMove, QPoint(18 + 40, 160 + 50));
    EXPECT_EQ(w.Canvas()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_GT(nameInk(), 30);
    EXPECT_EQ(w.panel->Model().Pages[2].sprite.HoveredName(), "HEVC ビデオ (高画質)");
    SaveShot(*w.panel, "picker_hover.png");

    // The tabs along the canvas top are 66 px apart. x = 66 * 6 + 30 = 426 falls on tab 6, and
    // hovering there sets that page's Enter.
    MouseAt(w.Canvas(), QEvent::MouseMove, QPoint(66 * 6 + 30, 15));
    EXPECT_TRUE(w.panel->Model().Pages[6].Enter);
    // A press and release on tab 3 switches the page without choosing a profile, so the panel
    // stays open and the current profile stays 0.
    MouseAt(w.Canvas(), QEvent::MouseButtonPress, QPoint(66 * 3 + 30, 15));
    MouseAt(w.Canvas(), QEvent::MouseButtonRelease, QPoint(66 * 3 + 30, 15));
    EXPECT_EQ(w.panel->Model().CurrentPage, 3);
    EXPECT_TRUE(w.panel->isVisible());
    EXPECT_EQ(w.world.profiles.CurrentIndex, 0);
    MouseAt(w.Canvas(), QEvent::MouseMove, QPoint(16 + 40, 40 + 50));
    SaveShot(*w.panel, "picker_audio_page.png");
    // A click between tiles chooses nothing.
    MouseAt(w.Canvas(), QEvent::MouseButtonPress, QPoint(16 + 85 + 5, 60));
    EXPECT_TRUE(w.panel->isVisible());
}

// With no tasks, a press on a tile is enough, and no release is sent. The choice emits
// profileChosen once, hides the panel, and updates the profile list, the settings, the recent page
// and the bar.
TEST(PickerUi, ChoosingWithAnEmptyListStillRecordsAndCloses) {
    PickerWorld w("ui_picker_choose_empty");
    QSignalSpy chosen(w.panel.get(), &ui::PickerPanel::profileChosen);
    QSignalSpy repaint(&w.viewSignals, &ui::SettingsViewSignals::taskListRepaintRequested);
    w.panel->SlideIn();
    // (151, 90) is inside tile 1 of the video page, which starts at x = 16 + 95 = 111. A hover
    // comes first, as a real pointer would give.
    MouseAt(w.Canvas(), QEvent::MouseMove, QPoint(111 + 40, 40 + 50));
    MouseAt(w.Canvas(), QEvent::MouseButtonPress, QPoint(111 + 40, 40 + 50));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 2); // the second tile of the video page
    EXPECT_FALSE(w.panel->isVisible());
    EXPECT_FALSE(w.panel->Model().OverCanvas);
    EXPECT_GE(repaint.count(), 1);
    EXPECT_EQ(w.world.profiles.CurrentIndex, 2);
    // The choice is written to the settings both as the default and as the first recent entry, and
    // the page's name is stored under LastClick.
    EXPECT_EQ(w.world.setup.ReadInteger("ProFiles", "Default", -1), 2);
    EXPECT_EQ(w.world.setup.ReadInteger("ProFiles", "Recent_1", -1), 2);
    EXPECT_EQ(w.world.setup.ReadString("LastClick", "Root", ""), "ビデオ");
    EXPECT_EQ(w.bar->ShownProfile(), 2);
    EXPECT_EQ(w.bar->Look(), profiles::ProfileBarLook::Normal);
    // The recent page shows the choice at once.
    ASSERT_EQ(w.panel->Model().Pages[1].sprite.Count(), 1);
    EXPECT_EQ(w.panel->Model().Pages[1].sprite.At(0).ProfileIndex, 2);
    SaveShot(w.window, "picker_closed_with_bar.png");
}

// With tasks in the list, choosing profile 2 changes the first task's output, while the second
// task, added with true, keeps index 0. The quality panel listens to the same view signals, so it
// moves its knob to stop 4 and enables 4K but not 720.
TEST(PickerUi, ChoosingAppliesToTasksFillsTheListsAndPlacesTheKnob) {
    PickerWorld w("ui_picker_choose");
    ui::QualityPanel quality(AppDir(), w.world.logic, w.viewSignals, &w.window);
    quality.move(740, 560);
    core::TDVDItem* a = w.world.AddTask("a.mp4");
    core::TDVDItem* down = w.world.AddTask("down.mp4", true);
    w.panel->SlideIn();
    MouseAt(w.Canvas(), QEvent::MouseButtonPress, QPoint(111 + 40, 40 + 50));
    EXPECT_EQ(a->Index, 2);
    EXPECT_EQ(a->Width, 3840);
    EXPECT_EQ(a->FourCC, "4K");
    EXPECT_EQ(down->Index, 0);
    EXPECT_EQ(w.world.settings.Video_size1.Text(), "3840*2160");
    EXPECT_EQ(w.world.quality.Stop, 4);
    // The knob's x is the image x plus 13 plus 45 per stop: 13 + 45 * 4 = 193 for stop 4.
    EXPECT_EQ(quality.QC_BUTTON->x(), quality.QC_Image->x() + 13 + 45 * 4);
    EXPECT_TRUE(quality.QC_4K->isEnabled());
    EXPECT_FALSE(quality.QC_720->isEnabled());
}

} // namespace
} // namespace quavix::testing
