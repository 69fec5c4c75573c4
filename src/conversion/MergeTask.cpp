/*
 * Turns a pack from the merge window into one merge row. The row moves the pack's tasks out of the
 * list into its MergeItem, sums their sizes and durations, and takes the current profile's
 * settings. DissolveMergeTasks reverses this by appending the parts back to the list and dropping
 * the merge rows.
 */
#include "conversion/MergeTask.h"

#include "core/Numbers.h"
#include "core/TimeText.h"
#include "profiles/ApplyProfile.h"

#include <algorithm>

namespace quavix::conversion {

// For example, 1536 MB gives "1.5 GB" and 700 MB gives "700 MB"; the switch happens at exactly
// 1024.
QString MegabytesText(double megabytes) {
    if (megabytes >= 1024)
        return core::FormatNumber(megabytes / 1024, 1) + QStringLiteral(" GB");
    return core::FormatNumber(megabytes, 0) + QStringLiteral(" MB");
}

namespace {

// Merge rows and isDown rows are never matched, and the first matching row wins.
int FindBySource(const core::TaskList& tasks, const QString& name) {
    for (int i = 0; i < tasks.Count(); ++i) {
        const core::TDVDItem& t = *tasks[i];
        if (!t.Merge && !t.isDown && t.S_file == name)
            return i;
    }
    return -1;
}

void ClearEdits(core::TDVDItem& task) {
    // A merge row carries no edits of its own: its parts keep theirs.
    core::TDVDItem clean;
    task.Effect = clean.Effect;
    task.Crop = clean.Crop;
    task.Clip = clean.Clip;
    task.hflip = task.vflip = task.pen = false;
    task.cw90 = 0;
    task.StartTime = 0;
}

} // namespace

std::unique_ptr<core::TDVDItem> BuildMergeTask(core::TaskList& tasks,
                                               const profiles::ProfileState& profiles,
                                               const MergePack& pack, const QImage& icon) {
    // Parts are only counted in this pass, so when fewer than two are found, null returns before
    // anything leaves the list.
    int found = 0;
    for (const QString& name : pack.Names)
        found += FindBySource(tasks, name) >= 0 ? 1 : 0;
    if (found < 2)
        return nullptr;
    auto merge = std::make_unique<core::TDVDItem>();
    core::TDVDItem& m = *merge;
    m.Merge = true;
    m.Merge_index = pack.Number;
    m.check = true;
    ClearEdits(m);
    m.outname = m.S_file = m.ShowName = pack.Caption;
    m.OUTPUT = pack.Caption;
    m.S_EXT = kMergeVarious;
    m.Audio_list = QStringList{kMergeDefault};
    m.Subtitle_list = QStringList{kMergeDefault};
    m.Audio_index = m.Subtitle_index = 0;
    m.S_WIDTH = m.S_HEIGHT = -1;
    m.ico = icon;
    m.State = QStringLiteral("Ready");
    double source = 0;
    double estimate = 0;
    int64_t duration = 0;
    for (const QString& name : pack.Names) {
        const int i = FindBySource(tasks, name);
        if (i < 0)
            continue; // its task left the list since the tile was made
        // Take removes the part from the list, so the next FindBySource sees the shortened list.
        // Each part keeps the pack number and is no longer flagged as a merge row itself.
        std::unique_ptr<core::TDVDItem> part = tasks.Take(i);
        part->Merge_index = pack.Number;
        part->Merge = false;
        source += profiles::SizeTextMegabytes(part->Size_s);
        estimate += profiles::SizeTextMegabytes(part->Size_t);
        duration += part->FDuration;
        m.MergeItem.Add(std::move(part));
    }
    // The window's summed time, or the parts' when it has none (the CLI).
    m.FDuration = pack.Duration > 0 ? pack.Duration : duration;
    m.EndTime = m.FDuration;
    m.length = core::MicrosecondsToTimeText(m.FDuration);
    const int index = profiles.CurrentIndex;
    if (const profiles::TFormat* profile = profiles.At(index)) {
        // A profile with both dimensions at -1 keeps the source size. The merge row then takes the
        // parts' combined size, but only when ComputeMergeTotals reports one.
        const bool keepSource = profile->Width == -1 && profile->Height == -1;
        profiles::CopyProfileFields(m, *profile, index, true);
        if (keepSource) {
            const profiles::MergeTotals totals = profiles::ComputeMergeTotals(m);
            if (totals.HasSize) {
                m.Width = totals.Width;
                m.Height = totals.Height;
            }
        }
    }
    m.Size_s = MegabytesText(source);
    // When the parts carry no estimate, the estimate shows the source total.
    m.Size_t = MegabytesText(estimate > 0 ? estimate : source);
    return merge;
}

void DissolveMergeTasks(core::TaskList& tasks) {
    // The index stays put after Take because the next row slides into place. Parts appended at the
    // end are reached later but skipped, since their Merge flag is false.
    for (int i = 0; i < tasks.Count();) {
        if (!tasks[i]->Merge) {
            ++i;
            continue;
        }
        std::unique_ptr<core::TDVDItem> merge = tasks.Take(i);
        while (!merge->MergeItem.IsEmpty()) {
            std::unique_ptr<core::TDVDItem> part = merge->MergeItem.Take(0);
            part->Progress = 0;
            part->done = false;
            part->Merge = false;
            tasks.Append(std::move(part));
        }
    }
}

} // namespace quavix::conversion
