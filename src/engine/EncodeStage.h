#pragma once
// The encode stage: opens each output's encoder from what its filter graph delivers (or from
// the subtitle decoder), runs the output hook, converts BGRA back to the encoder's format,
// encodes and hands packets to the mux stage; flushes at the end.
#include "engine/HookStage.h"
#include "engine/MuxStage.h"

namespace quavix::engine {

class EncodeStage {
public:
    EncodeStage(TranscodeContext& ctx, HookStage& hooks, MuxStage& mux)
        : m_ctx(ctx), m_hooks(hooks), m_mux(mux) {}

    bool OpenEncoder(OutStream& out, Graph& graph, int pad);
    bool OpenSubtitleEncoder(OutStream& out);
    // A filtered frame in the sink's time base.
    bool Encode(OutStream& out, AVFrame* frame, AVRational sinkTimeBase);
    // A decoded subtitle at `ptsUs` of output time (the record is consumed).
    bool EncodeSubtitle(OutStream& out, AVSubtitle& sub, int64_t ptsUs);
    bool Flush(OutStream& out);

private:
    bool ToEncoderFormat(OutStream& out, const AVFrame* in, FramePtr& result);
    bool ReceivePackets(OutStream& out);
    bool SendFrame(OutStream& out, AVFrame* frame);
    bool MuxFinished(OutStream& out, bool waitForEnd);

    TranscodeContext& m_ctx;
    HookStage& m_hooks;
    MuxStage& m_mux;
    PacketPtr m_packet{av_packet_alloc()};
    std::vector<uint8_t> m_subtitleBuffer;
};

} // namespace quavix::engine
