/*
 * Opens the encoder of each output stream from the negotiated format of its filter-graph sink, or
 * from a subtitle source's decoder. It then feeds the encoders frames and subtitles and passes the
 * packets they produce to the mux stage. Video encoders run behind an AsyncEncoder, whose finished
 * packets are collected after each send; other media use send and receive on the encoder directly.
 * Frames behind the output hook arrive as BGRA and are converted back to the encoder's format, by
 * BgraToYuv420 when it applies and by the scaler otherwise. Flush ends an output once, and Encode
 * ignores any frames after that.
 */
#include "engine/EncodeStage.h"

#include "engine/BgraToYuv420.h"
#include "engine/EncoderSetup.h"

extern "C" {
#include <libavfilter/buffersink.h>
}

#include <cstring>

namespace quavix::engine {

namespace {

// The pixel format an encoder behind the output hook gets: the hook works on BGRA, which is
// converted back to what the encoder takes.
AVPixelFormat HookedEncoderFormat(const OutStream& out, const OutputSettings& o) {
    // Order of choice: the stream's fixed format, then the pixel format the user named (NONE if
    // the name is unknown), then the codec's closest match to yuv420p, and otherwise yuv420p.
    if (out.fixedFormat != AV_PIX_FMT_NONE)
        return out.fixedFormat;
    if (!o.pixelFormat.empty())
        return av_get_pix_fmt(o.pixelFormat.c_str());
    if (out.codec->pix_fmts)
        return avcodec_find_best_pix_fmt_of_list(out.codec->pix_fmts, AV_PIX_FMT_YUV420P, 0,
                                                 nullptr);
    return AV_PIX_FMT_YUV420P;
}

} // namespace

bool EncodeStage::OpenEncoder(OutStream& out, Graph& graph, int pad) {
    const OutputSettings& o = m_ctx.job.output;
    AVFilterContext* sink = graph.chain->Sink(pad);
    CodecContextPtr enc(avcodec_alloc_context3(out.codec));
    if (!enc)
        return m_ctx.Fail("out of memory");
    EncoderSetup::ApplyCommon(enc.get(), o, m_ctx.format);
    if (out.type == AVMEDIA_TYPE_VIDEO) {
        enc->width = av_buffersink_get_w(sink);
        enc->height = av_buffersink_get_h(sink);
        AVPixelFormat fmt = static_cast<AVPixelFormat>(av_buffersink_get_format(sink));
        // Behind the hook the sink gives BGRA, which the encoder is not handed; the chosen format
        // is kept in encoderFormat for ToEncoderFormat.
        if (out.bgra) {
            fmt = HookedEncoderFormat(out, o);
            if (fmt == AV_PIX_FMT_NONE)
                return m_ctx.Fail("unknown pixel format " + o.pixelFormat);
        }
        enc->pix_fmt = fmt;
        out.encoderFormat = fmt;
        // A forced frame rate sets both the rate and the time base (25 fps gives 1/25); otherwise
        // the sink's values are taken.
        const AVRational rate =
            out.frameRate.num > 0 ? out.frameRate : av_buffersink_get_frame_rate(sink);
        enc->framerate = rate;
        enc->time_base =
            out.frameRate.num > 0 ? av_inv_q(out.frameRate) : av_buffersink_get_time_base(sink);
        AVRational sar = av_buffersink_get_sample_aspect_ratio(sink);
        // A display aspect set by the user becomes a sample aspect: 16:9 at 1440×1080 gives
        // (16·1080)/(9·1440) = 4:3.
        if (o.aspectNum > 0 && enc->width > 0)
            sar = av_mul_q({o.aspectNum, o.aspectDen}, {enc->height, enc->width});
        enc->sample_aspect_ratio = sar;
        out.st->sample_aspect_ratio = sar;
        if (rate.num > 0) {
            out.st->avg_frame_rate = rate;
            out.st->r_frame_rate = rate;
        }
    } else {
        enc->sample_fmt = static_cast<AVSampleFormat>(av_buffersink_get_format(sink));
        enc->sample_rate = av_buffersink_get_sample_rate(sink);
        if (av_buffersink_get_ch_layout(sink, &enc->ch_layout) < 0)
            return m_ctx.Fail("cannot read the channel layout");
        // The audio time base counts samples.
        enc->time_base = {1, enc->sample_rate};
    }
    std::string why;
    if (!EncoderSetup::Open(enc.get(), o, why))
        return m_ctx.Fail(why);
    // An encoder that needs a fixed frame size then gets frames of exactly frame_size samples from
    // the sink.
    if (out.type == AVMEDIA_TYPE_AUDIO &&
        !(out.codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && enc->frame_size > 0)
        av_buffersink_set_frame_size(sink, enc->frame_size);
    // The stream parameters are copied only after the encoder is open, so they include what
    // opening filled in.
    if (avcodec_parameters_from_context(out.st->codecpar, enc.get()) < 0)
        return m_ctx.Fail("cannot set the output stream up");
    out.st->time_base = enc->time_base;
    out.enc = std::move(enc);
    if (out.type == AVMEDIA_TYPE_VIDEO)
        out.async = std::make_unique<AsyncEncoder>(out.enc.get());
    out.initialized = true;
    return true;
}

bool EncodeStage::OpenSubtitleEncoder(OutStream& out) {
    Source& src = *m_ctx.sources[out.subtitleSource];
    AVCodecContext* dec = src.decoder.Context();
    CodecContextPtr enc(avcodec_alloc_context3(out.codec));
    if (!enc)
        return m_ctx.Fail("out of memory");
    // Subtitle stamps are kept in µs throughout.
    enc->time_base = kMicros;
    enc->width = dec->width;
    enc->height = dec->height;
    if (dec->subtitle_header && dec->subtitle_header_size > 0) {
        // One extra zeroed byte keeps the copied header terminated.
        enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(dec->subtitle_header_size + 1));
        if (!enc->subtitle_header)
            return m_ctx.Fail("out of memory");
        memcpy(enc->subtitle_header, dec->subtitle_header, dec->subtitle_header_size);
        enc->subtitle_header_size = dec->subtitle_header_size;
    }
    if (m_ctx.format->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    std::string why;
    if (!EncoderSetup::Open(enc.get(), m_ctx.job.output, why))
        return m_ctx.Fail(why);
    if (avcodec_parameters_from_context(out.st->codecpar, enc.get()) < 0)
        return m_ctx.Fail("cannot set the subtitle stream up");
    out.st->time_base = kMicros;
    // The source stream's metadata is carried over to the output stream.
    av_dict_copy(&out.st->metadata, src.st->metadata, 0);
    out.enc = std::move(enc);
    out.initialized = true;
    return true;
}

bool EncodeStage::Encode(OutStream& out, AVFrame* f, AVRational sinkTb) {
    if (out.finished)
        return true;
    AVCodecContext* enc = out.enc.get();
    // The frame's stamp moves from the sink's time base to the encoder's. ptsUs is its value in µs
    // (0 when the frame has no stamp), used by the hooks and the length check.
    const int64_t pts =
        f->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(f->pts, sinkTb, enc->time_base);
    const int64_t ptsUs = pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(pts, enc->time_base, kMicros);
    // Frames at or past the output length are dropped without an error.
    if (pts != AV_NOPTS_VALUE && m_ctx.limitUs > 0 && ptsUs >= m_ctx.limitUs)
        return true;
    FramePtr converted;
    if (out.type == AVMEDIA_TYPE_VIDEO) {
        // The output hook may change the BGRA picture before the preview sees it and before it is
        // converted.
        if (out.bgra && !m_hooks.OutputHook(out, f, ptsUs))
            return false;
        if (out.preview)
            m_hooks.Preview(f, ptsUs);
        if (out.bgra) {
            if (!ToEncoderFormat(out, f, converted))
                return false;
            f = converted.get();
        }
        ++m_ctx.encodedFrames;
    }
    f->pts = pts;
    // Clearing the picture type leaves the choice of frame types to the encoder instead of
    // following the decoder's.
    f->pict_type = AV_PICTURE_TYPE_NONE;
    if (!SendFrame(out, f))
        return false;
    // Reaching the requested frame count flushes the encoder; Flush marks the output finished, so
    // later frames are ignored.
    if (out.type == AVMEDIA_TYPE_VIDEO && m_ctx.job.output.videoFrames > 0 &&
        out.frames >= m_ctx.job.output.videoFrames)
        return Flush(out);
    return true;
}

bool EncodeStage::ToEncoderFormat(OutStream& out, const AVFrame* in, FramePtr& result) {
    result = out.encoderFrames.Get(in->width, in->height, out.encoderFormat);
    if (!result)
        return m_ctx.Fail("out of memory");
    // Convert answers false, writing nothing, unless the encoder frame is yuv420p; the scaler
    // handles every other format.
    if (BgraToYuv420::Convert(in, result.get())) {
        av_frame_copy_props(result.get(), in);
        return true;
    }
    // Other formats: the size stays, so only the chroma is resampled. On the way to BGRA each
    // 4:2:0 chroma sample was repeated over its pixels, so averaging them gives it back as it
    // was (the fast bilinear pass blurred it, and the encoder spent time and bits on the
    // difference); chroma taken per input pixel is the scaler's quickest path.
    SwsContext* sws = sws_getCachedContext(
        out.toEncoder.release(), in->width, in->height, AV_PIX_FMT_BGRA, in->width, in->height,
        out.encoderFormat, SWS_AREA | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    // sws_getCachedContext took over the old context released from toEncoder and answered it or a
    // new one; toEncoder owns the result, null included.
    out.toEncoder.reset(sws);
    if (!sws)
        return m_ctx.Fail("cannot convert the pictures for the encoder");
    sws_scale(sws, in->data, in->linesize, 0, in->height, result->data, result->linesize);
    av_frame_copy_props(result.get(), in);
    return true;
}

bool EncodeStage::EncodeSubtitle(OutStream& out, AVSubtitle& sub, int64_t ptsUs) {
    // The ass encoder wants the start in the packet and the length in the record.
    sub.pts = ptsUs + int64_t(sub.start_display_time) * 1000;
    sub.end_display_time -= sub.start_display_time;
    sub.start_display_time = 0;
    // A 1 MiB buffer for one encoded subtitle; since it is a member, the allocation is kept across
    // calls.
    m_subtitleBuffer.resize(1 << 20);
    const int size = avcodec_encode_subtitle(out.enc.get(), m_subtitleBuffer.data(),
                                             static_cast<int>(m_subtitleBuffer.size()), &sub);
    if (size < 0)
        return m_ctx.Fail("subtitle encoding failed: " + AvErrorText(size));
    if (size == 0)
        return true;
    PacketPtr pkt(av_packet_alloc());
    if (!pkt || av_new_packet(pkt.get(), size) < 0)
        return m_ctx.Fail("out of memory");
    memcpy(pkt->data, m_subtitleBuffer.data(), size);
    // pts and dts are the start, never negative, and the duration is the display length in µs.
    pkt->pts = pkt->dts = std::max<int64_t>(0, sub.pts);
    pkt->duration = int64_t(sub.end_display_time) * 1000;
    ++out.frames;
    return m_mux.Mux(pkt.get(), m_ctx.IndexOf(out), kMicros);
}

bool EncodeStage::SendFrame(OutStream& out, AVFrame* f) {
    // The frame goes to the encoder's thread, and whatever packets it has finished so far are
    // muxed without waiting. A refused send skips the frame count and goes straight to collecting
    // packets, whose answer is returned.
    if (out.async) {
        if (!out.async->Send(f))
            return MuxFinished(out, false);
        ++out.frames;
        return MuxFinished(out, false);
    }
    const int rc = avcodec_send_frame(out.enc.get(), f);
    if (rc < 0)
        return m_ctx.Fail(std::string("encoding ") + MediaKindName(out.type) +
                          " failed: " + AvErrorText(rc));
    ++out.frames;
    return ReceivePackets(out);
}

// Packets the encoder's thread has finished, into the file.
bool EncodeStage::MuxFinished(OutStream& out, bool waitForEnd) {
    std::deque<PacketPtr> packets;
    std::string why;
    // Packets received before a failure are still muxed before the failure text is recorded.
    const bool ok = out.async->Receive(packets, waitForEnd, why);
    const int index = m_ctx.IndexOf(out);
    for (PacketPtr& packet : packets) {
        if (!m_mux.Mux(packet.get(), index, out.enc->time_base))
            return false;
    }
    return ok || m_ctx.Fail(why);
}

bool EncodeStage::ReceivePackets(OutStream& out) {
    while (true) {
        const int rc = avcodec_receive_packet(out.enc.get(), m_packet.get());
        // EAGAIN means the encoder wants more input; AVERROR_EOF comes after it has been drained.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return m_ctx.Fail(std::string("encoding ") + MediaKindName(out.type) +
                              " failed: " + AvErrorText(rc));
        const bool ok = m_mux.Mux(m_packet.get(), m_ctx.IndexOf(out), out.enc->time_base);
        // m_packet is reused, so it is unreferenced after each packet.
        av_packet_unref(m_packet.get());
        if (!ok)
            return false;
    }
}

bool EncodeStage::Flush(OutStream& out) {
    // Runs once per output, and does nothing for an output without an encoder.
    if (out.flushed || !out.enc)
        return true;
    out.flushed = true;
    out.finished = true;
    // Subtitle outputs are only marked; no drain is sent to them.
    if (out.subtitleSource >= 0)
        return true;
    if (out.async) {
        // End tells the encoder's thread that no frames follow, and MuxFinished then waits for its
        // last packets.
        out.async->End();
        return MuxFinished(out, true);
    }
    const int rc = avcodec_send_frame(out.enc.get(), nullptr);
    // A null frame starts the drain; AVERROR_EOF means the encoder was already drained.
    if (rc < 0 && rc != AVERROR_EOF)
        return m_ctx.Fail("encoder flush failed: " + AvErrorText(rc));
    return ReceivePackets(out);
}

} // namespace quavix::engine
