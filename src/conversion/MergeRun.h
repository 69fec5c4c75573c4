#pragma once
// The join phase of merge tasks: after every conversion of a run has ended, the
// intermediate files of each pack ("Merge_Temp" p "-" n in MergeVideo) are joined without
// re-encoding into "Merge Item " p in the output folder. The pure steps live here; the
// runner's part of the phase is in MergeRun.cpp.
#include "core/TDVDItem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace quavix::conversion {

inline const QString kMergeTempBase = QStringLiteral("Merge_Temp");
inline const QString kMergeItemBase = QStringLiteral("Merge Item ");
inline const QString kJoinOutputOptions = QStringLiteral(" -c:v copy -c:a copy");
// The pack could not be joined; the pack's caption and the reason follow.
inline const QString kMergeFailed = QStringLiteral("マージできません: ");
inline const QString kMergePartMissing = QStringLiteral("パートが変換されていません: ");
inline const QString kMergePartNoVideo = QStringLiteral("映像ストリームがありません: ");
inline constexpr int kJoinThreads = 5;

// The intermediate files of one pack, in the order they were queued.
struct JoinPack {
    int Key = 0; // pack number + 1, as in the file names
    QStringList Files;
};

// The pack key of an intermediate file: the number between "Merge_Temp" and the first "-"
// of its name; 0 for any other name.
int MergeKey(const QString& file);

// Runs of consecutive names with the same key, in list order; other names are dropped.
std::vector<JoinPack> GroupMergeNames(const QStringList& names);

// folder + "Merge Item " key + extension, "_(new_" d ")" before the extension when taken.
QString JoinOutputName(const QString& folder, int key, const QString& extension,
                       const std::function<bool(const QString&)>& exists);

// The file names of the parts without a video stream, in pack order: such a pack cannot
// become one video, so it fails before any of its parts is converted.
QStringList PartsWithoutVideo(const core::TDVDItem& merge);

// The engine names the parts of a join "input 1", "input 2", ...: the user knows them by
// their source files.
QString NameJoinInputs(QString error, const QStringList& partNames);

} // namespace quavix::conversion
