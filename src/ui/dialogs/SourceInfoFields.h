#pragma once
// The fields of the source information window, read from the decoder's information text
// and its first video and audio stream records.
#include "engine/TFFDecoder.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace quavix::ui {

struct SourceInfoFields {
    QString Name;
    QString Duration;
    QString Bitrate;
    QString Location;
    QString FileSize;
    QString Created;
    QString VideoEncoder;
    QString Resolution;
    QString FrameRate;
    QString AudioEncoder;
    QString AudioBitrate;
    QString SampleRate;
    QString Channels;
};

// infoText as the decoder writes it; video and audio are the first streams' records when
// the source has such a stream.
SourceInfoFields MakeSourceInfoFields(const QString& infoText,
                                      const std::optional<engine::VideoStreamInfo>& video,
                                      const std::optional<engine::AudioStreamInfo>& audio);

// "YYYY-MM-DD,hh:mm:ss" in local time.
QString CreatedText(const QDateTime& time);

// The number with at most two decimals and no trailing zeros ("25", "29.97"); empty for 0.
QString TwoDecimals(double value);

} // namespace quavix::ui
