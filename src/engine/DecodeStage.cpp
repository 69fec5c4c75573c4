/*
 * Decodes the packets of converted sources, places each frame on the output time line and fans
 * each kept frame out to every filter-graph pad in the source's consumers. Video and audio go
 * through send and receive on the source's decoder; subtitles are decoded whole and sent straight
 * to the encode stage. EndSource records a source's end once and passes the end stamp to each
 * consuming pad. EndInput drains an input's decoders before ending its sources, and marks its
 * stream-copy outputs finished. Failures are recorded through the context's Fail and show up as a
 * false return.
 */
#include "engine/DecodeStage.h"

namespace quavix::engine {

namespace {

// The samples [skip, skip + keep) of an audio frame as a new frame.
FramePtr CutAudio(const AVFrame* in, int skip, int keep) {
    // Allocates a fresh buffer for keep samples in the input's format and channel layout, copies
    // the frame properties, then copies the chosen range for every channel; null means an
    // allocation failed.
    FramePtr out(av_frame_alloc());
    if (!out)
        return nullptr;
    out->format = in->format;
    out->sample_rate = in->sample_rate;
    out->nb_samples = keep;
    if (av_channel_layout_copy(&out->ch_layout, &in->ch_layout) < 0 ||
        av_frame_get_buffer(out.get(), 0) < 0)
        return nullptr;
    av_frame_copy_props(out.get(), in);
    av_samples_copy(out->extended_data, in->extended_data, 0, skip, keep, in->ch_layout.nb_channels,
                    static_cast<AVSampleFormat>(in->format));
    return out;
}

} // namespace

bool DecodeStage::Decode(Source& src, const AVPacket* pkt) {
    if (src.type == AVMEDIA_TYPE_SUBTITLE)
        return DecodeSubtitle(src, pkt);
    // EAGAIN means the decoder holds frames that must be received first, and AVERROR_EOF comes
    // after draining; in both cases the receive loop below still runs.
    int rc = src.decoder.SendPacket(pkt);
    if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_EOF)
        return true; // a damaged packet costs its frame, not the conversion
    while (true) {
        rc = src.decoder.ReceiveFrame(m_frame.get());
        if (rc < 0) // EAGAIN, the end, or a frame the decoder could not make
            return true;
        const bool ok = HandleFrame(src, m_frame.get());
        av_frame_unref(m_frame.get());
        if (!ok)
            return false;
        // Once a frame has reached the length, the frames the decoder still holds are not pulled
        // out.
        if (src.ended)
            return true;
    }
}

bool DecodeStage::DecodeSubtitle(Source& src, const AVPacket* pkt) {
    // Nothing is done for a drain request, an ended source or a subtitle stream without an output.
    if (!pkt || src.ended || src.subtitleOut < 0)
        return true;
    OutStream& out = *m_ctx.outs[src.subtitleOut];
    AVSubtitle sub{};
    int got = 0;
    const int rc =
        avcodec_decode_subtitle2(src.decoder.Context(), &sub, &got, const_cast<AVPacket*>(pkt));
    if (rc < 0 || !got)
        return true;
    const TranscodeInputState& in = *m_ctx.inputs[src.input];
    // The packet's stamp in µs is preferred, and the decoder's sub.pts is used otherwise; the
    // input's start offset is then taken off.
    int64_t pts =
        pkt->pts != AV_NOPTS_VALUE ? av_rescale_q(pkt->pts, src.st->time_base, kMicros) : sub.pts;
    pts -= in.offsetUs;
    bool ok = true;
    // A subtitle at or past the length ends both the source and the output stream. One that is
    // still showing after the start is encoded, e.g. a subtitle starting at -2 s with a 3 s
    // end_display_time ends at +1 s and is kept.
    if (in.limitUs > 0 && pts >= in.limitUs) {
        EndSource(src, 0);
        out.finished = true;
    } else if (pts + int64_t(sub.end_display_time) * 1000 > 0) {
        ok = m_encode.EncodeSubtitle(out, sub, pts);
    }
    // sub is freed on every path after a successful decode, including when encoding fails.
    avsubtitle_free(&sub);
    return ok;
}

void DecodeStage::EndSource(Source& src, int64_t endPts) {
    // Only the first call counts; later calls keep the first end stamp.
    if (src.ended)
        return;
    src.ended = true;
    src.endPts = endPts;
    for (auto [g, pad] : src.consumers)
        m_filters.EndPad(*m_ctx.graphs[g], pad, endPts);
}

// A picture in output time: dropped before the start, the end of the source at the length.
bool DecodeStage::PlaceVideo(Source& src, AVFrame* f, FramePtr& owned, bool& keep) {
    const TranscodeInputState& in = *m_ctx.inputs[src.input];
    const AVRational tb = src.st->time_base;
    // A missing stamp continues from where the previous frame ended, or from 0 for the first
    // frame.
    int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = src.nextPts != AV_NOPTS_VALUE ? src.nextPts : 0;
    int64_t duration = f->pkt_duration;
    // Without a packet duration, one frame period is derived from the guessed rate: 25 fps in a
    // 1/90000 time base gives 3600 ticks, and never less than 1.
    if (duration <= 0) {
        const AVRational rate = m_ctx.GuessRate(src.input, src.stream);
        duration = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), tb));
    }
    src.nextPts = ts + duration;
    // rel is the stamp on the output time line: the input's start offset, converted to the
    // stream's time base, is taken off.
    const int64_t rel = ts - av_rescale_q(in.offsetUs, kMicros, tb);
    keep = false;
    // A picture before the start is dropped, but nextPts has already moved past it.
    if (rel < 0)
        return true;
    // A picture at or past the length ends the source, with the length as its end stamp.
    if (in.limitUs > 0 && rel >= av_rescale_q(in.limitUs, kMicros, tb)) {
        EndSource(src, av_rescale_q(in.limitUs, kMicros, tb));
        return true;
    }
    f->pts = rel;
    keep = true;
    // The input hook gets the frame with its output stamp in µs and may put a replacement frame
    // into owned.
    return m_hooks.InputHook(src, f, owned, av_rescale_q(rel, tb, kMicros));
}

// Sound in output time: the samples before the start and after the length are cut off.
bool DecodeStage::PlaceAudio(Source& src, AVFrame*& f, FramePtr& owned, bool& keep) {
    const TranscodeInputState& in = *m_ctx.inputs[src.input];
    const AVRational tb = src.st->time_base;
    int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = src.nextPts != AV_NOPTS_VALUE ? src.nextPts : 0;
    const int64_t rel = ts - av_rescale_q(in.offsetUs, kMicros, tb);
    // The sample arithmetic uses a 1/sample_rate base, with 44100 when the frame has no rate.
    const AVRational stb{1, f->sample_rate > 0 ? f->sample_rate : 44100};
    const int64_t startSample = av_rescale_q(rel, tb, stb);
    // skip counts the samples before the start: a 1024-sample frame starting 100 samples early
    // skips 100 and keeps 924. A frame lying wholly before the start gets count 0 and is dropped.
    const int skip =
        startSample < 0 ? static_cast<int>(std::min<int64_t>(-startSample, f->nb_samples)) : 0;
    int count = f->nb_samples - skip;
    src.nextPts = ts + av_rescale_q(f->nb_samples, stb, tb);
    keep = false;
    if (count <= 0)
        return true;
    if (in.limitUs > 0) {
        // room is what is left up to the length from the frame's first kept sample; with a 1 s
        // limit at 48 kHz, a frame starting at sample 47 500 keeps at most 500.
        const int64_t room =
            av_rescale_q(in.limitUs, kMicros, stb) - std::max<int64_t>(0, startSample);
        if (room <= 0) {
            EndSource(src, av_rescale_q(in.limitUs, kMicros, tb));
            return true;
        }
        count = static_cast<int>(std::min<int64_t>(count, room));
    }
    // A copy is made only when samples were cut; otherwise the decoder's frame goes on as it is.
    if (skip > 0 || count < f->nb_samples) {
        owned = CutAudio(f, skip, count);
        if (!owned)
            return m_ctx.Fail("out of memory");
        f = owned.get();
    }
    // A frame that began before the start now begins at 0.
    f->pts = std::max<int64_t>(0, rel);
    keep = true;
    return true;
}

bool DecodeStage::HandleFrame(Source& src, AVFrame* f) {
    if (src.ended)
        return true;
    FramePtr owned;
    bool keep = false;
    const bool placed = src.type == AVMEDIA_TYPE_VIDEO ? PlaceVideo(src, f, owned, keep)
                                                        : PlaceAudio(src, f, owned, keep);
    if (!placed)
        return false;
    if (!keep)
        return true;
    // When the hook or the cut produced a new frame, that frame replaces the decoder's.
    if (owned)
        f = owned.get();
    ++src.frames;
    for (auto [g, pad] : src.consumers) {
        // Each pad gets its own reference, so one graph keeping or changing a frame does not
        // affect the others.
        FramePtr ref(av_frame_clone(f));
        if (!ref)
            return m_ctx.Fail("out of memory");
        if (!m_filters.Feed(*m_ctx.graphs[g], pad, std::move(ref)))
            return false;
    }
    const TranscodeInputState& in = *m_ctx.inputs[src.input];
    // Audio that reaches the length ends the source at once, so the decode loop stops pulling
    // further frames.
    if (src.type == AVMEDIA_TYPE_AUDIO && in.limitUs > 0) {
        const AVRational tb = src.st->time_base;
        const int64_t limit = av_rescale_q(in.limitUs, kMicros, tb);
        if (f->pts + av_rescale_q(f->nb_samples, {1, f->sample_rate}, tb) >= limit)
            EndSource(src, limit);
    }
    return true;
}

bool DecodeStage::EndInput(int index) {
    TranscodeInputState& in = *m_ctx.inputs[index];
    for (int s : in.sourceOf) {
        // Negative entries are streams of this input that are not decoded.
        if (s < 0)
            continue;
        Source& src = *m_ctx.sources[s];
        // Subtitles have no drain, and ended sources need none.
        if (!src.ended && src.type != AVMEDIA_TYPE_SUBTITLE && !Decode(src, nullptr))
            return false;
        // The end stamp is where the last frame stopped, on the output time line and never below
        // 0; it is 0 when no frame came. EndSource ignores it for sources that have already ended.
        const int64_t end =
            src.nextPts != AV_NOPTS_VALUE
                ? src.nextPts - av_rescale_q(in.offsetUs, kMicros, src.st->time_base)
                : 0;
        EndSource(src, std::max<int64_t>(0, end));
    }
    // Outputs copied from this input's streams get no more packets.
    for (auto& targets : in.copyTo) {
        for (int o : targets)
            m_ctx.outs[o]->finished = true;
    }
    // Failures inside the decoding went through Fail, so an empty error means the input ended
    // without one.
    return m_ctx.error.empty();
}

} // namespace quavix::engine
