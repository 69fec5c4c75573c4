// The completion actions with fakes for the windows, the file manager and the system.
#include "conversion/CompletionActions.h"
#include "RunnerTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace quavix::runtest {
namespace {

TEST(CompletionActionsTest, DoneTexts) {
    // A merged run gives the merge message whatever the count. Zero unmerged tasks give empty
    // text, one task has no space before タスク, and four tasks have one.
    EXPECT_EQ(DoneText(true, 3), "タスクはマージしました!");
    EXPECT_EQ(DoneText(false, 0), "");
    EXPECT_EQ(DoneText(false, 1), "1タスクが終了しました。");
    EXPECT_EQ(DoneText(false, 4), "4 タスクが終了しました。");
    // The finish window text is the done text, a \r, and then the prompt to open the output
    // folder.
    EXPECT_EQ(FinishWindowText("1タスクが終了しました。"),
              "1タスクが終了しました。\r「保存先を開く」をクリックして、変換されたファイルを確認し"
              "てください。");
    // These six labels line up with the indexes 0..5 that Perform takes in the tests below.
    EXPECT_EQ(CompletionActionItems(),
              QStringList({"操作なし", "終了", "フォルダ開き", "終了＆フォルダ開き", "リスタート",
                           "シャットダウン"}));
}

TEST(CompletionActionsTest, FinishedTickedTasksCountsOnlyTickedOnesAtFullProgress) {
    core::TaskList tasks;
    quavix::testing::RecordingHost host;
    const struct {
        bool check;
        int progress;
    } rows[] = {{true, 100}, {true, 100}, {false, 100}, {true, 90}, {true, 0}};
    for (const auto& r : rows) {
        auto t = std::make_unique<TDVDItem>();
        // Add takes ownership of the task, so its fields are then set through the last index.
        tasks.Add(std::move(t), host);
        tasks[tasks.Count() - 1]->check = r.check;
        tasks[tasks.Count() - 1]->Progress = r.progress;
    }
    EXPECT_EQ(FinishedTickedTasks(tasks), 2);
}

TEST(CompletionActionsTest, EachActionDoesWhatItSays) {
    const QString dir = Q(fixtures::ScratchDir("completion_actions"));
    const QString output = dir + "/clip.mp4";
    QFile f(output);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();

    // Each case lists the effects expected from Perform: closing, finish windows, files shown or
    // folders opened, restarts and shutdowns.
    struct Case {
        int index;
        bool openFolderButton;
        QString lastOutput;
        bool closes;
        int finishWindows;
        QStringList shown;
        QStringList opened;
        int restarts;
        int shutDowns;
    };
    const QString missing = dir + "/gone.mp4";
    // Index 2 opens the finish window; when its button opens the folder, an existing output is
    // shown and a missing one opens dir instead. Index 3 closes and shows the output, or opens dir
    // when there is no last output. 4 restarts, 5 shuts down, and 6 and -1 do nothing.
    const Case cases[] = {
        {0, false, output, false, 0, {}, {}, 0, 0},
        {1, false, output, true, 0, {}, {}, 0, 0},
        {2, false, output, false, 1, {}, {}, 0, 0},
        {2, true, output, false, 1, {output}, {}, 0, 0},
        {2, true, missing, false, 1, {}, {dir}, 0, 0},
        {3, false, output, true, 0, {output}, {}, 0, 0},
        {3, false, QString(), true, 0, {}, {dir}, 0, 0},
        {4, false, output, false, 0, {}, {}, 1, 0},
        {5, false, output, false, 0, {}, {}, 0, 1},
        {6, false, output, false, 0, {}, {}, 0, 0},
        {-1, false, output, false, 0, {}, {}, 0, 0},
    };
    core::TaskList tasks;
    // A new dispatcher, view and fakes for each case start every counter and list at zero; tasks
    // stays empty throughout.
    for (const Case& c : cases) {
        engine::QueueDispatcher dispatcher;
        RunnerHeadlessView view(dispatcher);
        view.FinishWindowOpensFolder = c.openFolderButton;
        RecordingFiles files;
        FakeSystemActions system;
        CompletionActions actions(view, files, system);
        const CompletionOutcome outcome = actions.Perform(c.index, false, tasks, dir, c.lastOutput);
        EXPECT_EQ(view.CloseTimerEnabled, c.closes) << c.index;
        EXPECT_EQ(view.FinishTexts.size(), c.finishWindows) << c.index;
        EXPECT_EQ(files.shown, c.shown) << c.index;
        EXPECT_EQ(files.opened, c.opened) << c.index;
        EXPECT_EQ(system.Restarts, c.restarts) << c.index;
        EXPECT_EQ(system.ShutDowns, c.shutDowns) << c.index;
        // The request counts as successful even for actions that make no system call.
        EXPECT_TRUE(outcome.SystemRequestOk);
    }
}

TEST(CompletionActionsTest, RefusedSystemRequestIsReported) {
    engine::QueueDispatcher dispatcher;
    RunnerHeadlessView view(dispatcher);
    RecordingFiles files;
    FakeSystemActions system;
    system.Refusal = "org.freedesktop.login1: not allowed";
    CompletionActions actions(view, files, system);
    core::TaskList tasks;
    // Index 5 is shutdown; the fake's refusal text must come back word for word as the outcome's
    // Error.
    const CompletionOutcome outcome = actions.Perform(5, false, tasks, "/tmp", "");
    EXPECT_EQ(outcome.Action, CompletionAction::ShutDown1);
    EXPECT_FALSE(outcome.SystemRequestOk);
    EXPECT_EQ(outcome.Error, system.Refusal);
}

TEST(CompletionActionsTest, MergedRunSaysSoInTheFinishWindow) {
    engine::QueueDispatcher dispatcher;
    RunnerHeadlessView view(dispatcher);
    RecordingFiles files;
    FakeSystemActions system;
    CompletionActions actions(view, files, system);
    core::TaskList tasks;
    actions.Perform(2, true, tasks, "/tmp", "");
    ASSERT_EQ(view.FinishTexts.size(), 1);
    // The merged flag swaps the count text for the merge message, followed by the \r separator.
    EXPECT_TRUE(view.FinishTexts[0].startsWith("タスクはマージしました!\r"));
}

} // namespace
} // namespace quavix::runtest
