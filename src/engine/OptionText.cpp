/*
 * Turns option text written in the syntax of the ffmpeg tool into InputSettings or OutputSettings.
 * Tokenize splits the text at unquoted blanks. An Applier then walks the tokens in order: it looks
 * each name up in OptionTable, checks where the option may stand, takes the next token as the
 * value when the option needs one, and validates and stores it. ApplyShared handles the keys both
 * sides have, and ApplyInput or ApplyOutput handle the rest. The Parse helpers, which are members
 * of OptionText, read times, bit rates, frame rates, sizes, ratios, strictness levels, tags and
 * stream maps. The first error stops the work and leaves its text in the caller's error string.
 */
#include "engine/OptionText.h"

#include "engine/OptionTable.h"
#include "engine/Targets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

extern "C" {
#include <libavutil/rational.h>
}

namespace quavix::engine {

namespace {

// Numbers are read without the C library so that a decimal-comma locale changes nothing.
bool ReadDouble(std::string_view text, double& value) {
    if (text.empty())
        return false;
    // std::from_chars does not accept a leading plus sign, so it is dropped here, and "+25" reads
    // as 25.
    if (text.front() == '+')
        text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "25fps" is refused rather than read as 25. Infinity and
    // NaN are refused as well.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ReadInt(std::string_view text, int64_t& value) {
    if (text.empty())
        return false;
    if (text.front() == '+')
        text.remove_prefix(1);
    // An overflowing number makes from_chars report result_out_of_range, which this check turns
    // into a refusal.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Invalid(const std::string& name, const std::string& value, const char* expected) {
    // Builds the shared error text, for example: invalid value "abc" for option -r (a frame rate).
    return "invalid value \"" + value + "\" for option -" + name + " (" + expected + ")";
}

std::string Lower(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Codec names are kept as given (the encoder lookup decides); only blanks are refused.
bool CodecName(const std::string& value) {
    return !value.empty() && value.find_first_of(" \t\"") == std::string::npos;
}

bool SampleFormatName(const std::string& value) {
    // Matching is exact and case-sensitive. The names ending in p are the planar layouts of the
    // names before them.
    static const char* const names[] = {"u8",  "s16",  "s32",  "flt",  "dbl",  "s64",
                                        "u8p", "s16p", "s32p", "fltp", "dblp", "s64p"};
    return std::find(std::begin(names), std::end(names), value) != std::end(names);
}

// Holds the state of one pass over a token list. Exactly one of input and output is set, and which
// one is set decides every scope check and which Apply path runs.
struct Applier {
    InputSettings* input = nullptr;
    OutputSettings* output = nullptr;
    // Used only to expand -target. It comes from the frameRateHint given to ApplyOutput and stays
    // 0 on the input side.
    double rateHint = 0;
    // Every Fail writes here. The pointer is set before ApplyTokens runs, so it is never null
    // while an option is applied.
    std::string* error = nullptr;

    // Always returns false, so a caller can write return Fail(...). Inside ApplyShared that false
    // becomes an engaged optional meaning "handled, but refused".
    bool Fail(std::string text) {
        *error = std::move(text);
        return false;
    }

    // Tokens are applied in order, and each assignment overwrites the one before it. In "-b:v 1M
    // -b:v 2M" the later value wins. Options before a failing token stay applied to the settings.
    bool ApplyTokens(const std::vector<std::string>& tokens) {
        const OptionScope where = input ? OptionScope::Input : OptionScope::Output;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string& token = tokens[i];
            // A lone "-" is refused as well as any word without a dash, because every position
            // that is not a value must hold an option name.
            if (token.size() < 2 || token[0] != '-')
                return Fail("unexpected text \"" + token + "\" where an option was expected");
            const std::string name = token.substr(1);
            const OptionDef* def = OptionTable::Find(name);
            if (!def)
                return Fail("unknown option -" + name);
            if (!OptionTable::AllowedIn(*def, where)) {
                return Fail("option -" + name + " cannot be used as an " +
                            (input ? "input" : "output") + " option");
            }
            std::string value;
            if (def->takesValue) {
                if (i + 1 >= tokens.size())
                    return Fail("option -" + name + " needs a value");
                // The next token is taken as the value even when it starts with a dash, so "-ss
                // -5" reads "-5" as the value of -ss. ParseTime then accepts it, and the check for
                // at least 0 refuses it.
                value = tokens[++i];
            }
            if (!Apply(*def, name, value))
                return false;
        }
        return true;
    }

    bool Apply(const OptionDef& def, const std::string& name, const std::string& value) {
        // Dispatches on the side chosen for this Applier, not on the option's scope, which
        // ApplyTokens has already checked.
        return input ? ApplyInput(def, name, value) : ApplyOutput(def, name, value);
    }

    // Options that mean the same on both sides and set fields of the same names; nullopt
    // for every other option.
    template <typename Settings>
    std::optional<bool> ApplyShared(Settings& s, const OptionDef& def, const std::string& name,
                                    const std::string& value) {
        // Each value case writes straight into the settings field before range-checking it. On
        // failure the field may already hold the refused value, but the caller gets false.
        switch (def.key) {
        case OptionKey::Format:
            if (!CodecName(value))
                return Fail(Invalid(name, value, "a format name"));
            s.format = value;
            return true;
        case OptionKey::StartTime:
            // ParseTime accepts a leading minus, so the sign rule for a start time is enforced
            // here rather than in the parser.
            if (!OptionText::ParseTime(value, s.startTime) || s.startTime < 0)
                return Fail(Invalid(name, value, "a time of at least 0"));
            return true;
        case OptionKey::Duration:
            if (!OptionText::ParseTime(value, s.duration) || s.duration <= 0)
                return Fail(Invalid(name, value, "a length above 0"));
            return true;
        case OptionKey::NoVideo:
            s.noVideo = true;
            return true;
        case OptionKey::NoAudio:
            s.noAudio = true;
            return true;
        case OptionKey::NoSubtitle:
            s.noSubtitle = true;
            return true;
        case OptionKey::Threads: {
            int64_t n = 0;
            // 0 is accepted, so a thread count of 0 can be stored.
            if (!ReadInt(value, n) || n < 0 || n > 64)
                return Fail(Invalid(name, value, "0 to 64"));
            s.threads = static_cast<int>(n);
            return true;
        }
        default:
            return std::nullopt;
        }
    }

    bool ApplyInput(const OptionDef& def, const std::string& name, const std::string& value) {
        InputSettings& s = *input;
        // An engaged result means ApplyShared owned this key, and its bool is the outcome. An
        // empty result means the input-only cases below decide.
        if (const std::optional<bool> done = ApplyShared(s, def, name, value))
            return *done;
        switch (def.key) {
        case OptionKey::SampleRate:
        case OptionKey::Channels: {
            int64_t n = 0;
            // The same bound of 1 to 1000000 serves both the sample rate and the channel count on
            // the input side.
            if (!ReadInt(value, n) || n <= 0 || n > 1000000)
                return Fail(Invalid(name, value, "a number above 0"));
            // On the input side the value is only validated and then passed on as the original
            // name and text. For example "-ar 44100" becomes the pair ("ar", "44100") for the
            // demuxer.
            s.demuxerOptions.emplace_back(name, value);
            return true;
        }
        case OptionKey::SampleFormat:
            if (!SampleFormatName(value))
                return Fail(Invalid(name, value, "a sample format such as s16"));
            s.demuxerOptions.emplace_back(name, value);
            return true;
        case OptionKey::FrameRate: {
            int num = 0, den = 0;
            // The parsed rate is thrown away, because only the validity check matters here and the
            // demuxer gets the original text.
            if (!OptionText::ParseRate(value, num, den))
                return Fail(Invalid(name, value, "a frame rate"));
            s.demuxerOptions.emplace_back(name, value);
            return true;
        }
        case OptionKey::Size: {
            int w = 0, h = 0;
            if (!OptionText::ParseSize(value, w, h))
                return Fail(Invalid(name, value, "WxH"));
            s.demuxerOptions.emplace_back(name, value);
            return true;
        }
        case OptionKey::PixelFormat:
            if (!CodecName(value))
                return Fail(Invalid(name, value, "a pixel format"));
            s.demuxerOptions.emplace_back(name, value);
            return true;
        case OptionKey::Overwrite:
        case OptionKey::NoOverwrite:
        // Program-wide switches are allowed in input text and do nothing there. On the output side
        // -y and -n set flags instead.
        case OptionKey::Quiet:
        case OptionKey::LogLevel:
            return true;
        default:
            // Reached for output-only keys such as -c:v. Only OptionTable::AllowedIn can let such
            // a key through, since the scope check in ApplyTokens runs first.
            return Fail("option -" + name + " cannot be used as an input option");
        }
    }

    // Stores the name as given, so "copy" and any encoder name pass. Whether the encoder exists is
    // not checked here.
    bool SetCodec(std::string& slot, const std::string& name, const std::string& value) {
        if (!CodecName(value))
            return Fail(Invalid(name, value, "an encoder name or copy"));
        slot = value;
        return true;
    }

    bool ApplyOutput(const OptionDef& def, const std::string& name, const std::string& value) {
        OutputSettings& s = *output;
        if (const std::optional<bool> done = ApplyShared(s, def, name, value))
            return *done;
        switch (def.key) {
        case OptionKey::AllCodecs:
            // All three slots get the same text. If the name is refused, the first SetCodec fails
            // and the other two are not touched.
            return SetCodec(s.videoCodec, name, value) && SetCodec(s.audioCodec, name, value) &&
                   SetCodec(s.subtitleCodec, name, value);
        case OptionKey::VideoCodec:
            return SetCodec(s.videoCodec, name, value);
        case OptionKey::AudioCodec:
            return SetCodec(s.audioCodec, name, value);
        case OptionKey::SubtitleCodec:
            return SetCodec(s.subtitleCodec, name, value);
        case OptionKey::VideoBitrate:
            // The bit rate is stored as a number of bits per second. For example "800k" is stored
            // as 800000.
            if (!OptionText::ParseBitrate(value, s.videoBitrate))
                return Fail(Invalid(name, value, "a bit rate such as 800k"));
            return true;
        case OptionKey::AudioBitrate:
            if (!OptionText::ParseBitrate(value, s.audioBitrate))
                return Fail(Invalid(name, value, "a bit rate such as 128k"));
            return true;
        case OptionKey::QScale:
            // The quantizer is a decimal number, so "2.5" is accepted.
            if (!ReadDouble(value, s.qscale) || s.qscale < 0 || s.qscale > 1000)
                return Fail(Invalid(name, value, "a quantizer from 0 to 1000"));
            return true;
        case OptionKey::AudioQuality:
            if (!ReadDouble(value, s.audioQuality) || s.audioQuality < 0)
                return Fail(Invalid(name, value, "a quality of at least 0"));
            return true;
        case OptionKey::FrameRate:
            // Unlike the input side, the parsed rate is kept as a reduced fraction, for example
            // 30000 and 1001 for "29.97".
            if (!OptionText::ParseRate(value, s.frameRateNum, s.frameRateDen))
                return Fail(Invalid(name, value, "a frame rate such as 25 or 15000/1001"));
            return true;
        case OptionKey::Size:
            if (!OptionText::ParseSize(value, s.width, s.height))
                return Fail(Invalid(name, value, "a frame size WxH"));
            return true;
        case OptionKey::Aspect:
            if (!OptionText::ParseAspect(value, s.aspectNum, s.aspectDen))
                return Fail(Invalid(name, value, "a ratio such as 16:9 or 1.7778"));
            return true;
        case OptionKey::Channels: {
            int64_t n = 0;
            if (!ReadInt(value, n) || n < 1 || n > 64)
                return Fail(Invalid(name, value, "1 to 64 channels"));
            s.channels = static_cast<int>(n);
            return true;
        }
        case OptionKey::SampleRate: {
            int64_t n = 0;
            if (!ReadInt(value, n) || n < 1 || n > 1000000)
                return Fail(Invalid(name, value, "a sample rate in Hz"));
            s.sampleRate = static_cast<int>(n);
            return true;
        }
        case OptionKey::SampleFormat:
            if (!SampleFormatName(value))
                return Fail(Invalid(name, value, "a sample format such as s16"));
            s.sampleFormat = value;
            return true;
        case OptionKey::PixelFormat:
            if (!CodecName(value))
                return Fail(Invalid(name, value, "a pixel format"));
            s.pixelFormat = value;
            return true;
        case OptionKey::Volume: {
            int64_t n = 0;
            if (!ReadInt(value, n) || n < 0 || n > 65536)
                return Fail(Invalid(name, value, "0 to 65536, 256 = unchanged"));
            // 256 leaves the level unchanged, following the scale the error text names. For
            // example 512 is twice as loud.
            s.volume = static_cast<int>(n);
            return true;
        }
        case OptionKey::VideoFilter:
            // The filter text is stored as it stands. Only an empty list is refused, and the
            // syntax is not checked here.
            if (value.empty())
                return Fail(Invalid(name, value, "a filter list"));
            s.videoFilters = value;
            return true;
        case OptionKey::AudioFilter:
            if (value.empty())
                return Fail(Invalid(name, value, "a filter list"));
            s.audioFilters = value;
            return true;
        case OptionKey::FilterComplex:
            if (value.empty())
                return Fail(Invalid(name, value, "a filter graph"));
            s.filterComplex = value;
            return true;
        case OptionKey::Map: {
            StreamMapSpec map;
            if (!OptionText::ParseMap(value, map))
                return Fail(Invalid(name, value, "input:stream such as 0:1 or 1:a, or [label]"));
            // Each -map adds one entry, so the order of the -map options is kept in maps.
            s.maps.push_back(map);
            return true;
        }
        case OptionKey::Target: {
            std::vector<std::pair<std::string, std::string>> expanded;
            int64_t preload = 0;
            // Expand writes its own message into the error string when the target name is refused.
            // The options it produces are then applied as if written after -target.
            if (!Targets::Expand(value, rateHint, expanded, preload, *error))
                return false;
            s.target = value;
            for (const auto& [optName, optValue] : expanded) {
                const OptionDef* inner = OptionTable::Find(optName);
                // Each generated pair goes through the same validation as a user option. Options
                // written later in the text can still override these, because tokens are applied
                // in order.
                if (!inner || !ApplyOutput(*inner, optName, optValue))
                    return Fail("option -target " + value + ": " + *error);
            }
            if (preload > 0)
                s.muxerOptions["preload"] = std::to_string(preload);
            return true;
        }
        case OptionKey::VideoTag:
            if (!OptionText::ParseTag(value, s.videoTag))
                return Fail(Invalid(name, value, "four characters such as DIVX"));
            return true;
        case OptionKey::AudioTag:
            if (!OptionText::ParseTag(value, s.audioTag))
                return Fail(Invalid(name, value, "four characters or a number"));
            return true;
        case OptionKey::VideoStrict:
        case OptionKey::AudioStrict:
        case OptionKey::Strict: {
            int level = 0;
            if (!OptionText::ParseStrict(value, level))
                return Fail(
                    Invalid(name, value, "very, strict, normal, unofficial or experimental"));
            // -strict:v sets only the video level and -strict:a only the audio level. Plain
            // -strict sets both and also passes the level to the muxer as text, for example "-2"
            // for experimental.
            if (def.key != OptionKey::AudioStrict)
                s.videoStrict = level;
            if (def.key != OptionKey::VideoStrict)
                s.audioStrict = level;
            if (def.key == OptionKey::Strict)
                s.muxerOptions["strict"] = std::to_string(level);
            return true;
        }
        case OptionKey::Deinterlace:
            s.deinterlace = true;
            return true;
        case OptionKey::VideoFrames:
            // The value is read straight into videoFrames, so on a range failure the refused
            // number is already stored there.
            if (!ReadInt(value, s.videoFrames) || s.videoFrames < 1)
                return Fail(Invalid(name, value, "a number of frames above 0"));
            return true;
        case OptionKey::VideoCodecOption:
        case OptionKey::AudioCodecOption:
        case OptionKey::MuxerOption: {
            // Values are passed on by name as text, so blanks are refused to keep each value a
            // single word.
            if (value.empty() || value.find_first_of(" \t") != std::string::npos)
                return Fail(Invalid(name, value, "a value without blanks"));
            // These pass-through options must be whole numbers of 0 or more. They are still stored
            // as the user wrote them.
            const bool numeric = def.target == "g" || def.target == "bf" ||
                                 def.target == "scan_offset" || def.target == "packet_size";
            // These pass-through options are bit rates and are stored in bits per second. For
            // example "-maxrate 2M" is stored as "2000000".
            const bool rate = def.target == "maxrate" || def.target == "minrate" ||
                              def.target == "bufsize" || def.target == "muxrate";
            std::string stored = value;
            int64_t n = 0;
            if (numeric && (!ReadInt(value, n) || n < 0))
                return Fail(Invalid(name, value, "a whole number"));
            if (rate) {
                // ParseBitrate refuses 0, so a literal "0" is let through here on its own.
                if (value == "0") {
                    stored = "0";
                } else {
                    if (!OptionText::ParseBitrate(value, n))
                        return Fail(Invalid(name, value, "a bit rate such as 2M"));
                    stored = std::to_string(n);
                }
            }
            // The crf value is range-checked as a decimal from 0 to 63 and then stored as written,
            // so "23.5" passes.
            if (def.target == "crf") {
                double crf = 0;
                if (!ReadDouble(value, crf) || crf < 0 || crf > 63)
                    return Fail(Invalid(name, value, "0 to 63"));
            }
            // Chooses which dictionary receives the pair: the video encoder's, the audio
            // encoder's, or the muxer's. The key is the option name from OptionDef::target, not
            // the name the user typed.
            auto& dict = def.key == OptionKey::VideoCodecOption   ? s.videoCodecOptions
                         : def.key == OptionKey::AudioCodecOption ? s.audioCodecOptions
                                                                  : s.muxerOptions;
            dict[std::string(def.target)] = stored;
            return true;
        }
        case OptionKey::Overwrite:
            s.overwrite = true;
            return true;
        case OptionKey::NoOverwrite:
            s.noOverwrite = true;
            return true;
        case OptionKey::Quiet:
        case OptionKey::LogLevel:
            return true;
        // Every key is listed and there is no default, so a compiler can warn about a new
        // OptionKey that this switch does not handle.
        case OptionKey::Format: // taken by ApplyShared above
        case OptionKey::StartTime:
        case OptionKey::Duration:
        case OptionKey::NoVideo:
        case OptionKey::NoAudio:
        case OptionKey::NoSubtitle:
        case OptionKey::Threads:
            break;
        }
        return Fail("option -" + name + " cannot be used as an output option");
    }
};

} // namespace

bool OptionText::Tokenize(const std::string& text, std::vector<std::string>& tokens,
                          std::string& error) {
    // Reads one character at a time. An unquoted blank ends a token, and a double quote switches
    // quoting on or off. Quote characters are dropped, and a quote may sit in the middle of a
    // word, so a"b c"d gives the one token ab cd.
    tokens.clear();
    std::string current;
    bool inToken = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // Marks the token as started even if nothing follows, so "" yields an empty token
            // rather than nothing.
            inToken = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            // Runs of blanks produce no empty tokens, because a token is pushed only when one has
            // been started.
            if (inToken)
                tokens.push_back(current);
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (quoted) {
        error = "unclosed double quote in the option text";
        return false;
    }
    // The last token has no blank after it, so it is pushed here.
    if (inToken)
        tokens.push_back(current);
    return true;
}

bool OptionText::ParseInput(const std::string& text, InputSettings& settings, std::string& error) {
    std::vector<std::string> tokens;
    // The && runs ApplyInput only after the text has tokenized, so a text with an unclosed quote
    // leaves the settings untouched.
    return Tokenize(text, tokens, error) && ApplyInput(tokens, settings, error);
}

bool OptionText::ParseOutput(const std::string& text, OutputSettings& settings, std::string& error,
                             double frameRateHint) {
    std::vector<std::string> tokens;
    // The frame rate hint is passed through unchanged for -target to use.
    return Tokenize(text, tokens, error) && ApplyOutput(tokens, settings, error, frameRateHint);
}

bool OptionText::ApplyInput(const std::vector<std::string>& tokens, InputSettings& settings,
                            std::string& error) {
    Applier applier;
    applier.input = &settings;
    applier.error = &error;
    return applier.ApplyTokens(tokens);
}

bool OptionText::ApplyOutput(const std::vector<std::string>& tokens, OutputSettings& settings,
                             std::string& error, double frameRateHint) {
    Applier applier;
    applier.output = &settings;
    applier.rateHint = frameRateHint;
    applier.error = &error;
    return applier.ApplyTokens(tokens);
}

// Reads seconds, M:S or H:M:S, where every field is a number of 0 or more. For example "1:02:03.5"
// sums to 3723.5 seconds and comes out as 3723500000 microseconds.
bool OptionText::ParseTime(const std::string& text, int64_t& microseconds) {
    if (text.empty())
        return false;
    std::string_view rest = text;
    bool negative = false;
    if (rest.front() == '-') {
        negative = true;
        rest.remove_prefix(1);
    }
    double total = 0;
    int fields = 0;
    while (true) {
        size_t colon = rest.find(':');
        std::string_view part = rest.substr(0, colon);
        double v = 0;
        if (part.empty() || !ReadDouble(part, v) || v < 0)
            return false;
        // Only the last field may carry a fraction, so "1.5:30" is refused.
        if (colon != std::string_view::npos && part.find('.') != std::string_view::npos)
            return false;
        // Each colon shifts the running total up by a factor of 60. For "1:30" the steps are 1 and
        // then 1*60+30 = 90.
        total = total * 60 + v;
        // A fourth field such as "1:2:3:4" fails here, after three fields have been read.
        if (++fields > 3)
            return false;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    // The limit of a billion seconds keeps the product in microseconds well inside int64_t before
    // rounding.
    if (total > 1e9)
        return false;
    int64_t us = std::llround(total * 1000000.0);
    microseconds = negative ? -us : us;
    return true;
}

bool OptionText::ParseBitrate(const std::string& text, int64_t& bitsPerSecond) {
    if (text.empty())
        return false;
    double factor = 1;
    std::string_view number = text;
    // A single trailing k, M or G in either case scales by a power of 1000. For example "1.5M"
    // gives 1.5 * 1000000 = 1500000.
    switch (number.back()) {
    case 'k':
    case 'K':
        factor = 1000;
        break;
    case 'M':
    case 'm':
        factor = 1000000;
        break;
    case 'G':
    case 'g':
        factor = 1000000000;
        break;
    default:
        break;
    }
    if (factor != 1)
        number.remove_suffix(1);
    double v = 0;
    // Zero, negative numbers and anything above a trillion bits per second are refused.
    if (!ReadDouble(number, v) || v <= 0 || v * factor > 1e12)
        return false;
    bitsPerSecond = std::llround(v * factor);
    // Rounding can still give 0 for a tiny input such as "0.4", and that is refused here.
    return bitsPerSecond > 0;
}

bool OptionText::ParseRate(const std::string& text, int& num, int& den) {
    static const std::map<std::string, std::pair<int, int>> names = {
        {"ntsc", {30000, 1001}},  {"pal", {25, 1}},  {"qntsc", {30000, 1001}},
        {"qpal", {25, 1}},        {"film", {24, 1}}, {"ntsc-film", {24000, 1001}},
        {"sntsc", {30000, 1001}}, {"spal", {25, 1}}};
    // Names are matched without regard to case, so "PAL" gives 25/1.
    auto named = names.find(Lower(text));
    if (named != names.end()) {
        num = named->second.first;
        den = named->second.second;
        return true;
    }
    size_t slash = text.find_first_of("/:");
    // Accepts N/D or N:D with both terms from 1 to a billion. av_reduce brings them to lowest
    // terms, so "50/2" becomes 25/1.
    if (slash != std::string::npos) {
        int64_t n = 0, d = 0;
        if (!ReadInt(std::string_view(text).substr(0, slash), n) ||
            !ReadInt(std::string_view(text).substr(slash + 1), d) || n <= 0 || d <= 0 ||
            n > 1000000000 || d > 1000000000)
            return false;
        AVRational r = av_make_q(static_cast<int>(n), static_cast<int>(d));
        av_reduce(&r.num, &r.den, r.num, r.den, INT32_MAX);
        num = r.num;
        den = r.den;
        // Integer division, so the whole part of the rate must stay under 1000. For example
        // 60000/1001 gives 59 and passes.
        return num / den < 1000;
    }
    double v = 0;
    if (!ReadDouble(text, v) || v <= 0 || v >= 1000)
        return false;
    // Decimal rates such as 29.97 and 23.976 mean the 1001-based rates of the norms.
    for (int base : {24, 30, 60, 120}) {
        double exact = base * 1000.0 / 1001.0;
        // For "29.97" the 30 entry gives an exact value of 29.97003, which is within 0.0051, so
        // the result is 30000/1001. A plain 30 is kept away from this case by the 0.01 gap from
        // the base.
        if (std::fabs(v - exact) < 0.0051 && std::fabs(v - base) > 0.01) {
            num = base * 1000;
            den = 1001;
            return true;
        }
    }
    // Other decimal rates become a fraction with terms no larger than 100000. For example "12.5"
    // gives 25/2.
    AVRational r = av_d2q(v, 100000);
    num = r.num;
    den = r.den;
    return num > 0 && den > 0;
}

bool OptionText::ParseSize(const std::string& text, int& width, int& height) {
    static const std::map<std::string, std::pair<int, int>> names = {
        {"sqcif", {128, 96}},  {"qcif", {176, 144}},   {"cif", {352, 288}},
        {"4cif", {704, 576}},  {"qqvga", {160, 120}},  {"qvga", {320, 240}},
        {"vga", {640, 480}},   {"svga", {800, 600}},   {"xga", {1024, 768}},
        {"hd480", {852, 480}}, {"hd720", {1280, 720}}, {"hd1080", {1920, 1080}},
        {"ntsc", {720, 480}},  {"pal", {720, 576}},    {"film", {352, 240}},
        {"2k", {2048, 1080}},  {"4k", {4096, 2160}},   {"uhd2160", {3840, 2160}}};
    // Named sizes are matched without regard to case, so "HD720" gives 1280 by 720.
    auto named = names.find(Lower(text));
    if (named != names.end()) {
        width = named->second.first;
        height = named->second.second;
        return true;
    }
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    int64_t w = 0, h = 0;
    // Accepts WxH with either case of x, and each side from 1 to 16384, so "1280X720" is read as
    // 1280 by 720.
    if (!ReadInt(std::string_view(text).substr(0, x), w) ||
        !ReadInt(std::string_view(text).substr(x + 1), h) || w < 1 || h < 1 || w > 16384 ||
        h > 16384)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool OptionText::ParseAspect(const std::string& text, int& num, int& den) {
    size_t colon = text.find_first_of(":/");
    if (colon != std::string::npos) {
        int64_t n = 0, d = 0;
        if (!ReadInt(std::string_view(text).substr(0, colon), n) ||
            !ReadInt(std::string_view(text).substr(colon + 1), d) || n < 0 || d <= 0 ||
            n > 100000 || d > 100000)
            return false;
        num = static_cast<int>(n);
        den = n == 0 ? 0 : static_cast<int>(d);
        if (n == 0)
            num = 0;
        return true;
    }
    double v = 0;
    // A decimal ratio from 0 to 100 is accepted. 0 gives 0/0 like the fraction form, and any other
    // value is turned into a fraction whose terms stay within 255.
    if (!ReadDouble(text, v) || v < 0 || v > 100)
        return false;
    if (v == 0) {
        num = den = 0;
        return true;
    }
    AVRational r = av_d2q(v, 255);
    num = r.num;
    den = r.den;
    return num > 0 && den > 0;
}

bool OptionText::ParseStrict(const std::string& text, int& value) {
    // The names map onto the numbers -2 to 2. For example "experimental" and "-2" give the same
    // level.
    static const std::map<std::string, int> names = {
        {"very", 2}, {"strict", 1}, {"normal", 0}, {"unofficial", -1}, {"experimental", -2}};
    auto named = names.find(Lower(text));
    if (named != names.end()) {
        value = named->second;
        return true;
    }
    int64_t n = 0;
    if (!ReadInt(text, n) || n < -2 || n > 2)
        return false;
    value = static_cast<int>(n);
    return true;
}

bool OptionText::ParseTag(const std::string& text, uint32_t& tag) {
    int64_t n = 0;
    // Numbers that are not exactly four characters long are taken as the tag's value. A
    // four-character text such as "1234" falls through and is read as characters.
    if (ReadInt(text, n) && n >= 0 && n <= 0xffffffffLL && text.size() != 4) {
        tag = static_cast<uint32_t>(n);
        return true;
    }
    if (text.empty() || text.size() > 4)
        return false;
    std::string padded = text;
    // Shorter texts are padded with spaces. The first character goes into the lowest byte, so
    // "mp4" becomes the bytes m, p, 4 and a space, from low to high.
    padded.resize(4, ' ');
    tag = static_cast<uint32_t>(static_cast<unsigned char>(padded[0])) |
          static_cast<uint32_t>(static_cast<unsigned char>(padded[1])) << 8 |
          static_cast<uint32_t>(static_cast<unsigned char>(padded[2])) << 16 |
          static_cast<uint32_t>(static_cast<unsigned char>(padded[3])) << 24;
    return true;
}

bool OptionText::ParseMap(const std::string& text, StreamMapSpec& map) {
    map = StreamMapSpec{};
    // A bracketed text names a filter-graph output label. For example "[out]" gives the label out,
    // and a label with a bracket or space inside is refused.
    if (text.size() >= 3 && text.front() == '[' && text.back() == ']') {
        map.label = text.substr(1, text.size() - 2);
        return map.label.find_first_of("[] ") == std::string::npos;
    }
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    while (true) {
        size_t colon = rest.find(':');
        // Splits at every colon. A trailing colon leaves an empty last part, which the integer
        // read below refuses.
        parts.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    if (parts.size() > 3)
        return false;
    int64_t n = 0;
    // The input number must be 0 to 64. An empty text fails here because its only part is empty.
    if (!ReadInt(parts[0], n) || n < 0 || n > 64)
        return false;
    map.input = static_cast<int>(n);
    size_t next = 1;
    // An optional single letter v, a or s picks a stream kind, so "1:a" gives input 1 with kind a
    // and no index.
    if (next < parts.size() && parts[next].size() == 1 &&
        (parts[next][0] == 'v' || parts[next][0] == 'a' || parts[next][0] == 's')) {
        map.kind = parts[next][0];
        ++next;
    }
    if (next < parts.size()) {
        if (!ReadInt(parts[next], n) || n < 0 || n > 100000)
            return false;
        map.index = static_cast<int>(n);
        ++next;
    }
    // Any part left over is refused. For example "0:x" fails because x is neither a stream kind
    // nor a number.
    return next == parts.size();
}

} // namespace quavix::engine
