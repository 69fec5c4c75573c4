// The effects and crop editor windows on a real clip: loading, the short and unreadable
// sources, the selection dragged with the mouse, presets, turns, and what OK and Cancel
// leave in the task.
#include "MouseDrag.h"
#include "ScriptedPrompt.h"
#include "core/IUserPrompt.h"
#include "common/Fixtures.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TGlyfButton_trun.h"
#include "ui/editing/TForm_crop.h"
#include "ui/editing/TForm_edit.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::ui;

namespace {

// The binary folder with a trailing slash, passed to each editor window.
QString AppDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

using quavix::uitest::ScriptedPrompt;

// Two seconds of 640x360: the left half red, the right half blue.
QString TwoColourClip() {
    // The two 320x360 inputs stacked side by side make a 640x360 frame with the seam at x=320.
    return QString::fromStdString(fixtures::Make(
        "ui_editor_two_colour.mp4",
        {"-f", "lavfi", "-i", "color=c=red:size=320x360:rate=25:duration=2", "-f", "lavfi", "-i",
         "color=c=blue:size=320x360:rate=25:duration=2", "-filter_complex", "[0:v][1:v]hstack",
         "-pix_fmt", "yuv420p", "-c:v", "libx264"}));
}

using uitest::Drag;

// Gray means red, green and blue each lie within 2 of the next, which allows for codec rounding.
bool IsGray(QRgb c) {
    return std::abs(qRed(c) - qGreen(c)) <= 2 && std::abs(qGreen(c) - qBlue(c)) <= 2;
}

} // namespace

TEST(EditorWindows, ShortAndUnreadableSourcesLoadNothing) {
    const QString clip = TwoColourClip();
    ASSERT_FALSE(clip.isEmpty());
    conversion::effects::FrameEffects fx(1);
    ScriptedPrompt prompt;
    TForm_edit edit(AppDir(), prompt, fx, nullptr);
    TForm_crop crop(AppDir(), prompt, fx, nullptr);
    core::TDVDItem task;
    // The length passed decides, not the file: this same two-second clip is refused at 400000 and
    // accepted at 600000.
    edit.Open(task, 400000, clip);
    EXPECT_FALSE(edit.Loaded());
    crop.Open(task, 400000, clip);
    EXPECT_FALSE(crop.Loaded());
    // Each editor reports the refusal once, each with its own wording.
    ASSERT_EQ(prompt.messages.size(), 2);
    EXPECT_EQ(prompt.messages[0], QStringLiteral("ビデオは1秒よりも短くて、編集＆プレイできません。"));
    EXPECT_EQ(prompt.messages[1], QStringLiteral("ビデオは1秒より短くて、編集＆プレイできません。"));
    edit.Open(task, 600000, clip);
    EXPECT_TRUE(edit.Loaded());
    // A missing file with a valid length fails to load, shows a message and leaves Timer_close
    // running.
    edit.Open(task, 2000000, QStringLiteral("/no/such/clip.mp4"));
    EXPECT_FALSE(edit.Loaded());
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("ビデオロード失敗しました。"));
    EXPECT_TRUE(edit.Timer_close.isActive());
}

TEST(EditorWindows, EffectsEditorDrawsThePresetInTheDraggedRegionAndCancelKeepsTheTask) {
    const QString clip = TwoColourClip();
    ASSERT_FALSE(clip.isEmpty());
    conversion::effects::FrameEffects fx(1);
    ScriptedPrompt prompt;
    TForm_edit edit(AppDir(), prompt, fx, nullptr);
    core::TDVDItem task;
    task.S_file = clip;
    edit.Open(task, 2000000, clip);
    ASSERT_TRUE(edit.Loaded());
    // Frame() is the decoded source picture at its full 640x360.
    ASSERT_EQ(edit.Frame().size(), QSize(640, 360));
    // The first preset button starts down, and rest_button stays disabled until an effect is
    // chosen.
    EXPECT_TRUE(edit.GlyfButton_trun[0]->Down());
    EXPECT_FALSE(edit.rest_button->isEnabled());

    edit.PresetClick(3); // Grayscale over the whole picture
    // Row 180 at x=100 and x=540 samples the red and the blue half.
    EXPECT_TRUE(IsGray(edit.Image->Picture().pixel(100, 180)));
    EXPECT_TRUE(IsGray(edit.Image->Picture().pixel(540, 180)));
    EXPECT_TRUE(edit.rest_button->isEnabled());

    // Drag the right edge onto the middle of the picture: only the left half stays gray.
    const auto d = edit.Image32->DisplayedRect();
    // mid is the middle of the displayed picture in widget coordinates; it maps to frame x=320.
    const double mid = (d.Left + d.Right) / 2.0;
    Drag(edit.Image32, QPointF(edit.Image32->width() - 1, 165), QPointF(mid, 165));
    // The selection's right edge lands within a pixel of where the drag ended.
    EXPECT_NEAR(edit.Image32->Selection().Right, mid, 1.0);
    EXPECT_TRUE(IsGray(edit.Image->Picture().pixel(100, 180)));
    // Outside the selection, the right half is back to its untouched blue.
    const QRgb right = edit.Image->Picture().pixel(540, 180);
    EXPECT_GT(qBlue(right), 200) << std::hex << right;
    EXPECT_LT(qRed(right), 40) << std::hex << right;

    // Cancel asks; declining leaves the task as it was.
    const core::TDVDItem before = task;
    // The scripted prompt answers the save question with no.
    prompt.answer = false;
    edit.cancel_buttonClick();
    ASSERT_EQ(prompt.questions, QStringList{QStringLiteral("変更を保存しますか?")});
    EXPECT_EQ(task.Saturation, before.Saturation);
    EXPECT_EQ(task.x2, before.x2);
    EXPECT_EQ(task.sx2, before.sx2);

    // Opened again and confirmed: the region is the left half in frame pixels.
    edit.Open(task, 2000000, clip);
    edit.PresetClick(3);
    Drag(edit.Image32, QPointF(edit.Image32->width() - 1, 165), QPointF(mid, 165));
    prompt.answer = true;
    edit.cancel_buttonClick();
    // Grayscale stores Saturation -255. The region is stored in frame pixels: from 0 to about 320
    // across and the full 360 rows, since mid maps to 320 within 2 pixels.
    EXPECT_EQ(task.Saturation, -255);
    EXPECT_EQ(task.x1, 0);
    EXPECT_NEAR(task.x2, 320, 2);
    EXPECT_EQ(task.y2, 360);
}

TEST(EditorWindows, CropEditorCutsTurnsAndStoresOnOk) {
    const QString clip = TwoColourClip();
    ASSERT_FALSE(clip.isEmpty());
    conversion::effects::FrameEffects fx(1);
    ScriptedPrompt prompt;
    TForm_crop crop(AppDir(), prompt, fx, nullptr);
    core::TDVDItem task;
    crop.Open(task, 2000000, clip);
    ASSERT_TRUE(crop.Loaded());
    EXPECT_EQ(crop.Image->Picture().size(), QSize(640, 360));

    // Keep the left half: the result is all red.
    const auto d = crop.Image32->DisplayedRect();
    const double mid = (d.Left + d.Right) / 2.0;
    // The right edge dragged to mid leaves a cut about 320 wide, taken from the red half.
    Drag(crop.Image32, QPointF(crop.Image32->width() - 1, 165), QPointF(mid, 165));
    const QImage cut = crop.Image->Picture();
    EXPECT_NEAR(cut.width(), 320, 2);
    EXPECT_EQ(cut.height(), 360);
    EXPECT_GT(qRed(cut.pixel(cut.width() - 3, 180)), 200);

    // Two right turns add up to cw90 = 180.
    emit crop.GlyfButton5->clicked();
    emit crop.GlyfButton5->clicked();
    // OK stores the edit without asking, unlike Cancel.
    crop.OK_buttonClick();
    EXPECT_TRUE(task.Crop);
    EXPECT_EQ(task.cw90, 180);
    EXPECT_EQ(task.left, 0);
    EXPECT_NEAR(task.right, 320, 2);
    EXPECT_EQ(task.bottom, 360);
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST(EditorWindows, Screenshot) {
    // A picture with detail, so the effect and the cut show in the shots.
    const QString clip = QString::fromStdString(fixtures::Make(
        "ui_editor_screenshot.mp4", {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=2",
                                     "-pix_fmt", "yuv420p", "-c:v", "libx264"}));
    ASSERT_FALSE(clip.isEmpty());
    conversion::effects::FrameEffects fx(1);
    ScriptedPrompt prompt;
    TForm_edit edit(AppDir(), prompt, fx, nullptr);
    TForm_crop crop(AppDir(), prompt, fx, nullptr);
    core::TDVDItem task;
    edit.Open(task, 2000000, clip);
    crop.Open(task, 2000000, clip);
    ASSERT_TRUE(edit.Loaded() && crop.Loaded());
    // Mosaic on the right half; the crop keeps the middle, mirrored and turned right.
    edit.PresetClick(10);
    const auto d = edit.Image32->DisplayedRect();
    // Dragging the left edge to the middle leaves the effect on the right half only.
    Drag(edit.Image32, QPointF(1, 165), QPointF((d.Left + d.Right) / 2.0, 165));
    EXPECT_TRUE(edit.rest_button->isEnabled());
    // The crop selection starts over the whole view. Each corner is dragged inward by a quarter of
    // the width and a fifth of the height.
    Drag(crop.Image32, QPointF(1, 1), QPointF(d.Left + d.Width() / 4.0, d.Top + d.Height() / 5.0));
    Drag(crop.Image32, QPointF(crop.Image32->width() - 1, crop.Image32->height() - 1),
         QPointF(d.Right - d.Width() / 4.0, d.Bottom - d.Height() / 5.0));
    // A horizontal flip and then a right turn, so the crop shot shows both.
    emit crop.GlyfButton2->clicked();
    emit crop.GlyfButton5->clicked();
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    edit.show();
    crop.show();
    QApplication::processEvents();
    const QImage e = edit.grab().toImage();
    const QImage c = crop.grab().toImage();
    // Both windows grab at 900x600.
    EXPECT_EQ(e.size(), QSize(900, 600));
    EXPECT_EQ(c.size(), QSize(900, 600));
    EXPECT_TRUE(e.save(dir + "effects_editor.png"));
    EXPECT_TRUE(c.save(dir + "crop_editor.png"));
}

// The hidden snapshot button saves the processed picture: a file task (aspect "Unknown") as
// it is, a 16:9 DVD title widened to that aspect; a folder that cannot be written gets the
// message.
TEST(EditorWindows, SnapshotSavesTheProcessedPicture) {
    const QString clip = TwoColourClip();
    ASSERT_FALSE(clip.isEmpty());
    conversion::effects::FrameEffects fx(1);
    ScriptedPrompt prompt;
    TForm_edit edit(AppDir(), prompt, fx, nullptr);
    // The snapshot button is hidden, so its click handler is called directly.
    EXPECT_FALSE(edit.GlyfButton8->isVisible());
    const QString dir = QString::fromStdString(fixtures::ScratchDir("editor_snapshot_window"));
    QString proposed, target = dir + "/shot";
    // This replaces the file dialog. It records the proposed name, checks the BMP filter and
    // returns target without an extension.
    edit.AskSnapshotFile = [&](const QString& name, QString* filter) {
        proposed = name;
        EXPECT_EQ(*filter, QStringLiteral("Bitmaps (*.bmp)"));
        return target;
    };
    core::TDVDItem task;
    task.Title.Video.Aspect = core::kFileTaskAspect;
    // TaskPosition 3 shows up in the proposed name as "Title3(".
    edit.TaskPosition = 3;
    edit.Open(task, 2000000, clip);
    ASSERT_TRUE(edit.Loaded());
    edit.PresetClick(3); // Grayscale
    // The handler adds .bmp to the chosen name and returns the path it wrote.
    const QString written = edit.GlyfButton8Click();
    EXPECT_EQ(written, dir + "/shot.bmp");
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Title3(")));
    QImage saved(written);
    ASSERT_EQ(saved.size(), QSize(640, 360));
    EXPECT_TRUE(IsGray(saved.pixel(100, 180)));
    EXPECT_TRUE(IsGray(saved.pixel(540, 180)));

    task.Title.Video.Aspect = core::daHDTV;
    edit.Open(task, 2000000, clip);
    target = dir + "/wide";
    QImage wide(edit.GlyfButton8Click());
    EXPECT_EQ(wide.size(), QSize(640, 360)); // 16:9 at 360 rows is 640 already
    task.Title.Video.Aspect = core::daTV;
    edit.Open(task, 2000000, clip);
    target = dir + "/narrow";
    QImage narrow(edit.GlyfButton8Click());
    // daTV makes the picture 4:3, so 360 rows give 360 * 4 / 3 = 480 columns.
    EXPECT_EQ(narrow.size(), QSize(480, 360));
    EXPECT_TRUE(prompt.messages.isEmpty());

    // A path inside a missing folder: nothing is written, the return is empty, and exactly one
    // message is shown.
    target = dir + "/no/such/folder/shot";
    EXPECT_TRUE(edit.GlyfButton8Click().isEmpty());
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0], QStringLiteral("エラー、画像が保存されていません。"));
}
