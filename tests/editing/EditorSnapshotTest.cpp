// The effects editor's snapshot: the proposed name, the aspect read from the aspect text, the
// resampled picture and the file written with the chosen filter's extension.
#include "editing/EditorSnapshot.h"

#include "common/Fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace quavix::editing;

TEST(EditorSnapshot, ProposedName) {
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(SnapshotName(1, at), QStringLiteral("Title1(2026-03-07 09.05.04)"));
    EXPECT_EQ(SnapshotName(12, at), QStringLiteral("Title12(2026-03-07 09.05.04)"));
}

TEST(EditorSnapshot, AspectOfText) {
    struct Case {
        const char* text;
        double aspect;
    } cases[] = {{"HDTV(16:9)", 16.0 / 9}, {"TV(4:3)", 4.0 / 3}, {"Unknown", 0},
                 {"", 0},                  {"(0:9)", 0},         {"TV(4:0)", 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AspectOfText(QString::fromLatin1(c.text)), c.aspect) << c.text;
}

TEST(EditorSnapshot, PictureTakesTheAspectAtTheSameHeight) {
    QImage picture(720, 576, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    const QImage wide = SnapshotPicture(picture, 16.0 / 9);
    EXPECT_EQ(wide.size(), QSize(1024, 576));
    EXPECT_EQ(QColor(wide.pixel(500, 300)), QColor(10, 200, 30));
    // 4:3 of 577 rows is 769.33: rounded down to even.
    EXPECT_EQ(SnapshotPicture(QImage(720, 577, QImage::Format_RGB32), 4.0 / 3).size(),
              QSize(768, 577));
    EXPECT_EQ(SnapshotPicture(picture, 0).size(), picture.size());
    EXPECT_TRUE(SnapshotPicture(QImage(), 16.0 / 9).isNull());
}

TEST(EditorSnapshot, SavesWithTheFiltersExtension) {
    const QString dir = QString::fromStdString(fixtures::ScratchDir("editor_snapshot"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 90));
    struct Case {
        const char* name;
        const char* filter;
        const char* written;
        const char* format;
    } cases[] = {
        {"Title1(2026-03-07 09.05.04)", kSnapshotBitmapFilter, "Title1(2026-03-07 09.05.04).bmp",
         "bmp"},
        {"shot.jpg", kSnapshotBitmapFilter, "shot.bmp", "bmp"},
        {"shot.BMP", kSnapshotJpegFilter, "shot.jpg", "jpeg"},
        {"plain", kSnapshotJpegFilter, "plain.jpg", "jpeg"},
    };
    for (const Case& c : cases) {
        const QString written =
            SaveSnapshot(picture, dir + "/" + c.name, QString::fromLatin1(c.filter));
        EXPECT_EQ(written, dir + "/" + c.written) << c.name;
        QImage back;
        ASSERT_TRUE(back.load(written, c.format)) << c.written;
        EXPECT_EQ(back.size(), picture.size());
        const QColor px = back.pixelColor(30, 20);
        EXPECT_NEAR(px.red(), 200, 3);
        EXPECT_NEAR(px.green(), 40, 3);
        EXPECT_NEAR(px.blue(), 90, 3);
    }
    // A folder that does not exist: nothing written, an empty answer.
    EXPECT_TRUE(SaveSnapshot(picture, dir + "/missing/x.bmp",
                             QString::fromLatin1(kSnapshotBitmapFilter))
                    .isEmpty());
    EXPECT_TRUE(SaveSnapshot(QImage(), dir + "/empty.bmp",
                             QString::fromLatin1(kSnapshotBitmapFilter))
                    .isEmpty());
}
