#pragma once
// The conversion runner: the run button queues one engine task per ticked task (or per
// merge part, or per DVD title), chooses how many convert at once, follows progress and
// remaining time, reacts to each task's end and to the end of the queue, hands very heavy
// jobs to the external encoder, supports cancelling and performs the completion action.
// It owns no window and no timer: the GUI, quavix-cli and the tests drive it through
// IRunView (Timer1 included: the view calls Timer1Timer every second while it is on).
#include "conversion/CompletionActions.h"
#include "conversion/FileManager.h"
#include "conversion/OptionBuilder.h"
#include "conversion/RunSettings.h"
#include "conversion/RunView.h"
#include "conversion/RunnerControls.h"
#include "conversion/RunnerDvdSource.h"
#include "conversion/RunnerRules.h"
#include "conversion/SilentAudio.h"
#include "conversion/SoundPlayer.h"
#include "conversion/SystemActions.h"
#include "core/IUserPrompt.h"
#include "core/TaskSession.h"
#include "engine/TFFEncoder.h"
#include "profiles/CompressionControl.h"
#include "profiles/IOutputCodecLookup.h"
#include "profiles/OutputSettingsState.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace quavix::conversion {

namespace effects {
class FrameEffects;
}
struct JoinPack;

inline const QString kInvalidOutputPath = QStringLiteral(
    "無効な出力パス!\r黄色のフォルダアイコンをクリックして、出力フォルダを選択してください。");
inline const QString kMergeFolderFailed =
    QStringLiteral("おっと！マージフォルダを作成できません。!\r\rSolutions:\r1. "
                   "管理者アカウントではありません。管理者アカウントをログインしてください。 \r    "
                   "その後もう一度試行してください。\r2. ディスクスペースを確認してください。");
inline const QString kSubtitleLoadFailed = QStringLiteral("サブタイトルロード失敗しました。");
inline const QString kTitleOpenError = QStringLiteral("タイトルオープンエラー: ");
inline const QString kCannotConvert = QStringLiteral("変換できません、エラー: ");
inline const QString kSelectOneTask = QStringLiteral("せめて一つのタスクを選択してください!");
inline const QString kCancelQuestion = QStringLiteral("変換をキャンセルしますか?");
inline const QString& kTaskFailedSuffix = kTaskFailedMessageSuffix;

// One engine task of a run.
struct TJobEntry {
    int ListIndex = -1;
    bool IsSegment = false;
    int SegmentIndex = 0;
    bool Started = false;
    bool Finished = false;
    // The engine's number for the task, its output file, and why it failed (if it did).
    int TaskIndex = -1;
    QString OutputFile;
    bool Failed = false;
    QString Error;
    // The engine reported this task's end (finished, failed or cancelled).
    bool Ended = false;
    // The join of a merge task's intermediate files (join phase).
    bool IsJoin = false;
};

enum class RunState {
    Idle,      // run button shown
    Preparing, // subtitles, analysis, queueing
    Running,   // the engine or the external encoder converts
    Merging,   // the join phase of merge tasks has taken over
};

struct RunnerContext {
    core::TaskSession& State;
    // The compression switch and knob the option builder reads.
    const profiles::CompressionControl& Compression;
    engine::TFFEncoder& Encoder;
    IRunView& View;
    core::IUserPrompt& Prompt;
    ISoundPlayer& Sound;
    IFileManager& Files;
    ISystemActions& System;
    const profiles::IOutputCodecLookup& Codecs;
    profiles::OutputSettingsState& Settings;
    RunSettings& Run;
    RunnerControls& Controls;
    int ProcessorCount = 1;
    // Silent tracks of merge parts without sound; without it such parts keep no sound.
    SilentAudio* Silence = nullptr;
    // DVD titles are read through it; without it a DVD title cannot be opened.
    IRunnerDvdSource* Dvd = nullptr;
    // Reads an extracted cue file into the task's cues.
    std::function<bool(core::TDVDItem&, const QString&)> ReadCueFile;
    // Passed on to the option builder (the libraries' answer when empty).
    std::function<bool(const QString&)> EncoderExists;
    // Draws the effects, flips and turns of a task on its output frames; none when null.
    effects::FrameEffects* Effects = nullptr;
};

class Runner {
public:
    // Installs itself as the encoder's progress and end handler.
    explicit Runner(RunnerContext context);
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The run button (also the start of each further DVD batch).
    void run_buttonClick();
    // The cancel button: asks first.
    void cancel_buttonClick();
    // Timer1, every second while a run converts: remaining-time texts.
    void Timer1Timer();
    // The encoder's events (main thread).
    void FFEncoderProgress(const engine::TProgressInfo& info);
    void FFEncoderTerminate(const engine::TTerminateInfo& info);
    // A preview picture of a converting task becomes its row's thumbnail, at most once every
    // five seconds over all tasks; intermediate merge parts are skipped.
    void FFEncoderPreviewBitmap(const engine::TPreviewInfo& info);
    // The output hook (an engine worker thread, one hook at a time): the task's effects.
    void FFEncoderVideoOutputHook(engine::THookInfo& info);

    // Timer_merge (500 ms after the conversions ended): the join phase, one engine task per
    // pack that joins its intermediate files without re-encoding.
    void Timer_mergeTimer();

    // The end of a run once nothing more converts (also after the join phase): buttons,
    // controls, merge folder, upload window and the completion action.
    void FinishRun();

    RunState State() const { return m_state; }
    bool Running() const { return m_state != RunState::Idle; }
    bool ExternalRunning() const { return m_externalRunning; }

    const std::vector<TJobEntry>& JobList() const { return m_jobs; }
    // Engine task index -> list index (-1 for numbers of tasks that were removed again).
    const std::vector<int>& HookMap() const { return m_hookMap; }
    // The record the frame hooks of an engine task draw for: the part for a merge part,
    // else the list task; null for an unknown index.
    core::TDVDItem* HookTask(int taskIndex) const;
    const QStringList& CommandLog() const { return m_commandLog; }
    QStringList& ListBox_merge() { return m_mergeList; }
    const QString& LastOutput() const { return m_lastOutput; }
    int ThreadTotal() const { return m_threadTotal; }
    bool FirstBatch() const { return m_firstBatch; }
    // Tasks the engine was last started with at once (0 for an external run).
    int LastThreadCount() const { return m_lastThreads; }
    // The list task being queued and the engine task that last reported progress.
    int CurrentTask() const { return m_currentTask; }
    int LastProgressTask() const { return m_lastProgressTask; }
    const CompletionOutcome& LastCompletion() const { return m_lastCompletion; }
    // The engine's percentage while a download's join runs on the encoder.
    int JoinProgress() const { return m_joinProgress; }

    // An MKV task's chosen embedded subtitle track as a cue file (made with the engine when
    // missing, under the subtitle wait window) read into its cues; nothing for other sources
    // and entries. False, after the failure message, when the track cannot be extracted.
    bool PrepareSubtitle(core::TDVDItem& task);

private:
    void AddJob(const TJobEntry& job);
    void ClearJobs();
    bool PrepareOutputFolder();
    bool PrepareSubtitles();
    bool ExtractSubtitle(core::TDVDItem& task, const QString& cueFile);
    bool Analyse();
    void QueueTasks();
    void QueueMergeTask(int listIndex, core::TDVDItem& task);
    void QueuePlainTask(int listIndex, core::TDVDItem& task);
    bool MakeSilentTrack(const QString& file, int64_t durationMicroseconds);
    OptionBuilder MakeBuilder(int segmentCounter = 0);
    // Adds one engine task; answers its number or -1.
    int AddFileTask(const TInputOptions& input, OutputBuild& output, const QString& wavFile,
                    bool segment, const QString& mergeOptions);
    int AddDvdTask(core::TDVDItem& title, OutputBuild& output, const QString& wavFile, bool merging,
                   const QString& mergeOptions);
    int FinishAdding(int task, OutputBuild& output, const QString& wavFile,
                     const QString& outputError);
    void AppendJob(int taskIndex, int listIndex, bool segment, int segmentIndex,
                   const QString& outputFile);
    void StartQueue();
    void RunExternal();
    TJobEntry* JobOf(int taskIndex);
    core::TDVDItem* RecordOf(const TJobEntry& job) const;
    void TaskEnded(const engine::TTerminateInfo& info);
    void QueueEnded();
    void BackToIdle();
    void ClearWaitTexts();
    void ShowFailure(const QString& text);
    void RenameRingtone();
    QString SettingsOutputFolder() const;
    // Join phase (MergeRun.cpp).
    void RetirePartJobs();
    bool QueueJoin(const JoinPack& pack);
    void FailPack(int listIndex, const QString& reason);
    void PartFailed(int listIndex, const core::TDVDItem& part, const QString& reason);
    void ReportUnjoinedPacks();
    // The message of a failed task: for a merge part or a join, the pack and the reason.
    QString FailureText(const TJobEntry& job, const core::TDVDItem& task) const;

    RunnerContext m_ctx;
    CompletionActions m_completion;
    RunState m_state = RunState::Idle;
    // Only the GUI thread changes the job list; the engine's workers look tasks up in it
    // (HookTask), so growing or clearing it happens under this lock.
    std::vector<TJobEntry> m_jobs;
    mutable std::mutex m_jobsLock;
    std::vector<int> m_hookMap;
    QStringList m_commandLog;
    QStringList m_mergeList;
    // Merge tasks (list index) whose pack cannot be joined, with the reason in words.
    std::map<int, QString> m_packFailures;
    std::set<int> m_packsTold; // their failure was shown already
    QString m_lastOutput;
    QString m_mergeOptions;
    int m_threadTotal = 0;
    bool m_firstBatch = true;
    bool m_subtitleWait = false;
    bool m_externalRunning = false;
    int m_lastThreads = 0;
    int m_currentTask = -1;
    int m_lastProgressTask = -1;
    int m_joinProgress = 0;
    // DVD titles queued in this run, so a title that fails is not queued again and again.
    std::set<int> m_dvdAttempted;
    CompletionOutcome m_lastCompletion;
    QStringList m_pendingFailures;
    bool m_showingFailure = false;
    std::chrono::steady_clock::time_point m_lastThumbnail{};
    bool m_thumbnailShown = false;
};

} // namespace quavix::conversion
