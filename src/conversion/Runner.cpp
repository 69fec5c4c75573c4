/*
 * Runs a conversion from the run button to the end of the queue. run_buttonClick checks the output
 * folder, extracts MKV subtitles and, on a first batch, shows the analysis window. QueueTasks then
 * builds engine tasks through OptionBuilder, recording a TJobEntry per engine task and an
 * engine-number-to-row map for the frame hooks. StartQueue hands the queue to the engine or to the
 * external encoder. The engine callbacks wired in the constructor, together with Timer1Timer each
 * second, keep the task rows current through JobOf and RecordOf. QueueEnded then starts the next
 * DVD title, passes to the merge timer, or calls FinishRun. m_jobs is shared with the hook
 * callbacks, which read it under m_jobsLock.
 */
#include "conversion/Runner.h"

#include "conversion/DrawSub.h"
#include "conversion/ExternalEncoder.h"
#include "conversion/MergeRun.h"
#include "conversion/RunnerRules.h"
#include "conversion/Thumbnail.h"
#include "conversion/effects/FrameEffects.h"
#include "core/Numbers.h"
#include "core/SetupKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <chrono>
#include <set>
#include <thread>

namespace quavix::conversion {

namespace {

// Subtitle list entries that name no track to extract; PrepareSubtitle passes over them like an
// empty entry.
const QString kNone = QStringLiteral("なし");
const QString kAddSubtitle = QStringLiteral("サブタイトルの追加");

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The priority group's index maps straight onto the engine enum's order; any index outside 0..5,
// such as -1 or 6, falls back to Normal.
engine::TThreadPriority PriorityOf(int index) {
    if (index < 0 || index > 5)
        return engine::TThreadPriority::Normal;
    return static_cast<engine::TThreadPriority>(index);
}

// Clears a row before it is queued, so a task converted again starts from 0 % with no time text
// and _converter back at "0".
void ResetProgress(core::TDVDItem& task) {
    task.CurrentDuration = 0;
    task.TotalDuration = 0;
    task.Progress = 0;
    task._converter = QStringLiteral("0");
    task.Etime = 0;
    task.TimeString.clear();
}

} // namespace

// The output hook is installed only when an effects drawer was given, so without one the engine
// gets no output hook at all; the other handlers are always bound.
Runner::Runner(RunnerContext context)
    : m_ctx(context), m_completion(context.View, context.Files, context.System) {
    m_ctx.Encoder.OnProgress = [this](const engine::TProgressInfo& info) {
        FFEncoderProgress(info);
    };
    m_ctx.Encoder.OnTerminate = [this](const engine::TTerminateInfo& info) {
        FFEncoderTerminate(info);
    };
    m_ctx.Encoder.OnPreviewBitmap = [this](const engine::TPreviewInfo& info) {
        FFEncoderPreviewBitmap(info);
    };
    if (m_ctx.Effects)
        m_ctx.Encoder.OnVideoOutputHook = [this](engine::THookInfo& info) {
            FFEncoderVideoOutputHook(info);
        };
    // Subtitles are burnt in at source time: a trimmed task's frames start at StartTime.
    // Only frames with a cue showing reach the hook, and of them only the cues' box.
    m_ctx.Encoder.OnVideoInputArea = [this](const engine::THookInfo& info) {
        // HookTask yields null for an engine number with no job, and that null is passed on to
        // SubtitleHookArea as it is.
        return SubtitleHookArea(HookTask(info.TaskIndex), info);
    };
    m_ctx.Encoder.OnVideoInputHook = [this](engine::THookInfo& info) {
        if (core::TDVDItem* task = HookTask(info.TaskIndex))
            DrawSubInHook(info, *task);
    };
}

QString Runner::SettingsOutputFolder() const {
    // Reads OutputDIR fresh from the setup store on each call, not from Edit1; FinishRun passes it
    // to the completion action.
    const core::SetupSettings setup(m_ctx.State.Paths, m_ctx.ProcessorCount);
    return setup.ReadString(QStringLiteral("OutputDIR"));
}

// Each call makes a new builder over the current controls and settings. segmentCounter numbers
// pack parts, and the merge list pointer is handed over so part file names can land in
// m_mergeList.
OptionBuilder Runner::MakeBuilder(int segmentCounter) {
    BuildContext build{m_ctx.Codecs,
                       m_ctx.Settings,
                       m_ctx.Run,
                       m_ctx.Compression,
                       NormalisedOutputFolder(m_ctx.Controls.Edit1),
                       m_ctx.State.Paths.WorkDir,
                       m_ctx.State.DVDMode,
                       segmentCounter,
                       &m_mergeList,
                       m_ctx.EncoderExists,
                       {}};
    return OptionBuilder(std::move(build));
}

// ---- start of a run -------------------------------------------------------------------

bool Runner::PrepareOutputFolder() {
    // An empty result means the Edit1 text gave no usable folder.
    const QString folder = NormalisedOutputFolder(m_ctx.Controls.Edit1);
    if (folder.isEmpty()) {
        m_ctx.Prompt.ShowMessage(kInvalidOutputPath);
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        // A folder that cannot be made is as useless as an empty text.
        if (!QDir().mkpath(folder)) {
            m_ctx.Prompt.ShowMessage(kInvalidOutputPath);
            return false;
        }
        // Only a folder created here is saved as OutputDIR; an existing folder typed into Edit1 is
        // not written back.
        core::SetupSettings setup(m_ctx.State.Paths, m_ctx.ProcessorCount);
        setup.WriteString(QStringLiteral("OutputDIR"), folder);
    }
    return true;
}

void Runner::run_buttonClick() {
    // QueueEnded also calls this for each further DVD title with m_firstBatch false, so the
    // first-batch steps run once per run: clearing merge state, emptying MergeVideo, analysis and
    // disabling controls. The Preparing guard ignores a click while a batch is being built.
    if (m_state == RunState::Preparing)
        return;
    if (!PrepareOutputFolder())
        return;
    m_ctx.View.PrepareForRun();
    m_ctx.Encoder.SetPreviewBitmap(true);
    // QueueTasks sums each output's ThreadsAdded into this, and StartQueue turns the sum into the
    // engine's thread count.
    m_threadTotal = 0;
    if (m_firstBatch) {
        m_mergeList.clear();
        m_packFailures.clear();
        m_packsTold.clear();
        m_dvdAttempted.clear();
        m_lastCompletion = {};
        // MergeVideo holds the silent tracks and pack parts; it is emptied here, when nothing gets
        // queued, and in FinishRun.
        const QString mergeDir = m_ctx.State.Paths.WorkDir + QStringLiteral("MergeVideo/");
        if (!QDir().mkpath(mergeDir)) {
            m_ctx.Prompt.ShowMessage(kMergeFolderFailed);
            return;
        }
        core::ClearFolder(mergeDir);
    }
    m_state = RunState::Preparing;
    m_ctx.View.SetBusyCursor(true);
    // The run button stays visible but disabled; the first progress event swaps it for the cancel
    // button.
    m_ctx.View.SetRunButton(true, false);

    // Extraction must come before QueueTasks because ExtractSubtitle runs on the same engine and
    // clears its task list. DVD titles skip this step.
    if (!m_ctx.State.DVDMode && !PrepareSubtitles()) {
        BackToIdle();
        return;
    }
    // Analyse fails only when the user closed the analysis window, and it has already gone back to
    // idle by then.
    if (m_firstBatch && !Analyse())
        return;

    QueueTasks();

    m_ctx.View.SetBusyCursor(false);
    if (m_firstBatch)
        m_ctx.View.CloseAnalysis();
    m_ctx.State.StopRequested = false;
    m_ctx.Encoder.ThreadPriority = PriorityOf(m_ctx.Controls.grpPriority);
    m_lastOutput.clear();

    // No engine task was added: nothing was ticked, every add failed, or every pack was refused.
    if (m_ctx.Encoder.GetTasksCount() == 0) {
        BackToIdle();
        // Packs refused before converting anything say why instead of "nothing selected".
        if (m_packFailures.empty())
            m_ctx.Prompt.ShowMessage(kSelectOneTask);
        // Refused packs are reported even when the general message was left out.
        ReportUnjoinedPacks();
        core::ClearFolder(m_ctx.State.Paths.WorkDir + QStringLiteral("MergeVideo/"));
        return;
    }
    // Disabled once per run; they come back in FinishRun, on cancel, on a task failure or when the
    // engine fails to start.
    if (m_firstBatch)
        m_ctx.View.DisableControls();
    StartQueue();
}

bool Runner::PrepareSubtitles() {
    // SubIndex is reset to 0 on every row, unticked ones too. Only ticked rows that are not done
    // and not isDown get a subtitle prepared, and the first failure aborts the whole run.
    for (const auto& item : m_ctx.State.Tasks) {
        core::TDVDItem& task = *item;
        task.SubIndex = 0;
        if (!task.check || task.done || task.isDown)
            continue;
        if (!PrepareSubtitle(task))
            return false;
    }
    return true;
}

bool Runner::PrepareSubtitle(core::TDVDItem& task) {
    // Only sources whose S_EXT is exactly "MKV" have a track to extract.
    if (task.S_EXT.compare(QStringLiteral("MKV"), Qt::CaseSensitive) != 0)
        return true;
    const QString entry = task.Subtitle_list.value(task.Subtitle_index);
    if (entry.isEmpty() || entry == kNone || entry.contains(QStringLiteral("* ")) ||
        entry == kAddSubtitle)
        return true;
    const QString folder = m_ctx.State.Paths.WorkDir + QStringLiteral("Subtitle/");
    QDir().mkpath(folder);
    // Example: source "movie.mkv" with track index 2 gives "movie.mkv2.ass" in Subtitle/. A file
    // already present is reused, so each track is extracted only once.
    const QString cueFile = folder + QFileInfo(task.S_file).fileName() +
                            QString::number(task.Subtitle_index) + QStringLiteral(".ass");
    if (!QFileInfo::exists(cueFile) && !ExtractSubtitle(task, cueFile)) {
        m_ctx.Prompt.ShowMessage(kSubtitleLoadFailed);
        return false;
    }
    // ReadCueFile is optional; without it the cue file is extracted but not read here.
    if (m_ctx.ReadCueFile)
        m_ctx.ReadCueFile(task, cueFile);
    return true;
}

bool Runner::ExtractSubtitle(core::TDVDItem& task, const QString& cueFile) {
    engine::TFFEncoder& encoder = m_ctx.Encoder;
    encoder.ClearTasks();
    const int t = encoder.AddTask(task.S_file.toStdString());
    if (t < 0)
        return false;
    const QString entry = task.Subtitle_list.value(task.Subtitle_index);
    engine::TOutputOptions output;
    output.FileName = cueFile.toStdString();
    // The stream comes from the entry text after its first comma: "x,3" gives "-map 0:3". An entry
    // with no comma keeps its whole text, since indexOf returns -1 and mid(0) is the full string.
    output.Options =
        (QStringLiteral(" -c:v ass -map 0:") + entry.mid(entry.indexOf(QLatin1Char(',')) + 1))
            .toStdString();
    if (encoder.SetOutput(t, output) < 0) {
        encoder.RemoveTask(t);
        return false;
    }
    // Set before Start so that progress and terminate events go to the subtitle wait window, not
    // to jobs. QueueEnded clears the flag, which ends the loop below.
    m_subtitleWait = true;
    if (!encoder.Start(5)) {
        m_subtitleWait = false;
        encoder.ClearTasks();
        return false;
    }
    m_ctx.View.ShowSubtitleWait();
    // The engine's end of the queue closes the window.
    while (m_subtitleWait)
        m_ctx.View.ProcessEvents();
    // Leaves the engine empty for the next extraction or for QueueTasks.
    encoder.ClearTasks();
    return true;
}

bool Runner::Analyse() {
    // The upload list is cleared once per run, before any output is added to it.
    if (m_ctx.View.AutoUploadTicked())
        m_ctx.View.ClearUploadList();
    m_ctx.View.ShowAnalysis(kAnalyzingText);
    m_ctx.View.DisableControls();
    bool cancelled = false;
    // In DVD mode, polls every 30 ms until every task has DVDload set or the user closes the
    // window. Otherwise the window is only shown, and run_buttonClick closes it after queueing.
    if (m_ctx.State.DVDMode) {
        auto pending = [this] {
            for (const auto& task : m_ctx.State.Tasks) {
                if (!task->DVDload)
                    return true;
            }
            return false;
        };
        while (pending()) {
            if (m_ctx.View.AnalysisCancelled()) {
                cancelled = true;
                break;
            }
            m_ctx.View.ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    // Re-enabled so the window stays usable; run_buttonClick disables the controls again once
    // tasks are queued.
    m_ctx.View.RestoreControls();
    if (cancelled) {
        m_ctx.View.CloseAnalysis();
        BackToIdle();
        return false;
    }
    return true;
}

// ---- queueing -------------------------------------------------------------------------

void Runner::QueueTasks() {
    core::TaskSession& state = m_ctx.State;
    // Rebuilds engine queue, command log, hook map and jobs from scratch. m_hookMap starts with
    // one -1 entry per row and grows in AppendJob when engine numbers run past the row count.
    m_ctx.Encoder.ClearTasks();
    m_commandLog.clear();
    m_hookMap.assign(static_cast<size_t>(state.Tasks.Count()), -1);
    ClearJobs();
    for (int i = 0; i < state.Tasks.Count(); ++i) {
        core::TDVDItem& task = *state.Tasks[i];
        m_currentTask = i;
        // A pack queues its parts when it is ticked and not done; its own isDown is not checked.
        if (task.Merge) {
            if (task.check && !task.done)
                QueueMergeTask(i, task);
            continue;
        }
        if (!task.check || task.isDown)
            continue;
        // A title that is done, or already tried in this run, is skipped, so each batch moves on
        // and a failing title is not retried within the run.
        if (state.DVDMode && (task.done || m_dvdAttempted.count(i)))
            continue;
        ResetProgress(task);
        task.Merge = false;
        // Converted again: its "done" picture goes until this run ends it.
        task.done = false;
        if (state.DVDMode) {
            // One title per batch; the end of the queue starts the next.
            m_dvdAttempted.insert(i);
            QString wav;
            // FDuration is in microseconds, so the silent track runs 2 s longer than the title. If
            // it cannot be made, the title is queued without it.
            if (m_ctx.Controls.Join_check && task.AudioStreamCount == 0) {
                wav = state.Paths.WorkDir + QStringLiteral("MergeVideo/temp") + QString::number(i) +
                      QStringLiteral(".wav");
                if (!MakeSilentTrack(wav, task.FDuration + 2000000))
                    wav.clear();
            }
            // DVD titles add no command log line, so StartQueue's external-encoder check sees an
            // empty text for them.
            OutputBuild output = MakeBuilder().GetOutputOptions(task);
            m_threadTotal += output.ThreadsAdded;
            const int t = AddDvdTask(task, output, wav, m_ctx.Controls.Join_check, m_mergeOptions);
            if (t >= 0)
                AppendJob(t, i, false, 0, output.FileName);
            break;
        }
        QueuePlainTask(i, task);
    }
}

void Runner::QueuePlainTask(int listIndex, core::TDVDItem& task) {
    // If any task's options turn preview frames off, they stay off for the whole queue;
    // run_buttonClick turned them on.
    const TInputOptions input = OptionBuilder::GetInputOptions(task);
    OutputBuild output = MakeBuilder().GetOutputOptions(task);
    m_threadTotal += output.ThreadsAdded;
    if (output.PreviewFramesOff)
        m_ctx.Encoder.SetPreviewBitmap(false);
    const int t = AddFileTask(input, output, {}, false, {});
    // AddFileTask has already shown the reason; the row is only marked failed here.
    if (t < 0) {
        MarkTaskFailed(task);
        return;
    }
    // One log line per queued task. The first line decides in StartQueue whether the external
    // encoder runs, and RunExternal runs all of them.
    m_commandLog << MakeCommandLogLine(listIndex, input.FileName, input.Options, output.Options,
                                       output.FileName);
    AppendJob(t, listIndex, false, 0, output.FileName);
}

void Runner::QueueMergeTask(int listIndex, core::TDVDItem& task) {
    // Options common to every part are worked out once. In DVD mode they come from the first
    // DVDMAIN title; otherwise ComputeMergeOptions derives them from the pack's parts.
    core::TaskSession& state = m_ctx.State;
    const bool joining = m_ctx.Controls.Join_check;
    MergeCommon common;
    if (state.DVDMode) {
        for (const auto& item : state.Tasks) {
            if (!item->DVDMAIN)
                continue;
            // Options are built on a copy, so GetOutputOptions can settle fields without touching
            // the stored title.
            core::TDVDItem probe = *item;
            const OutputBuild built = MakeBuilder().GetOutputOptions(probe);
            common.Options = DvdMergeOptions(built.Options, item->Channels);
            // A width or height of -1 is an automatic size, so the pack uses the source size
            // S_WIDTH by S_HEIGHT.
            if (item->Width == -1 || item->Height == -1) {
                common.SizeInUse = true;
                common.Width = item->S_WIDTH;
                common.Height = item->S_HEIGHT;
            }
            break;
        }
    } else {
        if (const QStringList silent = PartsWithoutVideo(task); !silent.isEmpty()) {
            // The pack is refused and keyed by its row; the refused parts' names are joined with
            // '|' and reported at the end of the run.
            m_packFailures[listIndex] = kMergePartNoVideo + silent.join(u'|');
            return;
        }
        common = ComputeMergeOptions(task, [this](core::TDVDItem& part) {
            return MakeBuilder().GetOutputOptions(part).Options;
        });
    }
    // Kept for the DVD titles that QueueTasks adds later with joining on.
    m_mergeOptions = common.Options;
    // Numbers the parts for the builder. In file mode it advances for failed parts too, so it
    // equals s.
    int counter = 0;
    for (int s = 0; s < task.MergeItem.Count(); ++s) {
        core::TDVDItem& part = *task.MergeItem[s];
        ResetProgress(part);
        part.Merge = true;
        QString wav;
        if (joining) {
            if (part.AudioStreamCount == 0) {
                wav = state.Paths.WorkDir + QStringLiteral("MergeVideo/temp") + QString::number(s) +
                      QStringLiteral(".wav");
                if (!MakeSilentTrack(wav, part.FDuration + 2000000))
                    wav.clear();
            }
            // While joining, every part gets the same common size.
            if (common.SizeInUse) {
                part.Width = common.Width;
                part.Height = common.Height;
            }
        }
        // Merge is true only while the part's options and task are built; it is reset after the
        // task is added or after the failure is reported.
        OutputBuild output = MakeBuilder(counter).GetOutputOptions(part);
        m_threadTotal += output.ThreadsAdded;
        // In DVD mode only the first part of a pack is queued per batch.
        if (state.DVDMode) {
            const int t = AddDvdTask(part, output, wav, true, common.Options);
            if (t >= 0)
                AppendJob(t, listIndex, true, s, output.FileName);
            part.Merge = false;
            break;
        }
        const TInputOptions input = OptionBuilder::GetInputOptions(part);
        const int t = AddFileTask(input, output, wav, true, common.Options);
        if (t >= 0) {
            AppendJob(t, listIndex, true, s, output.FileName);
        } else {
            // Its name was taken for the merge list already: the pack cannot be complete.
            m_mergeList.removeAll(output.FileName);
            PartFailed(listIndex, part, Utf8(m_ctx.Encoder.LastErrMsg()));
        }
        part.Merge = false;
        ++counter;
    }
}

bool Runner::MakeSilentTrack(const QString& file, int64_t durationMicroseconds) {
    // Without a silence maker no track is made. The duration goes over as seconds text, e.g. 5 000
    // 000 µs gives FormatReal(5.0).
    if (!m_ctx.Silence)
        return false;
    const QString seconds = core::FormatReal(durationMicroseconds / 1000000.0);
    if (!m_ctx.Silence->Make(file, seconds))
        return false;
    // QueueEnded clears DownloadMerging when the engine's queue ends; the result counts only if
    // the file then exists.
    while (m_ctx.State.DownloadMerging)
        m_ctx.View.ProcessEvents();
    return QFileInfo(file).isFile();
}

int Runner::AddFileTask(const TInputOptions& input, OutputBuild& output, const QString& wavFile,
                        bool segment, const QString& mergeOptions) {
    // A pack part combines its own options with the pack's common ones before the task is added.
    if (segment)
        output.Options = SegmentOutputOptions(output.Options, mergeOptions);
    engine::TFFEncoder& encoder = m_ctx.Encoder;
    const int t = encoder.AddTask(input.FileName.toStdString(), input.Options.toStdString());
    if (t < 0) {
        m_ctx.Prompt.ShowMessage(kTitleOpenError + Utf8(encoder.LastErrMsg()));
        return -1;
    }
    return FinishAdding(t, output, wavFile, kCannotConvert);
}

int Runner::AddDvdTask(core::TDVDItem& title, OutputBuild& output, const QString& wavFile,
                       bool merging, const QString& mergeOptions) {
    if (merging)
        output.Options = SegmentOutputOptions(output.Options, mergeOptions);
    // This text is shown when no DVD reader was given, because OpenTitle is never called then.
    QString error = QStringLiteral("no DVD reader");
    const QString input = m_ctx.Dvd ? m_ctx.Dvd->OpenTitle(title, &error) : QString();
    if (input.isEmpty()) {
        m_ctx.Prompt.ShowMessage(kTitleOpenError + QStringLiteral("\r") + error);
        return -1;
    }
    engine::TFFEncoder& encoder = m_ctx.Encoder;
    const TInputOptions options = OptionBuilder::GetInputOptions(title);
    const int t = encoder.AddTask(input.toStdString(), options.Options.toStdString());
    if (t < 0) {
        m_ctx.Prompt.ShowMessage(kTitleOpenError + QStringLiteral("\r") +
                                 Utf8(encoder.LastErrMsg()));
        return -1;
    }
    return FinishAdding(t, output, wavFile, kCannotConvert + QStringLiteral("\r"));
}

int Runner::FinishAdding(int task, OutputBuild& output, const QString& wavFile,
                         const QString& outputError) {
    engine::TFFEncoder& encoder = m_ctx.Encoder;
    // The silent track becomes input 1; the added maps take the source's first stream and the
    // WAV's first stream.
    if (!wavFile.isEmpty()) {
        if (encoder.AddInput(task, wavFile.toStdString()) < 0) {
            const QString error = Utf8(encoder.LastErrMsg());
            // Without its sound track the part would fail anyway: keep it out of the queue.
            encoder.RemoveTask(task);
            m_ctx.Prompt.ShowMessage(kCannotConvert + error);
            return -1;
        }
        output.Options += QStringLiteral(" -map 0:%1 -map 1:%2").arg(0).arg(0);
    }
    // On any failure the engine task is removed again, so no half-built task stays in the queue;
    // -1 tells callers to add no job.
    if (encoder.SetOutput(task, output.ToEngine()) < 0) {
        const QString error = Utf8(encoder.LastErrMsg());
        encoder.RemoveTask(task);
        m_ctx.Prompt.ShowMessage(outputError + error);
        return -1;
    }
    return task;
}

void Runner::AppendJob(int taskIndex, int listIndex, bool segment, int segmentIndex,
                       const QString& outputFile) {
    // One job per engine task. m_hookMap maps that engine number back to the list row.
    TJobEntry job;
    job.ListIndex = listIndex;
    job.IsSegment = segment;
    job.SegmentIndex = segmentIndex;
    job.TaskIndex = taskIndex;
    job.OutputFile = outputFile;
    AddJob(job);
    // Every engine number gets an entry, so later tasks stay in step after merge parts.
    if (static_cast<size_t>(taskIndex) >= m_hookMap.size())
        m_hookMap.resize(static_cast<size_t>(taskIndex) + 1, -1);
    m_hookMap[static_cast<size_t>(taskIndex)] = listIndex;
}

void Runner::StartQueue() {
    // The external check and BatchThreadCount both look only at the first log line; DVD queues
    // have none.
    const QString first = m_commandLog.isEmpty() ? QString() : m_commandLog.first();
    if (NeedsExternalEncoder(first)) {
        RunExternal();
        return;
    }
    m_lastThreads = BatchThreadCount(m_ctx.Controls.ComboBox2, m_threadTotal, m_ctx.ProcessorCount,
                                     first, m_ctx.Encoder.GetTasksCount(), m_ctx.State.DVDMode);
    // The state is set before Start; a start failure restores controls and goes back to idle.
    m_state = RunState::Running;
    if (!m_ctx.Encoder.Start(m_lastThreads)) {
        m_ctx.Prompt.ShowMessage(kCannotConvert + Utf8(m_ctx.Encoder.LastErrMsg()));
        m_ctx.View.RestoreControls();
        BackToIdle();
        return;
    }
    m_ctx.View.SetProgressTimer(true);
}

void Runner::RunExternal() {
    // Runs to completion before returning: job results come from the encoder's failures and the
    // rows it updated. A synthetic end of queue (TaskIndex -1) then sends the run through
    // QueueEnded like an engine run.
    m_state = RunState::Running;
    m_externalRunning = true;
    m_lastThreads = 0;
    core::TaskSession& state = m_ctx.State;
    ExternalEncoder external({state.Tasks, m_ctx.View, m_ctx.Prompt,
                              state.Paths.AppDir + kExternalEncoderProgram, state.StopRequested,
                              m_lastOutput});
    external.Run(m_commandLog);
    m_externalRunning = false;
    for (TJobEntry& job : m_jobs) {
        const core::TDVDItem* task = state.Tasks.At(job.ListIndex);
        const auto failure = external.Failures().find(job.ListIndex);
        job.Failed = failure != external.Failures().end();
        if (job.Failed)
            job.Error = failure->second;
        // A job counts as finished only when its row is done and at 100 %.
        job.Finished = !job.Failed && task && task->done && task->Progress == 100;
    }
    m_ctx.View.SetProgressTimer(false);
    engine::TTerminateInfo end;
    end.TaskIndex = -1;
    end.Finished = true;
    FFEncoderTerminate(end);
    m_ctx.Encoder.ClearTasks();
    for (const auto& task : state.Tasks) {
        // Rows neither complete nor marked failed go back to an idle row.
        if (task->Progress != 100 && task->TimeString != kTaskFailedRowText) {
            task->Progress = 0;
            task->_converter = QStringLiteral("0");
            task->TimeString.clear();
        }
    }
    m_ctx.View.Repaint();
}

// ---- while converting -----------------------------------------------------------------

TJobEntry* Runner::JobOf(int taskIndex) {
    // Returns the first job with this engine number; null when there is none, as for a subtitle
    // extraction task.
    for (TJobEntry& job : m_jobs) {
        if (job.TaskIndex == taskIndex)
            return &job;
    }
    return nullptr;
}

core::TDVDItem* Runner::RecordOf(const TJobEntry& job) const {
    // For a pack part, the record comes from the pack's MergeItem. The result is null when the row
    // or the part is gone.
    core::TDVDItem* task = m_ctx.State.Tasks.At(job.ListIndex);
    if (!task || !job.IsSegment)
        return task;
    return task->MergeItem.At(job.SegmentIndex);
}

void Runner::AddJob(const TJobEntry& job) {
    const std::lock_guard<std::mutex> lock(m_jobsLock);
    m_jobs.push_back(job);
}

void Runner::ClearJobs() {
    const std::lock_guard<std::mutex> lock(m_jobsLock);
    m_jobs.clear();
}

core::TDVDItem* Runner::HookTask(int taskIndex) const {
    // Takes the same lock as AddJob and ClearJobs, because the frame hooks read m_jobs through
    // here.
    const std::lock_guard<std::mutex> lock(m_jobsLock);
    for (const TJobEntry& job : m_jobs) {
        if (job.TaskIndex == taskIndex)
            return RecordOf(job);
    }
    return nullptr;
}

void Runner::FFEncoderPreviewBitmap(const engine::TPreviewInfo& info) {
    constexpr auto kThumbnailInterval = std::chrono::milliseconds(5000);
    const auto now = std::chrono::steady_clock::now();
    // At most one thumbnail per 5 s across all tasks; the first one of a run is drawn at once.
    if (m_thumbnailShown && now - m_lastThumbnail < kThumbnailInterval)
        return;
    const TJobEntry* job = JobOf(info.TaskIndex);
    // Pack parts get no thumbnail.
    if (!job || job->IsSegment)
        return;
    core::TDVDItem* task = m_ctx.State.Tasks.At(job->ListIndex);
    const engine::TBitmap& b = info.Bitmap;
    // Each RGB32 pixel takes 4 bytes, so a 640-wide frame needs a stride of at least 2560.
    if (!task || !b.Bits || b.Width < 1 || b.Height < 1 || b.Stride < b.Width * 4)
        return;
    m_thumbnailShown = true;
    m_lastThumbnail = now;
    // This image wraps the engine's bits without copying; the result is drawn into ico, which owns
    // its pixels, before the callback returns.
    const QImage frame(b.Bits, b.Width, b.Height, b.Stride, QImage::Format_RGB32);
    // The row picture is one line taller than the fitted view; the last line stays black.
    QImage ico(kThumbnailWidth, kThumbnailHeight + 1, QImage::Format_RGB32);
    ico.fill(Qt::black);
    QPainter painter(&ico);
    painter.drawImage(0, 0, FitThumbnail(frame));
    painter.end();
    task->ico = ico;
    m_ctx.View.Repaint();
}

void Runner::FFEncoderVideoOutputHook(engine::THookInfo& info) {
    core::TDVDItem* task = HookTask(info.TaskIndex);
    if (!task || !m_ctx.Effects)
        return;
    // The task's effect settings are loaded on every frame, since each hook call may belong to a
    // different task.
    m_ctx.Effects->LoadState(*task);
    if (m_ctx.Effects->NeedsDraw())
        m_ctx.Effects->Draw(info.Bitmap, true);
}

void Runner::FFEncoderProgress(const engine::TProgressInfo& info) {
    // Example: 30 s done of 120 s gives 25; a zero total gives 0.
    const int percent = info.TotalDuration > 0
                            ? static_cast<int>(info.CurrentDuration * 100 / info.TotalDuration)
                            : 0;
    // Events are routed in this order: join-phase progress, then the subtitle bar, then the job's
    // row.
    if (m_ctx.State.DownloadMerging) {
        m_joinProgress = percent;
        return;
    }
    if (m_subtitleWait) {
        m_ctx.View.SetSubtitleWaitProgress(percent);
        return;
    }
    TJobEntry* job = JobOf(info.TaskIndex);
    if (!job)
        return;
    m_lastProgressTask = info.TaskIndex;
    job->Started = true;
    // The first progress of the run swaps the run button for the cancel button.
    if (!m_ctx.View.CancelButtonVisible()) {
        m_ctx.View.SetCancelButton(true, true);
        m_ctx.View.SetRunButton(false, false);
    }
    if (core::TDVDItem* record = RecordOf(*job))
        ApplyDurations(*record, info.CurrentDuration, info.TotalDuration);
}

void Runner::Timer1Timer() {
    // Called each second while running or merging. Pack rows come first, then single rows.
    if (m_state != RunState::Running && m_state != RunState::Merging)
        return;
    core::TaskList& tasks = m_ctx.State.Tasks;
    std::set<int> mergeTasks;
    for (const TJobEntry& job : m_jobs) {
        // Parts still in the engine; in the join phase the join's own progress shows.
        if (job.IsSegment && job.TaskIndex >= 0)
            mergeTasks.insert(job.ListIndex);
    }
    for (int listIndex : mergeTasks) {
        core::TDVDItem* task = tasks.At(listIndex);
        if (!task)
            continue;
        // jobs is at least 1 here, since listIndex came from a segment job.
        int jobs = 0;
        bool started = false;
        for (const TJobEntry& job : m_jobs) {
            if (job.ListIndex == listIndex && job.IsSegment) {
                ++jobs;
                started = started || job.Started;
            }
        }
        if (!started) {
            task->TimeString = kWaitText;
        } else if (task->check && task->Progress < 100) {
            int sum = 0;
            for (int s = 0; s < jobs && s < task->MergeItem.Count(); ++s)
                sum += task->MergeItem[s]->Progress;
            // Example: parts at 100, 50 and 0 give 50.
            task->Progress = sum / jobs;
            AdvanceRemainingTime(*task);
        }
    }
    for (TJobEntry& job : m_jobs) {
        // An ended job keeps what its end wrote (done, failed or reset).
        if (job.IsSegment || job.Finished || job.Failed || job.Ended)
            continue;
        core::TDVDItem* task = tasks.At(job.ListIndex);
        // A line the external encoder failed keeps its failure text.
        if (!task || task->TimeString == kTaskFailedRowText)
            continue;
        const bool inProgress = task->Progress > 0 && task->Progress < 100;
        // The external encoder reports no start: a ticked task in progress has started, and
        // stays so once it is done and unticked.
        if (m_externalRunning && task->check && inProgress)
            job.Started = true;
        const bool started = job.Started;
        if (started && task->check && inProgress)
            AdvanceRemainingTime(*task);
        else if (!started || task->Progress != 100)
            task->TimeString = kWaitText;
    }
    m_ctx.View.Repaint();
}

void Runner::FFEncoderTerminate(const engine::TTerminateInfo& info) {
    // A negative task index means the whole queue ended; RunExternal sends one such event too.
    if (info.TaskIndex < 0)
        QueueEnded();
    else
        TaskEnded(info);
}

void Runner::RenameRingtone() {
    // An empty target means the output keeps its name. When the rename fails, a fallback with a
    // random number from 0 to 9999 is tried, and m_lastOutput follows whichever name the file
    // actually has.
    const QString target = RingtoneTarget(m_lastOutput);
    if (target.isEmpty())
        return;
    if (QFile::rename(m_lastOutput, target)) {
        m_lastOutput = target;
        return;
    }
    const QString fallback =
        RingtoneFallback(target, static_cast<int>(QRandomGenerator::global()->bounded(10000)));
    if (QFile::rename(m_lastOutput, fallback))
        m_lastOutput = fallback;
}

void Runner::TaskEnded(const engine::TTerminateInfo& info) {
    // End events during the join phase or a subtitle extraction are not task ends.
    if (m_ctx.State.DownloadMerging || m_subtitleWait)
        return;
    TJobEntry* job = JobOf(info.TaskIndex);
    if (!job)
        return;
    core::TDVDItem* task = m_ctx.State.Tasks.At(job->ListIndex);
    if (!task)
        return;
    job->Ended = true;
    if (info.Finished) {
        job->Finished = true;
        if (job->IsSegment) {
            // When every part of the pack has finished, the row waits at 90 % for the join.
            bool all = true;
            for (const TJobEntry& other : m_jobs) {
                if (other.ListIndex == job->ListIndex && other.IsSegment)
                    all = all && other.Finished;
            }
            if (all) {
                // The join of the parts follows.
                task->done = false;
                task->Progress = 90;
                task->_converter = QStringLiteral("0");
                task->TimeString.clear();
            }
        } else {
            task->done = true;
            task->Progress = 100;
            task->_converter = QStringLiteral("0");
            task->TimeString.clear();
            // The job keeps the final name, after any ringtone rename, for later use.
            m_lastOutput = job->OutputFile;
            RenameRingtone();
            job->OutputFile = m_lastOutput;
            // Outputs are listed for upload only when the box is ticked and the run was not
            // cancelled.
            if (m_ctx.View.AutoUploadTicked() && !m_ctx.State.StopRequested)
                m_ctx.View.AddToUploadList(m_lastOutput);
            if (m_ctx.Controls.Sound_complete)
                m_ctx.Sound.PlayAsync(m_ctx.Controls.Edit3);
        }
    } else {
        task->Progress = 0;
        task->_converter = QStringLiteral("0");
        task->TimeString.clear();
        job->Error = Utf8(info.ErrorMessage);
    }
    // An exception is handled after the finished or stopped branch, so it overrides whatever that
    // branch wrote.
    if (info.Exception) {
        // A failed task shows as failed, never as converted: no 100 %, not counted as done.
        job->Failed = true;
        MarkTaskFailed(*task);
        if (job->IsSegment) {
            if (core::TDVDItem* part = RecordOf(*job)) {
                MarkTaskFailed(*part);
                PartFailed(job->ListIndex, *part, job->Error);
                // The pack is noted as already reported in m_packsTold.
                m_packsTold.insert(job->ListIndex);
            }
        }
        ShowFailure(FailureText(*job, *task));
        m_ctx.View.RestoreControls();
    }
    m_ctx.View.Repaint();
}

void Runner::ShowFailure(const QString& text) {
    // A modal message lets further task ends arrive under it; their messages wait and
    // follow one by one instead of being swallowed by the one already showing.
    m_pendingFailures << text;
    // The outer call drains the queue; a nested call only adds its text and returns.
    if (m_showingFailure)
        return;
    m_showingFailure = true;
    while (!m_pendingFailures.isEmpty())
        m_ctx.Prompt.ShowMessage(m_pendingFailures.takeFirst());
    m_showingFailure = false;
}

void Runner::QueueEnded() {
    // The same engine end event closes a join phase, a subtitle extraction or the real run, and is
    // checked in that order.
    core::TaskSession& state = m_ctx.State;
    if (state.DownloadMerging) {
        state.DownloadMerging = false;
        return;
    }
    if (m_subtitleWait) {
        m_subtitleWait = false;
        m_ctx.View.CloseSubtitleWait();
        return;
    }
    m_ctx.View.SetProgressTimer(false);
    // The next ticked, not-done title not yet tried starts a new batch. The state is set to Idle
    // first so that run_buttonClick's Preparing guard lets it through.
    if (state.DVDMode && !state.StopRequested) {
        for (int i = 0; i < state.Tasks.Count(); ++i) {
            const core::TDVDItem* task = state.Tasks[i];
            if (task->check && !task->done && !task->Merge && !task->isDown &&
                !m_dvdAttempted.count(i)) {
                m_firstBatch = false;
                m_state = RunState::Idle;
                run_buttonClick();
                return;
            }
        }
    }
    // A pack with a failed part goes through the join phase too, to be reported as failed.
    if (!m_mergeList.isEmpty() || !m_packFailures.empty()) {
        m_state = RunState::Merging;
        m_ctx.View.StartMergeTimer();
        m_ctx.View.SetProgressTimer(true);
        return;
    }
    FinishRun();
}

void Runner::BackToIdle() {
    // m_firstBatch is set again so that the next click starts a fresh run.
    m_ctx.View.SetBusyCursor(false);
    m_ctx.View.SetRunButton(true, true);
    m_ctx.View.SetCancelButton(false, false);
    m_firstBatch = true;
    m_state = RunState::Idle;
}

void Runner::ClearWaitTexts() {
    // Nothing waits once the run is over: a task that never started (cancelled before its
    // turn) goes back to its idle row.
    for (const TJobEntry& job : m_jobs) {
        core::TDVDItem* task = m_ctx.State.Tasks.At(job.ListIndex);
        if (task && task->TimeString == kWaitText) {
            task->TimeString.clear();
            if (task->Progress != 100) {
                task->Progress = 0;
                task->_converter = QStringLiteral("0");
            }
        }
    }
}

void Runner::FinishRun() {
    core::TaskSession& state = m_ctx.State;
    // Wait texts are cleared before controls and buttons come back.
    ClearWaitTexts();
    core::ClearFolder(state.Paths.WorkDir + QStringLiteral("MergeVideo/"));
    m_firstBatch = true;
    m_ctx.View.SetRunButton(true, true);
    m_ctx.View.SetCancelButton(false, false);
    m_ctx.View.RestoreControls();
    m_ctx.View.Repaint();
    m_state = RunState::Idle;
    // The upload window is shown only when its box is ticked and the run was not cancelled.
    if (m_ctx.View.AutoUploadTicked() && !state.StopRequested)
        m_ctx.View.ShowUploadWindow();
    // A run with no output file skips the completion action, just as a cancel does.
    if (m_lastOutput.isEmpty())
        state.StopRequested = true;
    if (!state.StopRequested)
        m_lastCompletion = m_completion.Perform(m_ctx.Controls.ComboBox1, m_ctx.Controls.Join_check,
                                                state.Tasks, SettingsOutputFolder(), m_lastOutput);
}

// ---- cancel ---------------------------------------------------------------------------

void Runner::cancel_buttonClick() {
    // Acts only while converting or merging, and only after the user confirms.
    if (m_state != RunState::Running && m_state != RunState::Merging)
        return;
    if (!m_ctx.Prompt.Confirm(kCancelQuestion))
        return;
    // The cancel button stays visible but disabled while the engine stops.
    m_ctx.View.SetCancelButton(true, false);
    m_ctx.State.StopRequested = true;
    // The pack failures and told packs are cleared with the merge list, so the end of the queue
    // goes to FinishRun.
    m_mergeList.clear(); // no join follows
    m_packFailures.clear();
    m_packsTold.clear();
    m_ctx.View.ShowWait();
    // The wait window covers the Stop call, and the progress timer and controls come back after
    // it.
    m_ctx.Encoder.Stop();
    m_ctx.View.CloseWait();
    m_ctx.View.SetProgressTimer(false);
    m_ctx.View.RestoreControls();
}

} // namespace quavix::conversion
