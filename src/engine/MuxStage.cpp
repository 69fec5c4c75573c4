/*
 * Carries packets from copied and encoded streams into the output file. SetUpCopyStream builds a
 * muxer stream from a source stream's parameters, and CopyPacket cuts and shifts each source
 * packet for every target before handing it to Mux. The header cannot be written until every
 * output stream is initialized, so Mux parks packets in a queue bounded by bytes and count.
 * WriteHeaderIfReady then writes the header and drains the queue in arrival order. WritePacket
 * rescales each packet to the muxer's time base, mends decoding times that go backwards and
 * records how far the output has got.
 */
#include "engine/MuxStage.h"

#include "engine/EncoderSetup.h"

namespace quavix::engine {

bool MuxStage::SetUpCopyStream(OutStream& out) {
    const OutputSettings& o = m_ctx.job.output;
    AVStream* ist = m_ctx.StreamOf(out.copyInput, out.copyStream);
    std::string why;
    out.st = m_ctx.output.NewStream(why);
    if (!out.st)
        return m_ctx.Fail(why);
    if (avcodec_parameters_copy(out.st->codecpar, ist->codecpar) < 0)
        return m_ctx.Fail("cannot copy the stream parameters");
    // The source container's tag may not fit the output's, so it is cleared and the muxer picks
    // one unless a tag was asked for.
    out.st->codecpar->codec_tag = 0;
    if (out.type == AVMEDIA_TYPE_VIDEO && o.videoTag)
        out.st->codecpar->codec_tag = o.videoTag;
    if (out.type == AVMEDIA_TYPE_AUDIO && o.audioTag)
        out.st->codecpar->codec_tag = o.audioTag;
    // This is only a starting value: writing the header may change it, which is why WritePacket
    // rescales at write time.
    out.st->time_base = ist->time_base;
    out.st->avg_frame_rate = ist->avg_frame_rate;
    out.st->r_frame_rate = ist->r_frame_rate;
    out.st->sample_aspect_ratio = ist->sample_aspect_ratio;
    out.st->disposition = ist->disposition;
    av_dict_copy(&out.st->metadata, ist->metadata, 0);
    if (out.type == AVMEDIA_TYPE_VIDEO && o.aspectNum > 0 && ist->codecpar->width > 0) {
        // The requested display aspect becomes a sample aspect: 16:9 on 720x576 gives 16/9 ×
        // 576/720 = 64/45.
        AVRational sar =
            av_mul_q({o.aspectNum, o.aspectDen}, {ist->codecpar->height, ist->codecpar->width});
        out.st->sample_aspect_ratio = sar;
        out.st->codecpar->sample_aspect_ratio = sar;
    }
    return true;
}

bool MuxStage::CopyPacket(TranscodeInputState& in, AVPacket* pkt) {
    const std::vector<int>& targets = in.copyTo[pkt->stream_index];
    AVStream* ist = in.file->Stream(pkt->stream_index);
    // The cut start in the stream's own units: 2 s at time base 1/90000 is 180000.
    const int64_t offset = av_rescale_q(in.offsetUs, kMicros, ist->time_base);
    const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    for (int target : targets) {
        OutStream& out = *m_ctx.outs[target];
        if (out.finished)
            continue;
        // Once a packet lies limitUs or more past the cut start, this output takes no more
        // packets; with a 10 s limit, a packet 10 s in ends it.
        if (ts != AV_NOPTS_VALUE && in.limitUs > 0 &&
            av_rescale_q(ts - offset, ist->time_base, kMicros) >= in.limitUs) {
            out.finished = true;
            continue;
        }
        // A copied picture stream may only start at a key frame.
        if (!out.copyStarted) {
            if (out.type == AVMEDIA_TYPE_VIDEO && !(pkt->flags & AV_PKT_FLAG_KEY))
                continue;
            // Sound wholly before a requested start is left out; without a start the first
            // packets (encoder priming) stay.
            const bool trimmed = in.offsetUs > std::max<int64_t>(0, in.file->StartTime());
            if (trimmed && ts != AV_NOPTS_VALUE && out.type != AVMEDIA_TYPE_VIDEO &&
                pkt->duration > 0 && ts + pkt->duration <= offset)
                continue;
            out.copyStarted = true;
        }
        // Each target gets its own copy, since Mux takes the packet's data and the input packet
        // may feed further targets.
        PacketPtr copy(av_packet_clone(pkt));
        if (!copy)
            return m_ctx.Fail("out of memory");
        if (copy->pts != AV_NOPTS_VALUE)
            copy->pts -= offset;
        if (copy->dts != AV_NOPTS_VALUE)
            copy->dts -= offset;
        // The input's byte position means nothing in the output file.
        copy->pos = -1;
        ++out.frames;
        if (!Mux(copy.get(), target, ist->time_base))
            return false;
    }
    return true;
}

bool MuxStage::AllInitialized() const {
    for (const auto& out : m_ctx.outs) {
        if (!out->initialized)
            return false;
    }
    return true;
}

std::string MuxStage::MissingStreams() const {
    std::string names;
    for (size_t i = 0; i < m_ctx.outs.size(); ++i) {
        if (m_ctx.outs[i]->initialized)
            continue;
        names += (names.empty() ? "" : ", ") + std::to_string(i) + " (" +
                 MediaKindName(m_ctx.outs[i]->type) + ")";
    }
    return names;
}

bool MuxStage::Queue(AVPacket* pkt, AVRational from) {
    PacketPtr copy(av_packet_alloc());
    if (!copy)
        return m_ctx.Fail("out of memory");
    av_packet_move_ref(copy.get(), pkt);
    m_queuedBytes += static_cast<size_t>(std::max(0, copy->size));
    m_queued.push_back({std::move(copy), from});
    m_peakPackets = std::max(m_peakPackets, m_queued.size());
    if (m_queuedBytes < m_ctx.job.muxQueueBytes && m_queued.size() < m_ctx.job.muxQueuePackets)
        return true;
    // A stream that gives no frame for this long (sound that starts late, or never decodes)
    // would make the whole file pile up in memory: its encoder is set up from what its
    // decoder knows instead, and when even that is not possible the task ends here.
    const std::string missing = MissingStreams();
    // Even when the callback succeeds, a stream still lacking set-up ends the task.
    if (OnQueueFull && OnQueueFull() && AllInitialized())
        return WriteHeaderIfReady();
    return m_ctx.Fail("output stream " + missing + " gave nothing to write while " +
                      std::to_string(m_queued.size()) + " packets (" +
                      std::to_string(m_queuedBytes >> 20) +
                      " MB) of the others waited: the input is not usable as it is");
}

bool MuxStage::Mux(AVPacket* pkt, int outIndex, AVRational from) {
    // Set before queueing, because the queued packet is later written to the stream with this
    // index.
    pkt->stream_index = outIndex;
    if (!m_ctx.output.HeaderWritten()) {
        if (!AllInitialized())
            return Queue(pkt, from);
        if (!WriteHeaderIfReady())
            return false;
    }
    return WritePacket(pkt, from);
}

bool MuxStage::WriteHeaderIfReady() {
    // Not being ready yet is no failure: the packets simply keep waiting.
    if (m_ctx.output.HeaderWritten() || !AllInitialized())
        return true;
    std::string why;
    if (!m_ctx.output.WriteHeader(m_ctx.job.output.muxerOptions, why))
        return m_ctx.Fail(why);
    // Oldest first, so the packets of each stream keep their order.
    while (!m_queued.empty()) {
        QueuedPacket q = std::move(m_queued.front());
        m_queued.pop_front();
        m_queuedBytes -= static_cast<size_t>(std::max(0, q.packet->size));
        if (!WritePacket(q.packet.get(), q.timeBase))
            return false;
    }
    m_queuedBytes = 0;
    return true;
}

// Decoding times must rise (or, for some containers, not fall). A source whose clock jumps
// back or a stream copied with odd stamps would make the muxer refuse the packet and fail the
// whole task; the packet is moved just past its predecessor instead, and this is logged once.
void MuxStage::KeepMonotonic(OutStream& out, AVPacket* pkt) {
    if (m_ctx.format->flags & AVFMT_NOTIMESTAMPS)
        return;
    // The first packet with a decoding time only sets the reference; packets without one are not
    // changed here.
    if (pkt->dts == AV_NOPTS_VALUE || out.lastDts == AV_NOPTS_VALUE) {
        if (pkt->dts != AV_NOPTS_VALUE)
            out.lastDts = pkt->dts;
        return;
    }
    const bool strict = !(m_ctx.format->flags & AVFMT_TS_NONSTRICT);
    // With a last dts of 100 and a strict muxer, dts 95 becomes 101 and a pts of 98 becomes 101; a
    // non-strict muxer takes 100.
    const int64_t lowest = out.lastDts + (strict ? 1 : 0);
    if (pkt->dts < lowest) {
        if (!m_reportedDts) {
            m_reportedDts = true;
            av_log(nullptr, AV_LOG_WARNING,
                   "Non-monotonous DTS in output stream %d; previous: %lld, current: %lld; "
                   "changing to %lld.\n",
                   pkt->stream_index, static_cast<long long>(out.lastDts),
                   static_cast<long long>(pkt->dts), static_cast<long long>(lowest));
        }
        // The presentation time is raised only if it was not already below the decoding time.
        if (pkt->pts != AV_NOPTS_VALUE && pkt->pts >= pkt->dts)
            pkt->pts = std::max(pkt->pts, lowest);
        pkt->dts = lowest;
    }
    // After this, no packet is presented before it is decoded.
    if (pkt->pts != AV_NOPTS_VALUE && pkt->pts < pkt->dts)
        pkt->pts = pkt->dts;
    out.lastDts = pkt->dts;
}

bool MuxStage::WritePacket(AVPacket* pkt, AVRational from) {
    OutStream& out = *m_ctx.outs[pkt->stream_index];
    // Converts from the source's units to the muxer's, which the header has fixed by now.
    av_packet_rescale_ts(pkt, from, out.st->time_base);
    KeepMonotonic(out, pkt);
    const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts != AV_NOPTS_VALUE) {
        // The packet's end: ts 90000 with duration 3600 at 1/90000 gives 1040000 µs. writtenUs
        // keeps the furthest end over all streams.
        const int64_t end = ts + std::max<int64_t>(0, pkt->duration);
        out.lastMuxUs = av_rescale_q(end, out.st->time_base, kMicros);
        m_ctx.writtenUs = std::max(m_ctx.writtenUs, out.lastMuxUs);
    }
    std::string why;
    if (!m_ctx.output.Write(pkt, why))
        return m_ctx.Fail(why);
    return true;
}

} // namespace quavix::engine
