#pragma once
// Option texts in the ffmpeg tool's syntax turned into input and output settings. Pure
// functions over text: every name is looked up in OptionTable, every value is checked, and the
// first problem comes back as a text that names the option.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quavix::engine {

// One "-map": a filter graph label ("[v]"), or an input with an optional stream kind ('v',
// 'a', 's') and index (the stream's own index without a kind, the n-th of the kind with one).
struct StreamMapSpec {
    std::string label;
    int input = -1;
    char kind = 0;
    int index = -1;
};

struct InputSettings {
    std::string format;
    int64_t startTime = 0; // microseconds
    int64_t duration = -1; // microseconds, -1 = to the end
    bool noVideo = false;
    bool noAudio = false;
    bool noSubtitle = false;
    int threads = -1;
    // Options the demuxer takes, as the command line names them: "ar", "ac", "sample_fmt",
    // "r", "s", "pix_fmt".
    std::vector<std::pair<std::string, std::string>> demuxerOptions;
};

struct OutputSettings {
    std::string format;
    int64_t startTime = 0;
    int64_t duration = -1;
    bool noVideo = false;
    bool noAudio = false;
    bool noSubtitle = false;
    std::string videoCodec; // empty = the container's default, "copy" = stream copy
    std::string audioCodec;
    std::string subtitleCodec;
    int64_t videoBitrate = -1; // bits per second
    int64_t audioBitrate = -1;
    double qscale = -1;
    double audioQuality = -1;
    int frameRateNum = 0; // 0 = keep the source's
    int frameRateDen = 0;
    int width = 0; // 0 = keep the (filtered) size
    int height = 0;
    int aspectNum = 0; // display aspect; 0 = keep
    int aspectDen = 0;
    int channels = 0;
    int sampleRate = 0;
    std::string sampleFormat;
    std::string pixelFormat;
    int volume = 256;
    std::string videoFilters;
    std::string audioFilters;
    std::string filterComplex;
    std::vector<StreamMapSpec> maps;
    int threads = -1; // -1 = automatic (0 for the codecs)
    std::string target;
    uint32_t videoTag = 0;
    uint32_t audioTag = 0;
    std::optional<int> videoStrict;
    std::optional<int> audioStrict;
    bool deinterlace = false;
    int64_t videoFrames = -1;
    bool overwrite = false;
    bool noOverwrite = false;
    std::map<std::string, std::string> videoCodecOptions;
    std::map<std::string, std::string> audioCodecOptions;
    std::map<std::string, std::string> muxerOptions;
};

class OptionText {
public:
    // Splits at blanks (several in a row count as one); double quotes group a value with its
    // blanks and are dropped. False with a reason for an unclosed quote.
    static bool Tokenize(const std::string& text, std::vector<std::string>& tokens,
                         std::string& error);

    static bool ParseInput(const std::string& text, InputSettings& settings, std::string& error);
    // frameRateHint: the input's frames per second, used by a -target without a norm.
    static bool ParseOutput(const std::string& text, OutputSettings& settings, std::string& error,
                            double frameRateHint = 0);
    // The same on tokens already split (the console program's arguments).
    static bool ApplyInput(const std::vector<std::string>& tokens, InputSettings& settings,
                           std::string& error);
    static bool ApplyOutput(const std::vector<std::string>& tokens, OutputSettings& settings,
                            std::string& error, double frameRateHint = 0);

    // Value readers, shared with the console program and the tests.
    // "12.5", "00:01:02.50", "-3"; microseconds.
    static bool ParseTime(const std::string& text, int64_t& microseconds);
    // "800k", "12.2k", "1.5M", "128000"; bits per second, above 0.
    static bool ParseBitrate(const std::string& text, int64_t& bitsPerSecond);
    // "25", "23.976", "15000/1001", "ntsc"; above 0.
    static bool ParseRate(const std::string& text, int& num, int& den);
    // "640x480", "vga", "hd720"; even or odd, both above 0.
    static bool ParseSize(const std::string& text, int& width, int& height);
    // "16:9", "1.7778", "0" (keep).
    static bool ParseAspect(const std::string& text, int& num, int& den);
    // "very", "strict", "normal", "unofficial", "experimental" or a number from -2 to 2.
    static bool ParseStrict(const std::string& text, int& value);
    // "DIVX" or a number; a four-character code.
    static bool ParseTag(const std::string& text, uint32_t& tag);
    // "0:1", "1:a", "0:v:0", "1", "[v]".
    static bool ParseMap(const std::string& text, StreamMapSpec& map);
};

} // namespace quavix::engine
