#pragma once
// Every option the engine accepts in its option texts, in the syntax of the ffmpeg tool. The
// tokenizer, the validation and the error texts all read this one table, so an option that is
// not listed here is refused with its name instead of being ignored.
#include <string_view>
#include <vector>

namespace quavix::engine {

// Where an option may stand: before an input, in the output options, in both, or anywhere
// (switches of the program as a whole such as -y).
enum class OptionScope { Input, Output, Both, Global };

// What an option sets; several names may set the same thing (-c:v and -vcodec).
enum class OptionKey {
    Format,
    StartTime,
    Duration,
    NoVideo,
    NoAudio,
    NoSubtitle,
    AllCodecs,
    VideoCodec,
    AudioCodec,
    SubtitleCodec,
    VideoBitrate,
    AudioBitrate,
    QScale,
    AudioQuality,
    FrameRate,
    Size,
    Aspect,
    Channels,
    SampleRate,
    SampleFormat,
    PixelFormat,
    Volume,
    VideoFilter,
    AudioFilter,
    FilterComplex,
    Map,
    Threads,
    Target,
    VideoTag,
    AudioTag,
    VideoStrict,
    AudioStrict,
    Strict,
    Deinterlace,
    VideoFrames,
    VideoCodecOption, // handed to the video encoder under OptionDef::target
    AudioCodecOption, // handed to the audio encoder under OptionDef::target
    MuxerOption,      // handed to the muxer under OptionDef::target
    Overwrite,
    NoOverwrite,
    Quiet, // accepted for the command line's sake, changes nothing in the output
    LogLevel,
};

struct OptionDef {
    std::string_view name; // without the leading dash
    OptionScope scope;
    bool takesValue;
    OptionKey key;
    std::string_view target; // codec or muxer option name for the pass-through kinds
    std::string_view help;
};

class OptionTable {
public:
    // The entry for a name without its dash, or null when the engine does not know it.
    static const OptionDef* Find(std::string_view name);
    static const std::vector<OptionDef>& All();
    static bool AllowedIn(const OptionDef& def, OptionScope where);
};

} // namespace quavix::engine
