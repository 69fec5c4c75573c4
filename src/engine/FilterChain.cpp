/*
 * Wraps one libavfilter graph that is built in two phases. Parse reads the description and records
 * each open input and output pad with its media type, keeping libavfilter's open lists in m_open.
 * Configure later puts a buffer or abuffer source on every open input and a buffersink or
 * abuffersink on every open output, with an optional tail chain in front of each sink, and then
 * configures the graph. After that, Push and Pull address sources and sinks by index, and those
 * indexes follow the order of the open lists.
 */
#include "engine/FilterChain.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace quavix::engine {

FilterChain::FilterChain() = default;

// Configure walks the open lists from Parse again to link sources and sinks, so they are kept
// until destruction. Both pointers start null, so an object that was never parsed is freed without
// trouble.
FilterChain::~FilterChain() {
    avfilter_inout_free(&m_open[0]);
    avfilter_inout_free(&m_open[1]);
}

bool FilterChain::Parse(const std::string& description, int threads, std::string& error) {
    // Any graph from an earlier Parse is freed when the pointer is reset.
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph) {
        error = "out of memory";
        return false;
    }
    // A thread count of 0 leaves the choice to libavfilter.
    m_graph->nb_threads = threads;
    // Scalers the graph inserts by itself use the same method as the -s option.
    m_graph->scale_sws_opts = av_strdup("flags=bicubic");
    // Unconnected inputs go to m_open[0] and unconnected outputs to m_open[1]. For example,
    // "[0:v][1:v]overlay[out]" leaves two inputs labelled "0:v" and "1:v" and one output labelled
    // "out". A plain "scale=640:360" leaves one unlabelled input and one unlabelled output.
    int rc = avfilter_graph_parse2(m_graph.get(), description.c_str(), &m_open[0], &m_open[1]);
    if (rc < 0) {
        error = "invalid filter graph \"" + description + "\": " + AvErrorText(rc);
        return false;
    }
    m_inputPads.clear();
    m_outputPads.clear();
    // The pads are recorded in list order, and Configure relies on that order: sources[i] feeds
    // the i-th open input and tails[i] sits in front of the i-th sink.
    for (AVFilterInOut* io = m_open[0]; io; io = io->next) {
        Pad pad;
        pad.label = io->name ? io->name : "";
        // The type comes from the filter's own pad, so a label such as "0:v" plays no part in it.
        pad.type = avfilter_pad_get_type(io->filter_ctx->input_pads, io->pad_idx);
        m_inputPads.push_back(pad);
    }
    for (AVFilterInOut* io = m_open[1]; io; io = io->next) {
        Pad pad;
        pad.label = io->name ? io->name : "";
        pad.type = avfilter_pad_get_type(io->filter_ctx->output_pads, io->pad_idx);
        m_outputPads.push_back(pad);
    }
    return true;
}

// Example: 1920x1080, pix_fmt 0, time base 1/90000 and an unknown sample aspect of 0/1 give
// "video_size=1920x1080:pix_fmt=0:time_base=1/90000:pixel_aspect=1/1". If the frame rate is
// 30000/1001, ":frame_rate=30000/1001" is appended.
std::string FilterChain::SourceArgs(const SourceParams& p) {
    char buf[512];
    if (p.type == AVMEDIA_TYPE_VIDEO) {
        // A non-positive numerator means the aspect is unknown, so square pixels are declared.
        AVRational sar = p.sampleAspect.num > 0 ? p.sampleAspect : AVRational{1, 1};
        snprintf(buf, sizeof buf, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                 p.width, p.height, p.format, p.timeBase.num, p.timeBase.den, sar.num, sar.den);
        std::string args = buf;
        if (p.frameRate.num > 0 && p.frameRate.den > 0) {
            snprintf(buf, sizeof buf, ":frame_rate=%d/%d", p.frameRate.num, p.frameRate.den);
            args += buf;
        }
        return args;
    }
    // Every type that is not video gets audio arguments. The sample format is written by name and
    // the layout as the text ChannelLayoutText produced.
    snprintf(buf, sizeof buf, "time_base=%d/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
             p.timeBase.num, p.timeBase.den, p.sampleRate,
             av_get_sample_fmt_name(static_cast<AVSampleFormat>(p.format)),
             p.channelLayout.c_str());
    return buf;
}

// Only the fields that SourceArgs reads for the given type are filled; the others keep their
// defaults.
FilterChain::SourceParams FilterChain::ParamsOf(const AVFrame* frame, AVMediaType type,
                                                AVRational timeBase, AVRational frameRate) {
    SourceParams p;
    p.type = type;
    p.timeBase = timeBase;
    p.format = frame->format;
    if (type == AVMEDIA_TYPE_VIDEO) {
        p.width = frame->width;
        p.height = frame->height;
        p.sampleAspect = frame->sample_aspect_ratio;
        p.frameRate = frameRate;
        return p;
    }
    p.sampleRate = frame->sample_rate;
    p.channelLayout = ChannelLayoutText(frame->ch_layout);
    return p;
}

bool FilterChain::Configure(const std::vector<SourceParams>& sources,
                            const std::vector<std::string>& tails, std::string& error) {
    // This also catches a Configure call without a successful Parse, because m_graph is still null
    // then.
    if (!m_graph || sources.size() != m_inputPads.size() || tails.size() != m_outputPads.size()) {
        error = "filter graph set up with the wrong number of streams";
        return false;
    }
    int index = 0;
    for (AVFilterInOut* io = m_open[0]; io; io = io->next, ++index) {
        const SourceParams& p = sources[index];
        const bool video = p.type == AVMEDIA_TYPE_VIDEO;
        // The source filter is chosen from the params' type, not from the pad's type.
        const AVFilter* filter = avfilter_get_by_name(video ? "buffer" : "abuffer");
        AVFilterContext* src = nullptr;
        std::string name = "in" + std::to_string(index);
        int rc = avfilter_graph_create_filter(&src, filter, name.c_str(), SourceArgs(p).c_str(),
                                              nullptr, m_graph.get());
        if (rc >= 0)
            rc = avfilter_link(src, 0, io->filter_ctx, io->pad_idx);
        if (rc < 0) {
            error = "cannot feed the filter graph: " + AvErrorText(rc);
            return false;
        }
        m_sources.push_back(src);
    }
    index = 0;
    for (AVFilterInOut* io = m_open[1]; io; io = io->next, ++index) {
        // The sink type comes from the pad type that Parse recorded.
        const bool video = m_outputPads[index].type == AVMEDIA_TYPE_VIDEO;
        AVFilterContext* sink = nullptr;
        std::string name = "out" + std::to_string(index);
        int rc = avfilter_graph_create_filter(
            &sink, avfilter_get_by_name(video ? "buffersink" : "abuffersink"), name.c_str(),
            nullptr, nullptr, m_graph.get());
        if (rc < 0) {
            error = "cannot end the filter graph: " + AvErrorText(rc);
            return false;
        }
        AVFilterContext* last = io->filter_ctx;
        int lastPad = io->pad_idx;
        // A tail is parsed into the same graph and must leave exactly one open input and one open
        // output. For example, "scale=320:240,format=pix_fmts=yuv420p" passes, while "split[a][b]"
        // leaves two outputs and is rejected with EINVAL.
        if (!tails[index].empty()) {
            AVFilterInOut* tailIn = nullptr;
            AVFilterInOut* tailOut = nullptr;
            rc = avfilter_graph_parse2(m_graph.get(), tails[index].c_str(), &tailIn, &tailOut);
            if (rc >= 0 && (!tailIn || !tailOut || tailIn->next || tailOut->next))
                rc = AVERROR(EINVAL);
            if (rc >= 0)
                rc = avfilter_link(last, lastPad, tailIn->filter_ctx, tailIn->pad_idx);
            if (rc >= 0) {
                last = tailOut->filter_ctx;
                lastPad = tailOut->pad_idx;
            }
            // The open lists are freed whether the tail was linked or not; the filters themselves
            // stay in the graph.
            avfilter_inout_free(&tailIn);
            avfilter_inout_free(&tailOut);
            if (rc < 0) {
                error = "invalid filters \"" + tails[index] + "\": " + AvErrorText(rc);
                return false;
            }
        }
        rc = avfilter_link(last, lastPad, sink, 0);
        if (rc < 0) {
            error = "cannot end the filter graph: " + AvErrorText(rc);
            return false;
        }
        m_sinks.push_back(sink);
    }
    // This step negotiates formats between the filters, and any scaler it inserts uses the
    // scale_sws_opts set in Parse.
    int rc = avfilter_graph_config(m_graph.get(), nullptr);
    if (rc < 0) {
        error = "the filters cannot work on this stream: " + AvErrorText(rc);
        return false;
    }
    m_configured = true;
    return true;
}

bool FilterChain::Push(int source, AVFrame* frame, int64_t endPts, std::string& error) {
    AVFilterContext* src = m_sources.at(source);
    // With AV_BUFFERSRC_FLAG_PUSH the graph processes the input at once, so Pull can be called
    // right after Push.
    int rc = frame ? av_buffersrc_add_frame_flags(src, frame, AV_BUFFERSRC_FLAG_PUSH)
                   : av_buffersrc_close(src, endPts, AV_BUFFERSRC_FLAG_PUSH);
    // AVERROR_EOF does not count as a failure; every other negative code does.
    if (rc < 0 && rc != AVERROR_EOF) {
        error = "filtering failed: " + AvErrorText(rc);
        return false;
    }
    return true;
}

int FilterChain::Pull(int sink, AVFrame* frame) {
    return av_buffersink_get_frame_flags(m_sinks.at(sink), frame, 0);
}

// Returns -1 when there are no sources. The comparison is strict, so ties go to the lower index:
// failed-request counts {3, 5, 5} give 1.
int FilterChain::HungriestSource() const {
    int best = -1;
    unsigned most = 0;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        unsigned failed = av_buffersrc_get_nb_failed_requests(m_sources[i]);
        if (best < 0 || failed > most) {
            best = static_cast<int>(i);
            most = failed;
        }
    }
    return best;
}

} // namespace quavix::engine
