/*
 * Answers output-format questions by letting libavformat guess the muxer from the name's
 * extension. It then reports either the muxer's names or the names of the encoder for the muxer's
 * default video or audio codec; a failure leaves an error text naming the extension.
 */
#include "profiles/AvOutputCodecLookup.h"

#include "engine/LibAV.h"

namespace quavix::profiles {

bool AvOutputCodecLookup::FindOutputFormatCodec(const QString& name, CodecKind kind,
                                                CodecAnswer& answer) const {
    // Reset first, so a failed lookup never carries names over from an earlier answer.
    answer = CodecAnswer();
    const QString extension = name.mid(name.lastIndexOf(u'.'));
    const QByteArray fileName = name.toUtf8();
    const AVOutputFormat* format = av_guess_format(nullptr, fileName.constData(), nullptr);
    if (!format) {
        answer.Error = QStringLiteral("Unable to find a suitable output format for ") + extension;
        return false;
    }
    if (kind == CodecKind::Format) {
        answer.ShortName = QString::fromUtf8(format->name);
        answer.LongName = QString::fromUtf8(format->long_name ? format->long_name : "");
        return true;
    }
    const bool video = kind == CodecKind::Video;
    // MPEG program streams are written as MPEG-2 video with AC-3 sound, whatever the muxer
    // would pick by itself.
    if (name == QLatin1String(".mpg")) {
        answer.ShortName = video ? QStringLiteral("mpeg2video") : QStringLiteral("ac3");
        answer.LongName =
            video ? QStringLiteral("mpeg-2 video") : QStringLiteral("ATSC A/52A (AC-3)");
        return true;
    }
    const AVCodecID id = video ? format->video_codec : format->audio_codec;
    const char* kindText = video ? "video" : "audio";
    // AV_CODEC_ID_NONE means the guessed muxer names no default codec of this kind.
    if (id == AV_CODEC_ID_NONE) {
        answer.Error =
            QStringLiteral("No %1 stream for %2").arg(QLatin1String(kindText), extension);
        return false;
    }
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (!encoder) {
        answer.Error = QStringLiteral("Unable to find %1 codec(encoder) for %2")
                           .arg(QLatin1String(kindText), extension);
        return false;
    }
    answer.ShortName = QString::fromUtf8(encoder->name);
    answer.LongName = QString::fromUtf8(encoder->long_name ? encoder->long_name : "");
    return true;
}

} // namespace quavix::profiles
