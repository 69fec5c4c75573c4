#pragma once
// Fields the probe reads from the decoder's information text. Pure functions over the text:
// a field starts at its marker and ends at the first comma or line end within 50 characters.
#include <QString>
#include <cstdint>

namespace quavix::conversion {

inline const QString kDurationMarker = QStringLiteral("Duration:");
inline const QString kSecondDurationMarker = QStringLiteral("デュレーション: ");
inline const QString kFileSizeMarker = QStringLiteral("File Size:");
inline const QString kBitrateMarker = QStringLiteral("bitrate: ");

// The text from `offset` characters after the marker up to the first comma or carriage
// return, looking at most `length` characters ahead; empty when the marker is missing. The
// first line (the file's own name) is never searched, so a name cannot fake a marker.
QString InfoField(const QString& info, const QString& marker, int offset, int length = 50);

// "00:01:23.450" from "Duration:"; "N/A" when the container does not know.
QString DurationText(const QString& info);

// The duration after "デュレーション: "; empty when that marker is missing.
QString SecondDurationText(const QString& info);

// "12 MB" from "File Size: 12.34 MB": the decimals dropped, upper case.
QString SourceSizeText(const QString& info);

// The overall bit rate number without its unit ("1234" from "1234 kb/s"), trimmed.
QString BitrateText(const QString& info);

struct ProbedDuration {
    QString Length;           // the task's length text
    int64_t Microseconds = 0; // -1 when no text could be read
};

// The length of a source: the first video stream's own duration when the file gives one
// (streamDuration in microseconds, -1 for none), else the "Duration:" text; a result of
// 0.1 s or less is replaced by the "デュレーション: " text.
ProbedDuration DurationFromInfo(const QString& info, int64_t streamDuration);

// The last resort for sources that tell no length: the size over the rates (bit/s), whole
// seconds.
int64_t SizeBasedDuration(int64_t fileSize, int64_t videoBitrate, int64_t audioBitrate);

} // namespace quavix::conversion
