/*
 * Implements the merge command. SplitPacks cuts the file list at the --pack positions, ProbePacks
 * probes each pack into tasks, and BuildPacks turns each pack into a merge task and ticks only
 * merge tasks. Merge then runs the runner headless with joining switched on and pumps its view
 * until it stops. Report pairs each merge task with its join job and counts a pack as merged only
 * when the join finished without failure and wrote a non-empty file.
 */
#include "app/CliMerge.h"

#include "conversion/MergeRun.h"
#include "conversion/MergeTask.h"
#include "conversion/Runner.h"
#include "conversion/RunnerHeadlessView.h"
#include "conversion/SilentAudio.h"
#include "conversion/SystemActionsFake.h"
#include "conversion/effects/FrameEffects.h"
#include "core/AppPaths.h"
#include "engine/AdapterRegistry.h"
#include "engine/QueueDispatcher.h"
#include "engine/TFFEncoder.h"

#include <QDir>
#include <QFileInfo>

namespace quavix::app::cli {

using namespace conversion;

// The starts plus the file count are the ends of the packs. Files a b c d with starts 0 and 2 give
// ends 0, 2, 4 and packs [a b] and [c d]; an end not beyond the previous one, such as a repeated
// start, makes no pack.
QList<QStringList> SplitPacks(const QStringList& files, const QList<int>& starts) {
    QList<QStringList> packs;
    int from = 0;
    QList<int> ends = starts;
    ends << static_cast<int>(files.size());
    for (int end : ends) {
        if (end > from)
            packs << files.mid(from, end - from);
        // from never moves back, so a smaller start after a larger one yields no pack rather than
        // overlapping files.
        from = std::max(from, end);
    }
    return packs;
}

namespace {

// Probes each pack's files into tasks; answers the packs by the probed source names.
QList<MergePack> ProbePacks(const QList<QStringList>& packs, Session& s, QTextStream& err) {
    QList<MergePack> probed;
    for (int p = 0; p < packs.size(); ++p) {
        // Only the tasks from the count before this probe onward are taken as this pack's; probe
        // errors are printed and the pack goes on with what was read.
        const int before = s.State.Tasks.Count();
        const ProbeReport report = s.Probe(packs[p]);
        for (const QString& reason : report.Errors)
            err << reason << "\n";
        // The caption counts packs from 1 while the pack number counts from 0.
        MergePack pack{p, QStringLiteral("Pack ") + QString::number(p + 1), 0, {}};
        for (int i = before; i < s.State.Tasks.Count(); ++i)
            pack.Names << s.State.Tasks[i]->S_file;
        probed << pack;
    }
    return probed;
}

// Turns the packs into merge tasks as the merge window's OK does; answers how many.
int BuildPacks(const QList<MergePack>& packs, Session& s, QTextStream& err) {
    int made = 0;
    for (const MergePack& pack : packs) {
        // A pack that cannot become a merge task is reported with the single-video message and
        // skipped; later packs still go on.
        auto merge = BuildMergeTask(s.State.Tasks, s.State.Profiles, pack, QImage());
        if (!merge) {
            err << pack.Caption << ": " << Readable(kMergeSingleVideo) << "\n";
            continue;
        }
        s.State.Tasks.Append(std::move(merge));
        ++made;
    }
    // What is left of a pack that could not be made is not converted on its own.
    for (const auto& task : s.State.Tasks)
        task->check = task->Merge;
    return made;
}

int Report(const Runner& runner, Session& s, QTextStream& out, QTextStream& err, int packs) {
    int merged = 0;
    for (const auto& task : s.State.Tasks) {
        if (!task->Merge)
            continue;
        const TJobEntry* join = nullptr;
        for (const TJobEntry& job : runner.JobList()) {
            // Finds the join job whose list entry is this task; when several match, the last one
            // counts.
            if (job.IsJoin && s.State.Tasks.At(job.ListIndex) == task.get())
                join = &job;
        }
        if (join && join->Finished && !join->Failed && QFileInfo(join->OutputFile).size() > 0) {
            ++merged;
            out << "merged: " << task->S_file << " (" << task->MergeItem.Count() << " parts) -> "
                << join->OutputFile << "\n";
        } else {
            const QString reason = join && !join->Error.isEmpty() ? join->Error
                                                                  : QStringLiteral("not merged");
            err << "failed: " << task->S_file << ": " << Readable(reason) << "\n";
        }
    }
    out << merged << " of " << packs << " packs merged\n";
    // packs counts every pack split from the arguments, so a pack that could not be built also
    // makes the command fail.
    return merged == packs ? kCliOk : kCliFailed;
}

} // namespace

int Merge(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err) {
    const QList<QStringList> packs = SplitPacks(args.files, args.packStarts);
    if (packs.isEmpty()) {
        err << "merge: no file given\n";
        return kCliUsage;
    }
    if (!s.SelectProfile(args.profile))
        return kCliUsage;
    const QList<MergePack> probed = ProbePacks(packs, s, err);
    // The parts take the --set fields, as tasks edited before the window's OK would.
    if (!s.ApplySets(args.sets))
        return kCliUsage;
    const int made = BuildPacks(probed, s, err);
    if (made == 0) {
        err << "merge: no pack of two or more readable files\n";
        return kCliFailed;
    }
    // Edit1 takes the output folder with a trailing slash and ComboBox2 the --batch value; without
    // these options the loaded controls stay as they were.
    if (!args.out.isEmpty())
        s.Controls.Edit1 = core::WithSlash(QDir(args.out).absolutePath());
    if (args.batch >= 0)
        s.Controls.ComboBox2 = args.batch;
    s.Controls.Join_check = true;

    engine::QueueDispatcher dispatcher;
    engine::AdapterRegistry registry;
    engine::TFFEncoder encoder(&registry, &dispatcher);
    encoder.SetPreviewBitmap(false);
    RunnerHeadlessView view(dispatcher);
    FakeSystemActions system;
    NoFileManager files;
    NoSound sound;
    SilentAudio silence(registry, dispatcher, s.State.DownloadMerging);
    effects::FrameEffects effects;
    effects.OpenOldFilm((s.State.Paths.AppDir + QStringLiteral("data/oldfilm.dat")).toStdString());
    // Every member is a local or session object, so the runner must not outlive this function.
    RunnerContext context{s.State,   s.State.Compression, encoder, view,     s.Prompt,
                          sound,     files,               system,  s.Codecs, s.Settings,
                          s.Run,     s.Controls,          s.Processors(),    &silence,
                          nullptr,   {},                  {}};
    context.Effects = &effects;
    Runner runner(context);
    // The headless view calls these while it processes events: the merge timer goes to the runner,
    // and each tick prints one line per merge task, marked (join) while the runner is merging.
    view.OnMergeTimer = [&runner] { runner.Timer_mergeTimer(); };
    view.OnTick = [&] {
        runner.Timer1Timer();
        for (const auto& task : s.State.Tasks) {
            if (task->Merge)
                out << task->S_file << "  " << task->Progress << " %  " << task->TimeString
                    << (runner.State() == RunState::Merging ? "  (join)" : "") << "\n";
        }
        out.flush();
    };
    runner.run_buttonClick();
    while (runner.Running())
        view.ProcessEvents();
    // A last drain runs calls still queued when the runner stopped, before the jobs are read.
    dispatcher.Drain();
    return Report(runner, s, out, err, static_cast<int>(packs.size()));
}

} // namespace quavix::app::cli
