/*
 * Turns the merge window's packs into merge tasks of the list. CollectPacks reads the packs in
 * number order and keeps each one of two or more tiles, with its tile names in pack order; smaller
 * packs only set SingleVideo. ApplyPacks then builds one task from each kept pack.
 */
#include "editing/MergeListOk.h"

namespace quavix::editing {

MergeOkResult CollectPacks(const TPlayEngine& engine) {
    MergeOkResult result;
    for (const TPlay* pack : engine.PackList()) {
        const std::vector<const TPlay*> tiles = engine.PackTiles(pack->Index);
        if (tiles.size() < 2) {
            result.SingleVideo = true;
            continue;
        }
        conversion::MergePack merge{pack->Index, pack->name, pack->time, {}};
        for (const TPlay* tile : tiles)
            merge.Names << tile->name;
        result.Packs.push_back(merge);
    }
    return result;
}

int ApplyPacks(core::TaskList& tasks, const profiles::ProfileState& profiles,
               const MergeOkResult& result, const QImage& icon) {
    conversion::DissolveMergeTasks(tasks);
    int made = 0;
    for (const conversion::MergePack& pack : result.Packs) {
        auto merge = conversion::BuildMergeTask(tasks, profiles, pack, icon);
        if (!merge)
            continue; // its tasks left the list since the tiles were made
        tasks.Append(std::move(merge));
        // Set after each append, so the selection ends on the last task made and stays as it was
        // when none is made.
        tasks.SelectedIndex = tasks.Count() - 1;
        ++made;
    }
    return made;
}

} // namespace quavix::editing
