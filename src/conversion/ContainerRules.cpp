/*
 * Turns an output extension into container settings on an OutputDraft. FindContainerRule walks
 * kContainerRules in order and returns the first row whose extension list holds the draft's
 * extension, or whose Matches function accepts it. ApplyContainerRule then appends the row's
 * option, sets the encoders through KeepUnlessCopied and replaces the output ending. Last it runs
 * the row's Extra function, which may overwrite anything set before it. Whether an encoder exists
 * comes from the context's callback when one is set, otherwise from libavcodec.
 */
#include "conversion/ContainerRules.h"

#include "engine/LibAV.h"

#include <iterator>

namespace quavix::conversion {

namespace {

bool EncoderExists(const BuildContext& ctx, const QString& name) {
    // When the callback is set, it replaces the libavcodec lookup entirely.
    if (ctx.EncoderExists)
        return ctx.EncoderExists(name);
    return avcodec_find_encoder_by_name(name.toUtf8().constData()) != nullptr;
}

// The AAC encoder: libfaac where the engine has it.
QString AacEncoder(const BuildContext& ctx) {
    // Used for every "aac" request, so a row asking for aac gets libfaac whenever the engine has
    // it.
    return EncoderExists(ctx, QStringLiteral("libfaac")) ? QStringLiteral("libfaac")
                                                         : QStringLiteral("aac");
}

bool IsPalNorm(const OutputDraft& d) {
    return d.Ctx.Settings.NormText() == QLatin1String("PAL");
}

// The source's display aspect as written after "-aspect" of a target.
QString SourceAspect(const core::TDVDItem& t) {
    if (!t.s_AspectRatio.isEmpty())
        return t.s_AspectRatio;
    // With no stored aspect, width over height is written as decimal text, for example 640x480
    // gives DecimalText(1.333…). A zero height gives "0" and avoids dividing by zero.
    return t.S_HEIGHT != 0 ? DecimalText(double(t.S_WIDTH) / t.S_HEIGHT) : QStringLiteral("0");
}

// Flash players take 11025, 22050 and 44100 Hz only.
void FlashSampleRate(OutputDraft& d) {
    // Any other rate, including an empty one, becomes 44100.
    if (d.SampleRate != QLatin1String("11025") && d.SampleRate != QLatin1String("22050") &&
        d.SampleRate != QLatin1String("44100"))
        d.SampleRate = QStringLiteral("44100");
}

void PocketPlayerFrame(OutputDraft& d) {
    d.Size = QStringLiteral("320x240");
    d.Scaling = true;
}

void PspStream(OutputDraft& d) {
    PocketPlayerFrame(d);
    // Overwrites any sample rate or frame rate the row or the user set.
    d.SampleRate = QStringLiteral("24000");
    d.FrameRate = QStringLiteral("15000/1001");
}

void IpodStream(OutputDraft& d) {
    PocketPlayerFrame(d);
    // Unlike PSP, a frame rate the user set is kept; only an empty one becomes 15000/1001.
    if (d.FrameRate.isEmpty())
        d.FrameRate = QStringLiteral("15000/1001");
}

void Mp4Encoders(OutputDraft& d) {
    // An empty or plain "aac" audio codec becomes the engine's AAC encoder; any other choice
    // stays.
    if (d.AudioCodec.isEmpty() || d.AudioCodec == QLatin1String("aac"))
        d.AudioCodec = AacEncoder(d.Ctx);
    if (d.VideoCodec.isEmpty())
        d.VideoCodec = QStringLiteral("libx264");
}

// VP9 stays VP9; every other encoder becomes VP8.
void WebmVideo(OutputDraft& d) {
    // Both the short name and the library name count as VP9.
    const bool vp9 = d.VideoCodec == QLatin1String("vp9") ||
                     d.VideoCodec == QLatin1String("libvpx-vp9");
    KeepUnlessCopied(d.VideoCodec,
                     vp9 ? QStringLiteral("libvpx-vp9") : QStringLiteral("libvpx"));
}

void AviAudio(OutputDraft& d) {
    if (d.AudioCodec.isEmpty())
        d.AudioCodec = QStringLiteral("mp3");
}

// The first entry of the audio encoder list is the container's choice.
void MovAudio(OutputDraft& d) {
    // Runs only when the settings say the first audio encoder entry is shown.
    if (d.Ctx.Settings.AudioEncoderShowsFirstEntry())
        KeepUnlessCopied(d.AudioCodec, AacEncoder(d.Ctx));
}

void MkvVideo(OutputDraft& d) {
    // This assigns directly instead of calling KeepUnlessCopied: anything but copy or "vp9"
    // becomes libx264.
    if (d.VideoCodec != kCopyCodec && d.VideoCodec != QLatin1String("vp9"))
        d.VideoCodec = QStringLiteral("libx264");
}

void NarrowbandSound(OutputDraft& d) {
    d.Channels = QStringLiteral("1");
    d.SampleRate = QStringLiteral("8000");
}

void NoFrameRate(OutputDraft& d) {
    d.FrameRate.clear();
}

// A "-target" sets codecs, size and rates itself.
void AppendTarget(OutputDraft& d, const QString& target) {
    // Cleared so that explicit options do not override the target's own size, aspect and codecs;
    // the aspect is then appended from the source.
    d.Size.clear();
    d.Aspect.clear();
    d.AudioCodec.clear();
    d.VideoCodec.clear();
    d.Append(QStringLiteral("-target ") + target);
    d.Append(QStringLiteral("-aspect ") + SourceAspect(d.Task));
}

void DiscTarget(OutputDraft& d) {
    d.FrameRate.clear();
    // .vcd and .svcd map to their own targets; every other disc extension becomes dvd.
    QString target = d.Ext == QLatin1String(".vcd")    ? QStringLiteral("vcd")
                     : d.Ext == QLatin1String(".svcd") ? QStringLiteral("svcd")
                                                       : QStringLiteral("dvd");
    const bool vcd = target == QLatin1String("vcd");
    const bool dvd = target == QLatin1String("dvd");
    const bool pal = IsPalNorm(d);
    if (vcd || dvd) {
        d.OutWidth = vcd ? 352 : 720;
        // For example, PAL vcd gives 352x288 and NTSC dvd gives 720x480; svcd leaves the draft's
        // size as it was.
        d.OutHeight = pal ? (vcd ? 288 : 576) : (vcd ? 240 : 480);
    }
    target = (pal ? QStringLiteral("pal-") : QStringLiteral("ntsc-")) + target;
    // VCD drops the video bitrate option so the target's own rate applies.
    if (vcd)
        RemoveOption(d.Options, QStringLiteral("-b:v"));
    AppendTarget(d, target);
}

void VobTarget(OutputDraft& d) {
    d.FrameRate.clear();
    AppendTarget(d, (IsPalNorm(d) ? QStringLiteral("pal-") : QStringLiteral("ntsc-")) +
                        QStringLiteral("dvd"));
    // Scaling is turned off when the source already has the draft's output size.
    if (d.Task.S_WIDTH == d.OutWidth && d.Task.S_HEIGHT == d.OutHeight)
        d.Scaling = false;
}

bool IsDisc(const OutputDraft& d) {
    return IsDiscExtension(d.Ext);
}

// In DVD mode a ".vob" output is a title being read, not a disc target.
bool IsVobOutsideDvdMode(const OutputDraft& d) {
    return d.Ext == QLatin1String(".vob") && !d.Ctx.DVDMode;
}

// First match wins, so the two rows that look further than the extension come last.
const ContainerRule kContainerRules[] = {
    {.Extensions = ".flv .swf", .Extra = FlashSampleRate},
    {.Extensions = ".f4v", .Option = "-f f4v", .Extra = FlashSampleRate},
    {.Extensions = ".trp", .Option = "-f mpegts"},
    {.Extensions = ".ogg", .Video = "libtheora", .Audio = "libvorbis"},
    {.Extensions = ".psp",
     .Option = "-f psp",
     .Video = "mpeg4",
     .Audio = "aac",
     .OutExt = "_psp.mp4",
     .Extra = PspStream},
    {.Extensions = ".ipod",
     .Video = "mpeg4",
     .Audio = "aac",
     .OutExt = "_ipod.mp4",
     .Extra = IpodStream},
    {.Extensions = ".mp4", .Extra = Mp4Encoders},
    {.Extensions = ".m4v", .Audio = "aac"},
    {.Extensions = ".avi", .Extra = AviAudio},
    {.Extensions = ".mov", .Extra = MovAudio},
    {.Extensions = ".rm10", .Video = "rv10", .OutExt = "_rv10.rm"},
    {.Extensions = ".rm", .Video = "rv20", .OutExt = "_rv20.rm"},
    {.Extensions = ".webm", .Option = "-f webm", .Audio = "libvorbis", .Extra = WebmVideo},
    {.Extensions = ".wmv", .Video = "wmv2", .Audio = "wmav2"},
    {.Extensions = ".mkv", .Extra = MkvVideo},
    {.Extensions = ".wma", .Option = "-vn", .Audio = "wmav2"},
    {.Extensions = ".3gp .3g2", .Option = "-b:a 12.2k", .Extra = NarrowbandSound},
    {.Extensions = ".dv", .Extra = NoFrameRate},
    {.Matches = IsDisc, .Extra = DiscTarget},
    {.Matches = IsVobOutsideDvdMode, .Extra = VobTarget},
};

bool RowMatches(const ContainerRule& rule, const OutputDraft& d) {
    if (rule.Matches)
        return rule.Matches(d);
    // The list is split at blanks and compared whole and case-sensitively, so ".rm" does not match
    // ".rm10", and ".MP4" matches no row.
    return QString::fromLatin1(rule.Extensions).split(u' ').contains(d.Ext);
}

} // namespace

const ContainerRule* FindContainerRule(const OutputDraft& draft) {
    for (const ContainerRule& rule : kContainerRules) {
        if (RowMatches(rule, draft))
            return &rule;
    }
    // With no matching row, ApplyContainerRule leaves the draft unchanged.
    return nullptr;
}

void ApplyContainerRule(OutputDraft& d) {
    const ContainerRule* rule = FindContainerRule(d);
    if (!rule)
        return;
    // The row's option is appended before Extra runs, so anything Extra appends comes after it.
    if (rule->Option)
        d.Append(QLatin1String(rule->Option));
    if (rule->Video)
        KeepUnlessCopied(d.VideoCodec, QLatin1String(rule->Video));
    if (rule->Audio) {
        const QString audio = QLatin1String(rule->Audio);
        KeepUnlessCopied(d.AudioCodec, audio == QLatin1String("aac") ? AacEncoder(d.Ctx) : audio);
    }
    // For example, a .psp draft gets "_psp.mp4" as its output ending.
    if (rule->OutExt)
        d.OutExt = QLatin1String(rule->OutExt);
    // Runs last, so it can undo the encoders set above, as DiscTarget does by clearing them.
    if (rule->Extra)
        rule->Extra(d);
}

} // namespace quavix::conversion
