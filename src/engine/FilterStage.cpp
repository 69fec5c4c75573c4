/*
 * Moves decoded frames through each Graph. Until a graph is configured, Feed records each pad's
 * parameters from its first frame and queues the frames in g.waiting. TryConfigure configures the
 * chain once every pad has parameters or has ended (or when forced, when it fills the gaps from
 * the decoders), opens the outputs' encoders, asks the mux stage for headers, and replays the
 * queued frames and any pending ends. After that, Feed pushes frames directly and Drain pulls
 * every sink into its encoder. A format change on a single-source graph goes to Rebuild, which
 * empties the old chain and swaps in a new one held to the opened encoders' formats.
 */
#include "engine/FilterStage.h"

#include "engine/HookStage.h"

extern "C" {
#include <libavfilter/buffersink.h>
}

namespace quavix::engine {

FilterChain::SourceParams FilterStage::ParamsOfFrame(const Source& src,
                                                     const AVFrame* frame) const {
    // Only video sources get a rate. Audio keeps 0/1, so SourceArgs adds no frame_rate.
    AVRational rate{0, 1};
    if (src.type == AVMEDIA_TYPE_VIDEO)
        rate = m_ctx.GuessRate(src.input, src.stream);
    return FilterChain::ParamsOf(frame, src.type, src.st->time_base, rate);
}

// Parameters of a source that has not delivered a frame (it ended first, or the mux queue
// cannot wait for it), from its decoder.
FilterChain::SourceParams FilterStage::ParamsFromDecoder(const Source& src) const {
    FilterChain::SourceParams p;
    const AVCodecContext* dec = src.decoder.Context();
    p.type = src.type;
    p.timeBase = src.st->time_base;
    if (src.type == AVMEDIA_TYPE_VIDEO) {
        // Fields the decoder has not filled in fall back to 16x16, yuv420p, fltp and 44100 Hz, so
        // the graph can still be configured.
        p.width = dec->width > 0 ? dec->width : 16;
        p.height = dec->height > 0 ? dec->height : 16;
        const AVPixelFormat own = dec->pix_fmt >= 0 ? dec->pix_fmt : AV_PIX_FMT_YUV420P;
        // When HookStage::KeepsFormat rejects the decoder's format, BGRA is declared instead.
        p.format = HookStage::KeepsFormat(m_ctx.cb, own) ? own : AV_PIX_FMT_BGRA;
        p.sampleAspect = dec->sample_aspect_ratio;
        p.frameRate = m_ctx.GuessRate(src.input, src.stream);
    } else {
        p.format = dec->sample_fmt >= 0 ? dec->sample_fmt : AV_SAMPLE_FMT_FLTP;
        p.sampleRate = dec->sample_rate > 0 ? dec->sample_rate : 44100;
        p.channelLayout = ChannelLayoutText(dec->ch_layout);
    }
    return p;
}

// Only size and format count for video, and only rate, format and layout for audio. A change of
// time base, aspect or frame rate never triggers a rebuild.
bool FilterStage::SameParams(const FilterChain::SourceParams& a,
                             const FilterChain::SourceParams& b) {
    if (a.type == AVMEDIA_TYPE_VIDEO)
        return a.width == b.width && a.height == b.height && a.format == b.format;
    return a.sampleRate == b.sampleRate && a.format == b.format &&
           a.channelLayout == b.channelLayout;
}

bool FilterStage::Feed(Graph& g, int pad, FramePtr f) {
    // A frame for a pad that has already ended is dropped, and the call still succeeds.
    if (g.padEnded[pad])
        return true;
    const Source& src = *m_ctx.sources[g.sources[pad]];
    if (!g.chain->Configured()) {
        // Only the first frame's parameters are kept before configuration; later queued frames are
        // not compared against them.
        if (!g.params[pad])
            g.params[pad] = ParamsOfFrame(src, f.get());
        g.waiting[pad].push_back(std::move(f));
        return TryConfigure(g) && Drain(g);
    }
    const FilterChain::SourceParams now = ParamsOfFrame(src, f.get());
    // The new frame's pts becomes the point at which the old graph ends.
    if (!SameParams(now, *g.params[pad]) && !Rebuild(g, pad, now, f->pts))
        return false;
    std::string why;
    // endPts is not used when a frame is pushed.
    if (!g.chain->Push(pad, f.get(), 0, why))
        return m_ctx.Fail(why);
    return Drain(g);
}

// Before configuration, the end is only recorded, and TryConfigure pushes it later from padEndPts.
// A failed push here is reported through Fail but not returned to the caller.
void FilterStage::EndPad(Graph& g, int pad, int64_t endPts) {
    if (g.padEnded[pad])
        return;
    g.padEnded[pad] = true;
    g.padEndPts[pad] = endPts;
    if (g.chain->Configured()) {
        std::string why;
        if (!g.chain->Push(pad, nullptr, endPts, why))
            m_ctx.Fail(why);
    }
}

bool FilterStage::TryConfigure(Graph& g, bool force) {
    if (g.chain->Configured())
        return true;
    for (size_t pad = 0; pad < g.params.size(); ++pad) {
        // If a pad has neither parameters nor an end yet, this returns true without configuring,
        // which is not an error. A pad that ended without a frame counts as ready and gets its
        // parameters from its decoder.
        if (!g.params[pad] && !g.padEnded[pad] && !force)
            return true;
    }
    std::vector<FilterChain::SourceParams> params;
    for (size_t pad = 0; pad < g.params.size(); ++pad) {
        if (!g.params[pad])
            g.params[pad] = ParamsFromDecoder(*m_ctx.sources[g.sources[pad]]);
        params.push_back(*g.params[pad]);
    }
    std::string why;
    if (!g.chain->Configure(params, g.tails, why))
        return m_ctx.Fail(why);
    // Encoders are opened only after Configure succeeds, and only for outputs whose index is 0 or
    // more.
    for (size_t p = 0; p < g.outputs.size(); ++p) {
        if (g.outputs[p] >= 0 &&
            !m_encode.OpenEncoder(*m_ctx.outs[g.outputs[p]], g, static_cast<int>(p)))
            return false;
    }
    if (!m_mux.WriteHeaderIfReady())
        return false;
    // Each pad's queued frames are pushed in arrival order, and only then its recorded end, so the
    // end follows its frames.
    for (size_t pad = 0; pad < g.waiting.size(); ++pad) {
        while (!g.waiting[pad].empty()) {
            FramePtr f = std::move(g.waiting[pad].front());
            g.waiting[pad].pop_front();
            if (!g.chain->Push(static_cast<int>(pad), f.get(), 0, why))
                return m_ctx.Fail(why);
        }
        if (g.padEnded[pad] &&
            !g.chain->Push(static_cast<int>(pad), nullptr, g.padEndPts[pad], why))
            return m_ctx.Fail(why);
    }
    return true;
}

// Graphs that are already configured pass straight through TryConfigure and are only drained.
bool FilterStage::ForceConfigureAll() {
    for (auto& g : m_ctx.graphs) {
        if (!TryConfigure(*g, true) || !Drain(*g))
            return false;
    }
    return true;
}

bool FilterStage::Drain(Graph& g) {
    if (!g.chain->Configured())
        return true;
    for (size_t p = 0; p < g.outputs.size(); ++p) {
        const int sink = static_cast<int>(p);
        // Each sink is pulled until it asks for more input. On AVERROR_EOF, outputEnded is set and
        // the encoder is flushed exactly once, and later calls skip that sink.
        while (!g.outputEnded[p]) {
            const int rc = g.chain->Pull(sink, m_filtered.get());
            if (rc == AVERROR(EAGAIN))
                break;
            if (rc == AVERROR_EOF) {
                g.outputEnded[p] = true;
                if (g.outputs[p] >= 0 && !m_encode.Flush(*m_ctx.outs[g.outputs[p]]))
                    return false;
                break;
            }
            if (rc < 0)
                return m_ctx.Fail("filtering failed: " + AvErrorText(rc));
            // Outputs with a negative index have their frames discarded. m_filtered is reused and
            // unreferenced after every frame.
            const bool ok = g.outputs[p] < 0 ||
                            m_encode.Encode(*m_ctx.outs[g.outputs[p]], m_filtered.get(),
                                            av_buffersink_get_time_base(g.chain->Sink(sink)));
            av_frame_unref(m_filtered.get());
            if (!ok)
                return false;
        }
    }
    return true;
}

// The tail of a rebuilt graph: whatever the source now delivers is scaled or resampled into
// the format its encoder was opened with.
std::string FilterStage::LockedTail(const Graph& g, int pad) const {
    // With no output or no open encoder, the original tail is kept. For video, a scale to the
    // encoder's size is put in front: a 1280x720 encoder with tail "format=pix_fmts=yuv420p" gives
    // "scale=1280:720,format=pix_fmts=yuv420p". For audio, the tail is replaced by an aformat to
    // the encoder's sample format, rate and layout.
    const int index = g.outputs[pad];
    if (index < 0 || !m_ctx.outs[index]->enc)
        return g.tails[pad];
    const AVCodecContext* enc = m_ctx.outs[index]->enc.get();
    if (m_ctx.outs[index]->type == AVMEDIA_TYPE_VIDEO) {
        std::string size = std::to_string(enc->width) + ":" + std::to_string(enc->height);
        return "scale=" + size + (g.tails[pad].empty() ? "" : "," + g.tails[pad]);
    }
    return std::string("aformat=sample_fmts=") + av_get_sample_fmt_name(enc->sample_fmt) +
           ":sample_rates=" + std::to_string(enc->sample_rate) +
           ":channel_layouts=" + ChannelLayoutText(enc->ch_layout);
}

// A source changed its picture size or sound format. The old graph is ended at that frame and
// emptied into the encoders (without ending them), then a new one is made for the new format.
bool FilterStage::Rebuild(Graph& g, int pad, const FilterChain::SourceParams& params,
                          int64_t atPts) {
    const Source& src = *m_ctx.sources[g.sources[pad]];
    // Only a graph with exactly one source can be rebuilt.
    if (g.sources.size() != 1)
        return m_ctx.Fail("input " + std::to_string(src.input) + " stream " +
                          std::to_string(src.stream) + " changes its " +
                          (src.type == AVMEDIA_TYPE_VIDEO ? "picture size" : "sound format") +
                          " mid-stream, which a filter graph over several streams cannot follow");
    std::string why;
    // Closing the source at atPts makes the old chain give up everything it still holds before the
    // new frame.
    if (!g.chain->Push(pad, nullptr, atPts, why))
        return m_ctx.Fail(why);
    // Unlike Drain, AVERROR_EOF here neither sets outputEnded nor flushes the encoder, so the
    // encoders go on with the new chain.
    for (size_t p = 0; p < g.outputs.size(); ++p) {
        while (true) {
            const int rc = g.chain->Pull(static_cast<int>(p), m_filtered.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                break;
            if (rc < 0)
                return m_ctx.Fail("filtering failed: " + AvErrorText(rc));
            bool ok = true;
            if (g.outputs[p] >= 0) {
                OutStream& out = *m_ctx.outs[g.outputs[p]];
                const AVCodecContext* enc = out.enc.get();
                // An encoder of fixed-size sound frames takes a short one only at the very
                // end: the few samples left in the old graph are dropped.
                const bool partial = out.type == AVMEDIA_TYPE_AUDIO && enc->frame_size > 0 &&
                                     m_filtered->nb_samples < enc->frame_size &&
                                     !(out.codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
                const AVRational tb = av_buffersink_get_time_base(g.chain->Sink(int(p)));
                ok = partial || m_encode.Encode(out, m_filtered.get(), tb);
            }
            av_frame_unref(m_filtered.get());
            if (!ok)
                return false;
        }
    }
    std::vector<std::string> tails;
    for (size_t p = 0; p < g.outputs.size(); ++p)
        tails.push_back(LockedTail(g, static_cast<int>(p)));
    auto chain = std::make_unique<FilterChain>();
    // The new chain is parsed from the same description with automatic threads and configured with
    // the single new source's parameters.
    if (!chain->Parse(g.description, 0, why) || !chain->Configure({params}, tails, why))
        return m_ctx.Fail(why);
    // Encoders with a fixed frame size need each sink to deliver exactly frame_size samples per
    // frame.
    for (size_t p = 0; p < g.outputs.size(); ++p) {
        const int index = g.outputs[p];
        if (index < 0)
            continue;
        const AVCodecContext* enc = m_ctx.outs[index]->enc.get();
        if (m_ctx.outs[index]->type == AVMEDIA_TYPE_AUDIO && enc->frame_size > 0 &&
            !(m_ctx.outs[index]->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
            av_buffersink_set_frame_size(chain->Sink(static_cast<int>(p)), enc->frame_size);
    }
    // Replacing the chain frees the old graph. Storing the new params makes the next SameParams
    // compare against the new format.
    g.chain = std::move(chain);
    g.params[pad] = params;
    ++g.rebuilds;
    return true;
}

} // namespace quavix::engine
