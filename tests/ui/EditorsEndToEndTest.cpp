// The effects and crop editors end to end: a dropped clip is edited through the window opened
// from its badge (preset buttons, the selection dragged with the mouse, flips and turns, OK),
// converted by the real runner, and the converted frame is compared with the editor's
// right-hand picture scaled to the output's size.
#include "app/Startup.h"
#include "conversion/SystemActionsFake.h"
#include "core/TDVDItem.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TGlyfButton_trun.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/editing/TForm_crop.h"
#include "ui/editing/TForm_edit.h"
#include "ui/list/TaskListView.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

using namespace quavix;
using namespace quavix::ui;

namespace {

// Three seconds of one still picture full of detail (colour bars, gradients, a circle), so
// the frame the editor shows and the converted frame at any time are the same picture.
QString StillClip() {
    return QString::fromStdString(fixtures::Make(
        "ui_editor_still_640x360.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-vf", "loop=loop=-1:size=1:start=0",
         "-t", "3", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "veryfast", "-qp",
         "0"}));
}

void DropOn(QWidget& target, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPointF at(300, 300);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &drop);
}

// A drag with the left button in a few steps, as a hand does.
void MouseDrag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = from + (to - from) * i / 4;
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// The frame at `seconds` of a video file, decoded by the ffmpeg tool into a PNG.
QImage FrameOf(const QString& file, double seconds, const QString& png) {
    const std::string cmd = "ffmpeg -v error -y -ss " + std::to_string(seconds) + " -i '" +
                            file.toStdString() + "' -frames:v 1 '" + png.toStdString() + "'";
    if (fixtures::Run(cmd) != 0)
        return {};
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Mean absolute difference per channel over the whole picture (0..255).
double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x])) +
                   std::abs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

QImage ScaledTo(const QImage& picture, QSize size) {
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// The main window with one dropped clip, converting at a high rate so that the codec's loss
// stays small beside what an effect changes.
struct EditAndConvert {
    app::AppState state;
    QString out;
    conversion::FakeSystemActions system;
    std::unique_ptr<TDvdVideoConverter> w;
    bool started = false;

    explicit EditAndConvert(const char* name) {
        qputenv("SDL_AUDIODRIVER", "dummy");
        const QString docs = QString::fromStdString(fixtures::ScratchDir(name));
        app::StartupOptions options;
        options.documentsDir = docs;
        options.appDir = QStringLiteral(QUAVIX_BIN_DIR) + "/";
        options.processorCount = 2;
        const app::StartupResult result = app::RunStartup(state, options);
        started = result.ok;
        EXPECT_TRUE(started) << result.failureText.toStdString();
        out = docs + "/out/";
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        w = std::make_unique<TDvdVideoConverter>(state, result.outputDir, &system);
        w->Edit1->setText(out);
        w->Controls.ComboBox1 = 0;
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    core::TDVDItem* Drop(const QString& clip) {
        if (!started)
            return nullptr;
        DropOn(*w, {clip});
        if (state.Tasks.Count() != 1)
            return nullptr;
        core::TDVDItem* t = state.Tasks[0];
        t->Video_Bitrate = 20000000;
        return t;
    }

    // Presses and releases the badge of row 0 whose left edge is x; `act` runs once the
    // modal editor shows and must close it.
    bool EditThroughBadge(int x, QWidget* editor, const std::function<void()>& act) {
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!editor->isVisible())
                return;
            poll.stop();
            shown = true;
            act();
            if (editor->isVisible())
                editor->close();
        });
        poll.start(30);
        const QPoint badge(x + 13, 10 + 90);
        QTest::mousePress(w->PaintBox1, Qt::LeftButton, {}, badge);
        QTest::mouseRelease(w->PaintBox1, Qt::LeftButton, {}, badge);
        return shown;
    }

    QString Convert() {
        w->Encoder().ProgressInterval = 20;
        QTest::mouseClick(w->run_button, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return !w->TheRunner().Running(); }, 120000))
            return {};
        const QStringList files = QDir(out).entryList(QDir::Files);
        return files.size() == 1 ? out + files[0] : QString();
    }
};

constexpr int kCropBadge = 654;
constexpr int kEffectBadge = 688;

} // namespace

// Mosaic over the left half picked by dragging the selection's right edge: the converted frame
// is the editor's picture, and plainly not the untouched source.
TEST(EditorsEndToEnd, EffectsPreviewIsTheConvertedPicture) {
    const QString clip = StillClip();
    ASSERT_FALSE(clip.isEmpty());
    EditAndConvert f("effects_end_to_end");
    core::TDVDItem* task = f.Drop(clip);
    ASSERT_NE(task, nullptr);
    TForm_edit* edit = f.w->Form_edit;
    QImage preview, source;
    double right = 0;
    const bool shown = f.EditThroughBadge(kEffectBadge, edit, [&] {
        source = edit->Frame();
        QTest::mouseClick(edit->GlyfButton_trun[10], Qt::LeftButton); // Mosaic
        const auto d = edit->Image32->DisplayedRect();
        const int mid = (d.Left + d.Right) / 2;
        // Pressed 2 pixels inside the right edge: released 2 pixels right of the middle.
        MouseDrag(edit->Image32, QPoint(edit->Image32->width() - 2, 160), QPoint(mid - 2, 160));
        right = edit->Image32->Selection().Right;
        QTest::qWait(50);
        preview = edit->Image->Picture();
        QTest::mouseClick(edit->OK_button, Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(task->MSC, 20);
    EXPECT_EQ(task->x1, 0);
    EXPECT_NEAR(right, 220, 0.5);
    EXPECT_NEAR(task->x2, 320, 1);
    ASSERT_EQ(preview.size(), QSize(640, 360));
    // The right half is untouched in the editor too.
    EXPECT_EQ(preview.copy(340, 0, 300, 360), source.copy(340, 0, 300, 360));

    const QString converted = f.Convert();
    ASSERT_FALSE(converted.isEmpty());
    const QImage frame = FrameOf(converted, 1.0, f.out + "../frame.png");
    ASSERT_FALSE(frame.isNull());
    const double toPreview = MeanDifference(frame, ScaledTo(preview, frame.size()));
    const double toSource = MeanDifference(frame, ScaledTo(source, frame.size()));
    EXPECT_LT(toPreview, 3.0);
    EXPECT_GT(toSource, 3 * toPreview) << toSource << " vs " << toPreview;
}

// A cut rectangle dragged from two corners, a horizontal flip and a right turn: the converted
// frame is the crop editor's result picture.
TEST(EditorsEndToEnd, CropPreviewIsTheConvertedPicture) {
    const QString clip = StillClip();
    ASSERT_FALSE(clip.isEmpty());
    EditAndConvert f("crop_end_to_end");
    core::TDVDItem* task = f.Drop(clip);
    ASSERT_NE(task, nullptr);
    TForm_crop* crop = f.w->Form_crop;
    QImage preview, unturned;
    editing::EdgeRectF selection;
    editing::EdgeRect d;
    const bool shown = f.EditThroughBadge(kCropBadge, crop, [&] {
        d = crop->Image32->DisplayedRect();
        // The selection starts over the whole view: its top-left corner in by a fifth of the
        // picture, its bottom-right corner in by a tenth.
        const int w = crop->Image32->width(), h = crop->Image32->height();
        MouseDrag(crop->Image32, QPoint(1, 1),
                  QPoint(d.Left + d.Width() / 5, d.Top + d.Height() / 5));
        MouseDrag(crop->Image32, QPoint(w - 1, h - 1),
                  QPoint(d.Right - d.Width() / 10, d.Bottom - d.Height() / 10));
        selection = crop->Image32->Selection();
        unturned = crop->Image->Picture();
        QTest::mouseClick(crop->GlyfButton2, Qt::LeftButton); // flip horizontal
        QTest::mouseClick(crop->GlyfButton5, Qt::LeftButton); // right 90
        QTest::qWait(50);
        preview = crop->Image->Picture();
        QTest::mouseClick(crop->OK_button, Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(task->Crop);
    EXPECT_TRUE(task->hflip);
    EXPECT_EQ(task->cw90, 90);
    // The selection in source pixels: the view shows 640x360 at 440x248 from y 41.
    const double sx = 640.0 / d.Width(), sy = 360.0 / d.Height();
    EXPECT_NEAR(task->left, (selection.Left - d.Left) * sx, 1);
    EXPECT_NEAR(task->top, (selection.Top - d.Top) * sy, 1);
    EXPECT_NEAR(task->right, (selection.Right - d.Left) * sx, 1);
    EXPECT_NEAR(task->bottom, (selection.Bottom - d.Top) * sy, 1);
    EXPECT_NEAR(task->left, 128, 4);
    EXPECT_NEAR(task->bottom, 324, 4);
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.size(), QSize(task->right - task->left, task->bottom - task->top));

    const QString converted = f.Convert();
    ASSERT_FALSE(converted.isEmpty());
    const QImage frame = FrameOf(converted, 1.0, f.out + "../frame.png");
    ASSERT_FALSE(frame.isNull());
    preview.save(f.out + "../preview.png"); // kept beside the frame for a look on failure
    const double toPreview = MeanDifference(frame, ScaledTo(preview, frame.size()));
    const double toUnturned = MeanDifference(frame, ScaledTo(unturned, frame.size()));
    EXPECT_LT(toPreview, 3.0);
    EXPECT_GT(toUnturned, 3 * toPreview) << toUnturned << " vs " << toPreview;
}
