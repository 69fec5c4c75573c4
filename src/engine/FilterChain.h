#pragma once
// One libavfilter graph with any number of sources and sinks: a plain chain (deinterlace,
// crop, pad, scale, frame rate, volume, resampling and the user's -vf/-af) between one decoded
// stream and one encoder, or a -filter_complex graph over several input streams. The graph is
// parsed first, so its open pads can be matched to streams, and configured once the sources'
// frame parameters are known.
#include "engine/LibAV.h"

#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
}

namespace quavix::engine {

struct FilterGraphFreer {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphFreer>;

class FilterChain {
public:
    struct Pad {
        std::string label; // empty for an unlabelled pad
        AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    };

    // What a source delivers: taken from its first frame.
    struct SourceParams {
        AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
        AVRational timeBase{1, 1};
        int width = 0;
        int height = 0;
        int format = -1; // AVPixelFormat or AVSampleFormat
        AVRational sampleAspect{0, 1};
        AVRational frameRate{0, 1};
        int sampleRate = 0;
        std::string channelLayout;
    };

    FilterChain();
    ~FilterChain();
    FilterChain(const FilterChain&) = delete;
    FilterChain& operator=(const FilterChain&) = delete;

    // Parses a graph description. threads: 0 = automatic.
    bool Parse(const std::string& description, int threads, std::string& error);
    const std::vector<Pad>& Inputs() const { return m_inputPads; }
    const std::vector<Pad>& Outputs() const { return m_outputPads; }

    // Creates one source per input pad and one sink per output pad, each sink behind its tail
    // text ("scale=320:240,format=pix_fmts=yuv420p", empty for none), and configures the graph.
    bool Configure(const std::vector<SourceParams>& sources, const std::vector<std::string>& tails,
                   std::string& error);
    bool Configured() const { return m_configured; }

    // Hands a frame to a source (ownership of the reference moves); null frame = the end of
    // that source at `endPts` (in the source's time base).
    bool Push(int source, AVFrame* frame, int64_t endPts, std::string& error);
    // 0 with a frame, AVERROR(EAGAIN) when more input is needed, AVERROR_EOF at the end.
    int Pull(int sink, AVFrame* frame);
    AVFilterContext* Sink(int sink) const { return m_sinks.at(sink); }
    // Which source the graph is waiting for most (the one with most failed requests).
    int HungriestSource() const;

    // Frame parameters as an abuffer/buffer argument text.
    static std::string SourceArgs(const SourceParams& params);
    static SourceParams ParamsOf(const AVFrame* frame, AVMediaType type, AVRational timeBase,
                                 AVRational frameRate);

private:
    FilterGraphPtr m_graph;
    AVFilterInOut* m_open[2] = {nullptr, nullptr}; // inputs, outputs of the parsed text
    std::vector<Pad> m_inputPads;
    std::vector<Pad> m_outputPads;
    std::vector<AVFilterContext*> m_sources;
    std::vector<AVFilterContext*> m_sinks;
    bool m_configured = false;
};

} // namespace quavix::engine
