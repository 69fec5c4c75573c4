/*
 * Converts between the trim editor's microsecond times, its text boxes and marker pixels on the
 * time bar. It also limits dragged markers and writes the chosen section into a task. Times map to
 * pixels linearly, at duration/kTrimTrack µs per pixel, each marker offset by its own base, with
 * half-even rounding both ways. OK goes through TypedOrKept, which parses the typed texts with
 * ClipTextToMicroseconds. StoreTrim then stores the times and asks TrimSizeText for the size.
 */
#include "editing/TrimRules.h"

#include "core/Numbers.h"
#include "core/TDVDItem.h"
#include "profiles/EstimateOutput.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace quavix::editing {

// Each field comes from integer division. For example, 3723450000 µs gives 1 h, 2 min, 3 s and 45
// hundredths, so "01:02:03.45". Hours are not wrapped.
QString ClipTimeText(int64_t us) {
    const int64_t hours = us / 3600000000LL;
    const int64_t minutes = (us / 60000000LL) % 60;
    const int64_t seconds = (us / 1000000LL) % 60;
    const int64_t hundredths = (us / 10000LL) % 100;
    return QString::asprintf("%.2lld:%.2lld:%.2lld.%.2lld", static_cast<long long>(hours),
                             static_cast<long long>(minutes), static_cast<long long>(seconds),
                             static_cast<long long>(hundredths));
}

int64_t ClipTextToMicroseconds(const QString& text) {
    // The first non-digit becomes the split character for the whole text. For example,
    // "00:01:30.5" splits on ':' into 0, 1 and 30.5, giving 90.5 s, which is 90500000 µs.
    const auto delimiter =
        std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isDigit(); });
    if (delimiter == text.end())
        return -1;
    const QStringList parts = text.split(*delimiter);
    if (parts.size() != 3)
        return -1;
    const QLocale c = QLocale::c();
    double value[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // The C locale always reads '.' as the decimal point, and trimming allows spaces around
        // each part.
        value[i] = c.toDouble(parts[i].trimmed(), &ok);
        if (!ok || !std::isfinite(value[i]))
            return -1;
    }
    const double seconds = value[0] * 3600 + value[1] * 60 + value[2];
    // Beyond a hundred years is no time of any source.
    if (std::fabs(seconds) > 3.2e9)
        return -1;
    return core::RoundHalfEven(seconds * 1000000.0);
}

namespace {
// Microseconds per pixel. For example, a duration of 866000000 gives 1000000 µs per pixel.
double PixelTime(int64_t duration) {
    return double(duration) / kTrimTrack;
}
} // namespace

// Example: start 433000000 on a duration of 866000000 is 433 pixels, so left edge 440.
int StartMarkerLeft(int64_t start, int64_t duration) {
    if (duration <= 0)
        return kStartMarkerBase;
    return kStartMarkerBase + int(core::RoundHalfEven(double(start) / PixelTime(duration)));
}

// An end equal to the duration lands on 17 + 866 = 883, which is kEndMarkerMax.
int EndMarkerLeft(int64_t end, int64_t duration) {
    if (duration <= 0)
        return kEndMarkerMax;
    return kEndMarkerBase + int(core::RoundHalfEven(double(end) / PixelTime(duration)));
}

// The inverse of StartMarkerLeft. Left edge 440 on a duration of 866000000 gives back 433000000.
int64_t StartTimeOfMarker(int left, int64_t duration) {
    return core::RoundHalfEven((left - kStartMarkerBase) * PixelTime(duration));
}

int64_t EndTimeOfMarker(int left, int64_t duration) {
    return core::RoundHalfEven((left - kEndMarkerBase) * PixelTime(duration));
}

RangeSpan RangeBetween(int startLeft, int endLeft) {
    // The range starts 5 pixels right of the start marker. Its width is the gap less 8, never
    // negative; untrimmed markers 7 and 883 give left 12 and width 868.
    return {startLeft + 5, std::max(endLeft - startLeft - 8, 0)};
}

int ProgressWidth(int64_t position, int64_t fileDuration) {
    if (fileDuration <= 0)
        return 0;
    const double w = double(position) / double(fileDuration) * kTrimTrack;
    // A negative position or one past the file's end is held to 0..866.
    return int(std::clamp<int64_t>(core::RoundHalfEven(w), 0, kTrimTrack));
}

// Checks run in order: follow the cursor, snap to kMarkerGap when within 5 of the end marker, stop
// at the bar's start. Otherwise the marker stays. For example, start 100 and end 200 with dx 95
// stays at 100, since the gap would be 5, while dx 98 snaps to 189.
int DraggedStartLeft(int startLeft, int endLeft, int dx) {
    const int wanted = startLeft + dx;
    if (wanted > kStartMarkerMin - 1 && endLeft - wanted > 10)
        return wanted;
    if (endLeft - wanted < 5)
        return endLeft - kMarkerGap;
    if (wanted <= kStartMarkerMin - 1)
        return kStartMarkerMin;
    return startLeft;
}

// Mirrors DraggedStartLeft. For example, end 200 and start 100 with dx -95 stays at 200, while dx
// -98 snaps to 111.
int DraggedEndLeft(int endLeft, int startLeft, int dx) {
    const int wanted = endLeft + dx;
    if (wanted < kEndMarkerMax && wanted - startLeft > 10)
        return wanted;
    if (wanted - startLeft < 5)
        return startLeft + kMarkerGap;
    if (wanted >= kEndMarkerMax)
        return kEndMarkerMax;
    return endLeft;
}

TrimMarkers TypedOrKept(const QString& startText, const QString& endText, int64_t duration,
                        const TrimMarkers& kept) {
    const int64_t start = ClipTextToMicroseconds(startText);
    // Only the end is cut to the duration before the checks, so an end typed too large still
    // qualifies. A text that fails to parse gives -1 and keeps the old markers.
    int64_t end = ClipTextToMicroseconds(endText);
    if (end > duration)
        end = duration;
    if (start >= 0 && end >= 0 && start < end)
        return {start, end};
    return kept;
}

// A bitrate of -1 means automatic, and outside DVD mode it falls back to the source's rate. For
// example, audio 192000 with video 3000000 over 60 s gives 24 + 375 = 399 kB/s. That makes 23940
// kB, or 23.94 MB.
QString TrimSizeText(const core::TDVDItem& task, bool dvdMode) {
    double video = double(task.Video_Bitrate);
    if (task.Video_Bitrate == -1) {
        const QString enc = task.VideoEncoder.trimmed();
        const bool avc = enc.compare(QLatin1String("H264"), Qt::CaseInsensitive) == 0 ||
                         enc.compare(QLatin1String("AVC1"), Qt::CaseInsensitive) == 0;
        if (!dvdMode)
            video = double(task.s_Video_Bitrate);
        else
            video = avc ? 3000000.0 : double(core::RoundHalfEven(task.s_Video_Bitrate * 0.8));
    }
    const double audio =
        double(task.Audio_Bitrate == -1 ? task.s_Audio_Bitrate : task.Audio_Bitrate);
    const double kilobytesPerSecond = audio / 1000 / 8 + video / 1000 / 8;
    const double megabytes =
        kilobytesPerSecond * double(task.EndTime - task.StartTime) / 1000000 / 1000;
    return profiles::EstimateSizeText(megabytes);
}

void StoreTrim(core::TDVDItem& task, const TrimMarkers& markers, bool dvdMode) {
    task.StartTime = markers.Start;
    task.EndTime = markers.End;
    // Clip is false only when the section runs exactly from 0 to FDuration.
    task.Clip = task.StartTime != 0 || task.EndTime != task.FDuration;
    // Must follow the time assignments, because TrimSizeText reads StartTime and EndTime from the
    // task.
    task.Size_t = TrimSizeText(task, dvdMode);
    task.State = QStringLiteral("Ready");
}

} // namespace quavix::editing
