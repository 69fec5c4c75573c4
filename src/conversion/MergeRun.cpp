/*
 * The join phase that runs after every conversion of a run has ended. Pure helpers read pack keys
 * from intermediate file names, group those names into packs, name the joined file and rewrite
 * engine errors. Runner's methods then take over when the merge timer fires in the Merging state:
 * they empty the engine, retire the phase-1 job records, group m_mergeList, queue one join task
 * per pack, report packs that failed without ever reaching the engine, and then start the engine
 * or finish the run. PartFailed fills m_packFailures during phase 1, and RetirePartJobs, QueueJoin
 * and ReportUnjoinedPacks read it; m_hookMap maps engine task numbers to list rows.
 */
#include "conversion/MergeRun.h"

#include "conversion/OutputFileName.h"
#include "conversion/Runner.h"
#include "conversion/RunnerRules.h"
#include "core/AppPaths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace quavix::conversion {

// Only the file name is examined, so the folder never matters. For example "Merge_Temp3-1.mp4"
// gives 3, while "Merge_Temp-1.mp4" has an empty number, fails toInt and gives 0, as does a key of
// 0.
int MergeKey(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    if (!name.startsWith(kMergeTempBase))
        return 0;
    // The search starts after the base, so the first dash that follows the number ends it.
    const qsizetype dash = name.indexOf(u'-', kMergeTempBase.size());
    if (dash < 0)
        return 0;
    bool ok = false;
    const int key = name.mid(kMergeTempBase.size(), dash - kMergeTempBase.size()).toInt(&ok);
    return ok && key > 0 ? key : 0;
}

// Only consecutive runs are merged: keys 1, 2, 1 in that order give three packs, two of them with
// key 1. Names whose key is 0 are skipped without ending the current run.
std::vector<JoinPack> GroupMergeNames(const QStringList& names) {
    std::vector<JoinPack> packs;
    for (const QString& name : names) {
        const int key = MergeKey(name);
        if (key == 0)
            continue;
        if (packs.empty() || packs.back().Key != key)
            packs.push_back({key, {}});
        packs.back().Files << name;
    }
    return packs;
}

QString JoinOutputName(const QString& folder, int key, const QString& extension,
                       const std::function<bool(const QString&)>& exists) {
    return UniqueOutputName(core::WithSlash(folder), kMergeItemBase + QString::number(key),
                            extension, exists);
}

// Any number of parts can be returned, including none, in which case the list is empty.
QStringList PartsWithoutVideo(const core::TDVDItem& merge) {
    QStringList names;
    for (const auto& part : merge.MergeItem) {
        if (part->VideoStreamCount == 0)
            names << QFileInfo(part->S_file).fileName();
    }
    return names;
}

// The \b anchors keep whole numbers, so "input 12" is read as 12 and not as 1. With parts
// ["a.mp4", "b.mp4"], "Error in input 2" becomes "Error in \"b.mp4\"". An out-of-range "input 3"
// is left as written. The text between matches is copied from `from` onward, and the tail after
// the last match is appended at the end.
QString NameJoinInputs(QString error, const QStringList& partNames) {
    static const QRegularExpression input(QStringLiteral("\\binput (\\d+)\\b"));
    QString named;
    qsizetype from = 0;
    for (auto it = input.globalMatch(error); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int n = m.captured(1).toInt();
        named += error.mid(from, m.capturedStart() - from);
        named += n >= 1 && n <= partNames.size() ? QStringLiteral("\"%1\"").arg(partNames[n - 1])
                                                 : m.captured(0);
        from = m.capturedEnd();
    }
    return named + error.mid(from);
}

// ---- the runner's join phase ----------------------------------------------------------

namespace {

QStringList PartNames(const core::TDVDItem& merge) {
    QStringList names;
    for (const auto& part : merge.MergeItem)
        names << QFileInfo(part->S_file).fileName();
    return names;
}

// Pack keys are Merge_index + 1, so pack 0 is found under key 1. The function returns -1 when no
// merge row carries the key.
int MergeTaskOfKey(const core::TaskList& tasks, int key) {
    for (int i = 0; i < tasks.Count(); ++i) {
        if (tasks[i]->Merge && tasks[i]->Merge_index + 1 == key)
            return i;
    }
    return -1;
}

} // namespace

void Runner::PartFailed(int listIndex, const core::TDVDItem& part, const QString& reason) {
    // The first failing part names the pack's failure; its other parts are not joined.
    if (!m_packFailures.count(listIndex))
        m_packFailures[listIndex] = QFileInfo(part.S_file).fileName() + QStringLiteral(": ") +
                                    reason;
}

// The recorded job is an ended, failed join entry. That entry is what ReportUnjoinedPacks looks
// for, so a pack failed here is not failed a second time.
void Runner::FailPack(int listIndex, const QString& reason) {
    core::TDVDItem* task = m_ctx.State.Tasks.At(listIndex);
    if (!task)
        return;
    MarkTaskFailed(*task);
    TJobEntry job;
    job.ListIndex = listIndex;
    job.IsJoin = true;
    job.Ended = true;
    job.Failed = true;
    job.Error = reason;
    AddJob(job);
    // insert(...).second is true only on the first call for a row, so each pack shows at most one
    // message even if FailPack runs again.
    if (m_packsTold.insert(listIndex).second)
        ShowFailure(kMergeFailed + task->S_file + QStringLiteral("\r") + reason);
}

void Runner::ReportUnjoinedPacks() {
    // Packs none of whose parts could even be queued left no name to join.
    for (const auto& [listIndex, reason] : m_packFailures) {
        bool reported = false;
        // A pack counts as reported once any join job exists for its row, whether that job was
        // queued or failed.
        for (const TJobEntry& job : m_jobs)
            reported = reported || (job.IsJoin && job.ListIndex == listIndex);
        if (!reported)
            FailPack(listIndex, reason);
    }
}

// Join errors have the engine's "input n" replaced by part names. Segment errors are prefixed with
// the name of the part at SegmentIndex, or with nothing if that index has no part. Every other job
// uses the plain task message.
QString Runner::FailureText(const TJobEntry& job, const core::TDVDItem& task) const {
    if (job.IsJoin)
        return kMergeFailed + task.S_file + QStringLiteral("\r") +
               NameJoinInputs(job.Error, PartNames(task));
    if (job.IsSegment) {
        const core::TDVDItem* part = task.MergeItem.At(job.SegmentIndex);
        const QString name = part ? QFileInfo(part->S_file).fileName() : QString();
        return kMergeFailed + task.S_file + QStringLiteral("\r") + name + QStringLiteral(": ") +
               job.Error;
    }
    return TaskFailedMessage(job.OutputFile);
}

void Runner::RetirePartJobs() {
    // The engine numbers its tasks from 0 again: the phase-1 records keep their outcome
    // but no longer answer to an engine number.
    std::set<int> reset;
    // Every record is closed, not just the segment records. Rows whose parts all converted without
    // a recorded failure are collected so that their progress can be shown afresh for the join.
    for (TJobEntry& job : m_jobs) {
        job.TaskIndex = -1;
        job.Ended = true;
        if (job.IsSegment && !m_packFailures.count(job.ListIndex))
            reset.insert(job.ListIndex);
    }
    // The size is kept and every slot is set to -1, so no old engine number still points at a row.
    m_hookMap.assign(m_hookMap.size(), -1);
    for (int listIndex : reset) {
        if (core::TDVDItem* task = m_ctx.State.Tasks.At(listIndex)) {
            task->Progress = 0;
            task->_converter = QStringLiteral("0");
            task->CurrentDuration = 0;
            task->TotalDuration = 0;
            task->TimeString = kWaitText;
        }
    }
}

// Returns true only when an engine task for the pack was fully set up. Every refusal path calls
// FailPack, except for a row that is gone.
bool Runner::QueueJoin(const JoinPack& pack) {
    const int listIndex = MergeTaskOfKey(m_ctx.State.Tasks, pack.Key);
    core::TDVDItem* task = m_ctx.State.Tasks.At(listIndex);
    if (!task)
        return false; // its row was removed; the files go with the merge folder
    if (const auto failed = m_packFailures.find(listIndex); failed != m_packFailures.end()) {
        FailPack(listIndex, failed->second);
        return false;
    }
    const QStringList names = PartNames(*task);
    // With 3 parts but only 2 queued files, names.mid(2) names the third part. In DVD mode this
    // count is not checked.
    if (!m_ctx.State.DVDMode && pack.Files.size() < names.size()) {
        // A part that was never queued leaves a hole; a joined file would look complete.
        FailPack(listIndex, kMergePartMissing + names.mid(pack.Files.size()).join(u'|'));
        return false;
    }
    engine::TFFEncoder& encoder = m_ctx.Encoder;
    // The lambda reads the engine's message first, then removes the half-built task if one was
    // created, so a failed pack leaves no task in the engine.
    auto refuse = [&](int t) {
        const QString why = NameJoinInputs(QString::fromStdString(encoder.LastErrMsg()), names);
        if (t >= 0)
            encoder.RemoveTask(t);
        FailPack(listIndex, why);
        return false;
    };
    const int t = encoder.AddTask(pack.Files.first().toStdString());
    if (t < 0)
        return refuse(t);
    for (qsizetype i = 1; i < pack.Files.size(); ++i) {
        if (encoder.AddInput(t, pack.Files[i].toStdString()) < 0)
            return refuse(t);
    }
    engine::TOutputOptions output;
    // The joined file takes the extension of the first intermediate file. The existence test is
    // run against the real file system.
    output.FileName = JoinOutputName(NormalisedOutputFolder(m_ctx.Controls.Edit1), pack.Key,
                                     QStringLiteral(".") + QFileInfo(pack.Files.first()).suffix(),
                                     [](const QString& p) { return QFileInfo::exists(p); })
                          .toStdString();
    output.Options = kJoinOutputOptions.toStdString();
    output.Join = true;
    if (encoder.SetOutput(t, output) < 0)
        return refuse(t);
    TJobEntry job;
    job.ListIndex = listIndex;
    job.IsJoin = true;
    job.TaskIndex = t;
    job.OutputFile = QString::fromStdString(output.FileName);
    AddJob(job);
    // Engine numbers may exceed the map after it was cleared, so the map grows with -1 fillers
    // before the row is stored.
    if (static_cast<size_t>(t) >= m_hookMap.size())
        m_hookMap.resize(static_cast<size_t>(t) + 1, -1);
    m_hookMap[static_cast<size_t>(t)] = listIndex;
    return true;
}

void Runner::Timer_mergeTimer() {
    if (m_state != RunState::Merging)
        return;
    engine::TFFEncoder& encoder = m_ctx.Encoder;
    // ClearTasks must come before RetirePartJobs: the engine restarts its numbering, and the old
    // records must stop matching those numbers.
    encoder.SetPreviewBitmap(false);
    encoder.ClearTasks();
    RetirePartJobs();
    const std::vector<JoinPack> packs = GroupMergeNames(m_mergeList);
    // The list is cleared right after grouping, so a later tick cannot queue the same packs again.
    m_mergeList.clear();
    for (const JoinPack& pack : packs)
        QueueJoin(pack);
    ReportUnjoinedPacks();
    m_ctx.View.Repaint();
    // The run finishes here when nothing could be queued or a stop was requested, so the engine is
    // never started empty.
    if (encoder.GetTasksCount() == 0 || m_ctx.State.StopRequested) {
        encoder.ClearTasks();
        FinishRun();
        return;
    }
    if (!encoder.Start(kJoinThreads)) {
        m_ctx.Prompt.ShowMessage(kCannotConvert + QString::fromStdString(encoder.LastErrMsg()));
        encoder.ClearTasks();
        FinishRun();
        return;
    }
    m_ctx.View.SetProgressTimer(true);
}

} // namespace quavix::conversion
