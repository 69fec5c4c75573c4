/*
 * Turns the decoder's information text and the optional first stream records into display strings.
 * FieldAfter pulls a labelled value out of the text; where a stream record exists, its numbers
 * supply or replace values. The fields of an absent stream stay empty strings.
 */
#include "ui/dialogs/SourceInfoFields.h"

#include "core/Numbers.h"

#include <QFileInfo>

namespace quavix::ui {

namespace {

// The text after `marker` up to the next "," or line end, at most `limit` characters.
QString FieldAfter(const QString& text, const QString& marker, int limit = 256) {
    // Only the first occurrence of the marker counts; a missing marker gives an empty field.
    const int at = text.indexOf(marker);
    if (at < 0)
        return {};
    const int start = at + marker.size();
    int end = start;
    // Example: "Duration: 00:01:05.20, start: 0" with marker "Duration: " stops at the comma and
    // gives "00:01:05.20".
    while (end < text.size() && end - start < limit && text[end] != QLatin1Char(',') &&
           text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
        ++end;
    return text.mid(start, end - start).trimmed();
}

// A codec field: the first word of the stream's description.
QString FirstWord(const QString& field) {
    const int blank = field.indexOf(QLatin1Char(' '));
    // "h264 (High)" gives "h264"; a field with no blank comes back whole.
    return blank < 0 ? field : field.left(blank);
}

QString UnlessNegative(const QString& text) {
    // Any minus sign anywhere in the text blanks it.
    return text.contains(QLatin1Char('-')) ? QString() : text;
}

} // namespace

QString TwoDecimals(double value) {
    if (value == 0)
        return {};
    QString text = core::FormatNumber(value, 2);
    // Zeros and then the point are stripped only while a point remains, so "29.970" gives "29.97",
    // "25.00" gives "25", and a whole "100" keeps its zeros.
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

QString CreatedText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss"));
}

SourceInfoFields MakeSourceInfoFields(const QString& infoText,
                                      const std::optional<engine::VideoStreamInfo>& video,
                                      const std::optional<engine::AudioStreamInfo>& audio) {
    SourceInfoFields f;
    const QFileInfo path(FieldAfter(infoText, QStringLiteral("File Name: ")));
    f.Name = path.fileName();
    f.Location = path.path();
    f.Duration = FieldAfter(infoText, QStringLiteral("Duration: "));
    f.Bitrate = FieldAfter(infoText, QStringLiteral("bitrate: "));
    // The record's rate replaces the text's only strictly between 1000 and 5000000, using integer
    // division: 2500000 gives "2500 kbps".
    if (video && video->BitRate > 1000 && video->BitRate < 5000000)
        f.Bitrate = QString::number(video->BitRate / 1000) + QStringLiteral(" kbps");
    f.FileSize = FieldAfter(infoText, QStringLiteral("File Size: "));
    if (video) {
        f.VideoEncoder = FirstWord(FieldAfter(infoText, QStringLiteral("Video: ")));
        f.Resolution = QString::number(video->Width) + QStringLiteral(" X ") +
                       QString::number(video->Height) + QStringLiteral(" ピクセル");
        const double rate =
            video->FrameRateDen != 0 ? double(video->FrameRateNum) / video->FrameRateDen : 0;
        f.FrameRate = TwoDecimals(rate) + QStringLiteral(" fps");
    }
    if (audio) {
        f.AudioEncoder = FirstWord(FieldAfter(infoText, QStringLiteral("Audio: ")));
        // The engine reports an unknown rate as 0; it shows as unknown, like a negative one.
        const QString rate =
            audio->BitRate > 0 ? core::FormatReal(audio->BitRate / 1000.0) : QStringLiteral("-");
        f.AudioBitrate =
            UnlessNegative(rate).isEmpty() ? QString() : rate + QStringLiteral(" kbps");
        const QString sample = QString::number(audio->SampleRate);
        // A sample rate or channel count of 0 or less leaves its field empty rather than showing
        // "0".
        f.SampleRate =
            audio->SampleRate > 0 ? UnlessNegative(sample) + QStringLiteral(" Hz") : QString();
        f.Channels =
            audio->Channels > 0 ? UnlessNegative(QString::number(audio->Channels)) : QString();
    }
    return f;
}

} // namespace quavix::ui
