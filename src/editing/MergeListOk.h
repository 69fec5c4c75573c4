#pragma once
// The merge window's OK: the packs of two or more tiles become merge tasks of the list.
#include "conversion/MergeTask.h"
#include "editing/TPlayEngine.h"

#include <vector>

namespace quavix::editing {

struct MergeOkResult {
    std::vector<conversion::MergePack> Packs; // the packs that become merge tasks (ListBox1)
    bool SingleVideo = false;                 // some pack holds fewer than two tiles
};

MergeOkResult CollectPacks(const TPlayEngine& engine);

// Dissolves the list's merge tasks, then builds one per collected pack and makes the last
// one the current task. Answers how many were made (the merge flag is set when any).
int ApplyPacks(core::TaskList& tasks, const profiles::ProfileState& profiles,
               const MergeOkResult& result, const QImage& icon);

} // namespace quavix::editing
