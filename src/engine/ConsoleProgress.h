#pragma once
// The console encoder's progress line, in the layout of the ffmpeg tool:
// "frame=  250 fps= 48 q=-1.0 size=     512kB time=00:00:10.00 bitrate= 419.4kbits/s speed=1.92x".
// Numbers use "." whatever the locale.
#include <cstdint>
#include <string>

namespace quavix::engine {

class ConsoleProgress {
public:
    static std::string Line(int64_t frames, double fps, int64_t bytes, int64_t microseconds,
                            double elapsedSeconds);
    // "hh:mm:ss.xx", hours not limited to 24.
    static std::string TimeText(int64_t microseconds);
    // Reads the time back from a line holding "time="; -1 when it has none.
    static int64_t ParseTime(const std::string& line);
};

} // namespace quavix::engine
