// The description labels and the picture blend of the profile display.
#include "profiles/ProfileDisplay.h"

#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

using namespace quavix::profiles;

// A profile with extension ".mp4", automatic video encoder "-1" and "aac" audio.
TFormat Mp4Profile() {
    TFormat f;
    f.Format = QStringLiteral(".mp4");
    f.VideoEncoder = QStringLiteral("-1");
    f.AudioEncoder = QStringLiteral("aac");
    return f;
}

// Without a task the labels come from the profile. The extension loses its dot and is upper-cased,
// "-1" shows as the スマートフィット text, and other encoder names are upper-cased.
TEST(GetpngLabels, ProfileEncodersUpperCasedWithoutTasks) {
    const ProfileLabels labels = GetpngLabels(Mp4Profile(), nullptr);
    EXPECT_EQ(labels.Format, QStringLiteral("フォーマット: MP4"));
    EXPECT_EQ(labels.Video, QStringLiteral("ビデオコーデック: スマートフィット"));
    EXPECT_EQ(labels.Audio, QStringLiteral("オーディオコーデック: AAC"));
}

// With a task, its encoder names are shown as written, and its "-1" still becomes the スマートフィット
// text.
TEST(GetpngLabels, FirstTaskEncodersShownUnchanged) {
    core::TDVDItem task;
    task.VideoEncoder = QStringLiteral("libx264");
    task.AudioEncoder = QStringLiteral("-1");
    const ProfileLabels labels = GetpngLabels(Mp4Profile(), &task);
    EXPECT_EQ(labels.Video, QStringLiteral("ビデオコーデック: libx264"));
    EXPECT_EQ(labels.Audio, QStringLiteral("オーディオコーデック: スマートフィット"));
}

struct BlendCase {
    QRgb source; // with alpha
    QRgb expected;
};

class ProfilePictureBlend : public ::testing::TestWithParam<BlendCase> {};

// The output keeps the background's 200x230 size and the picture is clipped to it, so only pixel
// (3,4) changes. Transparent pixels keep the background, and so does (199,100), below the
// picture's 20 rows. In the second row, blue is 100 - 50 * 200 / 256 = 60.94, which gives 60.
TEST_P(ProfilePictureBlend, ChannelsMoveTowardThePictureByAlphaOver256) {
    QImage background(200, 230, QImage::Format_RGB32);
    background.fill(qRgb(100, 100, 100));
    QImage picture(300, 20, QImage::Format_ARGB32); // wider than the buffer: clipped
    picture.fill(qRgba(0, 0, 0, 0));
    picture.setPixel(3, 4, GetParam().source);
    const QImage out = ComposeProfilePicture(background, picture);
    ASSERT_EQ(out.size(), QSize(200, 230));
    // Alpha is masked off so only the colour channels are compared.
    EXPECT_EQ(out.pixel(3, 4) & 0xFFFFFF, GetParam().expected & 0xFFFFFF);
    EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, qRgb(100, 100, 100) & 0xFFFFFF);
    EXPECT_EQ(out.pixel(199, 100) & 0xFFFFFF, qRgb(100, 100, 100) & 0xFFFFFF);
}

// d + (s - d) * a / 256 rounded toward minus infinity: 100 + 155 * 128 / 256 = 177.5 -> 177,
// 100 - 100 * 200 / 256 = 21.875 -> 21, and full alpha stops one short of the picture.
INSTANTIATE_TEST_SUITE_P(Cases, ProfilePictureBlend,
                         ::testing::Values(BlendCase{qRgba(255, 0, 100, 128), qRgb(177, 50, 100)},
                                           BlendCase{qRgba(255, 0, 50, 200), qRgb(221, 21, 60)},
                                           BlendCase{qRgba(255, 0, 100, 255), qRgb(254, 0, 100)},
                                           BlendCase{qRgba(255, 255, 255, 0),
                                                     qRgb(100, 100, 100)}));

// Each path joins the program folder with Format, then a Tile or Root subfolder where needed, then
// the name or category number plus ".png".
TEST(ProfilePictures, PathsInTheProgramFolder) {
    EXPECT_EQ(ProfilePicturePath("/bin", "MP4"), "/bin/Format/MP4.png");
    EXPECT_EQ(ProfileTilePath("/bin", "MP4"), "/bin/Format/Tile/MP4.png");
    EXPECT_EQ(CategoryIconPath("/bin", 13), "/bin/Format/Root/13.png");
}

} // namespace
} // namespace quavix::testing
