#pragma once
// The filter stage: feeds decoded frames into their graphs, configures a graph once its
// sources' frame parameters are known (or from the decoders when a source never delivers),
// pulls filtered frames to the encoders, and rebuilds a graph when a source changes its
// picture size or sound format mid-stream, holding the encoder to the format it opened with.
#include "engine/EncodeStage.h"

namespace quavix::engine {

class FilterStage {
public:
    FilterStage(TranscodeContext& ctx, EncodeStage& encode, MuxStage& mux)
        : m_ctx(ctx), m_encode(encode), m_mux(mux) {}

    bool Feed(Graph& graph, int pad, FramePtr frame);
    void EndPad(Graph& graph, int pad, int64_t endPts);
    // Configures when every pad's parameters are known; `force` takes the decoders' word for
    // the pads still waiting.
    bool TryConfigure(Graph& graph, bool force = false);
    bool Drain(Graph& graph);
    // Every graph not yet configured, from its decoders (the mux queue is full).
    bool ForceConfigureAll();

private:
    FilterChain::SourceParams ParamsFromDecoder(const Source& src) const;
    FilterChain::SourceParams ParamsOfFrame(const Source& src, const AVFrame* frame) const;
    static bool SameParams(const FilterChain::SourceParams& a, const FilterChain::SourceParams& b);
    bool Rebuild(Graph& graph, int pad, const FilterChain::SourceParams& params, int64_t atPts);
    std::string LockedTail(const Graph& graph, int pad) const;

    TranscodeContext& m_ctx;
    EncodeStage& m_encode;
    MuxStage& m_mux;
    FramePtr m_filtered{av_frame_alloc()};
};

} // namespace quavix::engine
