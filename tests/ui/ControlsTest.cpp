// The skinned controls: two-state button, scroll bar arithmetic and its mouse, picture
// with enter and leave, the paint box that never erases.
#include "ui/controls/TGlyfButton_trun.h"
#include "ui/controls/TGlyfImage.h"
#include "ui/controls/TGlyfScrollBar.h"
#include "ui/controls/TMYPaintBox.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace quavix::ui;

namespace {

QImage StripOf(int frameWidth, int height) {
    QImage strip(frameWidth * 4, height, QImage::Format_ARGB32);
    const QRgb colours[4] = {qRgb(10, 20, 30), qRgb(110, 120, 130), qRgb(200, 0, 0),
                             qRgb(90, 90, 90)};
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < height; ++y)
            strip.setPixel(x, y, colours[x / frameWidth]);
    return strip;
}

// A scroll bar of the list's build: 12-pixel buttons and a 446-pixel track.
struct Bar {
    QWidget parent;
    TGlyfScrollBar bar{&parent};
    Bar() {
        bar.SetPicture_Button1(StripOf(8, 12));
        bar.SetPicture_Button2(StripOf(8, 12));
        bar.SetPicture_Space(StripOf(8, 446));
        bar.SetPicture_Bar(StripOf(8, 25));
    }
};

} // namespace

TEST(GlyfButtonTrun, PressTogglesUnlessDownType) {
    QWidget parent;
    TGlyfButton_trun b(&parent);
    b.SetPicture(StripOf(50, 20));
    b.Ani = false;
    parent.show();
    EXPECT_EQ(b.size(), QSize(50, 20));
    bool seenInClick = false;
    QObject::connect(&b, &TGlyfButton_trun::clicked, [&] { seenInClick = b.Down(); });
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b.Down());
    EXPECT_TRUE(seenInClick); // the click handler already sees the new state
    EXPECT_EQ(b.ShownFrame(), 2);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(b.ShownFrame(), 1);

    b.isDownType = true;
    QSignalSpy clicks(&b, &TGlyfButton_trun::clicked);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(clicks.count(), 3);
    b.SetDown(true);
    EXPECT_EQ(b.ShownFrame(), 2);
    EXPECT_EQ(b.grab().toImage().pixel(10, 10), qRgb(200, 0, 0));
    b.setEnabled(false);
    EXPECT_EQ(b.ShownFrame(), 3);
}

TEST(GlyfScrollBar, GeometryFromItsPictures) {
    Bar b;
    EXPECT_EQ(b.bar.width(), 8);
    EXPECT_EQ(b.bar.BH1(), 12);
    EXPECT_EQ(b.bar.BSPACH(), 446);
    EXPECT_EQ(b.bar.height(), 470);
    // The thumb strip keeps its four frames at the thumb's height.
    EXPECT_EQ(b.bar.ThumbStrip().size(), QSize(32, b.bar.BARH()));
}

TEST(GlyfScrollBar, ExtentsPositionAndThumb) {
    Bar b;
    // Defaults: shown 100 of 150.
    EXPECT_EQ(b.bar.ShowHeight(), 100);
    EXPECT_EQ(b.bar.MaxHeight(), 150);
    b.bar.SetShowHeight(470); // above the maximum: ignored
    EXPECT_EQ(b.bar.ShowHeight(), 100);
    b.bar.SetMaxHeight(470);
    b.bar.SetShowHeight(470);
    EXPECT_EQ(b.bar.ShowHeight(), 470);
    EXPECT_TRUE(b.bar.isHidden()); // nothing to scroll
    b.bar.SetMaxHeight(50);        // below the shown height: ignored
    EXPECT_EQ(b.bar.MaxHeight(), 470);

    struct Case {
        int max;
        int position;
        int expectPosition;
        int expectBar;
        int expectOffset;
    } cases[] = {
        // bar = round(446 * 470 / max), at least 20; offset = round((446 - bar) * pos / range)
        {634, 0, 0, 331, 0},          {634, 100, 100, 331, 70}, // 115 * 100 / 164 = 70.1
        {634, 500, 164, 331, 115},                              // clamped to the range
        {634, -5, 0, 331, 0},                                   // negative becomes 0
        {10410, 5000, 5000, 20, 214}, // 1000 tasks: 20.1 -> 20; 426 * 5000 / 9940 = 214.3
        {20000, 0, 0, 20, 0},         // 10.5 -> at least 20
    };
    for (const Case& c : cases) {
        b.bar.SetPosition(0);
        b.bar.SetMaxHeight(c.max);
        b.bar.SetPosition(c.position);
        EXPECT_EQ(b.bar.Position(), c.expectPosition) << c.max << " " << c.position;
        EXPECT_EQ(b.bar.BARH(), c.expectBar) << c.max;
        EXPECT_EQ(b.bar.BarOffset(), c.expectOffset) << c.max << " " << c.position;
        EXPECT_FALSE(b.bar.isHidden());
    }
}

TEST(GlyfScrollBar, ShrinkingTheContentClampsThePosition) {
    Bar b;
    b.bar.SetMaxHeight(1050);
    b.bar.SetShowHeight(470);
    b.bar.SetPosition(500);
    EXPECT_EQ(b.bar.Position(), 500);
    b.bar.SetMaxHeight(634);
    // Only the maximum can move down to 634 if it stays above the shown height.
    EXPECT_EQ(b.bar.Position(), 164);
    b.bar.SetMaxHeight(470);
    EXPECT_EQ(b.bar.Position(), 0);
    EXPECT_EQ(b.bar.BarOffset(), 0);
}

TEST(GlyfScrollBar, ChangedSignalAndMouse) {
    Bar b;
    b.bar.SetMaxHeight(1050);
    b.bar.SetShowHeight(470);
    b.parent.resize(50, 500);
    b.parent.show();
    QSignalSpy changed(&b.bar, &TGlyfScrollBar::changed);
    b.bar.SetPosition(40);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toInt(), 40);
    b.bar.SetPosition(40); // same value: repaint only
    EXPECT_EQ(changed.count(), 1);

    // Up button: one step of MOVE; the track below the thumb: two steps.
    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, QPoint(4, 5));
    EXPECT_EQ(b.bar.Position(), 30);
    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, QPoint(4, 440));
    EXPECT_EQ(b.bar.Position(), 50);
    // Dragging the thumb by 30 pixels moves the position by range * 30 / (446 - BARH).
    const int thumbY = 12 + b.bar.BarOffset() + b.bar.BARH() / 2;
    const int startOffset = b.bar.BarOffset();
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, QPoint(4, thumbY));
    QMouseEvent move(QEvent::MouseMove, QPointF(4, thumbY + 30),
                     b.bar.mapToGlobal(QPointF(4, thumbY + 30)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&b.bar, &move);
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, QPoint(4, thumbY + 30));
    EXPECT_EQ(b.bar.BarOffset(), startOffset + 30);
    const double expected = 580.0 * (startOffset + 30) / (446 - b.bar.BARH());
    EXPECT_EQ(b.bar.Position(), static_cast<int>(std::nearbyint(expected)));
}

TEST(GlyfScrollBar, HoldingTheDownButtonRepeatsAfterHalfASecond) {
    Bar b;
    b.bar.SetMaxHeight(10410);
    b.bar.SetShowHeight(470);
    b.parent.resize(50, 500);
    b.parent.show();
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, QPoint(4, 465));
    EXPECT_EQ(b.bar.Position(), 10); // one step at once
    QTest::qWait(300);
    EXPECT_EQ(b.bar.Position(), 10); // still waiting
    QTest::qWait(700);
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, QPoint(4, 465));
    // About 20 ticks in a second, the first 10 only count.
    EXPECT_GE(b.bar.Position(), 40);
    EXPECT_LE(b.bar.Position(), 130);
    const int stopped = b.bar.Position();
    QTest::qWait(200);
    EXPECT_EQ(b.bar.Position(), stopped);
}

TEST(GlyfImageAndPaintBox, EnterLeaveAndNoErase) {
    TGlyfImage image;
    QSignalSpy entered(&image, &TGlyfImage::mouseEntered);
    QSignalSpy left(&image, &TGlyfImage::mouseLeft);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&image, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&image, &leave);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);

    TMYPaintBox box;
    box.resize(10, 10);
    EXPECT_TRUE(box.testAttribute(Qt::WA_OpaquePaintEvent));
    int painted = 0;
    box.OnPaint = [&](QPainter& p) {
        ++painted;
        p.fillRect(0, 0, 10, 10, Qt::red);
    };
    EXPECT_EQ(box.grab().toImage().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_GE(painted, 1);
}
