#pragma once
// The decode stage: decodes the packets of the streams that are converted, places each frame
// in output time (dropping what lies before the start, cutting sound at the edges, ending at
// the length), runs the input hook and hands the frames to their filter graphs. Subtitles go
// straight to their encoder.
#include "engine/FilterStage.h"

namespace quavix::engine {

class DecodeStage {
public:
    DecodeStage(TranscodeContext& ctx, HookStage& hooks, FilterStage& filters,
                EncodeStage& encode)
        : m_ctx(ctx), m_hooks(hooks), m_filters(filters), m_encode(encode) {}

    // A null packet drains the decoder.
    bool Decode(Source& src, const AVPacket* packet);
    void EndSource(Source& src, int64_t endPts);
    // The input has ended: drains its decoders and ends its streams.
    bool EndInput(int input);

private:
    bool DecodeSubtitle(Source& src, const AVPacket* packet);
    bool HandleFrame(Source& src, AVFrame* frame);
    bool PlaceVideo(Source& src, AVFrame* frame, FramePtr& owned, bool& keep);
    bool PlaceAudio(Source& src, AVFrame*& frame, FramePtr& owned, bool& keep);

    TranscodeContext& m_ctx;
    HookStage& m_hooks;
    FilterStage& m_filters;
    EncodeStage& m_encode;
    FramePtr m_frame{av_frame_alloc()};
};

} // namespace quavix::engine
