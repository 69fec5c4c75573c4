#pragma once
// The settings the ffmpeg tool gives each "-target": vcd, svcd, dvd, dv and dv50, with a norm
// prefix pal-, ntsc- or film- (guessed from the input's frame rate when it is missing). They
// come back as ordinary options in the order the tool applies them, so later options win.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quavix::engine {

class Targets {
public:
    // options: table names without the dash and their values. muxPreload: microseconds to
    // hand the program-stream muxer, 0 when the target sets none.
    static bool Expand(const std::string& target, double frameRateHint,
                       std::vector<std::pair<std::string, std::string>>& options,
                       int64_t& muxPreload, std::string& error);
};

} // namespace quavix::engine
