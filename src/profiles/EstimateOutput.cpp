#include "profiles/EstimateOutput.h"

#include "core/Numbers.h"

namespace quavix::profiles {

double AutoRateDivisor(const QString& codec) {
    static const struct {
        const char* names[4];
        double divisor;
    } table[] = {
        {{"h264", "libx264", "avc1", nullptr}, 288},
        {{"h265", "libx265", "vp9", "libvpx-vp9"}, 576},
        {{"mpeg4", "xvid", "divx", nullptr}, 172.8},
        {{"mpeg1", "mpeg2", "mpeg1video", "mpeg2video"}, 115.2},
        {{"wmv1", "wmv2", "wmv3", "msmpeg4"}, 172.8},
    };
    for (const auto& row : table) {
        for (const char* name : row.names) {
            if (name && codec == QLatin1String(name))
                return row.divisor;
        }
    }
    return 300;
}

QString EstimateCodec(const core::TDVDItem& task, const IOutputCodecLookup& codecs) {
    const QString encoder = task.VideoEncoder;
    if (encoder.isEmpty() || encoder == QLatin1String("-1") ||
        encoder == QStringLiteral("スマートフィット"))
        return codecs.DefaultCodec(task.EXT, CodecKind::Video).toLower();
    return encoder.toLower();
}

QString EstimateSizeText(double megabytes) {
    if (megabytes >= 1000) {
        const double tenths = double(core::RoundHalfEven(megabytes / 1000 * 10));
        return core::FormatNumber(tenths / 10, 1) + QStringLiteral(" GB");
    }
    return core::FormatNumber(double(core::RoundHalfEven(megabytes)), 0) + QStringLiteral(" MB");
}

int64_t EstimateOutput(core::TDVDItem& task, const IOutputCodecLookup& codecs,
                       CompressionControl& compression) {
    const int width = task.Width == -1 ? task.S_WIDTH : task.Width;
    const int height = task.Height == -1 ? task.S_HEIGHT : task.Height;
    const int64_t audioRate = task.Audio_Bitrate == -1 ? task.s_Audio_Bitrate : task.Audio_Bitrate;

    int64_t videoRate = task.Video_Bitrate;
    if (videoRate == -1) {
        const double divisor = AutoRateDivisor(EstimateCodec(task, codecs));
        videoRate = core::RoundHalfEven(double(width) * double(height) / divisor * 1000.0);
        if (compression.SwitchDown)
            videoRate =
                core::RoundHalfEven(double(videoRate) * compression.CompressPercent / 100.0);
        compression.SwitchEnabled = true;
        compression.KnobEnabled = compression.SwitchDown;
    } else {
        compression.SwitchEnabled = false;
        compression.KnobEnabled = false;
    }

    const double kilobytesPerSecond = double(audioRate) / 1000 / 8 + double(videoRate) / 1000 / 8;
    const double seconds = double(task.EndTime - task.StartTime) / 1000000.0;
    task.Size_t = EstimateSizeText(seconds * kilobytesPerSecond / 1000);
    return videoRate;
}

} // namespace quavix::profiles
