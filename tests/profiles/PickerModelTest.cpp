// The picker without its window: tabs, tile rows, hover and hits, the painted canvas, the
// slide-in steps and the profile bar slices.
#include "profiles/PickerModel.h"
#include "OutputSettingsTestSupport.h"

#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

// A catalogue of ten video profiles (page 2) and one audio profile (page 3), with icons that
// have no picture file so the labelled tiles are used.
ProfileState TenVideoProfiles() {
    ProfileState state;
    for (int i = 0; i < 11; ++i) {
        TFormat f;
        f.Name = QStringLiteral("Profile %1").arg(i);
        f.Icon = QStringLiteral("NOICON%1").arg(i);
        // The first ten profiles go to page 2, and the eleventh goes to page 3.
        f.categoryid = i < 10 ? 2 : 3;
        state.Formats.append(f);
    }
    state.LastCatalogueIndex = 10;
    return state;
}

QString NoPictures() {
    // A fresh scratch directory holds no pictures, so every tile takes the labelled form.
    return QString::fromStdString(fixtures::ScratchDir("picker_no_pictures"));
}

struct TileCase {
    int k;
    int x;
    int y;
};

class TileRows : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileRows, NinePerRowNinetyFiveApartWrappingToEighteen) {
    EXPECT_EQ(TilePosition(GetParam().k), QPoint(GetParam().x, GetParam().y));
}

// Row one starts at x 16 with tiles 95 apart, so tile 8 is at 16 + 8 x 95 = 776. Later rows start
// at 18 and each is 120 lower, putting 9 at (18, 160) and 18 at (18, 280).
INSTANTIATE_TEST_SUITE_P(Positions, TileRows,
                         ::testing::Values(TileCase{0, 16, 40}, TileCase{1, 111, 40},
                                           TileCase{8, 776, 40}, TileCase{9, 18, 160},
                                           TileCase{10, 113, 160}, TileCase{17, 778, 160},
                                           TileCase{18, 18, 280}));

TEST(PickerModel, TabsAndStartPage) {
    PickerModel m(NoPictures());
    for (int k = 0; k < CategoryCount; ++k) {
        // Each tab is 66 wide and 30 high, laid side by side from x 0, and only page 2 starts
        // selected.
        EXPECT_EQ(m.Pages[k].TabRect(), QRect(66 * k, 0, 66, 30));
        EXPECT_EQ(m.Pages[k].text, CategoryCaption(k));
        EXPECT_EQ(m.Pages[k].Select, k == 2);
    }
    EXPECT_EQ(m.Pages[0].text, "ユーザー定義");
    EXPECT_EQ(m.Pages[13].text, "その他");
    EXPECT_EQ(m.CurrentCaption(), "ビデオ");
}

TEST(PickerModel, PagesHoldTheirProfilesInArrayOrder) {
    ProfileState state = TenVideoProfiles();
    TFormat user = state.Formats[3];
    user.Name = QStringLiteral("mine");
    user.categoryid = 0;
    state.Formats.append(user); // index 11, a user profile
    PickerModel m(NoPictures());
    // The second argument lists profile indexes for page 1, which keeps them in the order given.
    m.BuildPages(state, {11, 4});
    const TSpriteEngine& video = m.Pages[2].sprite;
    ASSERT_EQ(video.Count(), 10);
    EXPECT_EQ(video.At(8).Rect.topLeft(), QPoint(776, 40));
    EXPECT_EQ(video.At(9).Rect.topLeft(), QPoint(18, 160));
    // ProfileIndex is the position in state.Formats, so tiles follow array order.
    EXPECT_EQ(video.At(9).ProfileIndex, 9);
    EXPECT_EQ(video.At(0).Rect.size(), QSize(85, 110)); // the labelled tile's size
    EXPECT_EQ(m.Pages[3].sprite.Count(), 1);
    // Category 0 puts the appended profile on page 0.
    ASSERT_EQ(m.Pages[0].sprite.Count(), 1);
    EXPECT_EQ(m.Pages[0].sprite.At(0).Name, "mine");
    ASSERT_EQ(m.Pages[1].sprite.Count(), 2);
    EXPECT_EQ(m.Pages[1].sprite.At(0).ProfileIndex, 11);
    EXPECT_EQ(m.Pages[1].sprite.At(1).ProfileIndex, 4);
    EXPECT_EQ(m.Pages[5].sprite.Count(), 0);
}

TEST(PickerModel, TabStripIsStrictlyInsideTheRowOfTabs) {
    PickerModel m(NoPictures());
    // The strip takes x 1 to 923 and y 1 to 29, so points on x 0, x 924, y 0 and y 30 are outside
    // it.
    EXPECT_TRUE(m.InTabStrip({1, 1}));
    EXPECT_TRUE(m.InTabStrip({923, 29}));
    EXPECT_FALSE(m.InTabStrip({0, 10}));
    EXPECT_FALSE(m.InTabStrip({924, 10}));
    EXPECT_FALSE(m.InTabStrip({10, 0}));
    EXPECT_FALSE(m.InTabStrip({10, 30}));
    EXPECT_EQ(m.TabAt({67, 10}), 1);
    // x 66 is both tab 0's right edge and tab 1's left edge, so neither tab takes it.
    EXPECT_EQ(m.TabAt({66, 10}), -1); // the shared edge
}

TEST(PickerModel, TabClickChangesThePageButChoosesNothing) {
    ProfileState state = TenVideoProfiles();
    PickerModel m(NoPictures());
    m.BuildPages(state, {});
    // 66 * 3 + 10 lies inside tab 3; a tab click returns -1 because no profile is chosen.
    EXPECT_EQ(m.MouseDown({66 * 3 + 10, 15}), -1);
    EXPECT_EQ(m.CurrentPage, 3);
    EXPECT_TRUE(m.Pages[3].Select);
    EXPECT_FALSE(m.Pages[2].Select);
    EXPECT_EQ(m.CurrentCaption(), "オーディオ");
    // 66 * 4 = 264 is a shared edge, so no tab takes the click.
    EXPECT_EQ(m.MouseDown({66 * 4, 15}), -1); // on an edge: the page stays
    EXPECT_EQ(m.CurrentPage, 3);
}

TEST(PickerModel, TilesAreHitStrictlyInsideAndGapsChooseNothing) {
    ProfileState state = TenVideoProfiles();
    PickerModel m(NoPictures());
    m.BuildPages(state, {});
    // (56, 90) lies inside tile 0, whose 85 x 110 rectangle starts at (16, 40).
    EXPECT_EQ(m.MouseMove({16 + 40, 40 + 50}), PickerCursor::Hand);
    EXPECT_EQ(m.Pages[2].sprite.HoveredName(), "Profile 0");
    EXPECT_EQ(m.MouseDown({16 + 40, 40 + 50}), 0);
    EXPECT_EQ(m.MouseDown({18 + 1, 160 + 1}), 9);
    EXPECT_EQ(m.MouseDown({16, 60}), -1);          // left edge of the first tile
    // Tile 0 ends at 16 + 85 = 101 and tile 1 starts at 111, so x 105 falls in the gap.
    EXPECT_EQ(m.MouseDown({16 + 85 + 4, 60}), -1); // between two tiles
    // Over the gap the cursor is an arrow, yet the mouse still counts as over the canvas.
    EXPECT_EQ(m.MouseMove({106, 60}), PickerCursor::Arrow);
    EXPECT_TRUE(m.OverCanvas);
}

// A page of 26 profiles has three rows; two fit above the name line, the wheel or the marks
// at the right end of that line bring the third into view (and take hits with it).
TEST(PickerModel, PagesLongerThanTwoRowsScrollByRows) {
    ProfileState state;
    for (int i = 0; i < 26; ++i) {
        TFormat f;
        f.Name = QStringLiteral("Profile %1").arg(i);
        f.Icon = QStringLiteral("NOICON%1").arg(i);
        f.categoryid = 2;
        state.Formats.append(f);
    }
    state.LastCatalogueIndex = 25;
    PickerModel m(NoPictures());
    m.BuildPages(state, {});
    TSpriteEngine& video = m.Pages[2].sprite;
    // 26 tiles at nine a row make rows of 9, 9 and 8.
    EXPECT_EQ(video.RowCount(), 3);
    EXPECT_FALSE(video.Shown(video.At(18)));
    EXPECT_EQ(m.MouseDown({18 + 40, 280 + 50}), -1) << "the third row is not reachable unseen";

    // The down mark is centred 14 pixels in from the canvas's right edge on the name line at y
    // 287, and the up mark is 22 pixels further left.
    const QPoint down(PickerCanvasWidth - 5 - 9, 280 + 7);
    const QPoint up(PickerCanvasWidth - 5 - 18 - 4 - 9, 280 + 7);
    // ScrollMarkAt gives 1 for the down mark, -1 for the up mark and 0 elsewhere.
    EXPECT_EQ(video.ScrollMarkAt(down, PickerCanvasWidth), 1);
    EXPECT_EQ(video.ScrollMarkAt(up, PickerCanvasWidth), -1);
    EXPECT_EQ(m.MouseDown(down), -1);
    EXPECT_EQ(video.FirstRow(), 1);
    // After scrolling one row, tile 18 is drawn where the second row used to be.
    EXPECT_EQ(video.ShownRect(video.At(18)).topLeft(), QPoint(18, 160));
    EXPECT_EQ(m.MouseDown({18 + 40, 160 + 50}), 18);
    EXPECT_EQ(m.MouseDown({16 + 40, 40 + 50}), 9) << "the second row moved up";
    EXPECT_FALSE(m.Wheel(1)) << "already at the last row";
    // -3 would go above the top, so the page stops at row 0 and still reports that it moved.
    EXPECT_TRUE(m.Wheel(-3));
    EXPECT_EQ(video.FirstRow(), 0);
    EXPECT_EQ(m.MouseDown({16 + 40, 40 + 50}), 0);

    // The canvas shows the marks only where there is something to scroll.
    const QImage painted = m.Paint();
    // The reference colour is taken from the middle of the empty name line.
    const QRgb back = painted.pixel(PickerCanvasWidth / 2, 288); // the empty name line
    // Reports whether any pixel in the 13 x 13 square around the point differs from the
    // background.
    auto inkIn = [&painted, back](const QPoint& centre) {
        for (int y = centre.y() - 6; y <= centre.y() + 6; ++y)
            for (int x = centre.x() - 6; x <= centre.x() + 6; ++x)
                if (painted.pixel(x, y) != back)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(down));
    EXPECT_TRUE(inkIn(up));
    PickerModel ten(NoPictures());
    ProfileState small = TenVideoProfiles();
    ten.BuildPages(small, {});
    // A ten-tile page has only two rows, so the mark is neither hit nor painted.
    EXPECT_EQ(ten.Pages[2].sprite.ScrollMarkAt(down, PickerCanvasWidth), 0);
    EXPECT_FALSE(ten.Wheel(1));
    const QImage plain = ten.Paint();
    // The down point and the point 8 pixels below it are the same colour, so no mark is drawn
    // there.
    EXPECT_EQ(plain.pixel(down), plain.pixel(down + QPoint(0, 8)));
}

TEST(PickerModel, TabHoverFollowsTheMouseAndLeavesWithIt) {
    PickerModel m(NoPictures());
    EXPECT_EQ(m.MouseMove({66 * 5 + 3, 10}), PickerCursor::Hand);
    // Enter follows the tab under the mouse, and moving off the strip clears it on every page.
    EXPECT_TRUE(m.Pages[5].Enter);
    m.MouseMove({66 * 6 + 3, 10});
    EXPECT_FALSE(m.Pages[5].Enter);
    EXPECT_TRUE(m.Pages[6].Enter);
    m.MouseMove({300, 200});
    for (const TMYPages& page : m.Pages)
        EXPECT_FALSE(page.Enter);
}

TEST(PickerModel, PaintsBackgroundTabColoursTilesAndTheHoveredName) {
    ProfileState state = TenVideoProfiles();
    PickerModel m(NoPictures());
    m.BuildPages(state, {});
    m.MouseMove({66 * 5 + 3, 10});
    const QImage canvas = m.Paint();
    ASSERT_EQ(canvas.size(), QSize(924, 296));
    // Tab 0 shows the normal colour, selected tab 2 the background colour and hovered tab 5 the
    // hover colour.
    EXPECT_EQ(QColor(canvas.pixel(5, 4)), WindowsColour(kTabNormalColour).rgb());
    EXPECT_EQ(QColor(canvas.pixel(66 * 2 + 5, 4)), WindowsColour(kPickerBackColour).rgb());
    EXPECT_EQ(QColor(canvas.pixel(66 * 5 + 5, 4)), WindowsColour(kTabHoverColour).rgb());
    EXPECT_EQ(QColor(canvas.pixel(400, 285)), WindowsColour(kPickerBackColour).rgb());
    // The frame line of the canvas ends 20 pixels above the bottom.
    EXPECT_EQ(QColor(canvas.pixel(400, 275)), WindowsColour(kPickerFrameColour).rgb());
    // A pixel just inside tile 0's top edge is white.
    EXPECT_EQ(QColor(canvas.pixel(16 + 42, 40 + 1)), QColor(Qt::white));

    // Counts the dark pixels, grey below 120, in the name line from x 5 to 299 and y 280 to 295.
    auto nameInk = [](const QImage& img) {
        int ink = 0;
        for (int y = 280; y < 296; ++y)
            for (int x = 5; x < 300; ++x)
                ink += qGray(img.pixel(x, y)) < 120 ? 1 : 0;
        return ink;
    };
    // A hovered tab writes no name; only a hovered tile does.
    EXPECT_EQ(nameInk(canvas), 0);
    m.MouseMove({18 + 40, 160 + 40});
    const QImage hovered = m.Paint();
    EXPECT_GT(nameInk(hovered), 20);
    // The hovered tile is drawn enlarged: its frame now reaches outside its rectangle.
    EXPECT_NE(QColor(hovered.pixel(18 - 2, 160 + 50)), WindowsColour(kPickerBackColour));
    EXPECT_EQ(QColor(canvas.pixel(18 - 2, 160 + 50)), WindowsColour(kPickerBackColour));
}

TEST(PickerModel, ColoursAreWindowsValues) {
    EXPECT_EQ(WindowsColour(kPickerBackColour), QColor(237, 238, 242));
    EXPECT_EQ(WindowsColour(kPickerFrameColour), QColor(173, 174, 179));
    EXPECT_EQ(WindowsColour(kTabHoverColour), QColor(222, 223, 230));
    EXPECT_EQ(WindowsColour(kTabNormalColour), QColor(204, 206, 216));
}

TEST(PickerModel, LongCaptionsShrinkToFitTheirTab) {
    for (int k = 0; k < CategoryCount; ++k) {
        // Each caption must fit within 62 pixels of its 66-pixel tab, at a pixel size no smaller
        // than 8.
        const QFont f = TabCaptionFont(CategoryCaption(k), 66);
        EXPECT_LE(QFontMetrics(f).horizontalAdvance(CategoryCaption(k)), 62) << k;
        EXPECT_GE(f.pixelSize(), 8);
    }
}

TEST(PickerModel, SlideInKeepsTheRightEdgeThenSettles) {
    const QList<PickerSlideStep> steps = PickerSlideSteps(940);
    // For a final width of 940, the first 19 steps grow by 50 from 0 to 900 while holding the
    // right edge at 940 + 73 = 1013; the last step jumps to width 940 at left 55.
    ASSERT_EQ(steps.size(), 20);
    EXPECT_EQ(steps.front().Width, 0);
    EXPECT_EQ(steps.front().Left, 1013);
    for (int i = 0; i + 1 < steps.size(); ++i) {
        EXPECT_EQ(steps[i].Width, 50 * i);
        EXPECT_EQ(steps[i].Left + steps[i].Width, 940 + 73);
    }
    EXPECT_EQ(steps.back().Left, 55);
    EXPECT_EQ(steps.back().Width, 940);
}

TEST(ProfileBar, SlicesAndDrawing) {
    // Each look is a 622 x 21 slice of one strip, at x 0, 622 and 1866 for normal, hover and
    // start-up.
    EXPECT_EQ(ProfileBarSlice(ProfileBarLook::Normal), QRect(0, 0, 622, 21));
    EXPECT_EQ(ProfileBarSlice(ProfileBarLook::Hover), QRect(622, 0, 622, 21));
    EXPECT_EQ(ProfileBarSlice(ProfileBarLook::StartUp), QRect(1866, 0, 622, 21));

    // A strip of four slices, 4 x 622 = 2488 wide, each filled with its own colour so the slice
    // that was drawn can be told apart.
    QImage strip(2488, 21, QImage::Format_ARGB32);
    const QRgb colours[4] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(200, 200, 0)};
    for (int s = 0; s < 4; ++s)
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 622; ++x)
                strip.setPixel(622 * s + x, y, colours[s]);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgb(1, 2, 3));
    const QImage hover = PaintProfileBar(strip, ProfileBarLook::Hover, "Name", icon);
    ASSERT_EQ(hover.size(), QSize(622, 21));
    EXPECT_EQ(hover.pixel(610, 10), colours[1]);
    // (5, 2) and (20, 17) are opposite corners of a 16 x 16 square at (5, 2), where the icon
    // lands.
    EXPECT_EQ(hover.pixel(5, 2), qRgb(1, 2, 3));
    EXPECT_EQ(hover.pixel(20, 17), qRgb(1, 2, 3));
    const QImage start = PaintProfileBar(strip, ProfileBarLook::StartUp, "Name", icon);
    EXPECT_EQ(start.pixel(610, 10), colours[3]);
    // A long name stops with an ellipsis 20 pixels short of the right edge.
    const QImage longName =
        PaintProfileBar(strip, ProfileBarLook::Normal, QString(200, u'W'), QImage());
    for (int y = 0; y < 21; ++y)
        for (int x = 602; x < 622; ++x)
            ASSERT_EQ(longName.pixel(x, y), colours[0]) << x << "," << y;
}

} // namespace
} // namespace quavix::testing

namespace quavix::testing {
namespace {
// The tiles of the profile in use stand on a marked plate; others do not.
TEST(PickerModelMark, TheProfileInUseIsMarked) {
    ProfileState profiles;
    for (int i = 0; i < 3; ++i) {
        TFormat f;
        f.Icon = "MP4";
        f.Name = QString("p%1").arg(i);
        f.categoryid = 2;
        profiles.Formats.append(f);
    }
    profiles.LastCatalogueIndex = 2;
    // Unlike the other picker tests, pictures come from QUAVIX_BIN_DIR rather than an empty
    // scratch directory.
    profiles::PickerModel model(QStringLiteral(QUAVIX_BIN_DIR));
    model.BuildPages(profiles, {});
    const profiles::TSpriteEngine& page = model.Pages[2].sprite;
    ASSERT_EQ(page.Count(), 3);
    auto plateAt = [&](const QImage& canvas, int tile) {
        const QRect r = page.ShownRect(page.At(tile));
        // A tile counts as marked if, at its vertical centre, the pixel 2 left of its shown
        // rectangle has the plate colour or the pixel 3 left has the mark colour.
        return canvas.pixel(r.left() - 2, r.center().y()) == profiles::kCurrentTilePlate ||
               canvas.pixel(r.left() - 3, r.center().y()) == profiles::kCurrentTileMark;
    };
    // With CurrentProfile 1 only tile 1 is marked, and with -1 none is.
    model.CurrentProfile = 1;
    const QImage marked = model.Paint();
    EXPECT_FALSE(plateAt(marked, 0));
    EXPECT_TRUE(plateAt(marked, 1));
    EXPECT_FALSE(plateAt(marked, 2));
    model.CurrentProfile = -1;
    EXPECT_FALSE(plateAt(model.Paint(), 1));
}
} // namespace
} // namespace quavix::testing
