#pragma once
// The runner's small rules, apart from its state so they can be checked one by one: how
// many tasks convert at once, the remaining-time text, progress from durations, the merge
// options and the ringtone name.
#include "core/TDVDItem.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace quavix::conversion {

inline const QString kWaitText = QStringLiteral("お待ちください");
inline const QString kAnalyzingText = QStringLiteral("Analyzing...");
inline const QString kRemainingFormat = QStringLiteral("残り時間: %1");
inline const QString kMoreThanADay = QStringLiteral("24h+");
// What a failed task's row shows in place of its remaining time.
inline const QString kTaskFailedRowText = QStringLiteral("変換できません");
inline const QString kTaskFailedMessageSuffix =
    QStringLiteral(" 変換できません。「OK」をクリックして、継続してください。");

// The output folder as made and as used in output names: the folder text without the
// blanks around it.
QString NormalisedOutputFolder(const QString& edit1);

// The row of a task whose conversion failed: not done, no progress, the failure text.
void MarkTaskFailed(core::TDVDItem& task);
// "Title " + the output's file name + "\r\r" + the failure suffix.
QString TaskFailedMessage(const QString& outputFile);

// The maximum batch number of the options dialog: index 0 ("オート") is 10, else the index.
int MaxBatchNumber(int comboBox2Index);

// Tasks converted at once: the maximum batch number; 2 when that is above 2 and the thread
// total exceeds twice the processors; 2 (even from 1) when the first command-log line is
// empty or names an x26* encoder; never more than the queued tasks. DVD titles go alone.
int BatchThreadCount(int comboBox2Index, int threadTotal, int processors,
                     const QString& firstLogLine, int queued, bool dvdMode);

// "残り時間: " + "Analyzing..." for a negative time, hh:mm:ss up to a day, else "24h+".
QString RemainingTimeText(int64_t remainingMicroseconds);

// One second more of Etime and the task's TimeString from its progress (below 1 counts
// as 1).
void AdvanceRemainingTime(core::TDVDItem& task);

// Percentage and tenths digit into a record from current and total durations (nothing
// when the total is unknown).
void ApplyDurations(core::TDVDItem& record, int64_t current, int64_t total);

// Where a ringtone output "x.m4r.m4a" goes: the name without its last extension.
// Answers empty for any other name.
QString RingtoneTarget(const QString& output);
// The name tried when that one cannot be taken: its base + "_" + number + ".m4r".
QString RingtoneFallback(const QString& target, int number);

// Common settings of a merge task's parts, from their built option texts.
struct MergeCommon {
    int Width = 0; // the common frame size, both even
    int Height = 0;
    bool SizeInUse = false; // some part keeps its source size
    QString Options;        // "-b:v …k -b:a …k -ac … -ar … -r … "
};

// The common frame size over the parts' source sizes: height between the largest and the
// smallest, width in the proportion of the widest.
void CommonMergeSize(const core::TDVDItem& merge, int& width, int& height);

// buildOptions builds a part's output options (it may settle the part's automatic size).
MergeCommon ComputeMergeOptions(core::TDVDItem& merge,
                                const std::function<QString(core::TDVDItem&)>& buildOptions);

// DVD titles: the main title's rate options plus its channel count (1 or 2, else 2).
QString DvdMergeOptions(const QString& mainTitleOptions, int channels);

// The options of a merge part: its own rate, channel and frame-rate options removed (first
// occurrence each), the common options in front.
QString SegmentOutputOptions(QString options, const QString& common);

} // namespace quavix::conversion
