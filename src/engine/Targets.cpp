/*
 * Turns an ffmpeg-style -target name (optionally prefixed pal-, ntsc- or film-) into the codec,
 * size, rate and muxer options of that disc or tape format. Without a prefix, the norm is guessed
 * from the input's frame rate.
 */
#include "engine/Targets.h"

#include <cmath>

namespace quavix::engine {

namespace {

// The values index kFrameRates, so their order must match that array.
enum Norm { Pal = 0, Ntsc = 1, Film = 2 };

const char* const kFrameRates[] = {"25", "30000/1001", "24000/1001"};

// A target without a norm takes it from the input's rate, as the ffmpeg tool does.
bool GuessNorm(double rate, Norm& norm) {
    // An unknown rate (0 or less) cannot give a norm, and Expand then fails.
    if (rate <= 0)
        return false;
    // Each rate must lie within 0.01 of a listed value. E.g. 50.0 gives Pal, while 30.0 misses
    // 29.97 by 0.03 and matches no norm.
    if (std::fabs(rate - 25.0) < 0.01 || std::fabs(rate - 50.0) < 0.01) {
        norm = Pal;
        return true;
    }
    if (std::fabs(rate - 29.97) < 0.01 || std::fabs(rate - 59.94) < 0.01) {
        norm = Ntsc;
        return true;
    }
    if (std::fabs(rate - 24.0) < 0.01 || std::fabs(rate - 23.976) < 0.01) {
        norm = Film;
        return true;
    }
    return false;
}

} // namespace

bool Targets::Expand(const std::string& target, double frameRateHint,
                     std::vector<std::pair<std::string, std::string>>& options, int64_t& muxPreload,
                     std::string& error) {
    std::string kind = target;
    Norm norm = Pal;
    bool normGiven = true;
    // rfind with position 0 only tests for the prefix. E.g. "ntsc-dvd" gives norm Ntsc and kind
    // "dvd"; "dvd" alone leaves the norm to GuessNorm.
    if (kind.rfind("pal-", 0) == 0) {
        kind = kind.substr(4);
    } else if (kind.rfind("ntsc-", 0) == 0) {
        norm = Ntsc;
        kind = kind.substr(5);
    } else if (kind.rfind("film-", 0) == 0) {
        norm = Film;
        kind = kind.substr(5);
    } else {
        normGiven = false;
    }
    // The name is checked before the norm is guessed, so a wrong kind is reported first even
    // without a frame rate.
    if (kind != "vcd" && kind != "svcd" && kind != "dvd" && kind != "dv" && kind != "dv50") {
        error = "invalid value \"" + target +
                "\" for option -target (vcd, svcd, dvd, dv, dv50 "
                "with pal-, ntsc- or film-)";
        return false;
    }
    if (!normGiven && !GuessNorm(frameRateHint, norm)) {
        error = "option -target " + target +
                ": cannot tell the norm from the input, use pal-, ntsc- or film-";
        return false;
    }
    // Only Pal counts as pal here. Film takes the NTSC sizes and a GOP of 18, with its own frame
    // rate.
    const bool pal = norm == Pal;
    const std::string rate = kFrameRates[norm];
    const std::string gop = pal ? "15" : "18";
    // Both outputs are reset only once the target is valid; on error they are left as they were.
    options.clear();
    // Only vcd sets a preload; every other kind answers 0.
    muxPreload = 0;
    if (kind == "vcd") {
        options = {{"c:v", "mpeg1video"},
                   {"c:a", "mp2"},
                   {"f", "vcd"},
                   {"s", pal ? "352x288" : "352x240"},
                   {"r", rate},
                   {"g", gop},
                   {"b:v", "1150000"},
                   {"maxrate:v", "1150000"},
                   {"minrate:v", "1150000"},
                   {"bufsize:v", "327680"},
                   {"b:a", "224000"},
                   {"ar", "44100"},
                   {"ac", "2"},
                   {"packetsize", "2324"},
                   {"muxrate", "1411200"}};
        // Initial demux-decode delay of a VCD: (36000 + 3 × 1200) / 90000 s.
        muxPreload = 440000;
    } else if (kind == "svcd") {
        options = {{"c:v", "mpeg2video"},
                   {"c:a", "mp2"},
                   {"f", "svcd"},
                   {"s", pal ? "480x576" : "480x480"},
                   {"r", rate},
                   {"pix_fmt", "yuv420p"},
                   {"g", gop},
                   {"b:v", "2040000"},
                   {"maxrate:v", "2516000"},
                   {"minrate:v", "0"},
                   {"bufsize:v", "1835008"},
                   {"scan_offset", "1"},
                   {"b:a", "224000"},
                   {"ar", "44100"},
                   {"packetsize", "2324"}};
    } else if (kind == "dvd") {
        options = {{"c:v", "mpeg2video"},
                   {"c:a", "ac3"},
                   {"f", "dvd"},
                   {"s", pal ? "720x576" : "720x480"},
                   {"r", rate},
                   {"pix_fmt", "yuv420p"},
                   {"g", gop},
                   {"b:v", "6000000"},
                   {"maxrate:v", "9000000"},
                   {"minrate:v", "0"},
                   {"bufsize:v", "1835008"},
                   {"packetsize", "2048"},
                   {"muxrate", "10080000"},
                   {"b:a", "448000"},
                   {"ar", "48000"}};
    } else {
        // This branch serves both "dv" and "dv50". They differ only in pix_fmt: dv50 always takes
        // yuv422p, and dv takes yuv420p for pal and yuv411p otherwise.
        options = {{"f", "dv"},
                   {"s", pal ? "720x576" : "720x480"},
                   {"pix_fmt", kind == "dv50" ? "yuv422p" : (pal ? "yuv420p" : "yuv411p")},
                   {"r", rate},
                   {"ar", "48000"},
                   {"ac", "2"}};
    }
    return true;
}

} // namespace quavix::engine
