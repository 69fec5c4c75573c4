#pragma once
// Merge tasks: a pack of two or more tasks becomes one row of the list that converts its
// parts one by one and joins them into one file. Built by the merge window's OK (and by
// quavix-cli merge), dissolved back into their parts when the packs are built anew.
#include "core/TDVDItem.h"
#include "core/TaskList.h"
#include "profiles/ProfileState.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

namespace quavix::conversion {

inline const QString kMergeSingleVideo =
    QStringLiteral("マージ機能は単一のビデオが使用できません,\r\nせめて2つのビデオをパックに"
                   "追加してください。");
inline const QString kMergeVarious = QStringLiteral("Various");
inline const QString kMergeDefault = QStringLiteral("Default");

// One pack as the merge window hands it over: its number (0-based), caption, summed
// duration and the source file names of its tiles in pack order.
struct MergePack {
    int Number = 0;
    QString Caption;
    int64_t Duration = 0;
    QStringList Names;
};

// Summed size texts: "0" + " MB" below 1024 MB, else GB with one decimal ("." always).
QString MegabytesText(double megabytes);

// Builds the merge task of a pack: for each name the first list task with that S_file is
// moved into MergeItem (names whose task is gone are skipped). Null, with the list
// untouched, when fewer than two parts were found.
std::unique_ptr<core::TDVDItem> BuildMergeTask(core::TaskList& tasks,
                                               const profiles::ProfileState& profiles,
                                               const MergePack& pack, const QImage& icon);

// Puts the parts of every merge task back at the end of the list (progress 0, not done)
// and deletes the merge tasks.
void DissolveMergeTasks(core::TaskList& tasks);

} // namespace quavix::conversion
