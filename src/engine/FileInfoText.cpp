#include "engine/FileInfoText.h"

#include "engine/InputFile.h"
#include "engine/LibAV.h"

#include <cinttypes>
#include <cstdio>

namespace quavix::engine {

namespace {

constexpr const char* kEol = "\r\n";

std::string Printf(const char* format, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// Metadata values must stay on their own line, or the markers of later lines would move.
std::string OneLine(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

// 29.97 and 25 rather than 29.970000: at most two decimals, never a locale comma.
std::string RateText(AVRational rate) {
    if (rate.num <= 0 || rate.den <= 0)
        return {};
    int64_t hundredths = (static_cast<int64_t>(rate.num) * 100 + rate.den / 2) / rate.den;
    std::string text = std::to_string(hundredths / 100);
    int64_t frac = hundredths % 100;
    if (frac != 0) {
        text += Printf(".%02d", static_cast<int>(frac));
        if (text.back() == '0')
            text.pop_back();
    }
    return text;
}

std::string CodecText(const AVCodecParameters* par) {
    std::string text = avcodec_get_name(par->codec_id);
    const char* profile = avcodec_profile_name(par->codec_id, par->profile);
    if (profile)
        text += std::string(" (") + profile + ")";
    return text;
}

std::string BitRateText(int64_t bitsPerSecond) {
    return std::to_string((bitsPerSecond + 500) / 1000) + " kb/s";
}

std::string VideoText(const AVStream* stream) {
    const AVCodecParameters* par = stream->codecpar;
    std::string text = "Video: " + CodecText(par);
    const char* pixFmt = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format));
    text += std::string(", ") + (pixFmt ? pixFmt : "none");
    text += ", " + std::to_string(par->width) + "x" + std::to_string(par->height);
    AVRational sar = par->sample_aspect_ratio;
    if (sar.num > 0 && sar.den > 0 && par->width > 0 && par->height > 0) {
        AVRational dar;
        av_reduce(&dar.num, &dar.den, static_cast<int64_t>(par->width) * sar.num,
                  static_cast<int64_t>(par->height) * sar.den, 1024 * 1024);
        text += Printf(" [SAR %d:%d DAR %d:%d]", sar.num, sar.den, dar.num, dar.den);
    }
    if (par->bit_rate > 0)
        text += ", " + BitRateText(par->bit_rate);
    AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    std::string fps = RateText(rate);
    if (!fps.empty())
        text += ", " + fps + " fps";
    return text;
}

std::string AudioText(const AVStream* stream) {
    const AVCodecParameters* par = stream->codecpar;
    std::string text = "Audio: " + CodecText(par);
    text += ", " + std::to_string(par->sample_rate) + " Hz";
    char layout[128] = {};
    if (par->ch_layout.nb_channels > 0 &&
        av_channel_layout_describe(&par->ch_layout, layout, sizeof layout) > 0)
        text += std::string(", ") + layout;
    else
        text += ", " + std::to_string(par->ch_layout.nb_channels) + " channels";
    const char* sampleFmt = av_get_sample_fmt_name(static_cast<AVSampleFormat>(par->format));
    text += std::string(", ") + (sampleFmt ? sampleFmt : "none");
    if (par->bit_rate > 0)
        text += ", " + BitRateText(par->bit_rate);
    return text;
}

std::string StreamText(const AVStream* stream) {
    const AVCodecParameters* par = stream->codecpar;
    switch (par->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        return VideoText(stream);
    case AVMEDIA_TYPE_AUDIO:
        return AudioText(stream);
    case AVMEDIA_TYPE_SUBTITLE:
        return "Subtitle: " + CodecText(par);
    case AVMEDIA_TYPE_ATTACHMENT:
        return "Attachment: " + CodecText(par);
    default:
        return "Data: " + CodecText(par);
    }
}

std::string StartText(int64_t microseconds) {
    const char* sign = microseconds < 0 ? "-" : "";
    int64_t magnitude = microseconds < 0 ? -microseconds : microseconds;
    return Printf("%s%" PRId64 ".%06" PRId64, sign, magnitude / 1000000, magnitude % 1000000);
}

} // namespace

bool PlausibleDuration(int64_t microseconds) {
    return microseconds > 0 && microseconds < int64_t{100} * 3600 * 1000000;
}

std::string FormatFileSize(int64_t bytes) {
    if (bytes < 0)
        return "N/A";
    static const char* const kUnits[] = {"KB", "MB", "GB"};
    // Hundredths of the unit, rounded, in integers so no locale can change the separator.
    int unit = 0;
    int64_t divisor = 1024;
    while (unit < 2 && bytes >= divisor * 1024) {
        divisor *= 1024;
        ++unit;
    }
    int64_t hundredths = (bytes * 100 + divisor / 2) / divisor;
    return Printf("%" PRId64 ".%02d %s", hundredths / 100, static_cast<int>(hundredths % 100),
                  kUnits[unit]);
}

std::string FormatDuration(int64_t microseconds) {
    if (microseconds < 0)
        return "N/A";
    int64_t ms = (microseconds + 500) / 1000;
    return Printf("%02" PRId64 ":%02d:%02d.%03d", ms / 3600000, static_cast<int>(ms / 60000 % 60),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
}

// Layout of the information text. Every line ends with "\r\n"; a field ends at the next
// comma or line end, which is how the readers cut it.
//
//   File Name: <the name the input was opened with>
//   File Size: <n.nn> KB|MB|GB                       (N/A when the stream cannot tell)
//   Duration: <hh:mm:ss.mmm>, start: <s.ssssss>, bitrate: <n> kb/s
//                        (the container's duration; N/A when missing or implausible, except
//                         for a single still picture, which lasts its one frame (00:00:00.040
//                         at the default 25 pictures a second); bitrate N/A when unknown)
//   デュレーション: <hh:mm:ss.mmm>
//                        (the container's duration when plausible, else the one measured
//                         from the packets' time stamps, else N/A)
//   Format: <demuxer names> (<long name>)
//   Metadata:                                        (only when the file has tags)
//       <key padded to 16>: <value>
//   Stream #<index>[(<language>)][[0x<id>]]: <Type>: <description>[ (default)][ (attached pic)]
//       Metadata:                                    (only when the stream has a title)
//         title           : <title>
//
// <index> counts the file's streams from 0; <language> is the stream's language tag; <id>
// (hexadecimal) is given by the demuxers that name streams by id (MPEG program and transport
// streams). The
// descriptions are:
//   Video: <codec>[ (<profile>)], <pixel format>, <w>x<h>[ [SAR a:b DAR c:d]][, <n> kb/s]
//          [, <rate> fps]
//   Audio: <codec>[ (<profile>)], <rate> Hz, <layout>, <sample format>[, <n> kb/s]
//   Subtitle: <codec>       Data: <codec>       Attachment: <codec>
// so an audio line always has its codec, rate and layout before the third comma. The
// markers come before any tag, so a tag value can never be taken for one.
std::string MakeFileInfoText(const InputFile& input, int64_t headerDuration,
                             int64_t secondDuration) {
    const AVFormatContext* ctx = input.Context();
    if (!ctx)
        return {};
    std::string text;
    text += "File Name: " + input.Url() + kEol;
    text += "File Size: " + FormatFileSize(input.FileSize()) + kEol;

    int64_t header = headerDuration;
    bool headerOk = PlausibleDuration(header);
    int64_t bitRate = ctx->bit_rate;
    int64_t best = secondDuration;
    if (bitRate <= 0 && input.FileSize() > 0 && PlausibleDuration(best))
        bitRate = av_rescale(input.FileSize(), 8 * int64_t{AV_TIME_BASE}, best);
    text += "Duration: " + (headerOk ? FormatDuration(header) : std::string("N/A"));
    text += ", start: " + StartText(input.StartTime());
    text += ", bitrate: " + (bitRate > 0 ? BitRateText(bitRate) : std::string("N/A")) + kEol;
    text +=
        "デュレーション: " + (PlausibleDuration(best) ? FormatDuration(best) : std::string("N/A")) +
        kEol;

    text += std::string("Format: ") + ctx->iformat->name;
    if (ctx->iformat->long_name)
        text += std::string(" (") + ctx->iformat->long_name + ")";
    text += kEol;

    if (av_dict_count(ctx->metadata) > 0) {
        text += std::string("Metadata:") + kEol;
        const AVDictionaryEntry* tag = nullptr;
        while ((tag = av_dict_get(ctx->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)))
            text += Printf("    %-16s: ", tag->key) + OneLine(tag->value) + kEol;
    }

    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* stream = ctx->streams[i];
        text += "Stream #" + std::to_string(i);
        const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0);
        if (language && language->value[0])
            text += "(" + OneLine(language->value) + ")";
        // Program and transport streams name their streams by id (DVD audio: 0x80 and up).
        if (ctx->iformat->flags & AVFMT_SHOW_IDS)
            text += Printf("[0x%x]", static_cast<unsigned>(stream->id));
        text += ": " + StreamText(stream);
        if (stream->disposition & AV_DISPOSITION_DEFAULT)
            text += " (default)";
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
            text += " (attached pic)";
        text += kEol;
        const AVDictionaryEntry* title = av_dict_get(stream->metadata, "title", nullptr, 0);
        if (title) {
            text += std::string("    Metadata:") + kEol;
            text += "      title           : " + OneLine(title->value) + kEol;
        }
    }
    return text;
}

} // namespace quavix::engine
