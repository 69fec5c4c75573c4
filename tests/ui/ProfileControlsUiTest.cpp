// The quality slider, the compression control and the profile bar of the main window,
// driven with the mouse, checked pixel for pixel.
#include "ProfileUiTestSupport.h"
#include "ui/controls/TGlyfButton_trun.h"
#include "ui/profiles/CompressionPanel.h"
#include "ui/profiles/ProfileBar.h"
#include "ui/profiles/QualityPanel.h"
#include "ui/profiles/SliderKnob.h"

#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

using C = SettingsControl;

// A main-window stand-in holding both panels, with two tasks and the MP4 lists filled.
struct Controls : UiWorld {
    QWidget window;
    ui::QualityPanel* quality;
    ui::CompressionPanel* compression;
    core::TDVDItem* a;
    explicit Controls(const std::string& name) : UiWorld(name) {
        window.resize(960, 640);
        quality = new ui::QualityPanel(AppDir(), world.logic, viewSignals, &window);
        quality->move(740, 520);
        compression = new ui::CompressionPanel(AppDir(), world.logic, viewSignals, &window);
        compression->Place(600);
        a = world.AddTask("a.mp4");
        world.AddTask("b.mp4");
        world.tasks.SelectedIndex = 0;
        world.logic.FillSettingsLists(0, *a);
        world.quality.SetQC(world.settings.Video_size1.Items, *a);
        quality->Sync();
        window.show();
    }
    int KnobLeftInPanel() const { return quality->QC_BUTTON->x(); }
};

TEST(QualitySliderUi, KnobStandsOnEachStopOverThePicture) {
    Controls c("ui_quality_stops");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.window));
    const QPixmap picture = c.quality->QC_Image->pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(c.quality->QC_BUTTON->size(), QSize(28, 28));
    for (int s = 0; s < profiles::QualityStopCount; ++s) {
        c.world.quality.PlaceAt(s);
        c.quality->Sync();
        EXPECT_EQ(c.KnobLeftInPanel(), c.quality->QC_Image->x() + 13 + 45 * s) << s;
        const auto stops = c.quality->Stops();
        for (int k = 0; k < profiles::QualityStopCount; ++k)
            EXPECT_EQ(stops[k]->Down(), k == s);
        // Each stop button sits under its stop, inside the picture's width.
        EXPECT_EQ(stops[s]->x() + stops[s]->width() / 2,
                  c.KnobLeftInPanel() + c.quality->QC_BUTTON->width() / 2);
        EXPECT_LE(stops[s]->geometry().right(), picture.width());
    }
    // The MP4 profile offers no 4K entry.
    EXPECT_TRUE(c.quality->QC_1080->isEnabled());
    EXPECT_FALSE(c.quality->QC_4K->isEnabled());
    EXPECT_TRUE(c.quality->QC_4K->isDownType);
    c.world.quality.PlaceAt(2);
    c.quality->Sync();
    SaveShot(c.window, "main_quality_compression.png");
}

TEST(QualitySliderUi, ThirtyPixelsLeaveTheKnobFortyMoveItOneStop) {
    Controls c("ui_quality_drag");
    const int start = c.KnobLeftInPanel();
    Drag(c.quality->QC_BUTTON, {30, -30});
    EXPECT_EQ(c.KnobLeftInPanel(), start);
    EXPECT_EQ(c.world.quality.Stop, 0);
    EXPECT_EQ(c.a->Width, -1);

    Drag(c.quality->QC_BUTTON, {40});
    EXPECT_EQ(c.KnobLeftInPanel(), start + 45);
    EXPECT_EQ(c.world.quality.Stop, 1);
    EXPECT_TRUE(c.quality->QC_480->Down());
    EXPECT_FALSE(c.quality->QC_AUTO->Down());
    // The stop chose its resolution for every task.
    EXPECT_EQ(c.world.settings.Video_size1.Text(), "720*480");
    EXPECT_EQ(c.a->Width, 720);
    EXPECT_EQ(c.a->Height, 480);

    // Two stops in one drag: the remembered position follows each step.
    Drag(c.quality->QC_BUTTON, {40, 85});
    EXPECT_EQ(c.world.quality.Stop, 3);
    EXPECT_EQ(c.a->Width, 1920);
}

TEST(QualitySliderUi, DisabledStopRefusesTheKnob) {
    Controls c("ui_quality_refuse");
    c.world.Choose(C::Video_size1, "1920*1080");
    ASSERT_EQ(c.world.quality.Stop, 3);
    const int left = c.KnobLeftInPanel();
    Drag(c.quality->QC_BUTTON, {40});
    EXPECT_EQ(c.KnobLeftInPanel(), left);
    EXPECT_EQ(c.world.quality.Stop, 3);
    EXPECT_TRUE(c.quality->QC_1080->Down());
}

// A click on an enabled stop button moves the knob there with a drag's effects; a click
// on a disabled stop changes nothing.
TEST(QualitySliderUi, ClickOnAStopMovesTheKnobThere) {
    Controls c("ui_quality_click");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.window));
    const int start = c.KnobLeftInPanel();
    QTest::mouseClick(c.quality->QC_720, Qt::LeftButton);
    EXPECT_EQ(c.world.quality.Stop, 2);
    EXPECT_EQ(c.KnobLeftInPanel(), start + 90);
    EXPECT_TRUE(c.quality->QC_720->Down());
    EXPECT_FALSE(c.quality->QC_AUTO->Down());
    EXPECT_EQ(c.world.settings.Video_size1.Text(), "1280*720");
    EXPECT_EQ(c.a->Width, 1280);
    EXPECT_EQ(c.a->Height, 720);
    // The MP4 profile offers no 4K: its button refuses the knob.
    QTest::mouseClick(c.quality->QC_4K, Qt::LeftButton);
    EXPECT_EQ(c.world.quality.Stop, 2);
    EXPECT_EQ(c.a->Width, 1280);
    QTest::mouseClick(c.quality->QC_AUTO, Qt::LeftButton);
    EXPECT_EQ(c.world.quality.Stop, 0);
    EXPECT_EQ(c.KnobLeftInPanel(), start);
    EXPECT_TRUE(c.quality->QC_AUTO->Down());
}

TEST(QualitySliderUi, ReleaseOverAnEmptyListGoesBackToAuto) {
    UiWorld w("ui_quality_empty");
    QWidget window;
    ui::QualityPanel panel(AppDir(), w.world.logic, w.viewSignals, &window);
    w.world.quality.KnobEnabled = true;
    w.world.quality.StopEnabled.fill(true);
    w.world.quality.PlaceAt(2);
    panel.Sync();
    Drag(panel.QC_BUTTON, {});
    EXPECT_EQ(w.world.quality.Stop, 0);
    EXPECT_EQ(panel.QC_BUTTON->x(), 13);
    EXPECT_TRUE(panel.QC_AUTO->Down());
}

TEST(CompressionUi, KnobRunsFrom187To723AndFarRightLeavesNoVideo) {
    Controls c("ui_compression");
    ui::CompressionPanel* p = c.compression;
    auto knobLeftInWindow = [&] { return p->compress_button->mapTo(&c.window, QPoint(0, 0)).x(); };
    EXPECT_EQ(knobLeftInWindow(), 187);
    EXPECT_EQ(p->Label4->text(), "0 %");
    // The automatic rate of the tasks enables the switch, not yet the knob.
    EXPECT_TRUE(p->GlyfButton_trun1->isEnabled());
    EXPECT_FALSE(p->compress_button->isEnabled());
    Drag(p->compress_button, {100});
    EXPECT_EQ(knobLeftInWindow(), 187);

    QTest::mouseClick(p->GlyfButton_trun1, Qt::LeftButton);
    EXPECT_TRUE(c.world.compression.SwitchDown);
    EXPECT_TRUE(p->compress_button->isEnabled());
    Drag(p->compress_button, {268});
    EXPECT_EQ(knobLeftInWindow(), 187 + 268);
    EXPECT_EQ(p->Label4->text(), "50 %");
    EXPECT_EQ(c.world.logic.Context().Compression.CompressPercent, 50);

    Drag(p->compress_button, {5000});
    EXPECT_EQ(knobLeftInWindow(), 723);
    EXPECT_EQ(p->Label4->text(), "100 %");
    // 0 kbit/s of automatic video: only the 128 kbit/s of audio remain for a minute.
    EXPECT_EQ(c.a->Size_t, "1 MB");
    Drag(p->compress_button, {-9000});
    EXPECT_EQ(knobLeftInWindow(), 187);
    EXPECT_EQ(c.a->Size_t, "55 MB");

    // Switching off gives the full automatic rate back and stills the knob.
    Drag(p->compress_button, {536});
    QTest::mouseClick(p->GlyfButton_trun1, Qt::LeftButton);
    EXPECT_FALSE(c.world.compression.SwitchDown);
    EXPECT_FALSE(p->compress_button->isEnabled());
    EXPECT_EQ(c.a->Size_t, "55 MB");
}

TEST(CompressionUi, FixedBitrateDisablesTheSwitch) {
    Controls c("ui_compression_fixed");
    c.world.Choose(C::video_quality1, "2000 kbps");
    EXPECT_FALSE(c.compression->GlyfButton_trun1->isEnabled());
    EXPECT_FALSE(c.compression->compress_button->isEnabled());
}

TEST(ProfileBarUi, SlicesFollowTheMouseAndTheNameIsDrawn) {
    UiWorld w("ui_profile_bar");
    QWidget window;
    window.resize(700, 60);
    ui::ProfileBar bar(AppDir(), w.world.profiles, &window);
    bar.move(20, 20);
    window.show();
    const QImage strip(AppDir() + "Skin/Profiles/profile_bak.png");
    ASSERT_EQ(strip.size(), QSize(2488, 21));
    EXPECT_EQ(bar.size(), QSize(622, 21));

    bar.ShowProfile(0, profiles::ProfileBarLook::StartUp);
    // Right end of the bar, away from name and mark: the start-up slice.
    EXPECT_EQ(bar.Shown().pixel(590, 10), strip.pixel(1866 + 590, 10));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(25, 25));
    QApplication::sendEvent(&bar, &enter);
    EXPECT_EQ(bar.Look(), profiles::ProfileBarLook::Hover);
    EXPECT_EQ(bar.Shown().pixel(590, 10), strip.pixel(622 + 590, 10));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_EQ(bar.Shown().pixel(590, 10), strip.pixel(590, 10));

    // Name ink from x 25 on, none under the ellipsis margin; the category icon at (5, 2).
    int ink = 0;
    for (int y = 3; y < 21; ++y)
        for (int x = 25; x < 200; ++x)
            ink += qGray(bar.Shown().pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, 20);
    const QImage icon(AppDir() + "Format/Root/2.png");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(bar.Shown().pixel(5 + 8, 2 + 8),
              icon.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(8, 8));
    SaveShot(window, "profile_bar.png");
}

} // namespace
} // namespace quavix::testing
