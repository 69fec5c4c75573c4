/*
 * Builds a task's output option text as a fixed sequence of steps over one OutputDraft. The steps
 * read the container and source, choose channels, sample rate, size, frame rate and aspect, append
 * rates, settle encoder names and the effect flag in the task, and decide stream copy. They then
 * apply container rules, write codecs and stream shape, and handle crop, bars and size, the output
 * file, length, subtitles, maps, filters, threads and hooks. Steps share state only through the
 * draft: values set early (Channels, AudioCodec, VideoCodec, Size, Filters) are read and sometimes
 * overwritten later, so their order in OutputSteps matters.
 */
#include "conversion/OutputSteps.h"

#include "conversion/ContainerRules.h"
#include "conversion/OutputFileName.h"
#include "core/AppPaths.h"
#include "core/DVDTypes.h"
#include "core/Numbers.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace quavix::conversion {

using core::MakeEven;
using core::RoundHalfEven;
using profiles::CodecKind;

namespace {

const QString kSmartFit = QStringLiteral("スマートフィット");

// Encoder texts that leave the choice to the container. The audio list offers "Default"
// when a profile names no encoders; it means the same.
bool IsAutomatic(const QString& encoder) {
    return encoder.isEmpty() || encoder == QLatin1String("-1") || encoder == kSmartFit ||
           encoder.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0;
}

bool IsValueSet(const QString& value) {
    // "0" and "-1" mean no value, so options such as "-ac 0" are never written.
    return !value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("-1");
}

// "h264 (High)" -> "h264".
QString BareCodec(const QString& codec) {
    // A name without "(" passes through only trimmed.
    return codec.section(u'(', 0, 0).trimmed();
}

QString SizeText(int width, int height) {
    return QString::number(width) + u'x' + QString::number(height);
}

QString PadFilter(int width, int height, int x, int y) {
    return QStringLiteral("pad=%1:%2:%3:%4:black").arg(width).arg(height).arg(x).arg(y);
}

// The container's default encoder of a kind for a file name or extension.
QString DefaultCodec(const OutputDraft& d, const QString& name, CodecKind kind) {
    return d.Ctx.Codecs.DefaultCodec(name, kind);
}

// The "w:h" inside a DVD aspect text ("HDTV(16:9)" -> "16:9"); empty when unknown.
QString DvdRatioText(const core::TDVDItem& task) {
    const QString text = core::DVDAspectText(task.Title.Video.Aspect);
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    if (text == QLatin1String("Unknown") || open < 0 || close <= open)
        return {};
    return text.mid(open + 1, close - open - 1);
}

// The display aspect the picture must keep: the DVD ratio when known, else the source's
// display aspect, else width / height (0 when there is no picture).
double DisplayAspect(const core::TDVDItem& task, int width, int height) {
    const QString ratio = DvdRatioText(task);
    if (!ratio.isEmpty()) {
        // "16:9" gives 16 / 9 ≈ 1.778; a part that is not a number reads 0, and the source's
        // aspect is used instead.
        const double num = ratio.section(u':', 0, 0).toDouble();
        const double den = ratio.section(u':', 1, 1).toDouble();
        if (num > 0 && den > 0)
            return num / den;
    }
    bool ok = false;
    const double aspect = core::ParseReal(task.s_AspectRatio, &ok);
    if (ok && aspect > 0)
        return aspect;
    return height > 0 ? double(width) / double(height) : 0;
}

// Audio codec name reduced for the six-channel decision.
QString SixChannelCodec(const QString& name) {
    const QString lower = name.toLower();
    // Matching is by substring, so names that merely contain "ac3" or "aac" reduce to those two.
    if (lower.contains(QLatin1String("ac3")))
        return QStringLiteral("ac3");
    if (lower.contains(QLatin1String("aac")))
        return QStringLiteral("aac");
    return lower;
}

// Whether the compression knob leaves automatic video rates as they are.
bool CompressionOff(const profiles::CompressionControl& compression) {
    // With the switch disabled, the switch up or a 100 percent share, automatic rates are
    // untouched, which lets DecideVideoCopy still copy.
    return !compression.SwitchEnabled || !compression.SwitchDown ||
           compression.CompressPercent == 100;
}

} // namespace

void ReadContainer(OutputDraft& d) {
    core::TDVDItem& t = d.Task;
    // A width or height of -1 is replaced in the task by the source's, so later steps and the
    // caller compare real sizes.
    if (t.Width == -1)
        t.Width = t.S_WIDTH;
    if (t.Height == -1)
        t.Height = t.S_HEIGHT;
    d.Ext = t.EXT.toLower();
    // ".m4r" is built as m4a; Ringtone later cuts the length to 40 seconds and gives the file its
    // ".m4r.m4a" ending.
    if (d.Ext == QLatin1String(".m4r")) {
        d.Ext = QStringLiteral(".m4a");
        d.Ringtone = true;
    }
    d.DefaultVideo = DefaultCodec(d, d.Ext, CodecKind::Video);
    d.DefaultAudio = DefaultCodec(d, d.Ext, CodecKind::Audio);
    d.SourceWidth = t.S_WIDTH;
    d.SourceHeight = t.S_HEIGHT;
    d.OutExt = d.Ext;
    // A width plus height of 0 means no picture, and ApplyFrameGeometry then writes "-vn".
    d.HasSize = t.Width + t.Height > 0;
    // S_EXT is compared with a dot put in front of it.
    d.SameContainer = u'.' + t.S_EXT.toLower() == d.Ext;
}

void ChooseChannels(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    QString sixCodec;
    // Six channels are chosen only when the effective encoder (the task's, or the container
    // default when automatic) reduces to ac3 or aac; otherwise two.
    auto sixOrTwo = [&] {
        sixCodec = SixChannelCodec(IsAutomatic(t.AudioEncoder) ? d.DefaultAudio : t.AudioEncoder);
        d.Channels = (sixCodec == QLatin1String("ac3") || sixCodec == QLatin1String("aac"))
                         ? QStringLiteral("6")
                         : QStringLiteral("2");
    };
    // With no requested count, a multichannel source gets 6 or 2, a mono or stereo source keeps
    // its count, and a source with no count leaves Channels empty.
    if (t.Channels < 1) {
        if (t.s_Channels > 2)
            sixOrTwo();
        else if (t.s_Channels >= 1)
            d.Channels = QString::number(t.s_Channels);
    }
    if (t.Channels >= 1 && t.Channels <= 2)
        d.Channels = QString::number(t.Channels);
    // Any request above two channels takes the same six-or-two rule as a multichannel source.
    if (t.Channels >= 3)
        sixOrTwo();
    // With six channels the codec is fixed here to the reduced name; AppendAudioEncoder later
    // makes any other non-copy codec ac3.
    if (d.Channels == QLatin1String("6"))
        d.AudioCodec = sixCodec;
}

void ChooseSampleRate(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    // Without a task rate, sources below 44100 Hz are raised to it (22050 becomes 44100), while
    // 48000 stays.
    if (t.Sample_Rate > 0)
        d.SampleRate = QString::number(t.Sample_Rate);
    else
        d.SampleRate =
            t.s_Sample_Rate < 44100 ? QStringLiteral("44100") : QString::number(t.s_Sample_Rate);
}

void ChooseFrameSize(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    // Both dimensions must be positive; otherwise Size stays empty.
    if (t.Width > 0 && t.Height > 0) {
        d.Size = SizeText(t.Width, t.Height);
        d.OutWidth = t.Width;
        d.OutHeight = t.Height;
    }
}

void ChooseFrameRate(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    if (d.HasSize) {
        if (t.Frame_Rate > 0) {
            d.FrameRate = DecimalText(t.Frame_Rate);
        } else {
            const double s = t.s_Frame_Rate;
            // Source rates outside 12 to below 30 fall back to 23.976, and others are truncated to
            // two decimals: 29.97003 becomes 29.97, and 30 becomes 23.976.
            d.FrameRate = (s < 12 || s >= 30) ? QStringLiteral("23.976")
                                              : DecimalText(std::trunc(s * 100) / 100);
        }
    }
    if (d.Ext == QLatin1String(".mpg")) {
        // ".mpg" clamps the rate, the source's when the task gives -1, into 23.97–29.97: a 60 fps
        // source gives "29.97" and a 15 fps source "23.97".
        const double rate = t.Frame_Rate == -1 ? t.s_Frame_Rate : t.Frame_Rate;
        d.FrameRate = rate > 29.97   ? QStringLiteral("29.97")
                      : rate < 23.97 ? QStringLiteral("23.97")
                                     : DecimalText(rate);
    } else if (d.Ext == QLatin1String(".vcd") || d.Ext == QLatin1String(".dvd")) {
        // ".vcd" and ".dvd" get no "-r"; the target decides.
        d.FrameRate.clear();
    }
}

void ChooseAspect(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    // The task's aspect is used unless it is empty, "Auto" or kNormAuto; otherwise the source's
    // aspect text is passed on as it is.
    d.Aspect = (!t.AspectRatio.isEmpty() && t.AspectRatio != QLatin1String("Auto") &&
                t.AspectRatio != profiles::kNormAuto)
                   ? t.AspectRatio
                   : t.s_AspectRatio;
}

void AppendVideoRate(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    const profiles::OutputSettingsState& settings = d.Ctx.Settings;
    if (!d.HasSize)
        return;
    if (settings.VBR_CHECK) {
        static const char* const kQuality[] = {"0.01", "4", "100"};
        // The list index is clamped, so an out-of-range index picks the first or the last quality
        // value.
        const int index = std::clamp(settings.Vbr_value.ItemIndex, 0, 2);
        d.Append(QStringLiteral("-qscale ") + QLatin1String(kQuality[index]));
    } else if (t.Video_Bitrate > 0) {
        // Task bitrates are in bits per second; integer division gives kilobits, so 1500000 is
        // written "1500k".
        d.Append(QStringLiteral("-b:v ") + QString::number(t.Video_Bitrate / 1000) + u'k');
    } else {
        const QString codec =
            IsAutomatic(t.VideoEncoder) ? d.DefaultVideo : t.VideoEncoder.toLower();
        // The remembered share applies only while the compression switch is down, as in the
        // size estimate.
        const int share =
            d.Ctx.Compression.SwitchDown ? d.Ctx.Compression.CompressPercent : 100;
        // The automatic rate is pixels / divisor × share / 100. For 1280×720, if the divisor were
        // 1000 and the share 80, that is 921600 / 1000 × 0.8 = 737.28, written "737k".
        const int64_t rate = RoundHalfEven(double(t.Width) * double(t.Height) /
                                           BuilderRateDivisor(codec) * share / 100.0);
        d.Append(QStringLiteral("-b:v ") + QString::number(rate) + u'k');
    }
}

void AppendAudioRate(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    // -1 means the source's audio rate.
    const int64_t autoAudio = t.Audio_Bitrate == -1 ? t.s_Audio_Bitrate : t.Audio_Bitrate;
    if (d.Ext == QLatin1String(".mpg")) {
        d.Append(t.Audio_Bitrate == -1 || t.Audio_Bitrate <= 192000 ? QStringLiteral("-b:a 128k")
                                                                    : QStringLiteral("-b:a 192k"));
    } else if (d.Ext == QLatin1String(".mkv")) {
        // For ".mkv", 96000 and 256000 give 128k, while 320000 gives 256k.
        d.Append(autoAudio <= 256000 ? QStringLiteral("-b:a 128k") : QStringLiteral("-b:a 256k"));
    } else if (d.Ext == QLatin1String(".3gp") || d.Ext == QLatin1String(".3g2") ||
               d.Ext == QLatin1String(".vcd") || d.Ext == QLatin1String(".dvd")) {
        // the container rules or the target decide
    } else {
        // For other containers, 48000 gives 64k, 96000 gives 128k and 320000 gives 256k.
        d.Append(autoAudio < 64000     ? QStringLiteral("-b:a 64k")
                 : autoAudio <= 256000 ? QStringLiteral("-b:a 128k")
                                       : QStringLiteral("-b:a 256k"));
    }
}

void SettleEncoderNames(OutputDraft& d) {
    core::TDVDItem& t = d.Task;
    // Automatic texts are cleared in the task itself and names are lower-cased, so later steps
    // only test for emptiness.
    if (IsAutomatic(t.VideoEncoder))
        t.VideoEncoder.clear();
    if (IsAutomatic(t.AudioEncoder))
        t.AudioEncoder.clear();
    t.VideoEncoder = t.VideoEncoder.toLower();
    t.AudioEncoder = t.AudioEncoder.toLower();
    if (!t.VideoEncoder.isEmpty()) {
        d.VideoCodec = t.VideoEncoder;
        // DefaultVideo now holds the chosen encoder, so the copy check compares the source codec
        // with what will be written.
        d.DefaultVideo = d.VideoCodec;
    }
}

void SettleEffect(OutputDraft& d) {
    core::TDVDItem& t = d.Task;
    // The flag is written to the task; DecideVideoCopy and SetHooks read it, so this step must run
    // before both.
    t.Effect = t.Crop || t.light != 0 || t.MSC != 0 || t.Contrast != 0 || t.Saturation != 0 ||
               t.BLUR != 0 || t.RH != 0 || t.FD != 0 || t.NOISE != 0 || t.OLD != 0 || t.RED != 0 ||
               t.GREEN != 0 || t.BLUE != 0 || t.vflip || t.hflip || t.pen || t.cw90 != 0;
}

void DecideVideoCopy(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    // Copy is considered only when nothing touches the picture: no subtitle, Clip unset, no
    // deinterlacing, no merge and no effect. Rate, frame rate and size must also equal the
    // source's or be unset, with compression leaving the rate alone.
    const bool pictureUntouched =
        t.Subtitle_index == 0 && !t.Clip && !d.Ctx.Settings.Deinterlace_check && !t.Merge &&
        !t.Effect && (t.Video_Bitrate == -1 || t.Video_Bitrate == t.s_Video_Bitrate) &&
        (t.Frame_Rate < 0 || t.Frame_Rate == t.s_Frame_Rate) && t.Width == t.S_WIDTH &&
        t.Height == t.S_HEIGHT && CompressionOff(d.Ctx.Compression);
    if (!pictureUntouched)
        return;
    const QString c = BareCodec(t.s_VideoEncoder);
    // "aaa." + codec asks the lookup for the default video codec of a file with the codec's name
    // as its extension.
    const QString mapped =
        c.isEmpty() ? QString() : DefaultCodec(d, QStringLiteral("aaa.") + c, CodecKind::Video);
    // There are three ways to copy: the source codec equals the target in the same container, the
    // codec's own format maps to the target, or the container matches and no encoder was
    // requested. Thus an ".mp4" h264 source is copied to ".mp4" when h264 is the default there.
    if ((!c.isEmpty() && c == d.DefaultVideo && d.SameContainer) ||
        (!mapped.isEmpty() && mapped == d.DefaultVideo) ||
        (d.SameContainer && t.VideoEncoder.isEmpty()))
        d.VideoCodec = kCopyCodec;
}

void ChooseAudioCodec(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    if (!t.AudioEncoder.isEmpty()) {
        d.AudioCodec = t.AudioEncoder;
        // As for video, DefaultAudio takes the chosen encoder for the copy comparison.
        d.DefaultAudio = d.AudioCodec;
    } else if (d.Ext == QLatin1String(".mkv")) {
        // This overwrites any codec ChooseChannels set for ".mkv" without an encoder.
        d.AudioCodec = d.DefaultAudio = QStringLiteral("ac3");
    }
}

void DecideAudioCopy(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    const bool soundUntouched = !t.Merge && t.Audio_Volume == -1 &&
                                (t.Audio_Bitrate == -1 || t.Audio_Bitrate == t.s_Audio_Bitrate) &&
                                (t.Channels == -1 || t.Channels == t.s_Channels) &&
                                (t.Sample_Rate == -1 || t.Sample_Rate == t.s_Sample_Rate);
    if (!soundUntouched)
        return;
    const QString c = BareCodec(t.s_AudioEncoder);
    // An ac3 source going to ".mp4" with no codec chosen makes ac3 the default, so the test below
    // can copy it.
    if (c == QLatin1String("ac3") && d.AudioCodec.isEmpty() && d.Ext == QLatin1String(".mp4"))
        d.DefaultAudio = QStringLiteral("ac3");
    const QString mapped =
        c.isEmpty() ? QString() : DefaultCodec(d, QStringLiteral("aaa.") + c, CodecKind::Audio);
    // Unlike video, a matching bare codec copies even across containers.
    if ((!c.isEmpty() && c == d.DefaultAudio) || (!mapped.isEmpty() && mapped == d.DefaultAudio) ||
        (d.SameContainer && t.AudioEncoder.isEmpty()))
        d.AudioCodec = kCopyCodec;
}

void AppendVolume(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    // Six channels need ac3 or aac; any other codec value, "copy" included, falls back to 2.
    if (d.Channels == QLatin1String("6") && d.AudioCodec != QLatin1String("ac3") &&
        d.AudioCodec != QLatin1String("aac"))
        d.Channels = QStringLiteral("2");
    // A volume is written for every stream that is not copied, 200 when the task sets none.
    if (d.AudioCodec != kCopyCodec)
        d.Append(t.Audio_Volume == -1 ? QStringLiteral("-vol 200")
                                      : QStringLiteral("-vol ") + QString::number(t.Audio_Volume));
}

void AppendStreamShape(OutputDraft& d) {
    if (IsValueSet(d.Channels))
        d.Append(QStringLiteral("-ac ") + d.Channels);
    if (IsValueSet(d.SampleRate))
        d.Append(QStringLiteral("-ar ") + d.SampleRate);
    if (IsValueSet(d.FrameRate))
        d.Append(QStringLiteral("-r ") + d.FrameRate);
}

void AppendAudioEncoder(OutputDraft& d) {
    QString& ac = d.AudioCodec;
    // Six channels force ac3 unless the stream is copied or aac; dts and mp3 are then renamed to
    // the engine's encoders.
    if (d.Channels == QLatin1String("6") && ac != kCopyCodec && ac != QLatin1String("aac"))
        ac = QStringLiteral("ac3");
    if (ac == QLatin1String("dts"))
        ac = QStringLiteral("dca");
    else if (ac == QLatin1String("mp3"))
        ac = QStringLiteral("libmp3lame");
    if (!ac.isEmpty())
        d.Append(QStringLiteral("-c:a ") + ac);
    // An aac stream is also given experimental strictness.
    if (ac == QLatin1String("aac"))
        d.Append(QStringLiteral("-astrict experimental"));
}

void AppendVideoEncoder(OutputDraft& d) {
    // Codec names as the profiles write them -> the engine's encoder.
    static const struct {
        const char* name;
        const char* encoder;
    } kEncoders[] = {
        {"xvid", "libxvid"}, {"x264", "libx264"}, {"h264", "libx264"},
        {"x265", "libx265"}, {"h265", "libx265"}, {"vp9", "libvpx-vp9"},
    };
    QString& vc = d.VideoCodec;
    // Only exact names are mapped; names already in the engine's form pass through.
    for (const auto& row : kEncoders) {
        if (vc == QLatin1String(row.name)) {
            vc = QLatin1String(row.encoder);
            break;
        }
    }
    // divx is written as mpeg4 with the DIVX tag and the codec is cleared, so no second "-c:v"
    // follows. "-r 15000/1001" is added only when no frame rate was chosen, and NormalizeOption
    // keeps the fraction whole.
    if (vc == QLatin1String("divx")) {
        vc.clear();
        d.Append(QStringLiteral("-c:v mpeg4 -tag:v DIVX -vstrict unofficial"));
        if (d.FrameRate.isEmpty())
            d.Append(QStringLiteral("-r 15000/1001"));
    }
    if (!vc.isEmpty())
        d.Append(QStringLiteral("-c:v ") + vc);
}

void NameDiscOutput(OutputDraft& d) {
    // Disc outputs end in "_" + the norm text lower-cased + "_" + target + ".mpg"; for example
    // "_ntsc_dvd.mpg" when NormText gives "NTSC". ".dv" is left out.
    if (IsDiscExtension(d.Ext) && d.Ext != QLatin1String(".dv"))
        d.OutExt = u'_' + d.Ctx.Settings.NormText().toLower() + u'_' + d.Ext.mid(1) +
                   QStringLiteral(".mpg");
}

void ApplyCrop(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    // A crop needs a positive width and height; otherwise nothing here changes.
    d.Cropped = t.Crop && t.right - t.left > 0 && t.bottom - t.top > 0;
    if (!d.Cropped)
        return;
    d.Filters << QStringLiteral("crop=%1:%2:%3:%4")
                     .arg(t.right - t.left)
                     .arg(t.bottom - t.top)
                     .arg(t.left)
                     .arg(t.top);
    // a0 is the stored aspect before cropping, so it is read before SourceWidth and SourceHeight
    // are overwritten.
    const double a0 = d.SourceHeight > 0 ? double(d.SourceWidth) / d.SourceHeight : 0;
    d.SourceWidth = MakeEven(t.right - t.left);
    d.SourceHeight = MakeEven(t.bottom - t.top);
    d.OutWidth = d.SourceWidth;
    d.OutHeight = d.SourceHeight;
    d.Scaling = true;
    const double f = DisplayAspect(t, d.SourceWidth, d.SourceHeight);
    // The width grows by the gap between the display and stored aspects, w × (f − a0) + w. A
    // 720×480 source (a0 = 1.5) shown at 16:9 and cropped to 704×480 gives 704 × 0.278 + 704 ≈
    // 900.
    d.OutWidth = MakeEven(static_cast<int>(RoundHalfEven(d.OutWidth * (f - a0) + d.OutWidth)));
    d.Size = SizeText(d.OutWidth, d.OutHeight);
    // The aspect then follows the new frame: 900 / 480 gives "1.875".
    d.Aspect = d.OutHeight > 0 ? DecimalText(double(d.OutWidth) / d.OutHeight) : QString();
}

namespace {

// The black bars that show the picture (display aspect f) whole inside a frame of aspect
// r; none when the source has no picture.
void AppendBars(OutputDraft& d, double f, double r) {
    const core::TDVDItem& t = d.Task;
    const int sw = d.SourceWidth;
    const int sh = d.SourceHeight;
    if (sw <= 0 || sh <= 0 || f <= 0 || r <= 0)
        return;
    // For landscape pictures, a frame wider than f gets side bars and a narrower one gets top and
    // bottom bars. A 1440×1080 picture at 4:3 into 1920×1080 gives (1920 − 1440) / 2 = 240, so the
    // filter is "pad=1920:1080:240:0".
    if (sh < sw) {
        if (d.OutHeight < RoundHalfEven(d.OutWidth / f)) {
            const int p = MakeEven(int((RoundHalfEven(sw / f * r) - sw) / 2));
            if (p > 0)
                d.Filters << PadFilter(sw + 2 * p, sh, p, 0);
        } else {
            const int p = MakeEven(int((RoundHalfEven(sh * f / r) - sh) / 2));
            if (p > 0)
                d.Filters << PadFilter(sw, sh + 2 * p, 0, p);
        }
    } else if (t.S_HEIGHT > 0) {
        const double a1 = double(t.S_WIDTH) / t.S_HEIGHT;
        const double k = f - a1 + 1;
        // A k of 0 would divide by zero, so no bars are added then.
        if (k != 0) {
            const int p = MakeEven(int(RoundHalfEven((r * sh - k * sw) / k / 2)));
            if (p > 0)
                d.Filters << PadFilter(sw + 2 * p, sh, p, 0);
        }
    }
}

// True when the frame is scaled (and perhaps barred) to the output size.
bool FrameIsScaled(const OutputDraft& d) {
    const bool sizeUnchanged = d.SourceWidth == d.OutWidth && d.SourceHeight == d.OutHeight;
    const bool alwaysScaled = d.Ext == QLatin1String(".wmv") || d.Ext == QLatin1String(".asf") ||
                              d.Ext == QLatin1String(".avi");
    // A "target" option, a crop or a copied stream always takes the unscaled branch; ApplyCrop
    // sets Scaling but also Cropped, so cropped frames do not scale here.
    return !(sizeUnchanged && !d.Scaling && !d.Task.Merge && !alwaysScaled) &&
           !d.Options.contains(QLatin1String("target")) && !d.Cropped && d.VideoCodec != kCopyCodec;
}

} // namespace

void ApplyFrameGeometry(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    // With no picture, video is dropped and no aspect, bars or hooks follow.
    if (t.Width + t.Height == 0) {
        d.Append(QStringLiteral("-vn"));
        return;
    }
    if (FrameIsScaled(d)) {
        const double f = DisplayAspect(t, d.SourceWidth, d.SourceHeight);
        const double r = d.OutHeight > 0 ? double(d.OutWidth) / d.OutHeight : 0;
        // The written aspect is the output frame's own ratio, for example "1.777778" for
        // 1920×1080.
        d.Aspect = DecimalText(r);
        AppendBars(d, f, r);
        if (d.OutWidth > 0 && d.OutHeight > 0)
            d.Size = SizeText(d.OutWidth, d.OutHeight);
        d.Append(QStringLiteral("-aspect ") + d.Aspect);
        return;
    }
    const QString ratio = DvdRatioText(t);
    // When not scaled, a known DVD ratio is used for an uncropped frame at the source size;
    // otherwise the chosen aspect text is used, if any.
    if (!ratio.isEmpty() && !d.Cropped && t.Width == t.S_WIDTH && t.Height == t.S_HEIGHT)
        d.Append(QStringLiteral("-aspect ") + ratio);
    else if (!d.Aspect.isEmpty())
        d.Append(QStringLiteral("-aspect ") + d.Aspect);
}

// Encoders such as libx264 refuse odd frame sizes, a kept source size included.
void AppendFrameSize(OutputDraft& d) {
    if (d.Size.isEmpty() || d.VideoCodec == kCopyCodec)
        return;
    const int w = d.OutWidth;
    const int h = d.OutHeight;
    // A kept odd source size is evened too, because Size may come straight from the task.
    if (w > 0 && h > 0 && (w % 2 != 0 || h % 2 != 0))
        d.Size = SizeText(MakeEven(w), MakeEven(h));
    d.Append(QStringLiteral("-s ") + d.Size);
}

void ChooseOutputFile(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    const BuildContext& ctx = d.Ctx;
    QString base;
    QString folder;
    if (t.Merge) {
        // Merge segments go into the work folder's "MergeVideo/" subfolder, named for example
        // "Merge_Temp1-3" for Merge_index 0 and counter 3.
        base = QStringLiteral("Merge_Temp") + QString::number(t.Merge_index + 1) + u'-' +
               QString::number(ctx.SegmentCounter);
        folder = core::WithSlash(ctx.WorkDir) + QStringLiteral("MergeVideo/");
    } else {
        base = OutputBaseName(t.OUTPUT);
        folder = core::WithSlash(ctx.OutputFolder);
        if (d.Ringtone)
            d.OutExt = QStringLiteral(".m4r.m4a");
    }
    d.Out.FileName = UniqueOutputName(folder, base, d.OutExt, [&ctx](const QString& p) {
        // Without a FileExists function, the real file system decides.
        return ctx.FileExists ? ctx.FileExists(p) : QFileInfo::exists(p);
    });
    // Each segment name is added in build order to the caller's list.
    if (t.Merge && ctx.MergeList)
        ctx.MergeList->append(d.Out.FileName);
}

void AppendLength(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    // Ringtones stop at 40 s; otherwise StartTime 0 and EndTime 90000000 give "-t 90".
    if (d.Ringtone)
        d.Append(QStringLiteral("-t 40"));
    else if (t.EndTime > t.StartTime)
        d.Append(QStringLiteral("-t ") + DecimalText(double(t.EndTime - t.StartTime) / 1000000));
}

void AppendSubtitleHandling(OutputDraft& d) {
    if (d.Ctx.DVDMode)
        return;
    // With no subtitle chosen, subtitle streams are dropped; ".mkv" copies them instead.
    if (d.Task.Subtitle_index == 0)
        d.Append(QStringLiteral("-sn"));
    else if (d.Ext == QLatin1String(".mkv"))
        d.Append(QStringLiteral("-c:s copy"));
}

void AppendStreamMaps(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    if (t.VideoStreamCount > 0) {
        // value() gives an empty text for an index out of range.
        const QString subtitle = t.Subtitle_list.value(t.Subtitle_index);
        // ".wtv" overlays the chosen subtitle stream on the first input's video; entries that read
        // "Disable" or start with "*" fall back to the plain video map.
        if (d.Ext == QLatin1String(".wtv") && subtitle != QLatin1String("Disable") &&
            !subtitle.startsWith(u'*')) {
            d.Append(QStringLiteral("-filter_complex \"[0:v][0:%1]overlay[v]\" -map \"[v]\"")
                         .arg(TrailingStreamNumber(subtitle)));
        } else if (t.FirstVideoStream >= 0) {
            d.Append(QStringLiteral("-map 0:") + QString::number(t.FirstVideoStream));
        }
    }
    const QString audioEntry = t.Audio_list.value(t.Audio_index);
    // Audio is mapped only for a real list entry; an empty entry or either placeholder leaves the
    // choice to the engine.
    if (!audioEntry.isEmpty() && audioEntry != QStringLiteral("なし") &&
        audioEntry != QLatin1String("Default"))
        d.Append(QStringLiteral("-map 0:") + QString::number(TrailingStreamNumber(audioEntry)));
}

void AppendFilters(OutputDraft& d) {
    // All filters go into one chain in the order they were added, crop before pad.
    if (!d.Filters.isEmpty())
        d.Append(QStringLiteral("-vf \"") + d.Filters.join(u',') + u'"');
}

void AppendThreads(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    const int cores = d.Ctx.Run.CoreCount;
    const QString& vc = d.VideoCodec;
    // A requested side over 2000 pixels uses one thread and turns preview frames off.
    if (t.Width > 2000 || t.Height > 2000) {
        d.Append(QStringLiteral("-threads 1"));
        d.Out.PreviewFramesOff = true;
    } else if (d.OutWidth < 1001 || d.OutHeight < 1001) {
        if ((vc == QLatin1String("libx264") || vc == QLatin1String("libx265") ||
             vc == QLatin1String("libvpx-vp9")) &&
            cores > 1) {
            d.Append(QStringLiteral("-threads ") + QString::number(cores));
            d.Out.ThreadsAdded += cores;
        }
    } else {
        d.Append(QStringLiteral("-threads 1"));
    }
    // These containers add the cores once more unless the codec is mpeg4, so ThreadsAdded can
    // reach twice the core count.
    if ((d.Ext == QLatin1String(".mkv") || d.Ext == QLatin1String(".mov") ||
         d.Ext == QLatin1String(".m4v")) &&
        vc != QLatin1String("mpeg4"))
        d.Out.ThreadsAdded += cores;
}

void SetHooks(OutputDraft& d) {
    const core::TDVDItem& t = d.Task;
    d.Out.VideoOutputHook = t.Effect;
    d.Out.VideoInputHook =
        d.Ctx.DVDMode ? t.Subtitle_index == t.Subtitle_list.size() - 1 : t.Subtitle_index > 0;
    if (t.Width + t.Height == 0) {
        d.Out.VideoOutputHook = false;
        d.Out.VideoInputHook = false;
    }
}

void FinishOptions(OutputDraft& d) {
    if (d.Options.contains(QLatin1String("-c:v copy")))
        d.Out.PreviewFramesOff = true;
    // Deinterlacing goes last and bypasses AppendOption.
    if (d.Ctx.Settings.Deinterlace_check)
        d.Options += QStringLiteral(" -deinterlace");
    d.Out.Options = d.Options;
}

std::span<const OutputStep> OutputSteps() {
    // Each step runs once, in this order; ApplyContainerRule comes after the codec and volume
    // choices and before the shape and encoder options are written, so it still sees and can
    // change the draft's values.
    static const OutputStep kSteps[] = {
        ReadContainer,          ChooseChannels,     ChooseSampleRate,
        ChooseFrameSize,        ChooseFrameRate,    ChooseAspect,
        AppendVideoRate,        AppendAudioRate,    SettleEncoderNames,
        SettleEffect,           DecideVideoCopy,    ChooseAudioCodec,
        DecideAudioCopy,        AppendVolume,       ApplyContainerRule,
        AppendStreamShape,      AppendAudioEncoder, AppendVideoEncoder,
        NameDiscOutput,         ApplyCrop,          ApplyFrameGeometry,
        AppendFrameSize,        ChooseOutputFile,   AppendLength,
        AppendSubtitleHandling, AppendStreamMaps,   AppendFilters,
        AppendThreads,          SetHooks,           FinishOptions,
    };
    return kSteps;
}

} // namespace quavix::conversion
