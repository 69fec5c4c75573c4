#pragma once
// Measures a duration from the packets' time stamps, for inputs whose header has none or an
// implausible one (raw streams, damaged files).
#include <cstdint>

namespace quavix::engine {

class InputFile;

struct MeasuredDuration {
    int64_t microseconds = -1; // -1 when nothing could be measured
    int64_t packets = 0;       // packets read
    bool complete = false;     // the whole input was read
};

// Reads packets from the current position, at most byteBudget bytes; beyond that the result
// is extrapolated from the share of the file read. Leaves the input at its start again.
MeasuredDuration MeasureDuration(InputFile& input, int64_t byteBudget);

} // namespace quavix::engine
