/*
 * Holds the fixed list of command-line options the program understands and answers lookups in it.
 * Each row gives a name without its dash, the places it may appear, a flag, the setting it drives,
 * a name to pass on and a help text. The flag is false only on -vn, -an, -sn, -deinterlace, -y,
 * -n, -hide_banner, -nostdin and -stats. Spellings of one setting share a key, so -c:v, -codec:v
 * and -vcodec, or -q, -q:v, -qscale and -qscale:v, reach the rest of the program as the same
 * setting.
 */
#include "engine/OptionTable.h"

namespace quavix::engine {

namespace {

using S = OptionScope;
using K = OptionKey;

// Names are unique, so the order of rows does not change what Find returns. The fifth column is
// set only on the codec-option and muxer-option rows and gives the name the value is passed on
// under. -maxrate and -maxrate:v both give maxrate, while -profile:v and -profile:a both give
// profile and are told apart by their keys. Rows scoped Global or Both may stand anywhere; Output
// rows only where AllowedIn is asked about the output.
const std::vector<OptionDef> kOptions = {
    {"f", S::Both, true, K::Format, {}, "container format"},
    {"ss", S::Both, true, K::StartTime, {}, "start position (seconds or hh:mm:ss.xx)"},
    {"t", S::Both, true, K::Duration, {}, "length (seconds or hh:mm:ss.xx)"},
    {"vn", S::Both, false, K::NoVideo, {}, "no video"},
    {"an", S::Both, false, K::NoAudio, {}, "no audio"},
    {"sn", S::Both, false, K::NoSubtitle, {}, "no subtitles"},
    {"c", S::Output, true, K::AllCodecs, {}, "encoder of every stream"},
    {"codec", S::Output, true, K::AllCodecs, {}, "encoder of every stream"},
    {"c:v", S::Output, true, K::VideoCodec, {}, "video encoder or copy"},
    {"codec:v", S::Output, true, K::VideoCodec, {}, "video encoder or copy"},
    {"vcodec", S::Output, true, K::VideoCodec, {}, "video encoder or copy"},
    {"c:a", S::Output, true, K::AudioCodec, {}, "audio encoder or copy"},
    {"codec:a", S::Output, true, K::AudioCodec, {}, "audio encoder or copy"},
    {"acodec", S::Output, true, K::AudioCodec, {}, "audio encoder or copy"},
    {"c:s", S::Output, true, K::SubtitleCodec, {}, "subtitle encoder or copy"},
    {"codec:s", S::Output, true, K::SubtitleCodec, {}, "subtitle encoder or copy"},
    {"scodec", S::Output, true, K::SubtitleCodec, {}, "subtitle encoder or copy"},
    {"b:v", S::Output, true, K::VideoBitrate, {}, "video bit rate (800k, 1.5M)"},
    {"b", S::Output, true, K::VideoBitrate, {}, "video bit rate (800k, 1.5M)"},
    {"vb", S::Output, true, K::VideoBitrate, {}, "video bit rate (800k, 1.5M)"},
    {"b:a", S::Output, true, K::AudioBitrate, {}, "audio bit rate (128k, 12.2k)"},
    {"ab", S::Output, true, K::AudioBitrate, {}, "audio bit rate (128k, 12.2k)"},
    {"qscale", S::Output, true, K::QScale, {}, "fixed video quantizer"},
    {"qscale:v", S::Output, true, K::QScale, {}, "fixed video quantizer"},
    {"q:v", S::Output, true, K::QScale, {}, "fixed video quantizer"},
    {"q", S::Output, true, K::QScale, {}, "fixed video quantizer"},
    {"q:a", S::Output, true, K::AudioQuality, {}, "audio quality"},
    {"aq", S::Output, true, K::AudioQuality, {}, "audio quality"},
    {"r", S::Both, true, K::FrameRate, {}, "frame rate (25, 23.976, 15000/1001)"},
    {"s", S::Both, true, K::Size, {}, "frame size WxH"},
    {"aspect", S::Output, true, K::Aspect, {}, "display aspect (1.7778 or 16:9)"},
    {"ac", S::Both, true, K::Channels, {}, "audio channels"},
    {"ar", S::Both, true, K::SampleRate, {}, "audio sample rate"},
    {"sample_fmt", S::Both, true, K::SampleFormat, {}, "audio sample format"},
    {"pix_fmt", S::Both, true, K::PixelFormat, {}, "picture pixel format"},
    {"vol", S::Output, true, K::Volume, {}, "audio volume, 256 = unchanged"},
    {"vf", S::Output, true, K::VideoFilter, {}, "video filters"},
    {"filter:v", S::Output, true, K::VideoFilter, {}, "video filters"},
    {"af", S::Output, true, K::AudioFilter, {}, "audio filters"},
    {"filter:a", S::Output, true, K::AudioFilter, {}, "audio filters"},
    {"filter_complex", S::Output, true, K::FilterComplex, {}, "filter graph over the inputs"},
    {"lavfi", S::Output, true, K::FilterComplex, {}, "filter graph over the inputs"},
    {"map", S::Output, true, K::Map, {}, "stream to write (0:1, 1:a, [label])"},
    {"threads", S::Both, true, K::Threads, {}, "codec threads, 0 = automatic"},
    {"target", S::Output, true, K::Target, {}, "vcd, svcd, dvd, dv with pal-, ntsc-, film-"},
    {"tag:v", S::Output, true, K::VideoTag, {}, "video codec tag"},
    {"vtag", S::Output, true, K::VideoTag, {}, "video codec tag"},
    {"tag:a", S::Output, true, K::AudioTag, {}, "audio codec tag"},
    {"atag", S::Output, true, K::AudioTag, {}, "audio codec tag"},
    {"vstrict", S::Output, true, K::VideoStrict, {}, "video standard compliance"},
    {"strict:v", S::Output, true, K::VideoStrict, {}, "video standard compliance"},
    {"astrict", S::Output, true, K::AudioStrict, {}, "audio standard compliance"},
    {"strict:a", S::Output, true, K::AudioStrict, {}, "audio standard compliance"},
    {"strict", S::Output, true, K::Strict, {}, "standard compliance"},
    {"deinterlace", S::Output, false, K::Deinterlace, {}, "deinterlace the pictures"},
    {"frames:v", S::Output, true, K::VideoFrames, {}, "number of video frames"},
    {"vframes", S::Output, true, K::VideoFrames, {}, "number of video frames"},
    {"preset", S::Output, true, K::VideoCodecOption, "preset", "encoder preset"},
    {"tune", S::Output, true, K::VideoCodecOption, "tune", "encoder tuning"},
    {"crf", S::Output, true, K::VideoCodecOption, "crf", "constant quality"},
    {"profile:v", S::Output, true, K::VideoCodecOption, "profile", "video profile"},
    {"level", S::Output, true, K::VideoCodecOption, "level", "video level"},
    {"g", S::Output, true, K::VideoCodecOption, "g", "key frame interval"},
    {"bf", S::Output, true, K::VideoCodecOption, "bf", "B-frames"},
    {"maxrate", S::Output, true, K::VideoCodecOption, "maxrate", "highest video bit rate"},
    {"maxrate:v", S::Output, true, K::VideoCodecOption, "maxrate", "highest video bit rate"},
    {"minrate", S::Output, true, K::VideoCodecOption, "minrate", "lowest video bit rate"},
    {"minrate:v", S::Output, true, K::VideoCodecOption, "minrate", "lowest video bit rate"},
    {"bufsize", S::Output, true, K::VideoCodecOption, "bufsize", "rate control buffer"},
    {"bufsize:v", S::Output, true, K::VideoCodecOption, "bufsize", "rate control buffer"},
    {"scan_offset", S::Output, true, K::VideoCodecOption, "scan_offset", "SVCD scan offset"},
    {"profile:a", S::Output, true, K::AudioCodecOption, "profile", "audio profile"},
    {"movflags", S::Output, true, K::MuxerOption, "movflags", "MP4/MOV muxer flags"},
    {"muxrate", S::Output, true, K::MuxerOption, "muxrate", "program stream mux rate"},
    {"packetsize", S::Output, true, K::MuxerOption, "packetsize", "program stream pack size"},
    {"y", S::Global, false, K::Overwrite, {}, "overwrite the output"},
    {"n", S::Global, false, K::NoOverwrite, {}, "never overwrite the output"},
    {"hide_banner", S::Global, false, K::Quiet, {}, "no banner"},
    {"nostdin", S::Global, false, K::Quiet, {}, "no keyboard input"},
    {"stats", S::Global, false, K::Quiet, {}, "progress lines (always on)"},
    {"loglevel", S::Global, true, K::LogLevel, {}, "library log level"},
    {"v", S::Global, true, K::LogLevel, {}, "library log level"},
};

} // namespace

// A linear scan comparing whole names, case included. The name must come without its dash, so "f"
// finds the format row, while "-f" or an unknown name yields null.
const OptionDef* OptionTable::Find(std::string_view name) {
    for (const OptionDef& def : kOptions) {
        if (def.name == name)
            return &def;
    }
    return nullptr;
}

// The table lives for the whole program, so the reference returned here and the pointers from Find
// stay valid.
const std::vector<OptionDef>& OptionTable::All() {
    return kOptions;
}

// For example, -y (Global) and -f (Both) are accepted anywhere, while -c:v (Output) is accepted
// only when where is OptionScope::Output.
bool OptionTable::AllowedIn(const OptionDef& def, OptionScope where) {
    if (def.scope == OptionScope::Global || def.scope == OptionScope::Both)
        return true;
    return def.scope == where;
}

} // namespace quavix::engine
