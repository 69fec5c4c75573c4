/*
 * Keeps the runner's rules as free functions that read and change only their arguments, so the
 * runner and tests can call them without a Runner. They cover batch sizing, remaining-time and
 * progress arithmetic, ringtone naming and the settings merge parts share. ComputeMergeOptions
 * gathers each part's values through the caller's option builder into one option string, which
 * SegmentOutputOptions then puts before each part's own options.
 */
#include "conversion/RunnerRules.h"

#include "conversion/OptionTextTools.h"
#include "core/Numbers.h"
#include "core/TimeText.h"

#include <QFileInfo>
#include <algorithm>

namespace quavix::conversion {

QString NormalisedOutputFolder(const QString& edit1) {
    return edit1.trimmed();
}

void MarkTaskFailed(core::TDVDItem& task) {
    task.done = false;
    task.Progress = 0;
    task._converter = QStringLiteral("0");
    task.CurrentDuration = 0;
    task.TimeString = kTaskFailedRowText;
}

QString TaskFailedMessage(const QString& outputFile) {
    return QStringLiteral("Title ") + QFileInfo(outputFile).fileName() + QStringLiteral("\r\r") +
           kTaskFailedMessageSuffix;
}

int MaxBatchNumber(int comboBox2Index) {
    if (comboBox2Index <= 0 || comboBox2Index > 10)
        return 10;
    return comboBox2Index;
}

// Starts from the batch maximum (index 0 or out of range means 10), drops to 2 when threads exceed
// twice the processors, then cannot exceed the queued count or fall below 1; e.g. index 0, 20
// threads, 8 processors, 5 queued: 10, then 2 since 20 > 16, answer 2.
int BatchThreadCount(int comboBox2Index, int threadTotal, int processors,
                     const QString& firstLogLine, int queued, bool dvdMode) {
    if (dvdMode)
        return 1;
    int n = MaxBatchNumber(comboBox2Index);
    if (n > 2 && threadTotal > 2 * processors)
        n = 2;
    // This sets 2 even when n was lower, so index 1 with an empty or x26 first line becomes 2.
    if (firstLogLine.isEmpty() || firstLogLine.contains(QStringLiteral("x26")))
        n = 2;
    if (queued < n)
        n = queued;
    return std::max(n, 1);
}

// Negative means not yet known; up to exactly 24 hours is shown as a time, anything longer as
// kMoreThanADay.
QString RemainingTimeText(int64_t remainingMicroseconds) {
    QString value;
    if (remainingMicroseconds < 0)
        value = kAnalyzingText;
    else if (remainingMicroseconds <= 86400000000LL)
        value = core::MicrosecondsToTimeText(remainingMicroseconds);
    else
        value = kMoreThanADay;
    return kRemainingFormat.arg(value);
}

void AdvanceRemainingTime(core::TDVDItem& task) {
    const int p = std::max(task.Progress, 1);
    task.Etime += 1000000;
    // Elapsed time per percent times the percents left: 30 s elapsed at 25% gives 30000000 / 25 *
    // 75 = 90000000 µs, shown as 90 s.
    const int64_t remaining = core::RoundHalfEven(static_cast<double>(task.Etime) / p * (100 - p));
    task.TimeString = RemainingTimeText(remaining);
}

void ApplyDurations(core::TDVDItem& record, int64_t current, int64_t total) {
    record.CurrentDuration = current;
    record.TotalDuration = total;
    if (total <= 0)
        return;
    record.Progress = static_cast<int>(current * 100 / total);
    // The tenths digit of the percentage: 1234 of 10000 gives Progress 12 and _converter "3".
    record._converter = QString::number((current * 1000 / total) % 10);
}

QString RingtoneTarget(const QString& output) {
    const QString name = QFileInfo(output).fileName();
    // Renames only outputs whose name holds .m4r and ends in .m4a, dropping the last four
    // characters: song.m4r.m4a becomes song.m4r; others answer empty.
    if (!name.contains(QStringLiteral(".m4r")) || !output.endsWith(QStringLiteral(".m4a")))
        return {};
    return output.left(output.size() - 4);
}

QString RingtoneFallback(const QString& target, int number) {
    const QString base =
        target.endsWith(QStringLiteral(".m4r")) ? target.left(target.size() - 4) : target;
    return base + QStringLiteral("_") + QString::number(number) + QStringLiteral(".m4r");
}

// Height is the mean of the tallest and shortest part, width scales the widest part by the tallest
// part's ratio, both rounded down to even; widths 1920 and 1280 with heights 1080 and 720 give 900
// high and 1920 * 900 / 1080 = 1600 wide.
void CommonMergeSize(const core::TDVDItem& merge, int& width, int& height) {
    int wmax = 0;
    int hmax = 0;
    int hmin = 100000;
    for (const auto& part : merge.MergeItem) {
        wmax = std::max(wmax, part->S_WIDTH);
        hmax = std::max(hmax, part->S_HEIGHT);
        hmin = std::min(hmin, part->S_HEIGHT);
    }
    const int h = static_cast<int>(core::RoundHalfEven((hmax + hmin) / 2.0));
    const int w = hmax == 0 ? 0 : static_cast<int>(core::RoundHalfEven(double(wmax) * h / hmax));
    height = h & ~1;
    width = w & ~1;
}

MergeCommon ComputeMergeOptions(core::TDVDItem& merge,
                                const std::function<QString(core::TDVDItem&)>& buildOptions) {
    MergeCommon common;
    CommonMergeSize(merge, common.Width, common.Height);
    double videoSum = 0;
    double audioMax = 0;
    double frameRateMax = 0;
    int sampleRateMax = 0;
    int channelsMax = 0;
    int parts = 0;
    for (const auto& part : merge.MergeItem) {
        if (part->Width == -1 || part->Height == -1)
            common.SizeInUse = true;
        const TMergeValues values = Get5vluae_xp(buildOptions(*part));
        videoSum += values.VideoBitrate;
        audioMax = std::max(audioMax, values.AudioBitrate);
        frameRateMax = std::max(frameRateMax, values.FrameRate);
        sampleRateMax = std::max(sampleRateMax, values.SampleRate);
        channelsMax = std::max(channelsMax, values.Channels);
        ++parts;
    }
    // Video bitrate is the mean over parts while the others take the maximum, channels capped at
    // 2.
    const int64_t video = parts > 0 ? static_cast<int64_t>(videoSum / parts) : 0;
    channelsMax = std::min(channelsMax, 2);
    common.Options = QStringLiteral("-b:v ") + QString::number(video) + QStringLiteral("k ") +
                     QStringLiteral("-b:a ") + core::FormatReal(audioMax) + QStringLiteral("k ") +
                     QStringLiteral("-ac ") + QString::number(channelsMax) + QStringLiteral(" ") +
                     QStringLiteral("-ar ") + QString::number(sampleRateMax) + QStringLiteral(" ") +
                     QStringLiteral("-r ") + core::FormatReal(frameRateMax) + QStringLiteral(" ");
    return common;
}

QString DvdMergeOptions(const QString& mainTitleOptions, int channels) {
    QString options = Get5vluae(mainTitleOptions);
    if (channels == 1 || channels == 2)
        options += QStringLiteral(" -ac ") + QString::number(channels) + QStringLiteral(" ");
    else
        options += QStringLiteral(" -ac 2 ");
    return options;
}

// Removing first means the common values, placed in front, are the only rate and channel options
// left.
QString SegmentOutputOptions(QString options, const QString& common) {
    // Whole options only: "-r" must not take the "-r" of "-ar".
    for (const char* name : {"-b:v", "-b:a", "-ac", "-ar", "-r"})
        RemoveOption(options, QString::fromLatin1(name));
    return common + options;
}

} // namespace quavix::conversion
