/*
 * Chooses, checks, configures and opens encoders for an output, and turns an encoder's limits into
 * filter option text. Find settles on an encoder from an explicit name or the container's default,
 * and ContainerHolds may then reject the pairing. ApplyCommon writes rate, quality, threads,
 * compliance, tag and header flags into the context, so it has to run before Open, because
 * avcodec_open2 reads them. The format-list helpers return strings or values the caller passes on
 * when building the filter graph.
 */
#include "engine/EncoderSetup.h"

#include <algorithm>
#include <initializer_list>

extern "C" {
#include <libavcodec/dv_profile.h>
}

namespace quavix::engine {

namespace {

// Gives the word used in error messages; any type other than video, audio or subtitle reads as
// "data".
const char* KindName(AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return "video";
    case AVMEDIA_TYPE_AUDIO:
        return "audio";
    case AVMEDIA_TYPE_SUBTITLE:
        return "subtitle";
    default:
        return "data";
    }
}

// An id without a descriptor counts as a bitmap subtitle.
bool IsTextSubtitle(AVCodecID id) {
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d && (d->props & AV_CODEC_PROP_TEXT_SUB);
}

// Encoders tried when the container's own default has no encoder in this build (3GP's AMR).
const AVCodec* Fallback(AVMediaType type, const AVOutputFormat* format) {
    // The first encoder in list order that this build has and the container definitely accepts
    // (query result 1) wins; a result meaning "unknown" is skipped.
    static const std::initializer_list<const char*> video = {"libx264", "mpeg4", "mpeg2video",
                                                             "libvpx", "mjpeg"};
    static const std::initializer_list<const char*> audio = {"aac", "libmp3lame", "mp2",
                                                             "ac3", "libvorbis",  "pcm_s16le"};
    // Any type other than video walks the audio list.
    for (const char* name : type == AVMEDIA_TYPE_VIDEO ? video : audio) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name);
        if (codec && avformat_query_codec(format, codec->id, FF_COMPLIANCE_NORMAL) == 1)
            return codec;
    }
    return nullptr;
}

} // namespace

const AVCodec* EncoderSetup::Find(AVMediaType type, const std::string& name,
                                  const AVOutputFormat* format, AVCodecID inputCodec,
                                  std::string& error) {
    const AVCodec* codec = nullptr;
    // An explicit name is returned as soon as it resolves to an encoder of the right type; the
    // container is not consulted here.
    if (!name.empty()) {
        codec = avcodec_find_encoder_by_name(name.c_str());
        if (!codec) {
            // A codec name such as "h264" or "mp3" means that codec's encoder.
            const AVCodecDescriptor* desc = avcodec_descriptor_get_by_name(name.c_str());
            if (desc)
                codec = avcodec_find_encoder(desc->id);
        }
        if (!codec) {
            error = "unknown encoder '" + name + "'";
            return nullptr;
        }
        if (codec->type != type) {
            error = "encoder '" + name + "' is not a " + KindName(type) + " encoder";
            return nullptr;
        }
        return codec;
    }
    AVCodecID id = AV_CODEC_ID_NONE;
    // Subtitles take only the container's declared subtitle codec and get no fallback encoder.
    if (type == AVMEDIA_TYPE_SUBTITLE) {
        id = format->subtitle_codec;
        // Text stays text and pictures stay pictures.
        if (id != AV_CODEC_ID_NONE && inputCodec != AV_CODEC_ID_NONE &&
            IsTextSubtitle(id) != IsTextSubtitle(inputCodec)) {
            error = std::string("the ") + format->name + " container cannot take subtitles of " +
                    avcodec_get_name(inputCodec);
            return nullptr;
        }
    } else {
        // With no names given, av_guess_codec returns the container's default codec for the type.
        id = av_guess_codec(format, nullptr, nullptr, nullptr, type);
    }
    if (id == AV_CODEC_ID_NONE) {
        error = std::string("No ") + KindName(type) + " stream for " + format->name;
        return nullptr;
    }
    codec = avcodec_find_encoder(id);
    if (!codec && type != AVMEDIA_TYPE_SUBTITLE)
        codec = Fallback(type, format);
    if (!codec) {
        error =
            std::string("Unable to find ") + KindName(type) + " codec(encoder) for " + format->name;
        return nullptr;
    }
    return codec;
}

bool EncoderSetup::ContainerHolds(const AVOutputFormat* format, AVCodecID codec,
                                  std::string& error) {
    // Only a definite "no" (0) fails; a negative "unknown" result lets the codec through.
    if (avformat_query_codec(format, codec, FF_COMPLIANCE_NORMAL) == 0) {
        error = std::string("the ") + format->name + " container cannot hold " +
                avcodec_get_name(codec);
        return false;
    }
    return true;
}

void EncoderSetup::ApplyCommon(AVCodecContext* ctx, const OutputSettings& s,
                               const AVOutputFormat* format) {
    const bool video = ctx->codec_type == AVMEDIA_TYPE_VIDEO;
    int64_t rate = video ? s.videoBitrate : s.audioBitrate;
    // A rate of 0 or below leaves the encoder's default.
    if (rate > 0)
        ctx->bit_rate = rate;
    double quality = video ? s.qscale : s.audioQuality;
    // A negative quality means unset. For example, qscale 2 gives global_quality = 118 * 2 + 0.5,
    // truncated to 236.
    if (quality >= 0) {
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = static_cast<int>(FF_QP2LAMBDA * quality + 0.5);
    }
    // A negative thread count becomes 0, which lets the library choose.
    ctx->thread_count = s.threads >= 0 ? s.threads : 0;
    const std::optional<int>& strict = video ? s.videoStrict : s.audioStrict;
    if (strict)
        ctx->strict_std_compliance = *strict;
    uint32_t tag = video ? s.videoTag : s.audioTag;
    if (tag)
        ctx->codec_tag = tag;
    // Containers that keep codec headers globally need the encoder to emit extradata instead of
    // in-band headers.
    if (format->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

bool EncoderSetup::Open(AVCodecContext* ctx, const OutputSettings& s, std::string& error) {
    AVDictionary* raw = nullptr;
    // Subtitle and other encoders get an empty option set.
    const auto& options = ctx->codec_type == AVMEDIA_TYPE_VIDEO   ? s.videoCodecOptions
                          : ctx->codec_type == AVMEDIA_TYPE_AUDIO ? s.audioCodecOptions
                                                                  : decltype(s.videoCodecOptions){};
    for (const auto& [key, value] : options)
        av_dict_set(&raw, key.c_str(), value.c_str(), 0);
    // A failed open resets ctx->codec, so the name is taken before.
    const std::string codecName = ctx->codec ? ctx->codec->name : "?";
    int rc = avcodec_open2(ctx, ctx->codec, &raw);
    // avcodec_open2 removes each option it consumes, so anything left in the dictionary was not
    // taken; only the first leftover key is reported.
    const AVDictionaryEntry* unused = av_dict_get(raw, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    std::string unusedKey = unused ? unused->key : "";
    av_dict_free(&raw);
    if (rc < 0) {
        error = "cannot open encoder " + codecName + ": " + AvErrorText(rc);
        // The experimental case replaces the generic message with a hint about the needed flag.
        if (rc == AVERROR_EXPERIMENTAL)
            error = "encoder " + codecName + " is experimental: add -strict experimental";
        return false;
    }
    // A leftover option makes the call fail even though the encoder did open.
    if (!unusedKey.empty()) {
        error =
            "encoder " + codecName + " does not take the option " + unusedKey;
        return false;
    }
    return true;
}

std::string EncoderSetup::PixelFormatList(const AVCodec* codec, const std::string& forced) {
    // A forced format is returned as given, without checking it against the encoder.
    if (!forced.empty())
        return forced;
    std::string list;
    // A null pix_fmts list yields an empty string, meaning any format; formats the library cannot
    // name are skipped.
    for (const AVPixelFormat* p = codec->pix_fmts; p && *p != AV_PIX_FMT_NONE; ++p) {
        const char* name = av_get_pix_fmt_name(*p);
        if (!name)
            continue;
        if (!list.empty())
            list += '|';
        list += name;
    }
    return list;
}

bool EncoderSetup::FixedProfile(const AVCodec* codec, int width, int height, AVRational& rate,
                                AVPixelFormat& pixelFormat) {
    if (!codec || codec->id != AV_CODEC_ID_DVVIDEO || width <= 0 || height <= 0)
        return false;
    // 4:2:0 is PAL DV, 4:1:1 NTSC DV; 4:2:2 (DV50, HD) only where the size has nothing else.
    for (AVPixelFormat candidate : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV422P}) {
        const AVDVProfile* profile = av_dv_codec_profile(width, height, candidate);
        if (profile) {
            // The profile's time base is one frame's duration; inverting it gives the rate, e.g.
            // 1/25 becomes 25 fps.
            rate = av_inv_q(profile->time_base);
            pixelFormat = candidate;
            return true;
        }
    }
    return false;
}

std::string EncoderSetup::AudioFormatFilter(const AVCodec* codec, const OutputSettings& s) {
    std::string formats;
    if (!s.sampleFormat.empty()) {
        formats = s.sampleFormat;
    } else {
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
            if (!formats.empty())
                formats += '|';
            formats += av_get_sample_fmt_name(*f);
        }
    }
    std::string rates;
    if (s.sampleRate > 0) {
        rates = std::to_string(s.sampleRate);
    } else {
        // The sample-rate list ends at a zero entry; a null list gives no rate constraint.
        for (const int* r = codec->supported_samplerates; r && *r; ++r) {
            if (!rates.empty())
                rates += '|';
            rates += std::to_string(*r);
        }
    }
    std::string layouts;
    if (s.channels > 0) {
        // Starts from the default layout for the count (2 gives stereo) and replaces it with the
        // encoder's own listed layout of that count if there is one.
        AVChannelLayout wanted{};
        av_channel_layout_default(&wanted, s.channels);
        // An encoder with a fixed list gets its own layout of that many channels.
        for (const AVChannelLayout* l = codec->ch_layouts; l && l->nb_channels; ++l) {
            if (l->nb_channels == s.channels) {
                // The default layout is released before the copy so its contents are not
                // overwritten while still held.
                av_channel_layout_uninit(&wanted);
                av_channel_layout_copy(&wanted, l);
                break;
            }
        }
        layouts = ChannelLayoutText(wanted);
        av_channel_layout_uninit(&wanted);
    } else {
        // With no channel count set, every layout the encoder lists is allowed; a null list gives
        // no constraint.
        for (const AVChannelLayout* l = codec->ch_layouts; l && l->nb_channels; ++l) {
            if (!layouts.empty())
                layouts += '|';
            layouts += ChannelLayoutText(*l);
        }
    }
    std::string filter;
    // Empty parts are dropped and the first part supplies the "aformat=" prefix, e.g.
    // "aformat=sample_fmts=fltp:sample_rates=48000"; if every part is empty the result is an empty
    // string.
    auto add = [&filter](const char* key, const std::string& value) {
        if (value.empty())
            return;
        filter += filter.empty() ? "aformat=" : ":";
        filter += key;
        filter += '=';
        filter += value;
    };
    add("sample_fmts", formats);
    add("sample_rates", rates);
    add("channel_layouts", layouts);
    return filter;
}

} // namespace quavix::engine
