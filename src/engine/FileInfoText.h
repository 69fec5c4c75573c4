#pragma once
// The decoder's own dump of an opened input, the text the probe, the information window and
// the DVD reader search for their markers. The layout is written down beside MakeFileInfoText.
#include <cstdint>
#include <string>

namespace quavix::engine {

class InputFile;

// headerDuration: the duration for the "Duration: " line, -1 for N/A; secondDuration: the
// one for the "デュレーション: " line (microseconds).
std::string MakeFileInfoText(const InputFile& input, int64_t headerDuration,
                             int64_t secondDuration);

// "12.34 MB": two decimals and KB, MB or GB (1024 steps); "N/A" below 0.
std::string FormatFileSize(int64_t bytes);
// "01:02:03.456" (hours not limited to 24); "N/A" below 0.
std::string FormatDuration(int64_t microseconds);
// A header duration the probe may trust: known, positive and under 100 hours.
bool PlausibleDuration(int64_t microseconds);

} // namespace quavix::engine
