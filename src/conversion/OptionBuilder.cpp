#include "conversion/OptionBuilder.h"

#include "conversion/OptionTextTools.h"
#include "conversion/OutputFileName.h"
#include "core/AppPaths.h"
#include "core/DVDTypes.h"
#include "core/Numbers.h"
#include "engine/LibAV.h"

#include <QFileInfo>
#include <cmath>

namespace quavix::conversion {

using core::MakeEven;
using core::RoundHalfEven;
using profiles::CodecKind;

namespace {

const QString kSmartFit = QStringLiteral("スマートフィット");
const QString kCopy = QStringLiteral("copy");

// Encoder texts that leave the choice to the container. The audio list offers "Default"
// when a profile names no encoders; it means the same.
bool IsAutomatic(const QString& encoder) {
    return encoder.isEmpty() || encoder == QLatin1String("-1") || encoder == kSmartFit ||
           encoder.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0;
}

bool IsValueSet(const QString& value) {
    return !value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("-1");
}

// "h264 (High)" -> "h264".
QString BareCodec(const QString& codec) {
    return codec.section(u'(', 0, 0).trimmed();
}

QString SizeText(int width, int height) {
    return QString::number(width) + u'x' + QString::number(height);
}

QString PadFilter(int width, int height, int x, int y) {
    return QStringLiteral("pad=%1:%2:%3:%4:black").arg(width).arg(height).arg(x).arg(y);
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
    if (lower.contains(QLatin1String("ac3")))
        return QStringLiteral("ac3");
    if (lower.contains(QLatin1String("aac")))
        return QStringLiteral("aac");
    return lower;
}

} // namespace

engine::TOutputOptions OutputBuild::ToEngine() const {
    engine::TOutputOptions out;
    out.FileName = FileName.toStdString();
    out.Options = Options.toStdString();
    out.VideoInputHook = VideoInputHook;
    out.VideoOutputHook = VideoOutputHook;
    return out;
}

double BuilderRateDivisor(const QString& codec) {
    static const struct {
        const char* names[7];
        double divisor;
    } table[] = {
        {{"h264", "libx264", "avc1"}, 288},
        {{"h265", "libx265", "vp9", "libvpx-vp9"}, 576},
        {{"mpeg4", "xvid", "divx", "wmv1", "wmv2", "wmv3", "msmpeg4"}, 172.8},
        {{"mpeg1", "mpeg2"}, 115.2},
    };
    for (const auto& row : table) {
        for (const char* name : row.names) {
            if (name && codec == QLatin1String(name))
                return row.divisor;
        }
    }
    return 300;
}

int TrailingStreamNumber(const QString& entry) {
    QString tail = entry.right(2);
    if (tail.startsWith(u','))
        tail.remove(0, 1);
    bool ok = false;
    const int number = tail.trimmed().toInt(&ok);
    return ok ? number : 0;
}

OptionBuilder::OptionBuilder(BuildContext context) : m_ctx(std::move(context)) {}

bool OptionBuilder::EncoderExists(const QString& name) const {
    if (m_ctx.EncoderExists)
        return m_ctx.EncoderExists(name);
    return avcodec_find_encoder_by_name(name.toUtf8().constData()) != nullptr;
}

bool OptionBuilder::FileExists(const QString& path) const {
    if (m_ctx.FileExists)
        return m_ctx.FileExists(path);
    return QFileInfo::exists(path);
}

QString OptionBuilder::FindOutputFormatCodec(const QString& name, CodecKind kind) const {
    return m_ctx.Codecs.DefaultCodec(name, kind);
}

TInputOptions OptionBuilder::GetInputOptions(const core::TDVDItem& task,
                                             const QString& forcedFormat) {
    TInputOptions input;
    input.FileName = task.S_file;
    if (!forcedFormat.isEmpty())
        input.Options += QStringLiteral(" -f ") + forcedFormat;
    // Pure audio files: a cover picture must not become a video stream.
    static const QStringList audioOnly =
        QStringLiteral("aac ac3 mp2 mp3 wav wma mka au aiff flac").split(u' ');
    if (audioOnly.contains(QFileInfo(task.S_file).suffix().toLower()))
        input.Options += QStringLiteral(" -vn");
    if (task.StartTime > 0)
        input.Options += QStringLiteral(" -ss ") + DecimalText(double(task.StartTime) / 1000000);
    return input;
}

OutputBuild OptionBuilder::GetOutputOptions(core::TDVDItem& t) const {
    OutputBuild out;
    if (t.PROFILE == QLatin1String("---") || t.State == QLatin1String("Done"))
        return out;
    out.Empty = false;
    const profiles::OutputSettingsState& settings = m_ctx.Settings;
    QString opts;
    auto append = [&opts](const QString& option) { AppendOption(opts, option); };
    auto keepCopy = [](QString& codec, const QString& to) {
        if (codec != kCopy)
            codec = to;
    };

    // 1-2: automatic sizes take the source's; the container decides the default codecs.
    if (t.Width == -1)
        t.Width = t.S_WIDTH;
    if (t.Height == -1)
        t.Height = t.S_HEIGHT;
    QString ext = t.EXT.toLower();
    bool ringtone = false;
    if (ext == QLatin1String(".m4r")) {
        ext = QStringLiteral(".m4a");
        ringtone = true;
    }
    QString dv = FindOutputFormatCodec(ext, CodecKind::Video);
    QString da = FindOutputFormatCodec(ext, CodecKind::Audio);
    int sw = t.S_WIDTH;
    int shh = t.S_HEIGHT;
    QString vc, ac, ch, sr, fr, sz, asp;
    int ow = 0;
    int oh = 0;
    bool scaling = false;
    QStringList filters;
    QString outExt = ext;
    const bool hasSize = t.Width + t.Height > 0;

    // 3: channels; more than two only for codecs that carry 5.1.
    QString sixCodec;
    auto sixOrTwo = [&] {
        sixCodec = SixChannelCodec(IsAutomatic(t.AudioEncoder) ? da : t.AudioEncoder);
        ch = (sixCodec == QLatin1String("ac3") || sixCodec == QLatin1String("aac"))
                 ? QStringLiteral("6")
                 : QStringLiteral("2");
    };
    if (t.Channels < 1) {
        if (t.s_Channels > 2)
            sixOrTwo();
        else if (t.s_Channels >= 1)
            ch = QString::number(t.s_Channels);
    }
    if (t.Channels >= 1 && t.Channels <= 2)
        ch = QString::number(t.Channels);
    if (t.Channels >= 3)
        sixOrTwo();
    if (ch == QLatin1String("6"))
        ac = sixCodec;

    // 4: sample rate.
    if (t.Sample_Rate > 0)
        sr = QString::number(t.Sample_Rate);
    else
        sr = t.s_Sample_Rate < 44100 ? QStringLiteral("44100") : QString::number(t.s_Sample_Rate);

    // 5: frame size.
    if (t.Width > 0 && t.Height > 0) {
        sz = SizeText(t.Width, t.Height);
        ow = t.Width;
        oh = t.Height;
    }

    // 6: frame rate.
    if (hasSize) {
        if (t.Frame_Rate > 0) {
            fr = DecimalText(t.Frame_Rate);
        } else {
            const double s = t.s_Frame_Rate;
            fr = (s < 12 || s >= 30) ? QStringLiteral("23.976")
                                     : DecimalText(std::trunc(s * 100) / 100);
        }
    }
    if (ext == QLatin1String(".mpg")) {
        const double rate = t.Frame_Rate == -1 ? t.s_Frame_Rate : t.Frame_Rate;
        fr = rate > 29.97   ? QStringLiteral("29.97")
             : rate < 23.97 ? QStringLiteral("23.97")
                            : DecimalText(rate);
    } else if (ext == QLatin1String(".vcd") || ext == QLatin1String(".dvd")) {
        fr.clear();
    }

    // 7: aspect.
    asp = (!t.AspectRatio.isEmpty() && t.AspectRatio != QLatin1String("Auto") &&
           t.AspectRatio != profiles::kNormAuto)
              ? t.AspectRatio
              : t.s_AspectRatio;

    // 8: video rate.
    if (hasSize) {
        if (settings.VBR_CHECK) {
            static const char* const kQuality[] = {"0.01", "4", "100"};
            const int index = std::clamp(settings.Vbr_value.ItemIndex, 0, 2);
            append(QStringLiteral("-qscale ") + QLatin1String(kQuality[index]));
        } else if (t.Video_Bitrate > 0) {
            append(QStringLiteral("-b:v ") + QString::number(t.Video_Bitrate / 1000) + u'k');
        } else {
            const QString codec = IsAutomatic(t.VideoEncoder) ? dv : t.VideoEncoder.toLower();
            // The remembered share applies only while the compression switch is down, as in
            // the size estimate.
            const int share = m_ctx.Compression.SwitchDown ? m_ctx.Compression.CompressPercent : 100;
            const int64_t rate = RoundHalfEven(double(t.Width) * double(t.Height) /
                                               BuilderRateDivisor(codec) * share / 100.0);
            append(QStringLiteral("-b:v ") + QString::number(rate) + u'k');
        }
    }

    // 9: audio rate.
    const int64_t autoAudio = t.Audio_Bitrate == -1 ? t.s_Audio_Bitrate : t.Audio_Bitrate;
    if (ext == QLatin1String(".mpg")) {
        append(t.Audio_Bitrate == -1 || t.Audio_Bitrate <= 192000 ? QStringLiteral("-b:a 128k")
                                                                  : QStringLiteral("-b:a 192k"));
    } else if (ext == QLatin1String(".mkv")) {
        append(autoAudio <= 256000 ? QStringLiteral("-b:a 128k") : QStringLiteral("-b:a 256k"));
    } else if (ext == QLatin1String(".3gp") || ext == QLatin1String(".3g2") ||
               ext == QLatin1String(".vcd") || ext == QLatin1String(".dvd")) {
        // the container rules or the target decide
    } else {
        append(autoAudio < 64000     ? QStringLiteral("-b:a 64k")
               : autoAudio <= 256000 ? QStringLiteral("-b:a 128k")
                                     : QStringLiteral("-b:a 256k"));
    }

    // 10: encoder names settle in the task.
    if (IsAutomatic(t.VideoEncoder))
        t.VideoEncoder.clear();
    if (IsAutomatic(t.AudioEncoder))
        t.AudioEncoder.clear();
    t.VideoEncoder = t.VideoEncoder.toLower();
    t.AudioEncoder = t.AudioEncoder.toLower();
    if (!t.VideoEncoder.isEmpty()) {
        vc = t.VideoEncoder;
        dv = vc;
    }

    // 11: anything drawn on the frames.
    t.Effect = t.Crop || t.light != 0 || t.MSC != 0 || t.Contrast != 0 || t.Saturation != 0 ||
               t.BLUR != 0 || t.RH != 0 || t.FD != 0 || t.NOISE != 0 || t.OLD != 0 || t.RED != 0 ||
               t.GREEN != 0 || t.BLUE != 0 || t.vflip || t.hflip || t.pen || t.cw90 != 0;

    // 12: the video stream is copied when nothing about the picture changes.
    const bool sameContainer = u'.' + t.S_EXT.toLower() == ext;
    const profiles::CompressionControl& compression = m_ctx.Compression;
    const bool compressionOff =
        !compression.SwitchEnabled || !compression.SwitchDown || compression.CompressPercent == 100;
    if (t.Subtitle_index == 0 && !t.Clip && !settings.Deinterlace_check && !t.Merge && !t.Effect &&
        (t.Video_Bitrate == -1 || t.Video_Bitrate == t.s_Video_Bitrate) &&
        (t.Frame_Rate < 0 || t.Frame_Rate == t.s_Frame_Rate) && t.Width == t.S_WIDTH &&
        t.Height == t.S_HEIGHT && compressionOff) {
        const QString c = BareCodec(t.s_VideoEncoder);
        const QString mapped =
            c.isEmpty() ? QString()
                        : FindOutputFormatCodec(QStringLiteral("aaa.") + c, CodecKind::Video);
        if ((!c.isEmpty() && c == dv && sameContainer) || (!mapped.isEmpty() && mapped == dv) ||
            (sameContainer && t.VideoEncoder.isEmpty()))
            vc = kCopy;
    }

    // 13: audio codec.
    if (!t.AudioEncoder.isEmpty()) {
        ac = t.AudioEncoder;
        da = ac;
    } else if (ext == QLatin1String(".mkv")) {
        ac = da = QStringLiteral("ac3");
    }

    // 14: the audio stream is copied when nothing about the sound changes.
    if (!t.Merge && t.Audio_Volume == -1 &&
        (t.Audio_Bitrate == -1 || t.Audio_Bitrate == t.s_Audio_Bitrate) &&
        (t.Channels == -1 || t.Channels == t.s_Channels) &&
        (t.Sample_Rate == -1 || t.Sample_Rate == t.s_Sample_Rate)) {
        const QString c = BareCodec(t.s_AudioEncoder);
        if (c == QLatin1String("ac3") && ac.isEmpty() && ext == QLatin1String(".mp4"))
            da = QStringLiteral("ac3");
        const QString mapped =
            c.isEmpty() ? QString()
                        : FindOutputFormatCodec(QStringLiteral("aaa.") + c, CodecKind::Audio);
        if ((!c.isEmpty() && c == da) || (!mapped.isEmpty() && mapped == da) ||
            (sameContainer && t.AudioEncoder.isEmpty()))
            ac = kCopy;
    }

    // 15-16.
    if (ch == QLatin1String("6") && ac != QLatin1String("ac3") && ac != QLatin1String("aac"))
        ch = QStringLiteral("2");
    if (ac != kCopy)
        append(t.Audio_Volume == -1 ? QStringLiteral("-vol 200")
                                    : QStringLiteral("-vol ") + QString::number(t.Audio_Volume));

    // 17: container rules.
    const QString aacEncoder = EncoderExists(QStringLiteral("libfaac")) ? QStringLiteral("libfaac")
                                                                        : QStringLiteral("aac");
    auto flashRate = [&sr] {
        if (sr != QLatin1String("11025") && sr != QLatin1String("22050") &&
            sr != QLatin1String("44100"))
            sr = QStringLiteral("44100");
    };
    const bool palNorm = settings.NormText() == QLatin1String("PAL");
    auto sourceAspect = [&t] {
        if (!t.s_AspectRatio.isEmpty())
            return t.s_AspectRatio;
        return t.S_HEIGHT != 0 ? DecimalText(double(t.S_WIDTH) / t.S_HEIGHT) : QStringLiteral("0");
    };
    const QString discTypes = QStringLiteral(".vcd.svcd.dvd");
    if (ext == QLatin1String(".flv") || ext == QLatin1String(".swf")) {
        flashRate();
    } else if (ext == QLatin1String(".f4v")) {
        append(QStringLiteral("-f f4v"));
        flashRate();
    } else if (ext == QLatin1String(".trp")) {
        append(QStringLiteral("-f mpegts"));
    } else if (ext == QLatin1String(".ogg")) {
        keepCopy(ac, QStringLiteral("libvorbis"));
        keepCopy(vc, QStringLiteral("libtheora"));
    } else if (ext == QLatin1String(".psp")) {
        append(QStringLiteral("-f psp"));
        keepCopy(vc, QStringLiteral("mpeg4"));
        keepCopy(ac, aacEncoder);
        sz = QStringLiteral("320x240");
        scaling = true;
        sr = QStringLiteral("24000");
        fr = QStringLiteral("15000/1001");
        outExt = QStringLiteral("_psp.mp4");
    } else if (ext == QLatin1String(".ipod")) {
        keepCopy(vc, QStringLiteral("mpeg4"));
        keepCopy(ac, aacEncoder);
        sz = QStringLiteral("320x240");
        scaling = true;
        if (fr.isEmpty())
            fr = QStringLiteral("15000/1001");
        outExt = QStringLiteral("_ipod.mp4");
    } else if (ext == QLatin1String(".mp4")) {
        if (ac.isEmpty() || ac == QLatin1String("aac"))
            ac = aacEncoder;
        if (vc.isEmpty())
            vc = QStringLiteral("libx264");
    } else if (ext == QLatin1String(".m4v")) {
        keepCopy(ac, aacEncoder);
    } else if (ext == QLatin1String(".avi")) {
        if (ac.isEmpty())
            ac = QStringLiteral("mp3");
    } else if (ext == QLatin1String(".mov")) {
        if (settings.AudioEncoderShowsFirstEntry())
            keepCopy(ac, aacEncoder);
    } else if (ext == QLatin1String(".rm10")) {
        keepCopy(vc, QStringLiteral("rv10"));
        outExt = QStringLiteral("_rv10.rm");
    } else if (ext == QLatin1String(".rm")) {
        keepCopy(vc, QStringLiteral("rv20"));
        outExt = QStringLiteral("_rv20.rm");
    } else if (ext == QLatin1String(".webm")) {
        append(QStringLiteral("-f webm"));
        // VP9 stays VP9; every other encoder becomes VP8.
        const bool vp9 = vc == QLatin1String("vp9") || vc == QLatin1String("libvpx-vp9");
        keepCopy(vc, vp9 ? QStringLiteral("libvpx-vp9") : QStringLiteral("libvpx"));
        keepCopy(ac, QStringLiteral("libvorbis"));
    } else if (ext == QLatin1String(".wmv")) {
        keepCopy(vc, QStringLiteral("wmv2"));
        keepCopy(ac, QStringLiteral("wmav2"));
    } else if (ext == QLatin1String(".mkv")) {
        if (vc != kCopy && vc != QLatin1String("vp9"))
            vc = QStringLiteral("libx264");
    } else if (ext == QLatin1String(".wma")) {
        append(QStringLiteral("-vn"));
        keepCopy(ac, QStringLiteral("wmav2"));
    } else if (ext == QLatin1String(".3gp") || ext == QLatin1String(".3g2")) {
        ch = QStringLiteral("1");
        sr = QStringLiteral("8000");
        append(QStringLiteral("-b:a 12.2k"));
    } else if (ext == QLatin1String(".dv")) {
        fr.clear();
    } else if (ext.size() > 1 && discTypes.contains(ext)) {
        fr.clear();
        QString target = ext == QLatin1String(".vcd")    ? QStringLiteral("vcd")
                         : ext == QLatin1String(".svcd") ? QStringLiteral("svcd")
                                                         : QStringLiteral("dvd");
        const bool vcd = target == QLatin1String("vcd");
        const bool dvd = target == QLatin1String("dvd");
        if (palNorm) {
            if (vcd || dvd) {
                ow = vcd ? 352 : 720;
                oh = vcd ? 288 : 576;
            }
            target = QStringLiteral("pal-") + target;
        } else {
            if (vcd || dvd) {
                ow = vcd ? 352 : 720;
                oh = vcd ? 240 : 480;
            }
            target = QStringLiteral("ntsc-") + target;
        }
        sz.clear();
        asp.clear();
        ac.clear();
        vc.clear();
        if (vcd)
            RemoveOption(opts, QStringLiteral("-b:v"));
        append(QStringLiteral("-target ") + target);
        append(QStringLiteral("-aspect ") + sourceAspect());
    } else if (ext == QLatin1String(".vob") && !m_ctx.DVDMode) {
        fr.clear();
        const QString target =
            (palNorm ? QStringLiteral("pal-") : QStringLiteral("ntsc-")) + QStringLiteral("dvd");
        sz.clear();
        asp.clear();
        ac.clear();
        vc.clear();
        append(QStringLiteral("-target ") + target);
        append(QStringLiteral("-aspect ") + sourceAspect());
        if (t.S_WIDTH == ow && t.S_HEIGHT == oh)
            scaling = false;
    }

    // 18.
    if (IsValueSet(ch))
        append(QStringLiteral("-ac ") + ch);
    if (IsValueSet(sr))
        append(QStringLiteral("-ar ") + sr);
    if (IsValueSet(fr))
        append(QStringLiteral("-r ") + fr);

    // 19: audio encoder.
    if (ch == QLatin1String("6") && ac != kCopy && ac != QLatin1String("aac"))
        ac = QStringLiteral("ac3");
    if (ac == QLatin1String("dts"))
        ac = QStringLiteral("dca");
    else if (ac == QLatin1String("mp3"))
        ac = QStringLiteral("libmp3lame");
    if (!ac.isEmpty())
        append(QStringLiteral("-c:a ") + ac);
    if (ac == QLatin1String("aac"))
        append(QStringLiteral("-astrict experimental"));

    // 20: video encoder.
    if (vc == QLatin1String("xvid"))
        vc = QStringLiteral("libxvid");
    else if (vc == QLatin1String("x264") || vc == QLatin1String("h264"))
        vc = QStringLiteral("libx264");
    else if (vc == QLatin1String("x265") || vc == QLatin1String("h265"))
        vc = QStringLiteral("libx265");
    else if (vc == QLatin1String("vp9"))
        vc = QStringLiteral("libvpx-vp9");
    else if (vc == QLatin1String("divx")) {
        vc.clear();
        append(QStringLiteral("-c:v mpeg4 -tag:v DIVX -vstrict unofficial"));
        if (fr.isEmpty())
            append(QStringLiteral("-r 15000/1001"));
    }
    if (!vc.isEmpty())
        append(QStringLiteral("-c:v ") + vc);

    // 21: disc targets are written as MPEG files named after norm and disc type.
    if (ext.size() > 1 && discTypes.contains(ext) && ext != QLatin1String(".dv"))
        outExt = u'_' + settings.NormText().toLower() + u'_' + ext.mid(1) + QStringLiteral(".mpg");

    // 22: crop as an engine filter; the width follows the display aspect.
    const bool crop = t.Crop && t.right - t.left > 0 && t.bottom - t.top > 0;
    if (crop) {
        filters << QStringLiteral("crop=%1:%2:%3:%4")
                       .arg(t.right - t.left)
                       .arg(t.bottom - t.top)
                       .arg(t.left)
                       .arg(t.top);
        const double a0 = shh > 0 ? double(sw) / shh : 0;
        sw = MakeEven(t.right - t.left);
        shh = MakeEven(t.bottom - t.top);
        ow = sw;
        oh = shh;
        scaling = true;
        const double f = DisplayAspect(t, sw, shh);
        ow = MakeEven(static_cast<int>(RoundHalfEven(ow * (f - a0) + ow)));
        sz = SizeText(ow, oh);
        asp = oh > 0 ? DecimalText(double(ow) / oh) : QString();
    }

    // 23: frame geometry; black bars keep the picture's aspect inside a fixed frame.
    if (t.Width + t.Height != 0) {
        const bool sizeUnchanged = sw == ow && shh == oh;
        const bool alwaysScaled = ext == QLatin1String(".wmv") || ext == QLatin1String(".asf") ||
                                  ext == QLatin1String(".avi");
        bool aspectOnly = true;
        if (!(sizeUnchanged && !scaling && !t.Merge && !alwaysScaled) &&
            !opts.contains(QLatin1String("target")) && !crop && vc != kCopy) {
            aspectOnly = false;
            const double f = DisplayAspect(t, sw, shh);
            const double r = oh > 0 ? double(ow) / oh : 0;
            asp = DecimalText(r);
            // Without a source picture (an audio file) there is nothing to pad.
            if (sw > 0 && shh > 0 && f > 0 && r > 0) {
                if (shh < sw) {
                    if (oh < RoundHalfEven(ow / f)) {
                        const int p = MakeEven(int((RoundHalfEven(sw / f * r) - sw) / 2));
                        if (p > 0)
                            filters << PadFilter(sw + 2 * p, shh, p, 0);
                    } else {
                        const int p = MakeEven(int((RoundHalfEven(shh * f / r) - shh) / 2));
                        if (p > 0)
                            filters << PadFilter(sw, shh + 2 * p, 0, p);
                    }
                } else if (t.S_HEIGHT > 0) {
                    const double a1 = double(t.S_WIDTH) / t.S_HEIGHT;
                    const double k = f - a1 + 1;
                    if (k != 0) {
                        const int p = MakeEven(int(RoundHalfEven((r * shh - k * sw) / k / 2)));
                        if (p > 0)
                            filters << PadFilter(sw + 2 * p, shh, p, 0);
                    }
                }
            }
            if (ow > 0 && oh > 0)
                sz = SizeText(ow, oh);
            append(QStringLiteral("-aspect ") + asp);
        }
        if (aspectOnly) {
            const QString ratio = DvdRatioText(t);
            if (!ratio.isEmpty() && !crop && t.Width == t.S_WIDTH && t.Height == t.S_HEIGHT)
                append(QStringLiteral("-aspect ") + ratio);
            else if (!asp.isEmpty())
                append(QStringLiteral("-aspect ") + asp);
        }
    } else {
        append(QStringLiteral("-vn"));
    }

    // 24: encoders such as libx264 refuse odd frame sizes, a kept source size included.
    if (!sz.isEmpty() && vc != kCopy && ow > 0 && oh > 0 && (ow % 2 != 0 || oh % 2 != 0))
        sz = SizeText(MakeEven(ow), MakeEven(oh));
    if (!sz.isEmpty() && vc != kCopy)
        append(QStringLiteral("-s ") + sz);

    // 25: output file name.
    QString base;
    QString folder;
    if (t.Merge) {
        base = QStringLiteral("Merge_Temp") + QString::number(t.Merge_index + 1) + u'-' +
               QString::number(m_ctx.SegmentCounter);
        folder = core::WithSlash(m_ctx.WorkDir) + QStringLiteral("MergeVideo/");
    } else {
        base = OutputBaseName(t.OUTPUT);
        folder = core::WithSlash(m_ctx.OutputFolder);
        if (ringtone)
            outExt = QStringLiteral(".m4r.m4a");
    }
    out.FileName =
        UniqueOutputName(folder, base, outExt, [this](const QString& p) { return FileExists(p); });
    if (t.Merge && m_ctx.MergeList)
        m_ctx.MergeList->append(out.FileName);

    // 26: length.
    if (ringtone)
        append(QStringLiteral("-t 40"));
    else if (t.EndTime > t.StartTime)
        append(QStringLiteral("-t ") + DecimalText(double(t.EndTime - t.StartTime) / 1000000));

    // 27: subtitles are burnt in by the input hook, or copied into Matroska.
    if (!m_ctx.DVDMode) {
        if (t.Subtitle_index == 0)
            append(QStringLiteral("-sn"));
        else if (ext == QLatin1String(".mkv"))
            append(QStringLiteral("-c:s copy"));
    }

    // 28: streams.
    if (t.VideoStreamCount > 0) {
        const QString subtitle = t.Subtitle_list.value(t.Subtitle_index);
        if (ext == QLatin1String(".wtv") && subtitle != QLatin1String("Disable") &&
            !subtitle.startsWith(u'*')) {
            append(QStringLiteral("-filter_complex \"[0:v][0:%1]overlay[v]\" -map \"[v]\"")
                       .arg(TrailingStreamNumber(subtitle)));
        } else if (t.FirstVideoStream >= 0) {
            append(QStringLiteral("-map 0:") + QString::number(t.FirstVideoStream));
        }
    }
    const QString audioEntry = t.Audio_list.value(t.Audio_index);
    if (!audioEntry.isEmpty() && audioEntry != QStringLiteral("なし") &&
        audioEntry != QLatin1String("Default"))
        append(QStringLiteral("-map 0:") + QString::number(TrailingStreamNumber(audioEntry)));

    // 29.
    if (!filters.isEmpty())
        append(QStringLiteral("-vf \"") + filters.join(u',') + u'"');

    // 30: threads; large frames encode with one thread per task and many tasks at once.
    const int cores = m_ctx.Run.CoreCount;
    if (t.Width > 2000 || t.Height > 2000) {
        append(QStringLiteral("-threads 1"));
        out.PreviewFramesOff = true;
    } else if (ow < 1001 || oh < 1001) {
        if ((vc == QLatin1String("libx264") || vc == QLatin1String("libx265") ||
             vc == QLatin1String("libvpx-vp9")) &&
            cores > 1) {
            append(QStringLiteral("-threads ") + QString::number(cores));
            out.ThreadsAdded += cores;
        }
    } else {
        append(QStringLiteral("-threads 1"));
    }
    if ((ext == QLatin1String(".mkv") || ext == QLatin1String(".mov") ||
         ext == QLatin1String(".m4v")) &&
        vc != QLatin1String("mpeg4"))
        out.ThreadsAdded += cores;

    // 31: hooks.
    out.VideoOutputHook = t.Effect;
    out.VideoInputHook =
        m_ctx.DVDMode ? t.Subtitle_index == t.Subtitle_list.size() - 1 : t.Subtitle_index > 0;
    if (t.Width + t.Height == 0) {
        out.VideoOutputHook = false;
        out.VideoInputHook = false;
    }

    // 32.
    if (opts.contains(QLatin1String("-c:v copy")))
        out.PreviewFramesOff = true;
    if (settings.Deinterlace_check)
        opts += QStringLiteral(" -deinterlace");
    out.Options = opts;
    return out;
}

} // namespace quavix::conversion
