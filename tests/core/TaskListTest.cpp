// The conversion list: ownership, selection rules and what each operation tells the windows.
#include "core/TaskList.h"
#include "core/RecordingTaskHost.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace quavix::core;

namespace {

using quavix::testing::RecordingHost;

// Builds a record that looks like a loaded one: a 130 x 99 picture, one audio entry, two subtitle
// entries and one empty subtitle text. Its check flag is left at the record default, which is
// false.
std::unique_ptr<TDVDItem> Task(const QString& file) {
    auto t = std::make_unique<TDVDItem>();
    t->S_file = file;
    t->ico = QImage(130, 99, QImage::Format_RGB32);
    t->Audio_list << "なし";
    t->Subtitle_list << "なし"
                     << "サブタイトルの追加";
    t->SubText.push_back(TMySub{});
    return t;
}

// Tasks are added one by one through the host. Add selects each new task, so the returned list has
// its last task selected.
TaskList ListOf(std::initializer_list<const char*> files, RecordingHost& host) {
    TaskList list;
    for (const char* f : files)
        list.Add(Task(f), host);
    return list;
}

// Gives the source file names in list order, so a test can compare list contents with one
// QStringList.
QStringList Files(const TaskList& list) {
    QStringList out;
    for (const auto& t : list)
        out << t->S_file;
    return out;
}

} // namespace

TEST(TaskList, AddSelectsTicksAndEnablesTheButtons) {
    RecordingHost host;
    TaskList list;
    auto t = Task("a.mp4");
    // The tick is cleared before adding, to show that Add sets it again.
    t->check = false;
    list.Add(std::move(t), host);
    list.Add(Task("b.mp4"), host);
    EXPECT_EQ(list.Count(), 2);
    // Index 1 is the task added last, because each Add moves the selection to the new task.
    EXPECT_EQ(list.SelectedIndex, 1);
    EXPECT_TRUE(list[0]->check);
    EXPECT_FALSE(host.emptyPicture);
    EXPECT_TRUE(host.clearEnabled);
    EXPECT_TRUE(host.runEnabled);
}

TEST(TaskList, RemoveSelectedKeepsTheSelectionInPlace) {
    struct Case {
        int selected;
        QStringList remaining;
        int selectedAfter;
    } cases[] = {
        {1, {"a", "c"}, 1}, // the middle: points at the task that moved up
        {2, {"a", "b"}, 1}, // the last: moves to the previous one
        {0, {"b", "c"}, 0},
    };
    // Each case starts from a fresh host and the list a, b, c, with the selection set by hand
    // before the removal.
    for (const Case& c : cases) {
        RecordingHost host;
        TaskList list = ListOf({"a", "b", "c"}, host);
        list.SelectedIndex = c.selected;
        ASSERT_TRUE(list.RemoveSelected(host));
        EXPECT_EQ(Files(list), c.remaining);
        EXPECT_EQ(list.SelectedIndex, c.selectedAfter);
        EXPECT_FALSE(host.emptyPicture);
    }
}

TEST(TaskList, RemovingTheLastTaskShowsTheEmptyPicture) {
    RecordingHost host;
    TaskList list = ListOf({"only"}, host);
    ASSERT_TRUE(list.RemoveSelected(host));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.SelectedIndex, -1);
    EXPECT_TRUE(host.emptyPicture);
    // With SelectedIndex at -1, RemoveSelected returns false and changes nothing.
    EXPECT_FALSE(list.RemoveSelected(host)); // nothing selected: nothing happens
}

TEST(TaskList, RemoveSelectedTellsTheMergeWindowOrTheDownloadWorker) {
    RecordingHost host;
    TaskList list = ListOf({"plain.mp4", "merged", "down.mp4"}, host);
    list[1]->Merge = true;
    list[1]->Merge_index = 4;
    list[1]->MergeItem.Add(Task("part1.mp4"));
    list[1]->MergeItem.Add(Task("part2.mp4"));
    list[2]->isDown = true;

    // Only the download task asks the host first. With answer false it stays, and the confirm
    // still appears in the log.
    host.answer = false; // a download asks first; Cancel keeps it
    list.SelectedIndex = 2;
    EXPECT_FALSE(list.RemoveSelected(host));
    EXPECT_EQ(list.Count(), 3);

    host.answer = true;
    EXPECT_TRUE(list.RemoveSelected(host));
    list.SelectedIndex = 1;
    EXPECT_TRUE(list.RemoveSelected(host));
    list.SelectedIndex = 0;
    EXPECT_TRUE(list.RemoveSelected(host));
    // The log is in call order: the refused confirm, then the accepted confirm followed by
    // stopping that task's download. Next the merged task reports its Merge_index, 4, and last the
    // plain task is logged as a candidate.
    EXPECT_EQ(host.log,
              (QStringList{"confirm:" + kConfirmRemoveDownload, "confirm:" + kConfirmRemoveDownload,
                           "stopdownload:down.mp4", "mergebar:4", "candidate:plain.mp4"}));
}

TEST(TaskList, RemoveBySourceFileTakesEveryMatchUnlessConverting) {
    RecordingHost host;
    TaskList list = ListOf({"x.mp4", "y.mp4", "x.mp4", "X.mp4"}, host);
    list.SelectedIndex = 3;

    // While the host reports a conversion running, nothing is removed and the count of removed
    // tasks is 0.
    host.converting = true;
    EXPECT_EQ(list.RemoveBySourceFile("x.mp4", host), 0);
    EXPECT_EQ(list.Count(), 4);

    host.converting = false;
    EXPECT_EQ(list.RemoveBySourceFile("x.mp4", host), 2);
    EXPECT_EQ(Files(list), (QStringList{"y.mp4", "X.mp4"})); // the comparison is exact
    // Two tasks before it were removed, so the selection moves from 3 to 1 and stays on the same
    // task.
    EXPECT_EQ(list.SelectedIndex, 1);                        // still on "X.mp4"

    EXPECT_EQ(list.RemoveBySourceFile("y.mp4", host), 1);
    EXPECT_EQ(list.RemoveBySourceFile("X.mp4", host), 1);
    EXPECT_EQ(list.SelectedIndex, -1);
    EXPECT_TRUE(host.emptyPicture);
    // Emptying the list this way also shows the empty picture and disables the clear button, just
    // as RemoveSelected does.
    EXPECT_FALSE(host.clearEnabled);
}

TEST(TaskList, ClearFreesEverythingAndResetsTheWindows) {
    RecordingHost host;
    TaskList list = ListOf({"a", "b"}, host);
    list[0]->MergeItem.Add(Task("sub"));
    list.Clear(host);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.SelectedIndex, -1);
    EXPECT_TRUE(host.emptyPicture);
    EXPECT_FALSE(host.clearEnabled);
    EXPECT_FALSE(host.runEnabled);
    // Clear also frees the merge subtask added to the first record. The host calls come in exactly
    // this order.
    EXPECT_EQ(host.log, (QStringList{"stoppreview", "sprites", "resetcontrols"}));
}

TEST(TaskList, ActivateAndDeactivateAll) {
    RecordingHost host;
    TaskList empty;
    // ActivateAll on an empty list is a no-op.
    empty.ActivateAll(host); // nothing to do, nothing breaks
    EXPECT_TRUE(empty.IsEmpty());

    TaskList list = ListOf({"a", "b", "c"}, host);
    list.DeactivateAll(host);
    for (const auto& t : list)
        EXPECT_FALSE(t->check);
    // With one task already ticked, ActivateAll still ends with every task ticked.
    list[1]->check = true;
    list.ActivateAll(host);
    for (const auto& t : list)
        EXPECT_TRUE(t->check);
}

TEST(TaskRecord, CopiesMergeSubTasksDeeply) {
    auto merged = Task("merge");
    merged->MergeItem.Add(Task("one"));
    // Copying a record gives the copy its own merge subtasks: different pointers, so an edit
    // through the copy leaves the original untouched.
    TDVDItem copy = *merged;
    copy.MergeItem[0]->S_file = "changed";
    EXPECT_EQ(merged->MergeItem[0]->S_file, "one");
    EXPECT_NE(copy.MergeItem[0], merged->MergeItem[0]);
}

TEST(TaskRecord, NewRecordStartsEmpty) {
    TDVDItem t;
    EXPECT_FALSE(t.check);
    EXPECT_EQ(t.Progress, 0);
    EXPECT_TRUE(t.ico.isNull());
    EXPECT_TRUE(t.MergeItem.IsEmpty());
    EXPECT_EQ(t.DownloadThread, nullptr);
    // The video width of a new record starts at -1, not 0.
    EXPECT_EQ(t.Title.Video.Width, -1);
}
