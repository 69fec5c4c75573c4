#pragma once
// The input stage of a conversion: opens the task's inputs at their start times, picks the
// input to read next (the one furthest behind), reads packets and tells an end of file from
// damaged data and from a read error. Time stamps that jump back (a recording that restarts
// its clock) are carried on from where the stream was, so everything after stays in order.
#include "engine/TranscodeContext.h"

namespace quavix::engine {

class InputStage {
public:
    explicit InputStage(TranscodeContext& ctx) : m_ctx(ctx) {}

    bool Open();
    // True when the options switch that kind of stream of the input off.
    bool Disabled(int input, AVMediaType type) const;
    // The input whose packets are needed next, -1 when every input is done.
    int Next() const;

    enum class ReadResult { Packet, End, Failed };
    // A packet of the input, with its time stamps repaired. Failed sets the context's error.
    ReadResult Read(int input, AVPacket* packet);

private:
    bool Active(int input) const;
    void RepairDiscontinuity(int input, AVPacket* packet);

    TranscodeContext& m_ctx;
    // Per input and stream: the end of the last packet and the shift added since a jump.
    struct StreamClock {
        int64_t lastEnd = AV_NOPTS_VALUE;
        int64_t shift = 0;
    };
    std::vector<std::vector<StreamClock>> m_clocks;
};

} // namespace quavix::engine
