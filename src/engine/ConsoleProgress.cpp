/*
 * Formats the console progress line and its time field from integers with snprintf, and reads the
 * time back out of such a line. OneDecimal and TwoDecimals round to tenths and hundredths before
 * printing, so no locale decimal sign can appear.
 */
#include "engine/ConsoleProgress.h"

#include <cinttypes>
#include <cstdio>

namespace quavix::engine {

namespace {

// "12.3" with one decimal, built from integers so the locale cannot change it.
std::string OneDecimal(double value) {
    // Rounds half away from zero, then prints the sign on its own, so values between -1 and 0 keep
    // their minus: -0.46 gives -5 tenths, printed "-0.5".
    int64_t tenths = static_cast<int64_t>(value * 10 + (value >= 0 ? 0.5 : -0.5));
    char buf[48];
    snprintf(buf, sizeof buf, "%s%" PRId64 ".%" PRId64, tenths < 0 ? "-" : "",
             (tenths < 0 ? -tenths : tenths) / 10, (tenths < 0 ? -tenths : tenths) % 10);
    return buf;
}

std::string TwoDecimals(double value) {
    // Rounds half up: 1.5 gives 150.5, truncated to 150, printed "1.50".
    int64_t hundredths = static_cast<int64_t>(value * 100 + 0.5);
    char buf[48];
    snprintf(buf, sizeof buf, "%" PRId64 ".%02" PRId64, hundredths / 100, hundredths % 100);
    return buf;
}

} // namespace

std::string ConsoleProgress::TimeText(int64_t microseconds) {
    if (microseconds < 0)
        microseconds = 0;
    // Works in centiseconds; 3 723 450 000 µs is 372 345 cs, printed "01:02:03.45". Negative times
    // were clamped to 0 above.
    int64_t cs = microseconds / 10000;
    char buf[48];
    snprintf(buf, sizeof buf, "%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64, cs / 360000,
             cs / 6000 % 60, cs / 100 % 60, cs % 100);
    return buf;
}

std::string ConsoleProgress::Line(int64_t frames, double fps, int64_t bytes, int64_t microseconds,
                                  double elapsedSeconds) {
    const double seconds = microseconds / 1e6;
    // Bitrate from bytes over media time, 0 before any time is reached; 524 288 bytes over 10 s
    // give 419.4 kbit/s.
    const double kbits = seconds > 0 ? bytes * 8 / 1000.0 / seconds : 0;
    // Speed is media seconds per wall-clock second, 0 until time has elapsed.
    const double speed = elapsedSeconds > 0 ? seconds / elapsedSeconds : 0;
    char buf[256];
    snprintf(buf, sizeof buf,
             "frame=%5" PRId64 " fps=%4" PRId64 " q=-1.0 size=%8" PRId64
             "kB time=%s bitrate=%6skbits/s speed=%sx",
             frames, static_cast<int64_t>(fps + 0.5), bytes / 1024, TimeText(microseconds).c_str(),
             OneDecimal(kbits).c_str(), TwoDecimals(speed).c_str());
    return buf;
}

int64_t ConsoleProgress::ParseTime(const std::string& line) {
    auto at = line.find("time=");
    if (at == std::string::npos)
        return -1;
    long long h = 0, m = 0, s = 0, cs = 0;
    // %2lld caps minutes, seconds and centiseconds at two digits each; unless all four fields
    // parse, -1 is answered.
    if (sscanf(line.c_str() + at + 5, "%lld:%2lld:%2lld.%2lld", &h, &m, &s, &cs) != 4)
        return -1;
    // The inverse of TimeText: 01:02:03.45 gives 3 723 450 000 µs.
    return ((h * 60 + m) * 60 + s) * 1000000 + cs * 10000;
}

} // namespace quavix::engine
