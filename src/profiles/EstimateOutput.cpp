/*
 * Estimates a task's output size. The codec chosen for the estimate picks a divisor, width times
 * height over that divisor gives an automatic video rate, and the compression control scales that
 * rate. Audio rate plus video rate, times the duration, then becomes the size text. The same pass
 * decides whether the compression switch and knob are enabled. A task whose video stream would be
 * copied unchanged is given the source's size text instead.
 */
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
    // The codec must match a name exactly, and null slots are skipped. The first matching row
    // wins, and an unknown codec falls through to 300.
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
    // An empty encoder, "-1" or the marker text counts as automatic. The default video encoder for
    // task.EXT is then used; an empty lookup answer ends at divisor 300.
    if (encoder.isEmpty() || encoder == QLatin1String("-1") ||
        encoder == QStringLiteral("スマートフィット"))
        return codecs.DefaultCodec(task.EXT, CodecKind::Video).toLower();
    return encoder.toLower();
}

QString EstimateSizeText(double megabytes) {
    // Sizes are rounded to tenths of a gigabyte. For example, 1234 MB gives 12.34, which rounds to
    // 12 and is shown as "1.2 GB"; anything below 1000 MB is shown in whole megabytes.
    if (megabytes >= 1000) {
        const double tenths = double(core::RoundHalfEven(megabytes / 1000 * 10));
        return core::FormatNumber(tenths / 10, 1) + QStringLiteral(" GB");
    }
    return core::FormatNumber(double(core::RoundHalfEven(megabytes)), 0) + QStringLiteral(" MB");
}

namespace {

bool IsAutomaticEncoder(const QString& encoder) {
    return encoder.isEmpty() || encoder == QLatin1String("-1") ||
           encoder == QStringLiteral("スマートフィット") ||
           encoder.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0;
}

bool PictureUnchanged(const core::TDVDItem& t, const CompressionControl& compression) {
    // Any crop, colour or filter setting, flip, pen or rotation changes the picture, which rules
    // out a copy.
    const bool drawn = t.Crop || t.light != 0 || t.MSC != 0 || t.Contrast != 0 ||
                       t.Saturation != 0 || t.BLUR != 0 || t.RH != 0 || t.FD != 0 ||
                       t.NOISE != 0 || t.OLD != 0 || t.RED != 0 || t.GREEN != 0 || t.BLUE != 0 ||
                       t.vflip || t.hflip || t.pen || t.cw90 != 0;
    // A width or height of -1 means the source's value, the same as in EstimateOutput.
    const int width = t.Width == -1 ? t.S_WIDTH : t.Width;
    const int height = t.Height == -1 ? t.S_HEIGHT : t.Height;
    // Compression alters the stream only when the switch is enabled and down and the percentage is
    // below 100.
    const bool compressionOff =
        !compression.SwitchEnabled || !compression.SwitchDown || compression.CompressPercent == 100;
    // The output size must equal the source's size and be non-zero. A video rate of -1 or a
    // negative frame rate counts as keeping the source's value.
    return t.Subtitle_index == 0 && !t.Clip && !t.Merge && !drawn &&
           (t.Video_Bitrate == -1 || t.Video_Bitrate == t.s_Video_Bitrate) &&
           (t.Frame_Rate < 0 || t.Frame_Rate == t.s_Frame_Rate) && width == t.S_WIDTH &&
           height == t.S_HEIGHT && width + height > 0 && compressionOff;
}

} // namespace

bool VideoStreamCopied(const core::TDVDItem& task, const IOutputCodecLookup& codecs,
                       const CompressionControl& compression) {
    if (!PictureUnchanged(task, compression))
        return false;
    QString ext = task.EXT.toLower();
    // An .m4r output is looked up as .m4a.
    if (ext == QLatin1String(".m4r"))
        ext = QStringLiteral(".m4a");
    const bool automatic = IsAutomaticEncoder(task.VideoEncoder);
    const QString dv =
        automatic ? codecs.DefaultCodec(ext, CodecKind::Video) : task.VideoEncoder.toLower();
    // S_EXT carries no dot while ext does, so a source "MP4" matches an output ".mp4".
    const bool sameContainer = u'.' + task.S_EXT.toLower() == ext;
    // The source codec name is taken up to the first "(" and trimmed, so "h264 (High)" gives
    // "h264".
    const QString c = task.s_VideoEncoder.section(u'(', 0, 0).trimmed();
    const QString mapped =
        c.isEmpty() ? QString() : codecs.DefaultCodec(QStringLiteral("aaa.") + c, CodecKind::Video);
    // The stream is copied in three cases: the source codec equals dv in the same container, the
    // mapped encoder equals dv, or an automatic encoder keeps the same container.
    return (!c.isEmpty() && c == dv && sameContainer) || (!mapped.isEmpty() && mapped == dv) ||
           (sameContainer && automatic);
}

int64_t EstimateOutput(core::TDVDItem& task, const IOutputCodecLookup& codecs,
                       CompressionControl& compression) {
    const int width = task.Width == -1 ? task.S_WIDTH : task.Width;
    const int height = task.Height == -1 ? task.S_HEIGHT : task.Height;
    const int64_t audioRate = task.Audio_Bitrate == -1 ? task.s_Audio_Bitrate : task.Audio_Bitrate;

    int64_t videoRate = task.Video_Bitrate;
    if (videoRate == -1) {
        const double divisor = AutoRateDivisor(EstimateCodec(task, codecs));
        // For example, 1920 × 1080 with h264 gives 2073600 / 288 × 1000 = 7200000 bit/s.
        videoRate = core::RoundHalfEven(double(width) * double(height) / divisor * 1000.0);
        // Only an automatic rate is scaled. At CompressPercent 70, 7200000 becomes 5040000.
        if (compression.SwitchDown)
            videoRate =
                core::RoundHalfEven(double(videoRate) * compression.CompressPercent / 100.0);
        // The switch is offered only for automatic rates, and the knob is usable only while the
        // switch is down.
        compression.SwitchEnabled = true;
        compression.KnobEnabled = compression.SwitchDown;
    } else {
        compression.SwitchEnabled = false;
        compression.KnobEnabled = false;
    }

    // Bit/s are converted to kilobytes per second. For example, 128000 audio plus 7200000 video
    // give 16 + 900 = 916.
    const double kilobytesPerSecond = double(audioRate) / 1000 / 8 + double(videoRate) / 1000 / 8;
    // Times are in microseconds. For example, 60000000 is 60 s, so 60 × 916 / 1000 = 54.96 MB,
    // shown as "55 MB".
    const double seconds = double(task.EndTime - task.StartTime) / 1000000.0;
    task.Size_t = EstimateSizeText(seconds * kilobytesPerSecond / 1000);
    // A copied stream keeps the source's rate, whatever the formula says: promise what
    // will be written.
    if (!task.Size_s.isEmpty() && VideoStreamCopied(task, codecs, compression))
        task.Size_t = task.Size_s;
    return videoRate;
}

} // namespace quavix::profiles
