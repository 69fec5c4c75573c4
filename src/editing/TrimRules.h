#pragma once
// The trim editor's rules that need no window: the time boxes' texts, where the markers
// and the range sit on the 866-pixel time bar, how a dragged marker moves, what OK stores
// in the task and the size estimate of the kept section.
#include <QString>
#include <cstdint>

namespace quavix::core {
struct TDVDItem;
}

namespace quavix::editing {

// The time bar: 866 pixels of travel; the start marker's left edge runs from 7, the end
// marker's from 17 (untrimmed: 7 and 883).
inline constexpr int kTrimTrack = 866;
inline constexpr int kStartMarkerBase = 7;
inline constexpr int kEndMarkerBase = 17;
inline constexpr int kStartMarkerMin = kStartMarkerBase;
inline constexpr int kEndMarkerMax = kEndMarkerBase + kTrimTrack;
// A marker dragged onto the other one stops this far from it.
inline constexpr int kMarkerGap = 11;

// "hh:mm:ss.cc" of the time boxes (cc: hundredths of a second).
QString ClipTimeText(int64_t microseconds);
// The time boxes' parser: the delimiter is the text's first character that is not a
// digit; exactly three parts, the seconds may carry a fraction. -1 when the text does not
// qualify.
int64_t ClipTextToMicroseconds(const QString& text);

// Marker left edges for times, and times for left edges, on a source of duration µs.
// A zero duration puts the markers at their untrimmed places and gives time 0.
int StartMarkerLeft(int64_t start, int64_t duration);
int EndMarkerLeft(int64_t end, int64_t duration);
int64_t StartTimeOfMarker(int left, int64_t duration);
int64_t EndTimeOfMarker(int left, int64_t duration);

// The selected range between the markers.
struct RangeSpan {
    int Left = 0;
    int Width = 0;
};
RangeSpan RangeBetween(int startLeft, int endLeft);
// The play progress width for a position on a file of fileDuration µs.
int ProgressWidth(int64_t position, int64_t fileDuration);

// A marker's new left edge after a drag by dx. It follows the cursor while it stays on the
// bar and more than 10 pixels from the other marker; dragged onto (or past) the other
// marker it stops 11 pixels from it; dragged past the bar's end it stops there.
int DraggedStartLeft(int startLeft, int endLeft, int dx);
int DraggedEndLeft(int endLeft, int startLeft, int dx);

// The marker times the editor works on.
struct TrimMarkers {
    int64_t Start = 0;
    int64_t End = 0;
};

// OK's first step: the typed times replace the markers when both read, the start comes
// before the end and neither is negative; an end beyond the duration is cut to it.
TrimMarkers TypedOrKept(const QString& startText, const QString& endText, int64_t duration,
                        const TrimMarkers& kept);

// The estimated size of the task's kept section, as the list shows it ("760 MB",
// "1.2 GB"). In DVD mode an automatic video rate is 3 000 000 for H264 and AVC1 and
// 80 % of the source's rate for other encoders.
QString TrimSizeText(const core::TDVDItem& task, bool dvdMode);

// What OK writes into the task: StartTime, EndTime, Clip (false for the whole source),
// Size_t and State "Ready".
void StoreTrim(core::TDVDItem& task, const TrimMarkers& markers, bool dvdMode);

} // namespace quavix::editing
