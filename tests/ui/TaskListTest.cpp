// The task list: scroll ranges, row and part hit tests, refusals, the context menu,
// renaming, the overlay fade and the painting of rows with real thumbnails.
#include "app/AppState.h"
#include "core/ITaskListHost.h"
#include "engine/TFFDecoder.h"
#include "conversion/OutputFileName.h"
#include "ui/controls/TGlyfScrollBar.h"
#include "ui/core/TForm_Tips.h"
#include "ui/list/RowBlend.h"
#include "ui/list/TaskListLayout.h"
#include "ui/list/TaskListView.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quavix;
using namespace quavix::ui;

namespace {

// The trailing slash lets skin file names be appended directly.
QString BinDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

// Host that accepts every question, counts repaints and lets a test switch the converting state;
// the other calls do nothing.
class FakeHost : public core::ITaskListHost {
public:
    bool converting = false;
    int repaints = 0;
    bool IsConverting() const override { return converting; }
    bool Confirm(const QString&) override { return true; }
    void ShowEmptyListPicture(bool) override {}
    void SetClearEnabled(bool) override {}
    void SetRunEnabled(bool) override {}
    void Repaint() override { ++repaints; }
    void RemoveMergeBar(int) override {}
    void RemoveMergeCandidate(const QString&) override {}
    void StopDownload(core::TDVDItem&) override {}
    void StopPreview() override {}
    void ClearSprites() override {}
    void ResetOutputControls() override {}
};

// A task with fixed texts, a source path that does not exist and a plain green 130 x 99 picture,
// the size the paint test scales its thumbnail to.
std::unique_ptr<core::TDVDItem> Task(const QString& name) {
    auto t = std::make_unique<core::TDVDItem>();
    t->outname = name;
    t->OUTPUT = name;
    t->S_file = "/nowhere/" + name + ".mp4";
    t->S_EXT = "MP4";
    t->EXT = ".mp4";
    t->Size_s = "12 MB";
    t->Size_t = "6 MB";
    t->length = "00:00:10";
    t->EndTime = 10000000;
    t->Width = -1;
    t->S_WIDTH = 320;
    t->S_HEIGHT = 240;
    t->Audio_list = {"English aac, 44100 Hz, stereo,1"};
    t->Subtitle_list = {"なし", "サブタイトルの追加"};
    t->ico = QImage(130, 99, QImage::Format_RGB32);
    t->ico.fill(QColor(0, 160, 0));
    return t;
}

// The list view with its scroll bar, pictures and a tips dialog, as the main window has it.
struct ListFixture {
    app::AppState state;
    FakeHost host;
    QWidget window;
    ListPictures pictures;
    TForm_Tips tips{BinDir(), &window};
    TGlyfScrollBar scroll{&window};
    // Declared last so it is destroyed first, while the scroll bar, tips, pictures and window it
    // was built with still exist.
    std::unique_ptr<TaskListView> view;

    // The scroll bar starts at 470 shown and 470 maximum; tasks are added before the view exists.
    explicit ListFixture(int tasks) {
        state.Paths.AppDir = BinDir();
        state.Paths.WorkDir = QString::fromStdString(fixtures::ScratchDir("tasklist")) + "/";
        EXPECT_TRUE(pictures.Load(BinDir()));
        scroll.SetPicture_Button1(QImage(BinDir() + "Skin/sb_up.png"));
        scroll.SetPicture_Button2(QImage(BinDir() + "Skin/sb_down.png"));
        scroll.SetPicture_Space(QImage(BinDir() + "Skin/sb_space.png"));
        scroll.SetPicture_Bar(QImage(BinDir() + "Skin/sb_bar.png"));
        scroll.SetMaxHeight(470);
        scroll.SetShowHeight(470);
        for (int i = 0; i < tasks; ++i)
            state.Tasks.Add(Task(QStringLiteral("clip_%1").arg(i)), host);
        view = std::make_unique<TaskListView>(state, host, tips, scroll, pictures, &window);
        window.resize(760, 600);
        window.show();
    }
    ~ListFixture() { state.Tasks.FreeAll(); }

    // Coordinates are in the view's own space.
    void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(view.get(), button, {}, QPoint(x, y));
    }
};

} // namespace

// Rows are 104 high and start 10 below the top (RowTop(0, 0) is 10, row 1 is at 114), so n rows
// need 10 + 104n: 5 gives 530 and 6 gives 634, while 4 needs 426 and stays at the 470 floor.
TEST(TaskListGeometry, ScrollRangeFollowsTheTaskCount) {
    EXPECT_EQ(ScrollMaxHeight(0), 470);
    EXPECT_EQ(ScrollMaxHeight(4), 470);
    EXPECT_EQ(ScrollMaxHeight(5), 530);
    EXPECT_EQ(ScrollMaxHeight(6), 634);
    for (int n : {4, 5, 6}) {
        ListFixture f(n);
        EXPECT_EQ(f.scroll.MaxHeight(), ScrollMaxHeight(n)) << n;
        EXPECT_EQ(f.scroll.ShowHeight(), 470) << n;
        // Only when the maximum equals the shown 470 (four rows) is the bar hidden.
        EXPECT_EQ(f.scroll.isHidden(), n == 4) << n;
    }
}

TEST(TaskListGeometry, RowsForAScrollPosition) {
    // Row 0 starts at 10, so scrolling 50 puts its top at -40.
    EXPECT_EQ(RowTop(0, 50), -40);
    struct Case {
        int y, scroll, count, row;
    } cases[] = {
        {100, 50, 5, 1}, {0, 50, 5, 0},   {63, 50, 5, 0},   {64, 50, 5, 1},
        {5, 0, 5, 0},    {469, 0, 4, -1}, {400, 0, 4, 3},   {114, 0, 1, -1},
        {113, 0, 2, 0},  {10, 0, 0, -1},  {469, 164, 6, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowAt(c.y, c.scroll, c.count), c.row) << c.y << " " << c.scroll;
}

// Part boundaries are one pixel apart in each pair: Close starts at x 707 and y t + 5, Check at x
// 156, Thumbnail ends at x 142, and Rename stops before x 495.
TEST(TaskListGeometry, PartsOfARow) {
    const int t = 114; // row 1 unscrolled
    struct Case {
        int x, y;
        ListPart part;
    } cases[] = {
        {707, t + 5, ListPart::Close},     {722, t + 20, ListPart::Close},
        {706, t + 5, ListPart::None},      {707, t + 4, ListPart::None},
        {156, t + 3, ListPart::Check},     {155, t + 3, ListPart::None},
        {431, t + 81, ListPart::Rename},   {495, t + 81, ListPart::None},
        {622, t + 81, ListPart::Clip},     {655, t + 100, ListPart::Crop},
        {689, t + 90, ListPart::Effect},   {714, t + 90, ListPart::None},
        {14, t - 4, ListPart::Thumbnail},  {142, t + 94, ListPart::Thumbnail},
        {143, t + 50, ListPart::None},     {154, t + 81, ListPart::Audio},
        {290, t + 98, ListPart::Audio},    {297, t + 81, ListPart::Subtitle},
        {423, t + 98, ListPart::Subtitle}, {300, t + 99, ListPart::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PartAt(c.x, c.y, t), c.part) << c.x << "," << c.y - t;
}

// Each ListContext variable sets one of its three positional flags, the one the variable is named
// for; title is a plain item used as a DVD title with DVDload_ok still unset.
TEST(TaskListRules, RefusalsByTaskAndState) {
    core::TDVDItem plain;
    core::TDVDItem download;
    download.isDown = true;
    core::TDVDItem done;
    done.done = true;
    core::TDVDItem merge;
    merge.Merge = true;
    core::TDVDItem title; // a DVD title whose probe failed
    const ListContext idle{};
    const ListContext converting{true, false, false};
    const ListContext dvd{false, true, false};
    const ListContext external{false, false, true};
    const ListPart all[] = {ListPart::Close,     ListPart::Check, ListPart::Rename,
                            ListPart::Clip,      ListPart::Crop,  ListPart::Effect,
                            ListPart::Thumbnail, ListPart::Audio, ListPart::Subtitle};
    for (ListPart p : all) {
        EXPECT_TRUE(PressAllowed(p, plain, idle)) << int(p);
        // Clip, Crop and Effect are the badges, the only parts that may be pressed while
        // converting.
        const bool badge = p == ListPart::Clip || p == ListPart::Crop || p == ListPart::Effect;
        // Everything but pressing a badge is refused while converting.
        EXPECT_EQ(PressAllowed(p, plain, converting), badge) << int(p);
    }
    // A badge can be pressed while converting, but no editor opens; the view test below sees the
    // same.
    EXPECT_FALSE(EditorAllowed(ListPart::Clip, plain, converting));
    // A download can still be closed, but its other parts refuse.
    EXPECT_TRUE(PressAllowed(ListPart::Close, download, idle));
    for (ListPart p : {ListPart::Check, ListPart::Rename, ListPart::Clip, ListPart::Thumbnail,
                       ListPart::Audio, ListPart::Subtitle})
        EXPECT_FALSE(PressAllowed(p, download, idle)) << int(p);
    // Done and merged tasks refuse the badges and the thumbnail, yet a done task can still be
    // checked.
    for (ListPart p : {ListPart::Clip, ListPart::Crop, ListPart::Effect, ListPart::Thumbnail}) {
        EXPECT_FALSE(PressAllowed(p, done, idle)) << int(p);
        EXPECT_FALSE(PressAllowed(p, merge, idle)) << int(p);
    }
    EXPECT_TRUE(PressAllowed(ListPart::Check, done, idle));
    for (ListPart p : {ListPart::Check, ListPart::Rename, ListPart::Clip, ListPart::Thumbnail})
        EXPECT_FALSE(PressAllowed(p, title, dvd)) << int(p);
    // Once its probe has succeeded, the DVD title can be checked.
    title.DVDload_ok = true;
    EXPECT_TRUE(PressAllowed(ListPart::Check, title, dvd));
    // h265, vp9 or 4K: crop and effect do nothing, the clip still opens the trimmer.
    EXPECT_TRUE(PressAllowed(ListPart::Clip, plain, external));
    EXPECT_FALSE(PressAllowed(ListPart::Crop, plain, external));
    EXPECT_FALSE(PressAllowed(ListPart::Effect, plain, external));
}

TEST(TaskListRules, ContextMenuItems) {
    core::TDVDItem plain;
    core::TDVDItem download;
    download.isDown = true;
    // The second argument is false for a and d and true for c; with true, every item is hidden.
    const ContextMenuItems a = ContextMenuFor(plain, false);
    EXPECT_TRUE(a.Preview && a.Remove && a.Clear && a.Rename && a.Edit && a.SelectAll &&
                a.DeactivateAll && a.OpenFileLocation && a.SourceFileInformation);
    EXPECT_FALSE(a.CopyURL || a.GotoSourcePage);
    const ContextMenuItems d = ContextMenuFor(download, false);
    EXPECT_TRUE(d.Remove && d.SelectAll && d.DeactivateAll && d.OpenFileLocation && d.CopyURL &&
                d.GotoSourcePage);
    EXPECT_FALSE(d.Preview || d.Clear || d.Rename || d.Edit || d.SourceFileInformation);
    const ContextMenuItems c = ContextMenuFor(plain, true);
    EXPECT_FALSE(c.Preview || c.Remove || c.Clear || c.Rename || c.Edit || c.SelectAll ||
                 c.DeactivateAll || c.OpenFileLocation || c.SourceFileInformation || c.CopyURL ||
                 c.GotoSourcePage);
}

TEST(TaskListRules, PercentAndChosenEntries) {
    core::TDVDItem t;
    // With _converter unset the text is empty; "0" gives a whole percent, and another digit is
    // appended as tenths: Progress 42 with "7" gives 42.7%, 0 gives 0.7%, and 100 drops the
    // tenths.
    EXPECT_EQ(PercentText(t), "");
    t._converter = "0";
    t.Progress = 42;
    EXPECT_EQ(PercentText(t), "42%");
    t._converter = "7";
    EXPECT_EQ(PercentText(t), "42.7%");
    t.Progress = 0;
    EXPECT_EQ(PercentText(t), "0.7%");
    t.Progress = 100;
    EXPECT_EQ(PercentText(t), "100%");
    // An empty list gives the waiting text, and an index past the end gives an empty string.
    EXPECT_EQ(ChosenEntry({}, 0), "お待ちください");
    EXPECT_EQ(ChosenEntry({"a", "b"}, 1), "b");
    EXPECT_EQ(ChosenEntry({"a"}, 3), "");
}

TEST(TaskListView, ClicksActOnTheRowUnderTheMouse) {
    ListFixture f(6);
    f.scroll.SetPosition(50);
    // A click at y = 100 with P = 50 is in row 1; its check box lies at y = T + 2..20.
    const int t1 = RowTop(1, 50);
    f.Click(160, 100);
    EXPECT_EQ(f.state.Tasks.SelectedIndex, 1);
    f.Click(160, t1 + 10);
    EXPECT_FALSE(f.state.Tasks[1]->check);
    // The close button of a row that is not the current one removes that row.
    f.state.Tasks.SelectedIndex = 0;
    // RowTop(3, 50) is 272; x 712 and 10 down is the Close part, and it removes row 3 although row
    // 0 is selected, so clip_4 moves up to index 3.
    const int t3 = RowTop(3, 50);
    f.Click(712, t3 + 10);
    ASSERT_EQ(f.state.Tasks.Count(), 5);
    EXPECT_EQ(f.state.Tasks[3]->outname, "clip_4");
    // A right click selects the row and the menu follows the rules.
    f.Click(300, RowTop(2, 50) + 50, Qt::RightButton);
    EXPECT_EQ(f.state.Tasks.SelectedIndex, 2);
    EXPECT_TRUE(f.view->Rename1->isVisible());
    // The menu is closed so it does not stay open after the test.
    f.view->PopupMenu_list->close();
}

TEST(TaskListView, EverythingButBadgesIsRefusedWhileConverting) {
    ListFixture f(3);
    f.host.converting = true;
    QSignalSpy preview(f.view.get(), &TaskListView::previewRequested);
    QSignalSpy editor(f.view.get(), &TaskListView::editorRequested);
    const int t = RowTop(0, 0);
    // None of these four clicks may change anything: the count, the check mark, the preview signal
    // and the hidden pick list are checked after them.
    f.Click(712, t + 10); // close
    f.Click(160, t + 10); // check
    f.Click(60, t + 40);  // thumbnail
    f.Click(200, t + 90); // audio
    EXPECT_EQ(f.state.Tasks.Count(), 3);
    EXPECT_TRUE(f.state.Tasks[0]->check);
    EXPECT_EQ(preview.count(), 0);
    EXPECT_TRUE(f.view->ListBox_item->isHidden());
    f.Click(630, t + 90); // clip badge: pressed, but no editor while converting
    EXPECT_EQ(editor.count(), 0);
    f.view->UpdateContextMenu();
    // With converting set, every action that is not a separator must be hidden.
    for (QAction* a : f.view->PopupMenu_list->actions())
        EXPECT_FALSE(a->isVisible() && !a->isSeparator()) << a->text().toStdString();

    f.host.converting = false;
    f.Click(630, t + 90);
    ASSERT_EQ(editor.count(), 1);
    // Once converting is off, the same badge click asks for the clip editor, and the thumbnail
    // click asks for a preview with true as its argument.
    EXPECT_EQ(editor.last().at(0).value<TaskEditor>(), TaskEditor::Clip);
    f.Click(60, t + 40);
    ASSERT_EQ(preview.count(), 1);
    EXPECT_TRUE(preview.last().at(0).toBool());
}

TEST(TaskListView, AudioPickListSetsTheTrack) {
    ListFixture f(2);
    f.state.Tasks[1]->Audio_list = {"English aac,1", "Japanese aac,2"};
    const int t = RowTop(1, 0);
    // x 200 and t + 90 is the Audio part (x 154..290).
    f.Click(200, t + 90);
    ASSERT_FALSE(f.view->ListBox_item->isHidden());
    EXPECT_EQ(f.view->ListBox_item->count(), 2);
    EXPECT_EQ(f.view->ListBox_item->width(), 138);
    // The pick list is placed in the parent's coordinates, 100 below the row's top, and is 138
    // wide.
    EXPECT_EQ(f.view->ListBox_item->y(), f.view->y() + t + 100);
    QListWidgetItem* second = f.view->ListBox_item->item(1);
    const QRect r = f.view->ListBox_item->visualItemRect(second);
    QTest::mouseClick(f.view->ListBox_item->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(f.state.Tasks[1]->Audio_index, 1);
    EXPECT_TRUE(f.view->ListBox_item->isHidden());
}

TEST(TaskListView, RenameRefusesAnotherTasksNameInAnyCase) {
    ListFixture f(2);
    f.state.Tasks.SelectedIndex = 1;
    QStringList shown;
    auto answer = [&](const QString& name) {
        // Queued before RenameSelected so it runs while the rename box is waiting; the tips dialog
        // as context drops the timer if tips goes away. The nested shot answers the refusal
        // message that may follow OK, giving up after 500 ms if none shows.
        QTimer::singleShot(0, &f.tips, [&f, &shown, name] {
            QTest::qWaitFor([&] { return f.tips.isVisible(); }, 2000);
            if (f.tips.RenameMode()) {
                EXPECT_TRUE(f.tips.Rename->hasSelectedText());
                f.tips.Rename->setText(name);
                QTest::mouseClick(f.tips.OK_BUTTON, Qt::LeftButton);
                // The refusal message follows.
                QTimer::singleShot(0, &f.tips, [&f, &shown] {
                    if (!QTest::qWaitFor([&] { return f.tips.isVisible(); }, 500))
                        return;
                    shown << f.tips.Memo1->toPlainText();
                    QTest::mouseClick(f.tips.OK_BUTTON, Qt::LeftButton);
                });
            }
        });
    };
    // CLIP_0 differs from task 0's clip_0 only in case and is still refused, leaving clip_1 as it
    // was.
    answer("CLIP_0");
    f.view->RenameSelected();
    EXPECT_EQ(f.state.Tasks[1]->outname, "clip_1");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              "このリストと同じ名前のタイトルが既に存在し、新しい名前を入力してください。");
    // An unused name changes both outname and OUTPUT and shows no message, so shown keeps its
    // single entry.
    answer("holiday");
    f.view->RenameSelected();
    EXPECT_EQ(f.state.Tasks[1]->outname, "holiday");
    EXPECT_EQ(f.state.Tasks[1]->OUTPUT, "holiday");
    EXPECT_EQ(shown.size(), 1);
}

TEST(TaskListView, OverlaysFadeInEveryFiftyMilliseconds) {
    ListFixture f(2);
    const int t = RowTop(0, 0);
    // Hovering the close button of row 0 makes it the overlay row and starts the fade; it ends at
    // full opacity 255.
    QTest::mouseMove(f.view.get(), QPoint(712, t + 10));
    EXPECT_EQ(f.view->OverlayRow(), 0);
    EXPECT_TRUE(f.view->OverlayOnClose());
    EXPECT_TRUE(f.view->FadeTimerActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.view->FadeTimerActive(); }, 2000));
    EXPECT_EQ(f.view->Opacity(), 255);
    // Moving elsewhere on the row fades the overlay down to 80, the resting opacity.
    QTest::mouseMove(f.view.get(), QPoint(300, t + 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.view->FadeTimerActive(); }, 2000));
    EXPECT_EQ(f.view->Opacity(), 80);
    // Over a badge that would act, the badge lights up and the row is the hovered one.
    QTest::mouseMove(f.view.get(), QPoint(665, t + 90));
    EXPECT_EQ(f.view->BadgeRow(), 0);
    EXPECT_EQ(f.view->BadgeState(TaskEditor::Crop), 1);
}

TEST(RowBlend, ConstantAndMaskBlends) {
    QImage dst(4, 1, QImage::Format_RGB32);
    dst.fill(qRgb(100, 100, 100));
    QImage src(2, 1, QImage::Format_RGB32);
    src.fill(qRgb(200, 0, 255));
    // The 2-pixel source at x 3 of a 4-wide image only lands its first pixel. Each channel becomes
    // dst + ((src - dst) * alpha >> 8): red 100 + (100 * 128 >> 8) = 150, blue 100 + (155 * 128 >>
    // 8) = 177.
    BlendBlit(src, dst, 3, 0, 128);                 // clipped to the last pixel
    EXPECT_EQ(dst.pixel(3, 0), qRgb(150, 50, 177)); // 100 + (-100 * 128 >> 8) = 50
    EXPECT_EQ(dst.pixel(2, 0), qRgb(100, 100, 100));
    QImage mask(2, 1, QImage::Format_RGB32);
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(1, 0, qRgb(100, 100, 100));
    dst.fill(qRgb(100, 100, 100));
    // With alpha 255 the effective weight equals the mask value: 255 gives 100 + (100 * 255 >> 8)
    // = 199 in red, and the dark mask of 100 gives 139, 60 and 160; negative steps round down, as
    // the green 60 shows.
    MaskBlit(src, mask, dst, 255, 0, 0);
    EXPECT_EQ(dst.pixel(0, 0), qRgb(199, 0, 254)); // alpha 255 leaves 1/256 of the old
    EXPECT_EQ(dst.pixel(1, 0), qRgb(139, 60, 160));
    dst.fill(qRgb(100, 100, 100));
    // The effective weight is mask - (255 - alpha): 255 - 175 = 80 for the bright pixel gives red
    // 131 and green 68 (-8000 >> 8 = -32), while the dark pixel's 100 - 175 is below zero and
    // leaves the destination.
    MaskBlit(src, mask, dst, 80, 0, 0); // alpha = mask - 175: none left for the dark pixel
    EXPECT_EQ(dst.pixel(1, 0), qRgb(100, 100, 100));
    EXPECT_EQ(dst.pixel(0, 0), qRgb(131, 68, 148));
}

// A frame decoded from a generated clip, scaled to the 130 x 99 thumbnail size, goes on every row;
// row 1 is half done with a whole-percent text and row 2 is done.
TEST(TaskListPaint, RowsShowTheirThumbnailsProgressAndOverlays) {
    const std::string clip = fixtures::Make(
        "ui_list_testsrc.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1",
                                "-pix_fmt", "yuv420p", "-c:v", "libx264"});
    ASSERT_FALSE(clip.empty());
    engine::TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(clip));
    ASSERT_TRUE(decoder.Decode());
    QImage frame(decoder.BitmapWidth(), decoder.BitmapHeight(), QImage::Format_RGB32);
    ASSERT_TRUE(decoder.CopyToBitmap(frame.bits(), int(frame.bytesPerLine())));
    const QImage thumb = frame.scaled(130, 99).convertToFormat(QImage::Format_RGB32);

    ListFixture f(3);
    for (const auto& task : f.state.Tasks)
        task->ico = thumb;
    f.state.Tasks[1]->Progress = 50;
    f.state.Tasks[1]->_converter = "0";
    f.state.Tasks[2]->done = true;
    f.view->Repaint();
    const QImage& list = f.view->Composed();
    // The composed list is 728 x 470, the shown scroll height. Rows are drawn 10 pixels in, and
    // the thumbnail starts 3 further in and 2 below the row's top, hence 13 + x and t + 2 + y.
    ASSERT_EQ(list.size(), QSize(728, 470));
    // The thumbnail sits at row (3, 2), the row 10 pixels in: its corner is untouched by
    // the round play overlay.
    for (int row = 0; row < 2; ++row) {
        const int t = RowTop(row, 0);
        EXPECT_EQ(list.pixel(13 + 2, t + 2 + 2), thumb.pixel(2, 2)) << row;
        EXPECT_EQ(list.pixel(13 + 120, t + 2 + 90), thumb.pixel(120, 90)) << row;
    }
    // The centre carries the play mark at the resting opacity: no longer the thumbnail.
    EXPECT_NE(list.pixel(13 + 65, RowTop(0, 0) + 2 + 49), thumb.pixel(65, 49));
    // A done task shows the done picture instead of its thumbnail.
    EXPECT_EQ(list.pixel(13 + 2, RowTop(2, 0) + 4), f.pictures.Image_done.pixel(2, 2));
    // Half the progress bar over row 1 (x 144..425 of the row), none over row 0.
    const int x = 10 + 144 + 100;
    const int y = 30;
    EXPECT_NE(list.pixel(x, RowTop(1, 0) + y), list.pixel(x, RowTop(0, 0) + y));
    EXPECT_EQ(list.pixel(10 + 144 + 300, RowTop(1, 0) + 14),
              list.pixel(10 + 144 + 300, RowTop(0, 0) + 14));
    // The picture is kept in the screenshots folder for people to look at.
    QDir().mkpath(QString::fromStdString(fixtures::Dir()) + "/screenshots");
    list.save(QString::fromStdString(fixtures::Dir()) + "/screenshots/task_list.png");
}

// Empty and path-like names are refused with a message; a name with dots is kept whole.
TEST(TaskListView, RenameRefusesEmptyAndPathLikeNames) {
    ListFixture f(1);
    f.state.Tasks.SelectedIndex = 0;
    QStringList shown;
    auto rename = [&](const QString& name) {
        QTimer::singleShot(0, &f.tips, [&f, &shown, name] {
            QTest::qWaitFor([&] { return f.tips.isVisible(); }, 2000);
            f.tips.Rename->setText(name);
            QTest::mouseClick(f.tips.OK_BUTTON, Qt::LeftButton);
            QTimer::singleShot(0, &f.tips, [&f, &shown] {
                if (!QTest::qWaitFor([&] { return f.tips.isVisible(); }, 500))
                    return;
                shown << f.tips.Memo1->toPlainText();
                QTest::mouseClick(f.tips.OK_BUTTON, Qt::LeftButton);
            });
        });
        f.view->RenameSelected();
    };
    // The rename box as the user sees it.
    QTimer::singleShot(0, &f.tips, [&f] {
        QTest::qWaitFor([&] { return f.tips.isVisible(); }, 2000);
        QDir().mkpath(QString::fromStdString(fixtures::Dir()) + "/screenshots");
        f.tips.grab().save(QString::fromStdString(fixtures::Dir()) +
                           "/screenshots/tips_rename.png");
        QTest::mouseClick(f.tips.CANCEL_BUTTON, Qt::LeftButton);
    });
    f.view->RenameSelected();
    // Names that are empty or only spaces get the empty-name message; ones with a parent step or a
    // slash get the path-like one, and each leaves outname unchanged.
    const struct {
        QString name;
        QString message;
    } refused[] = {{"", conversion::kOutputNameEmpty},
                   {"  ", conversion::kOutputNameEmpty},
                   {"../up", conversion::kOutputNamePathLike},
                   {"a/b", conversion::kOutputNamePathLike}};
    for (const auto& c : refused) {
        shown.clear();
        rename(c.name);
        EXPECT_EQ(f.state.Tasks[0]->outname, "clip_0") << c.name.toStdString();
        EXPECT_EQ(shown, QStringList{c.message}) << c.name.toStdString();
    }
    shown.clear();
    rename("meeting.2024.final");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(f.state.Tasks[0]->outname, "meeting.2024.final");
    EXPECT_EQ(f.state.Tasks[0]->OUTPUT, "meeting.2024.final");
    // The dotted name is kept whole: its base name plus the task's extension gives the full name
    // with .mp4 added, with no part taken as an extension.
    EXPECT_EQ(conversion::OutputBaseName(f.state.Tasks[0]->OUTPUT) + f.state.Tasks[0]->EXT,
              "meeting.2024.final.mp4");
}

// Four-letter formats and long values stay in their columns: nothing is drawn in the gap
// before the next column, whatever the value.
TEST(TaskListPaint, RowTextsEndBeforeTheNextColumn) {
    ListFixture f(2);
    // No row is selected, so both rows are drawn alike and can be compared pixel by pixel.
    f.state.Tasks.SelectedIndex = -1;
    // Row 0 gets empty or minimal values and row 1 long ones, so any pixel of row 1's text that
    // runs into a gap shows up as a difference from row 0.
    core::TDVDItem& plain = *f.state.Tasks[0];
    core::TDVDItem& wide = *f.state.Tasks[1];
    plain.S_EXT.clear();
    plain.EXT = ".";
    plain.Size_s = plain.Size_t = "";
    wide.S_EXT = "RMVB";
    wide.EXT = ".webm";
    wide.Size_s = "12345.6 MB";
    wide.Size_t = "99999 MB";
    f.view->Repaint();
    const QImage& list = f.view->Composed();
    // Row coordinates of the gaps: before "デュレーション:" / "解像度:" (x 250) and before the
    // right column's values (x 570), on the two value lines.
    for (int gapEnd : {250, 570}) {
        // The four pixels before each column start on the value lines y 42..69 must match in both
        // rows; the first mismatch stops the test.
        for (int y = 42; y < 70; ++y) {
            for (int x = gapEnd - 4; x < gapEnd; ++x) {
                const QPoint a(10 + x, RowTop(0, 0) + y), b(10 + x, RowTop(1, 0) + y);
                ASSERT_EQ(list.pixel(a), list.pixel(b)) << "row x " << x << " y " << y;
            }
        }
    }
}
