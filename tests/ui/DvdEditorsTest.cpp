// DVD titles in the editors: a title of the authored disc opens in the effects, crop and trim
// editors from its badges and plays through the DVD preview stream; a title whose probe
// failed opens none of them.
#include "app/Startup.h"
#include "core/SetupKeys.h"
#include "dvd/DvdFixtures.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/dvd/DvdSourceUi.h"
#include "ui/editing/TForm_clip.h"
#include "ui/editing/TForm_crop.h"
#include "ui/editing/TForm_edit.h"
#include "ui/list/TaskListView.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <functional>

using namespace quavix;
using namespace quavix::ui;

namespace {

constexpr int kRowHeight = 104;
constexpr int kClipBadge = 621;
constexpr int kCropBadge = 654;
constexpr int kEffectBadge = 688;

struct DvdList {
    app::AppState state;
    std::unique_ptr<TDvdVideoConverter> w;

    DvdList() {
        qputenv("SDL_AUDIODRIVER", "dummy");
        const QString bin = QStringLiteral(QUAVIX_BIN_DIR) + "/";
        const QString docs = QString::fromStdString(fixtures::ScratchDir("dvd_editors"));
        app::StartupOptions options;
        options.documentsDir = docs;
        options.appDir = bin;
        options.processorCount = 2;
        const app::StartupResult started = app::RunStartup(state, options);
        EXPECT_TRUE(started.ok);
        core::SetupSettings(state.Paths, 2).WriteBool(QStringLiteral("LoadDVDTip"), false);
        w = std::make_unique<TDvdVideoConverter>(state, started.outputDir);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    bool Load(const QString& folder) {
        DvdSourceUi& dvd = w->Dvd();
        if (!dvd.LoadFrom({folder}))
            return false;
        for (int i = 0; i < 3000 && dvd.Loader().Probing(); ++i)
            QTest::qWait(10);
        return state.DVDMode && state.Tasks.Count() == 3;
    }

    // Presses and releases a badge of `row`; `act` runs once `editor` shows, then it is
    // closed. Answers whether the editor showed.
    bool Badge(int row, int badgeLeft, QWidget* editor, const std::function<void()>& act) {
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
        const QPoint at(badgeLeft + 13, 10 + row * kRowHeight + 90);
        QTest::mousePress(w->PaintBox1, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w->PaintBox1, Qt::LeftButton, {}, at);
        QTest::qWait(100); // a refused badge opens nothing: give the poll its chance
        return shown;
    }
};

QImage Mean(const QImage& a) {
    return a.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

TEST(DvdEditors, TitlesOpenInEveryEditorAndPlayThroughTheDvdStream) {
    const QString pal = QString::fromStdString(dvdfixtures::Folder("pal"));
    ASSERT_FALSE(pal.isEmpty());
    DvdList f;
    ASSERT_TRUE(f.Load(pal));

    // A title whose probe failed opens no editor.
    f.state.Tasks[2]->DVDload_ok = false;
    EXPECT_FALSE(f.Badge(2, kEffectBadge, f.w->Form_edit, [] {}));
    EXPECT_FALSE(f.Badge(2, kCropBadge, f.w->Form_crop, [] {}));
    EXPECT_FALSE(f.Badge(2, kClipBadge, f.w->Form_clip, [] {}));
    f.state.Tasks[2]->DVDload_ok = true;
    const int row = 1; // VTS_02, 11 s
    core::TDVDItem* title = f.state.Tasks[row];
    ASSERT_TRUE(title->DVDload_ok);
    ASSERT_GT(title->FDuration, 10000000);
    const core::TDVDItem before = *title;

    // Effects: the title's first frame, then playback moves the knob and the picture.
    TForm_edit* edit = f.w->Form_edit;
    bool loaded = false, moved = false, pictureChanged = false;
    QSize size;
    EXPECT_TRUE(f.Badge(row, kEffectBadge, edit, [&] {
        loaded = edit->Loaded();
        size = edit->Frame().size();
        const QImage first = edit->Image32->Picture();
        QTest::mouseClick(edit->Play_Button, Qt::LeftButton);
        moved = QTest::qWaitFor([&] { return edit->KnobLeft() > editing::kKnobStart + 40; },
                                10000);
        pictureChanged = Mean(edit->Image32->Picture()) != Mean(first);
        QTest::mouseClick(edit->cancel_button, Qt::LeftButton);
    }));
    EXPECT_TRUE(loaded);
    // The decoder shows the title at its display aspect: the stored 720 columns widen.
    EXPECT_EQ(size.height(), title->S_HEIGHT);
    EXPECT_GE(size.width(), title->S_WIDTH);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(pictureChanged);

    // Crop: loads the same title.
    TForm_crop* crop = f.w->Form_crop;
    QSize cropSize;
    EXPECT_TRUE(f.Badge(row, kCropBadge, crop, [&] {
        cropSize = crop->Frame().size();
        QTest::mouseClick(crop->cancel_button, Qt::LeftButton);
    }));
    EXPECT_EQ(cropSize, size);

    // Trim: the real player paints the title into the window.
    TForm_clip* clip = f.w->Form_clip;
    int frames = 0;
    EXPECT_TRUE(f.Badge(row, kClipBadge, clip, [&] {
        (void)QTest::qWaitFor([&] { return clip->FramesShown() > 0; }, 10000);
        frames = clip->FramesShown();
        QTest::mouseClick(clip->cancel_button, Qt::LeftButton);
    }));
    EXPECT_GT(frames, 0);
    // Nothing was changed, so nothing was stored.
    EXPECT_EQ(title->StartTime, before.StartTime);
    EXPECT_EQ(title->EndTime, before.EndTime);
    EXPECT_EQ(title->x2, before.x2);
    EXPECT_EQ(title->Crop, before.Crop);
}
