/*
 * Cuts fields out of the decoder's information text by their markers. It derives a source's length
 * from those fields, with an estimate of size over rates as the last resort.
 */
#include "conversion/InfoTextFields.h"

#include "core/Numbers.h"
#include "core/TimeText.h"

#include <cmath>

namespace quavix::conversion {

namespace {

qsizetype FindMarker(const QString& info, const QString& marker) {
    // A text of one line is only the name.
    const qsizetype firstLineEnd = info.indexOf(u'\n');
    // The search starts at the first line break, so a text without any line break yields no field.
    return firstLineEnd < 0 ? -1 : info.indexOf(marker, firstLineEnd);
}

} // namespace

QString InfoField(const QString& info, const QString& marker, int offset, int length) {
    const qsizetype at = FindMarker(info, marker);
    if (at < 0)
        return {};
    QString field = info.mid(at + offset, length);
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == u',' || field[i] == u'\r' || field[i] == u'\n') {
            field.truncate(i);
            break;
        }
    }
    return field;
}

QString DurationText(const QString& info) {
    // Offset 10 skips "Duration:" and its blank. From "Duration: 00:01:23.45, start" the
    // 12-character window stops at the comma and gives "00:01:23.45".
    return InfoField(info, kDurationMarker, 10, 12);
}

QString SecondDurationText(const QString& info) {
    return InfoField(info, kSecondDurationMarker, static_cast<int>(kSecondDurationMarker.size()));
}

QString SourceSizeText(const QString& info) {
    QString text = InfoField(info, kFileSizeMarker, static_cast<int>(kFileSizeMarker.size()) + 1);
    const qsizetype dot = text.indexOf(u'.');
    // The dot and the two characters after it are removed, so "12.34 MB" becomes "12 MB".
    if (dot >= 0)
        text.remove(dot, 3);
    return text.toUpper();
}

QString BitrateText(const QString& info) {
    QString text = InfoField(info, kBitrateMarker, static_cast<int>(kBitrateMarker.size()));
    // Chopping four characters drops "kb/s": "1234 kb/s" leaves "1234 ", which trims to "1234".
    text.chop(4);
    return text.trimmed();
}

ProbedDuration DurationFromInfo(const QString& info, int64_t streamDuration) {
    ProbedDuration d;
    const QString text = DurationText(info);
    // The container's duration covers every stream; the first video stream may end well
    // before the sound (MPEG-TS, Ogg). Its own duration is the fallback.
    const int64_t container = core::TimeTextToMicroseconds(text);
    // A container time over 0.1 s wins. Otherwise the stream's duration is used, but a stream
    // duration of zero or less goes back to the container value with its text cut to hh:mm:ss.
    if (container > 100000) {
        d.Length = text;
        d.Microseconds = container;
    } else if (streamDuration != -1) {
        d.Microseconds = streamDuration;
        d.Length = core::MicrosecondsToTimeText(streamDuration);
        if (d.Microseconds <= 0) {
            d.Length = text.left(8);
            d.Microseconds = container;
        }
    } else {
        d.Length = text;
        d.Microseconds = container;
    }
    if (d.Microseconds <= 100000) {
        d.Length = SecondDurationText(info);
        d.Microseconds = core::TimeTextToMicroseconds(d.Length);
    }
    return d;
}

int64_t SizeBasedDuration(int64_t fileSize, int64_t videoBitrate, int64_t audioBitrate) {
    // For example, a 10 MiB file at 2000000 + 0 bit/s gives rates 0.2, so 10 / 0.2 = 50 seconds,
    // which is 50000000 µs.
    const double rates = (double(videoBitrate) + double(audioBitrate)) / 1000 / 10000;
    if (rates <= 0)
        return 0;
    // Rates too small for the size give no estimate rather than an overflowing one.
    const double seconds = double(fileSize) / 1024 / 1024 / rates;
    // 9e12 seconds times 1000000 still fits in int64. Writing the test as a negation also sends
    // NaN to 0.
    if (!(std::fabs(seconds) < 9e12))
        return 0;
    return core::RoundHalfEven(seconds) * int64_t{1000000};
}

} // namespace quavix::conversion
