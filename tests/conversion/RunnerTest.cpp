// Whole runs through the runner on generated clips with a scripted view: ticked and
// unticked tasks, batch counts, progress and remaining time, task and queue ends, failures
// that leave the rest going, cancel, completion actions with fakes, ringtones, subtitle
// extraction and DVD batches.
#include "RunnerTestSupport.h"
#include "conversion/RunnerRules.h"
#include "core/IniFile.h"
#include "core/SetupKeys.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <set>

namespace quavix::runtest {
namespace {

// Forces an H.264 encode (the MP4 profile would copy a source of its own size).
void Shrink(TDVDItem& task) {
    // 128x96 is also the size the probes of the outputs check for, as "h264,128,96".
    task.Width = 128;
    task.Height = 96;
}

// Each clip is made with first + 0.1 × i, so Clips(3) passes 0.4, 0.5 and 0.6, and no two tasks
// share a source.
QStringList Clips(int count, double first = 0.4) {
    QStringList clips;
    for (int i = 0; i < count; ++i)
        clips << Q(Clip(first + 0.1 * i));
    return clips;
}

// The finish window's text is the count sentence, then "\r" and the hint, and the tests compare it
// whole.
const QString kFinishHintText = "\r" + kFinishHint;

// The profile constants are indexes into the loaded profile list; this test pins the formats the
// other tests count on, so a reordered list fails here and not obscurely elsewhere.
TEST(RunnerTest, ProfileIndexesUsedByTheTests) {
    RunRig rig("runner_profiles");
    ASSERT_TRUE(rig.loaded);
    EXPECT_EQ(rig.state.Profiles.At(kProfileMp4)->Format, ".mp4");
    EXPECT_EQ(rig.state.Profiles.At(kProfileMpeg1)->Format, ".mpg");
    EXPECT_EQ(rig.state.Profiles.At(kProfileM4r)->Format, ".m4r");
}

TEST(RunnerTest, TickedTasksConvertAndUntickedOnesStayAlone) {
    RunRig rig("runner_ticked");
    rig.Add(Clips(3), kProfileMp4);
    for (int i = 0; i < 3; ++i)
        Shrink(rig.Task(i));
    // With task 1 unticked, the jobs, hooks and command log list indexes 0 and 2 only, and a hook
    // number past the map gives nullptr.
    rig.Task(1).check = false;
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    rig.RunToEnd();

    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    ASSERT_EQ(rig.runner->JobList().size(), 2u);
    EXPECT_EQ(rig.runner->JobList()[0].ListIndex, 0);
    EXPECT_EQ(rig.runner->JobList()[1].ListIndex, 2);
    ASSERT_GE(rig.runner->HookMap().size(), 3u);
    EXPECT_EQ(rig.runner->HookMap()[0], 0);
    EXPECT_EQ(rig.runner->HookMap()[1], 2);
    EXPECT_EQ(rig.runner->HookTask(1), &rig.Task(2));
    EXPECT_EQ(rig.runner->HookTask(7), nullptr);
    // Each logged command starts with the task's list index and quoted source and ends with the
    // quoted output file of its job.
    ASSERT_EQ(rig.runner->CommandLog().size(), 2);
    EXPECT_TRUE(rig.runner->CommandLog()[0].startsWith("0 \"" + rig.Task(0).S_file + "\" "));
    EXPECT_TRUE(rig.runner->CommandLog()[1].startsWith("2 \""));
    EXPECT_TRUE(
        rig.runner->CommandLog()[1].endsWith("\"" + rig.runner->JobList()[1].OutputFile + "\""));
    // Two H.264 tasks under the automatic maximum give 2, as in the first row of the rule table.
    EXPECT_EQ(rig.runner->LastThreadCount(), 2); // H.264: two at once

    for (int i : {0, 2}) {
        EXPECT_TRUE(rig.Task(i).done) << i;
        EXPECT_EQ(rig.Task(i).Progress, 100) << i;
        EXPECT_EQ(rig.Task(i)._converter, "0") << i;
        EXPECT_TRUE(rig.Task(i).TimeString.isEmpty()) << i;
        // Jobs hold only the ticked tasks, so task 0 is job 0 and task 2 is job 1, which i / 2
        // gives.
        const ProbedFile probed = ProbeWithTool(rig.runner->JobList()[i / 2].OutputFile);
        EXPECT_EQ(probed.Video(), "h264,128,96") << i;
        EXPECT_EQ(probed.AudioStreams(), 1) << i;
    }
    EXPECT_FALSE(rig.Task(1).done);
    EXPECT_EQ(rig.Task(1).Progress, 0);
    EXPECT_EQ(rig.OutputFiles().size(), 2);

    // The end of the queue: buttons, timer and controls back; one sound per finished task;
    // the finish window counts the ticked tasks at 100 %.
    EXPECT_TRUE(rig.view.RunVisible);
    EXPECT_TRUE(rig.view.RunEnabled);
    EXPECT_FALSE(rig.view.CancelVisible);
    EXPECT_FALSE(rig.view.CancelEnabled);
    EXPECT_FALSE(rig.view.Timer1On);
    EXPECT_FALSE(rig.view.ControlsDisabled);
    EXPECT_FALSE(rig.view.BusyCursor);
    EXPECT_FALSE(rig.view.AnalysisShowing);
    EXPECT_EQ(rig.view.AnalysisText, "Analyzing...");
    // One sound per finished task, each the file named in Edit3.
    EXPECT_EQ(rig.sound.played, QStringList({rig.controls.Edit3, rig.controls.Edit3}));
    // The count sentence uses the tasks that reached 100 %, so the unticked task is not in it.
    EXPECT_EQ(rig.view.FinishTexts, QStringList({"2 タスクが終了しました。" + kFinishHintText}));
    // Both tasks convert at once: the last output is whichever of them ended last.
    QStringList outputs;
    for (const auto& job : rig.runner->JobList())
        outputs << job.OutputFile;
    EXPECT_TRUE(outputs.contains(rig.runner->LastOutput()))
        << rig.runner->LastOutput().toStdString();
    EXPECT_FALSE(rig.state.StopRequested);
    EXPECT_EQ(rig.runner->State(), RunState::Idle);
    // After the queue ends the runner is idle and FirstBatch is true again, ready for the next
    // run.
    EXPECT_TRUE(rig.runner->FirstBatch());

    // A second run converts them again, into new names: nothing is overwritten.
    rig.RunToEnd();
    EXPECT_EQ(rig.OutputFiles().size(), 4);
}

TEST(RunnerTest, ConvertingTaskShowsItsOutputPictureAsThumbnail) {
    RunRig rig("runner_thumbnail");
    rig.Add(Clips(1, 1.0), kProfileMp4);
    Shrink(rig.Task(0));
    rig.Task(0).ico = QImage(10, 10, QImage::Format_RGB32);
    rig.Task(0).ico.fill(Qt::magenta);
    rig.RunToEnd();

    // The 128x96 output picture centred in the 130x99 view, one black line below it.
    const QImage& ico = rig.Task(0).ico;
    // The image is one line taller than the 130x99 view; the pixel checks find black at the left
    // edge and on the last line.
    ASSERT_EQ(ico.size(), QSize(130, 100));
    EXPECT_EQ(ico.pixel(0, 50), qRgb(0, 0, 0));
    EXPECT_EQ(ico.pixel(65, 99), qRgb(0, 0, 0));
    std::set<QRgb> colours;
    // Samples every ninth column of the middle line: more than four colours means a real picture,
    // and no magenta means the 10x10 icon set before the run was replaced.
    for (int x = 2; x < 128; x += 9)
        colours.insert(ico.pixel(x, 50));
    EXPECT_GT(colours.size(), 4u) << "the test picture's colour bars";
    EXPECT_EQ(colours.count(qRgb(255, 0, 255)), 0u);
}

TEST(RunnerTest, BatchCountsOfTheEdgeCases) {
    const struct {
        const char* name;
        int clips;
        int profile;
        bool shrink;
        int comboBox2;
        int expected;
    } cases[] = {
        {"five H.264 tasks, automatic", 5, kProfileMp4, true, 0, 2},
        {"one task, maximum 4", 1, kProfileMpeg1, false, 4, 1},
        {"three H.264 tasks, maximum 1", 3, kProfileMp4, true, 1, 2},
        {"three MPEG-1 tasks, automatic", 3, kProfileMpeg1, false, 0, 3},
        {"three MPEG-1 tasks, maximum 2", 3, kProfileMpeg1, false, 2, 2},
    };
    // Whole runs give the same counts as the rule table: H.264 stays at two even with a maximum of
    // 1, while MPEG-1 follows the maximum or the task count.
    for (const auto& c : cases) {
        RunRig rig(std::string("runner_batch_") + std::to_string(c.clips) + "_" +
                   std::to_string(c.comboBox2) + "_" + std::to_string(c.profile));
        rig.Add(Clips(c.clips), c.profile);
        for (int i = 0; c.shrink && i < c.clips; ++i)
            Shrink(rig.Task(i));
        rig.controls.ComboBox2 = c.comboBox2;
        rig.RunToEnd();
        EXPECT_EQ(rig.runner->LastThreadCount(), c.expected) << c.name;
        EXPECT_EQ(rig.OutputFiles().size(), c.clips) << c.name;
        EXPECT_TRUE(rig.prompt.messages.isEmpty()) << c.name;
    }
}

TEST(RunnerTest, ProgressAndRemainingTimeWhileConverting) {
    RunRig rig("runner_progress");
    rig.Add({Q(Clip(8, "320x240"))}, kProfileMp4);
    rig.Task(0).Width = 640;
    rig.Task(0).Height = 480;
    // Shorter progress reports give several samples while the clip converts.
    rig.encoder.ProgressInterval = 150;
    std::set<int> progress;
    bool cancelShownWhileRunning = false;
    bool runHiddenWhileRunning = false;
    rig.view.OnProcessEvents = [&] {
        const TDVDItem& t = rig.Task(0);
        progress.insert(t.Progress);
        if (t.Progress > 0 && t.Progress < 100) {
            cancelShownWhileRunning = rig.view.CancelVisible && rig.view.CancelEnabled;
            runHiddenWhileRunning = !rig.view.RunVisible;
            // Between 0 and 100 % the total must already be known (at least 7,900,000) and
            // _converter must be a single character.
            EXPECT_GE(t.TotalDuration, 7900000);
            EXPECT_EQ(t._converter.size(), 1);
        }
    };
    rig.RunToEnd();
    EXPECT_GE(progress.size(), 3u); // 0, something between, 100
    EXPECT_TRUE(cancelShownWhileRunning);
    EXPECT_TRUE(runHiddenWhileRunning);
    const QRegularExpression remaining("^残り時間: \\d\\d:\\d\\d:\\d\\d$");
    int remainingTexts = 0;
    // Every text shown while running is empty, the wait text or the hh:mm:ss form; at least one
    // must be the clock form.
    for (const QString& text : rig.timeTexts) {
        EXPECT_TRUE(text.isEmpty() || text == kWaitText || remaining.match(text).hasMatch())
            << text.toStdString();
        remainingTexts += remaining.match(text).hasMatch() ? 1 : 0;
    }
    EXPECT_GT(remainingTexts, 0) << rig.timeTexts.join('|').toStdString();
    EXPECT_TRUE(rig.Task(0).TimeString.isEmpty());
    EXPECT_GT(rig.Task(0).Etime, 0);
    // Ticks after the run change nothing.
    rig.Task(0).TimeString = "kept";
    // After the run a tick must leave TimeString as it is, which the "kept" value shows.
    rig.runner->Timer1Timer();
    EXPECT_EQ(rig.Task(0).TimeString, "kept");
}

TEST(RunnerTest, WaitingTasksShowTheWaitText) {
    RunRig rig("runner_waiting");
    rig.Add(Clips(3), kProfileMp4);
    for (int i = 0; i < 3; ++i)
        Shrink(rig.Task(i));
    rig.controls.ComboBox2 = 1; // H.264 still gives two at once; the third waits
    QStringList third;
    // Ticks every millisecond, each running the timer by hand, so the third task's first sample is
    // taken while it still waits for one of the two running tasks to end.
    rig.view.OnTick = [&] {
        rig.runner->Timer1Timer();
        third << rig.Task(2).TimeString;
    };
    rig.view.TickInterval = std::chrono::milliseconds(1);
    rig.RunToEnd();
    ASSERT_FALSE(third.isEmpty());
    EXPECT_EQ(third.first(), kWaitText);
    EXPECT_TRUE(rig.Task(2).done);
}

TEST(RunnerTest, VanishedSourceIsReportedAndTheOthersConvert) {
    RunRig rig("runner_vanished");
    const QString copy = rig.dir + "gone.mp4";
    ASSERT_TRUE(QFile::copy(Q(Clip(0.5)), copy));
    rig.Add({copy, Q(Clip(0.6))}, kProfileMp4);
    Shrink(rig.Task(0));
    Shrink(rig.Task(1));
    // The source is removed after it was added, so the failure comes when the run opens it.
    ASSERT_TRUE(QFile::remove(copy));
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    rig.RunToEnd();
    ASSERT_EQ(rig.prompt.messages.size(), 1);
    EXPECT_TRUE(rig.prompt.messages[0].startsWith(kTitleOpenError));
    // The message is the open-error title followed by the engine's own reason, so it is longer
    // than the title.
    EXPECT_GT(rig.prompt.messages[0].size(), kTitleOpenError.size()); // the engine's reason
    EXPECT_FALSE(rig.Task(0).done);
    EXPECT_TRUE(rig.Task(1).done);
    EXPECT_EQ(rig.OutputFiles().size(), 1);
    // The finish text is compared whole, count sentence and spacing included.
    EXPECT_EQ(rig.view.FinishTexts, QStringList({"1タスクが終了しました。" + kFinishHintText}));
}

TEST(RunnerTest, EngineFailureInOneTaskLeavesTheOthersGoing) {
    RunRig rig("runner_failure");
    const QString copy = rig.dir + "fails.mp4";
    ASSERT_TRUE(QFile::copy(Q(Clip(0.5)), copy));
    rig.Add({Q(Clip(0.6)), copy}, kProfileMp4);
    Shrink(rig.Task(0));
    Shrink(rig.Task(1));
    // Queued fine, then gone when its worker opens it.
    // The second disabling (the analysis made the first) comes right before the engine starts.
    rig.view.OnDisable = [&] {
        // DisableCount counts the view's disablings; removing the file at the second one makes the
        // task queue fine and fail inside its worker.
        if (rig.view.DisableCount == 2)
            QFile::remove(copy);
    };
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    // Ticks all the time, so some come after the failure.
    rig.view.TickInterval = std::chrono::milliseconds(1);
    QStringList failedRow;
    rig.view.OnTick = [&] {
        rig.runner->Timer1Timer();
        // Samples the failed row only once its job is flagged Failed, to show the wait text never
        // comes back to it.
        if (rig.runner->JobList().size() == 2 && rig.runner->JobList()[1].Failed)
            failedRow << rig.Task(1).TimeString;
    };
    rig.RunToEnd();
    ASSERT_EQ(rig.runner->JobList().size(), 2u);
    const QString failedOutput = rig.runner->JobList()[1].OutputFile;
    // The failure message is "Title ", the output file name, "\r\r" and the fixed sentence, and
    // only one such message is raised.
    EXPECT_EQ(rig.prompt.messages,
              QStringList({"Title " + QFileInfo(failedOutput).fileName() + "\r\r" +
                           " 変換できません。「OK」をクリックして、継続してください。"}));
    EXPECT_TRUE(rig.runner->JobList()[1].Failed);
    // The failed row shows the failure, never 100 % or the wait text, and is not counted.
    EXPECT_FALSE(rig.Task(1).done);
    EXPECT_EQ(rig.Task(1).Progress, 0);
    EXPECT_EQ(rig.Task(1).TimeString, kTaskFailedRowText);
    EXPECT_FALSE(failedRow.contains(kWaitText)) << failedRow.join('|').toStdString();
    EXPECT_EQ(rig.view.FinishTexts, QStringList({"1タスクが終了しました。" + kFinishHintText}));
    EXPECT_TRUE(rig.Task(0).done);
    // The failed job leaves no output file behind.
    EXPECT_FALSE(QFileInfo::exists(failedOutput));
    EXPECT_EQ(rig.OutputFiles().size(), 1);
    EXPECT_TRUE(rig.view.RunVisible);
    EXPECT_FALSE(rig.view.ControlsDisabled);
}

TEST(RunnerTest, RunThatWroteNothingPerformsNoCompletionAction) {
    RunRig rig("runner_nothing");
    const QString a = rig.dir + "a.mp4";
    const QString b = rig.dir + "b.mp4";
    ASSERT_TRUE(QFile::copy(Q(Clip(0.5)), a));
    ASSERT_TRUE(QFile::copy(Q(Clip(0.6)), b));
    rig.Add({a, b}, kProfileMp4);
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::ShutDown1);
    // Both sources vanish before the engine starts, so both tasks fail with a message each.
    rig.view.OnDisable = [&] {
        if (rig.view.DisableCount == 2) {
            QFile::remove(a);
            QFile::remove(b);
        }
    };
    rig.RunToEnd();
    EXPECT_EQ(rig.prompt.messages.size(), 2);
    // With no output written, LastOutput stays empty, the shutdown action is not performed and no
    // sound plays, although a stop is requested.
    EXPECT_TRUE(rig.runner->LastOutput().isEmpty());
    EXPECT_TRUE(rig.state.StopRequested);
    EXPECT_EQ(rig.system.ShutDowns, 0);
    EXPECT_TRUE(rig.sound.played.isEmpty());
}

TEST(RunnerTest, OutputFolderChecks) {
    RunRig rig("runner_folder");
    rig.Add({Q(Clip(0.4))}, kProfileMp4);
    Shrink(rig.Task(0));

    // A folder text of blanks is refused before anything is prepared.
    rig.controls.Edit1 = "  ";
    rig.RunToEnd();
    EXPECT_EQ(rig.prompt.messages, QStringList({kInvalidOutputPath}));
    EXPECT_EQ(rig.view.Prepared, 0);

    // A folder that cannot be made: its parent is a file.
    QFile blocker(rig.dir + "blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.prompt.messages.clear();
    // The parent "blocker" is a file, so the folder cannot be made and the run stops the same way.
    rig.controls.Edit1 = rig.dir + "blocker/out/";
    rig.RunToEnd();
    EXPECT_EQ(rig.prompt.messages, QStringList({kInvalidOutputPath}));
    EXPECT_EQ(rig.view.Prepared, 0);
    EXPECT_FALSE(rig.Task(0).done);

    // A missing folder is made with its parents and becomes the stored output folder.
    rig.prompt.messages.clear();
    rig.controls.Edit1 = rig.dir + "made/deeper/";
    rig.RunToEnd();
    EXPECT_TRUE(rig.prompt.messages.isEmpty());
    EXPECT_TRUE(rig.Task(0).done);
    EXPECT_EQ(QDir(rig.dir + "made/deeper/").entryList(QDir::Files).size(), 1);
    // The made folder is written to the settings file under Setup / OutputDIR.
    const core::IniFile ini(rig.state.Paths.WorkDir + core::kSettingsFileName);
    EXPECT_EQ(ini.ReadString("Setup", "OutputDIR", ""), rig.dir + "made/deeper/");
}

TEST(RunnerTest, NothingTickedAsksForOneTask) {
    RunRig rig("runner_none");
    rig.Add({Q(Clip(0.4))}, kProfileMp4);
    rig.Task(0).check = false;
    // With no task ticked the run asks for one and leaves the buttons, cursor and state as they
    // were.
    rig.RunToEnd();
    EXPECT_EQ(rig.prompt.messages, QStringList({kSelectOneTask}));
    EXPECT_TRUE(rig.view.RunVisible);
    EXPECT_TRUE(rig.view.RunEnabled);
    EXPECT_FALSE(rig.view.CancelVisible);
    EXPECT_FALSE(rig.view.BusyCursor);
    EXPECT_EQ(rig.runner->State(), RunState::Idle);
}

TEST(RunnerTest, CancelInTheMiddleOfABatch) {
    // Runs the same cancel once with the question confirmed and once declined; prompt.answer gives
    // the reply.
    for (const bool confirm : {true, false}) {
        RunRig rig(confirm ? "runner_cancel" : "runner_cancel_declined");
        rig.Add({Q(Clip(0.4)), Q(Clip(12, "320x240")), Q(Clip(11, "320x240"))}, kProfileMp4);
        rig.Task(0).Width = 128;
        rig.Task(0).Height = 96;
        for (int i : {1, 2}) {
            rig.Task(i).Width = 640;
            rig.Task(i).Height = 480;
        }
        rig.encoder.ProgressInterval = 100;
        rig.prompt.answer = confirm;
        rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
        bool asked = false;
        rig.view.OnProcessEvents = [&] {
            // The cancel is pressed once, after the short task is done and while the second has
            // progress, so the batch is cut in the middle.
            if (!asked && rig.Task(0).done && rig.Task(1).Progress > 0) {
                asked = true;
                rig.runner->cancel_buttonClick();
            }
        };
        // The longer limit leaves room for the long clips in the declined case, which converts
        // them to the end.
        rig.RunToEnd(std::chrono::seconds(300));
        ASSERT_TRUE(asked);
        EXPECT_EQ(rig.prompt.questions, QStringList({kCancelQuestion}));
        EXPECT_TRUE(rig.Task(0).done);
        EXPECT_EQ(rig.Task(0).Progress, 100);
        if (confirm) {
            // A confirmed cancel shows the wait window once, clears the running and waiting rows
            // and keeps only the finished output, with no finish text or completion.
            EXPECT_EQ(rig.view.WaitShown, 1);
            EXPECT_TRUE(rig.state.StopRequested);
            for (int i : {1, 2}) {
                EXPECT_EQ(rig.Task(i).Progress, 0) << i;
                EXPECT_FALSE(rig.Task(i).done) << i;
                EXPECT_TRUE(rig.Task(i).TimeString.isEmpty()) << i;
            }
            // The finished output stays, the unfinished ones are gone; no completion.
            EXPECT_EQ(rig.OutputFiles().size(), 1);
            EXPECT_TRUE(rig.view.FinishTexts.isEmpty());
            EXPECT_TRUE(rig.prompt.messages.isEmpty());
        } else {
            // A declined cancel changes nothing: all three convert and the finish text comes once.
            EXPECT_FALSE(rig.state.StopRequested);
            EXPECT_TRUE(rig.Task(1).done);
            EXPECT_TRUE(rig.Task(2).done);
            EXPECT_EQ(rig.OutputFiles().size(), 3);
            EXPECT_EQ(rig.view.FinishTexts.size(), 1);
        }
        EXPECT_TRUE(rig.view.RunVisible);
        EXPECT_TRUE(rig.view.RunEnabled);
        EXPECT_FALSE(rig.view.CancelVisible);
        EXPECT_FALSE(rig.view.Timer1On);
        EXPECT_FALSE(rig.view.ControlsDisabled);
    }
}

TEST(RunnerTest, CompletionActionsAfterARun) {
    const struct {
        CompletionAction action;
        int restarts;
        int shutDowns;
        bool closes;
        bool shown;
    } cases[] = {
        {CompletionAction::NoAction1, 0, 0, false, false},
        {CompletionAction::Exit1, 0, 0, true, false},
        {CompletionAction::ExitandOpenDestinaltionFolder1, 0, 0, true, true},
        {CompletionAction::RestartComputer1, 1, 0, false, false},
        {CompletionAction::ShutDown1, 0, 1, false, false},
    };
    for (const auto& c : cases) {
        RunRig rig("runner_completion_" + std::to_string(static_cast<int>(c.action)));
        rig.Add({Q(Clip(0.4))}, kProfileMp4);
        Shrink(rig.Task(0));
        // ComboBox1 holds the action as an int; turning off Sound_complete keeps the sound list
        // empty in every row.
        rig.controls.ComboBox1 = static_cast<int>(c.action);
        rig.controls.Sound_complete = false;
        rig.RunToEnd();
        EXPECT_EQ(rig.system.Restarts, c.restarts) << static_cast<int>(c.action);
        EXPECT_EQ(rig.system.ShutDowns, c.shutDowns) << static_cast<int>(c.action);
        // Both exit actions start the close timer; only the one that also opens the folder passes
        // LastOutput to the file fake.
        EXPECT_EQ(rig.view.CloseTimerEnabled, c.closes) << static_cast<int>(c.action);
        EXPECT_EQ(rig.files.shown,
                  c.shown ? QStringList({rig.runner->LastOutput()}) : QStringList())
            << static_cast<int>(c.action);
        EXPECT_EQ(rig.runner->LastCompletion().Action, c.action);
        EXPECT_TRUE(rig.sound.played.isEmpty());
    }
}

TEST(RunnerTest, AutomaticUploadHandOff) {
    RunRig rig("runner_upload");
    rig.Add(Clips(2), kProfileMp4);
    Shrink(rig.Task(0));
    Shrink(rig.Task(1));
    rig.view.AutoUpload = true;
    // The stale entry must be gone after the run, replaced by the outputs.
    rig.view.UploadList = {"stale"};
    rig.RunToEnd();
    // Tasks end in any order; each output joins the list once, the stale entry is gone.
    QStringList uploads = rig.view.UploadList;
    uploads.sort();
    QStringList outputs{rig.runner->JobList()[0].OutputFile, rig.runner->JobList()[1].OutputFile};
    outputs.sort();
    EXPECT_EQ(uploads, outputs);
    EXPECT_EQ(rig.view.UploadWindowShown, 1);
}

TEST(RunnerTest, RingtoneIsRenamedAfterItsTask) {
    RunRig rig("runner_ringtone");
    rig.Add({Q(Clip(1)), Q(Clip(1.1))}, kProfileM4r);
    // ComboBox2 is 1 and task 1 unticked, so a single task converts and LastOutput is its file.
    rig.controls.ComboBox2 = 1;
    rig.Task(1).check = false;
    rig.RunToEnd();
    const QString first = rig.runner->LastOutput();
    // The ".m4a" name is renamed to ".m4r", as RingtoneTarget gives, and the job's output file is
    // updated to the new name.
    EXPECT_TRUE(first.endsWith(".m4r")) << first.toStdString();
    EXPECT_FALSE(first.endsWith(".m4a"));
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_EQ(rig.runner->JobList()[0].OutputFile, first);
    const ProbedFile probed = ProbeWithTool(first);
    EXPECT_EQ(probed.VideoStreams(), 0);
    EXPECT_EQ(probed.AudioStreams(), 1);

    // The ".m4r" name taken already: a numbered one, the other file left alone.
    rig.RunToEnd();
    const QString second = rig.runner->LastOutput();
    EXPECT_NE(second, first);
    // The second run's ".m4r" name is taken, so the number form of RingtoneFallback is used and
    // the first file is kept.
    EXPECT_TRUE(QRegularExpression("_\\d{1,4}\\.m4r$").match(second).hasMatch())
        << second.toStdString();
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_TRUE(QFileInfo(second).isFile());
}

TEST(RunnerTest, MkvSubtitleTrackIsExtractedBeforeTheRun) {
    const std::string srt = fixtures::WriteFile(
        fixtures::Dir() + "/run_subs.srt",
        "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n2\n00:00:01,000 --> 00:00:02,000\nWorld\n");
    // The MKV carries video, audio and the SRT as a third mapped stream, so the task gets a
    // subtitle track to choose.
    const std::string mkv = fixtures::Make(
        "run_subs.mkv", {"-f",       "lavfi",   "-i",      "testsrc2=s=160x120:r=25:d=2",
                         "-f",       "lavfi",   "-i",      "sine=d=2",
                         "-i",       srt,       "-map",    "0",
                         "-map",     "1",       "-map",    "2",
                         "-c:v",     "libx264", "-preset", "ultrafast",
                         "-c:a",     "aac",     "-c:s",    "srt",
                         "-shortest"});
    ASSERT_FALSE(mkv.empty());
    RunRig rig("runner_subtitles");
    rig.Add({Q(mkv)}, kProfileMp4);
    TDVDItem& task = rig.Task(0);
    Shrink(task);
    ASSERT_EQ(task.S_EXT, "MKV");
    ASSERT_GE(task.Subtitle_list.size(), 3) << task.Subtitle_list.join('|').toStdString();
    // Entry 1 of the list is the file's own track.
    task.Subtitle_index = 1;
    rig.RunToEnd();
    // The cue file is named after the source file name and the chosen index, with ".ass", in the
    // work folder's Subtitle folder.
    const QString cue = rig.state.Paths.WorkDir + "Subtitle/run_subs.mkv1.ass";
    EXPECT_EQ(rig.view.SubtitleWaitShown, 1);
    EXPECT_FALSE(rig.view.SubtitleWaitShowing);
    EXPECT_EQ(rig.cueReads, QStringList({cue}));
    QFile f(cue);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("Dialogue:")) << text.toStdString();
    EXPECT_TRUE(text.contains("World"));
    EXPECT_TRUE(task.done);
    EXPECT_EQ(rig.OutputFiles().size(), 1);

    // Extracted once: the next run reads the same file without the wait window.
    task.done = false;
    rig.RunToEnd();
    EXPECT_EQ(rig.view.SubtitleWaitShown, 1);
    EXPECT_EQ(rig.cueReads.size(), 2);
}

// The preview's preparation of one task: the chosen track of an MKV becomes a cue file
// even for a task that is not ticked; other entries and sources make nothing.
TEST(RunnerTest, PreviewPreparesTheChosenMkvTrackOfOneTask) {
    const std::string srt = fixtures::WriteFile(
        fixtures::Dir() + "/run_subs.srt",
        "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n2\n00:00:01,000 --> 00:00:02,000\nWorld\n");
    const std::string mkv = fixtures::Make(
        "run_subs.mkv", {"-f",       "lavfi",   "-i",      "testsrc2=s=160x120:r=25:d=2",
                         "-f",       "lavfi",   "-i",      "sine=d=2",
                         "-i",       srt,       "-map",    "0",
                         "-map",     "1",       "-map",    "2",
                         "-c:v",     "libx264", "-preset", "ultrafast",
                         "-c:a",     "aac",     "-c:s",    "srt",
                         "-shortest"});
    ASSERT_FALSE(mkv.empty());
    RunRig rig("runner_preview_subtitles");
    rig.Add({Q(mkv), Q(Clip(1))}, kProfileMp4);
    TDVDItem& task = rig.Task(0);
    ASSERT_GE(task.Subtitle_list.size(), 3) << task.Subtitle_list.join('|').toStdString();
    const QString cue = rig.state.Paths.WorkDir + "Subtitle/run_subs.mkv1.ass";

    // "なし" and an added file make nothing.
    task.Subtitle_index = 0;
    EXPECT_TRUE(rig.runner->PrepareSubtitle(task));
    // The added entry goes before the last one; after the insert it is at size − 2, which the
    // index points at, and it is removed again after the check.
    task.Subtitle_list.insert(task.Subtitle_list.size() - 1, "* extra.srt");
    task.Subtitle_index = int(task.Subtitle_list.size()) - 2;
    EXPECT_TRUE(rig.runner->PrepareSubtitle(task));
    task.Subtitle_list.removeAt(task.Subtitle_index);
    EXPECT_EQ(rig.view.SubtitleWaitShown, 0);
    EXPECT_TRUE(rig.cueReads.isEmpty());

    // Preparing does not depend on the tick: an unticked task still gets its cue file.
    task.check = false;
    task.Subtitle_index = 1;
    EXPECT_TRUE(rig.runner->PrepareSubtitle(task));
    EXPECT_EQ(rig.view.SubtitleWaitShown, 1);
    EXPECT_EQ(rig.cueReads, QStringList({cue}));
    QFile f(cue);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("Hello"));

    // An MP4 source has no track to extract.
    TDVDItem& mp4 = rig.Task(1);
    mp4.Subtitle_index = 0;
    // The MP4 source makes no cue read, so the count stays at one.
    EXPECT_TRUE(rig.runner->PrepareSubtitle(mp4));
    EXPECT_EQ(rig.cueReads.size(), 1);
}

// Two titles read through the fake reader: one title per batch, the completion once.
TEST(RunnerTest, DvdTitlesConvertOneBatchEach) {
    RunRig rig("runner_dvd");
    rig.Add(Clips(3), kProfileMp4);
    rig.state.DVDMode = true;
    for (int i = 0; i < 3; ++i) {
        // Each task is given its own title index and marked as loaded, so the analysis wait ends
        // at once.
        rig.Task(i).DVDindex = i;
        rig.Task(i).DVDload = true;
        Shrink(rig.Task(i));
    }
    rig.Task(2).check = false;
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    rig.RunToEnd();
    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    // The titles are opened in list order, one per batch, and the unticked third is never opened.
    EXPECT_EQ(rig.dvd.opened, QList<int>({0, 1}));
    EXPECT_TRUE(rig.Task(0).done);
    EXPECT_TRUE(rig.Task(1).done);
    EXPECT_FALSE(rig.Task(2).done);
    EXPECT_EQ(rig.runner->LastThreadCount(), 1);
    EXPECT_EQ(rig.OutputFiles().size(), 2);
    EXPECT_EQ(rig.view.FinishTexts, QStringList({"2 タスクが終了しました。" + kFinishHintText}));
    // The analysis text is back to its start after the run.
    EXPECT_EQ(rig.view.AnalysisText, "Analyzing..."); // the first batch only
    EXPECT_TRUE(rig.runner->FirstBatch());

    // A first title that cannot be read leaves the batch empty: reported, nothing runs.
    rig.dvd.opened.clear();
    rig.view.FinishTexts.clear();
    rig.Task(0).done = false;
    rig.Task(1).done = false;
    // The fake reader fails for task 0's source; the message is the open-error title, "\r" and the
    // reader's reason, followed by the request for a task, since the batch is empty.
    rig.dvd.failFor = rig.Task(0).S_file;
    rig.RunToEnd();
    EXPECT_EQ(rig.prompt.messages,
              QStringList({kTitleOpenError + "\r" + "no disc in the drive", kSelectOneTask}));
    // The run stops at the first title and never opens the second.
    EXPECT_EQ(rig.dvd.opened, QList<int>({0}));
    EXPECT_FALSE(rig.Task(0).done);
    EXPECT_FALSE(rig.Task(1).done);
    EXPECT_TRUE(rig.view.FinishTexts.isEmpty());
    EXPECT_TRUE(rig.view.RunVisible);
    EXPECT_TRUE(rig.runner->FirstBatch());
}

TEST(RunnerTest, CancelledAnalysisWaitStartsNothing) {
    RunRig rig("runner_dvd_wait");
    rig.Add(Clips(1), kProfileMp4);
    rig.state.DVDMode = true;
    // With DVDload false the analysis wait does not end on its own; CancelAnalysis ends it from
    // the view.
    rig.Task(0).DVDload = false; // its probe never ends
    rig.view.CancelAnalysis = true;
    rig.RunToEnd();
    EXPECT_TRUE(rig.dvd.opened.isEmpty());
    EXPECT_FALSE(rig.view.AnalysisShowing);
    EXPECT_TRUE(rig.view.RunVisible);
    EXPECT_TRUE(rig.view.RunEnabled);
    EXPECT_FALSE(rig.view.CancelVisible);
    EXPECT_FALSE(rig.view.ControlsDisabled);
    EXPECT_EQ(rig.OutputFiles().size(), 0);
}

// An output folder nothing can be written in (even by the superuser): every task fails,
// each row says so, nothing is counted as converted and no completion action runs.
TEST(RunnerTest, UnwritableOutputFolderFailsEveryTask) {
    RunRig rig("runner_unwritable");
    rig.Add(Clips(3), kProfileMp4);
    for (int i = 0; i < 3; ++i)
        Shrink(rig.Task(i));
    // "/proc/" exists but takes no new files, so the folder check passes and each job fails when
    // writing.
    rig.controls.Edit1 = "/proc/";
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    rig.RunToEnd();
    ASSERT_EQ(rig.runner->JobList().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each job is flagged Failed and not Finished, each row shows the failure text, and three
        // messages are raised, one per task.
        EXPECT_TRUE(rig.runner->JobList()[i].Failed) << i;
        EXPECT_FALSE(rig.runner->JobList()[i].Finished) << i;
        EXPECT_FALSE(rig.Task(i).done) << i;
        EXPECT_EQ(rig.Task(i).Progress, 0) << i;
        EXPECT_EQ(rig.Task(i).TimeString, kTaskFailedRowText) << i;
    }
    EXPECT_EQ(rig.prompt.messages.size(), 3);
    EXPECT_TRUE(rig.runner->LastOutput().isEmpty());
    EXPECT_TRUE(rig.view.FinishTexts.isEmpty());
    EXPECT_TRUE(rig.sound.played.isEmpty());
    EXPECT_TRUE(rig.view.RunVisible);
}

// Six files, one of them broken when its turn comes: five converted, five counted.
TEST(RunnerTest, BrokenFileAmongGoodOnesIsNotCounted) {
    RunRig rig("runner_broken");
    const QString broken = rig.dir + "broken.mp4";
    ASSERT_TRUE(QFile::copy(Q(Clip(0.5)), broken));
    QStringList clips = Clips(5);
    // The broken copy goes in at list index 2, among the five good clips.
    clips.insert(2, broken);
    rig.Add(clips, kProfileMp4);
    for (int i = 0; i < 6; ++i)
        Shrink(rig.Task(i));
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    rig.view.OnDisable = [&] {
        if (rig.view.DisableCount == 2) {
            QFile f(broken);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // At the second disabling the file is overwritten with 4096 filler bytes, so it was
            // probed as good and fails only when its turn comes.
            f.write(QByteArray(4096, '\x5a'));
        }
    };
    rig.RunToEnd();
    EXPECT_EQ(rig.OutputFiles().size(), 5);
    EXPECT_EQ(rig.Task(2).TimeString, kTaskFailedRowText);
    EXPECT_EQ(rig.Task(2).Progress, 0);
    // The finish text counts the five converted tasks, not the six ticked ones.
    EXPECT_EQ(rig.view.FinishTexts, QStringList({"5 タスクが終了しました。" + kFinishHintText}));
}

// A converted task run again loses its "done" picture until the run ends it; cancelled,
// it ends not done and at 0 %.
TEST(RunnerTest, RunAgainAndCancelledLeavesTheRowNotDone) {
    RunRig rig("runner_again");
    rig.Add({Q(Clip(0.4)), Q(Clip(12, "320x240"))}, kProfileMp4);
    Shrink(rig.Task(0));
    rig.Task(1).Width = 640;
    rig.Task(1).Height = 480;
    rig.Task(1).check = false;
    rig.RunToEnd();
    ASSERT_TRUE(rig.Task(0).done);

    // Now the long one with the converted one again; cancel while the long one runs.
    rig.Task(1).check = true;
    rig.encoder.ProgressInterval = 100;
    bool doneWhileRunning = false;
    bool asked = false;
    rig.view.OnProcessEvents = [&] {
        // While the run is going and task 0 is below 100 %, its done flag must be clear;
        // doneWhileRunning records any time it is not.
        if (rig.runner->State() == RunState::Running && rig.Task(0).Progress < 100)
            doneWhileRunning = doneWhileRunning || rig.Task(0).done;
        if (!asked && rig.Task(1).Progress > 0) {
            asked = true;
            rig.runner->cancel_buttonClick();
        }
    };
    // With 1 the H.264 tasks still run two at once, so the short task and the long one start
    // together.
    rig.controls.ComboBox2 = 1; // H.264 gives two at once
    rig.RunToEnd(std::chrono::seconds(300));
    ASSERT_TRUE(asked);
    EXPECT_FALSE(doneWhileRunning);
    EXPECT_FALSE(rig.Task(1).done);
    EXPECT_EQ(rig.Task(1).Progress, 0);
    EXPECT_TRUE(rig.Task(1).TimeString.isEmpty());
    // The short one either ended before the cancel (done) or was cancelled (not done, 0 %).
    EXPECT_EQ(rig.Task(0).done, rig.Task(0).Progress == 100);
    EXPECT_NE(rig.Task(0).TimeString, kWaitText);
}

// Blanks around the folder text: the folder made and the output names agree.
TEST(RunnerTest, OutputFolderWithBlanksAroundIt) {
    RunRig rig("runner_folder_blanks");
    rig.Add({Q(Clip(0.4))}, kProfileMp4);
    Shrink(rig.Task(0));
    // Blanks before and after the folder are dropped: the made folder and the output names both
    // use the trimmed path.
    rig.controls.Edit1 = "  " + rig.dir + "blank/ ";
    rig.RunToEnd();
    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    EXPECT_TRUE(rig.Task(0).done);
    ASSERT_EQ(rig.runner->JobList().size(), 1u);
    EXPECT_TRUE(rig.runner->JobList()[0].OutputFile.startsWith(rig.dir + "blank/"))
        << rig.runner->JobList()[0].OutputFile.toStdString();
    EXPECT_EQ(QDir(rig.dir + "blank/").entryList(QDir::Files).size(), 1);
}

} // namespace
} // namespace quavix::runtest
