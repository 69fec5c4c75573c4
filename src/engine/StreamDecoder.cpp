/*
 * Wraps one libav decoder for a stream. Open builds and opens a codec context from the stream's
 * parameters, and replaces the held context and stream index only when every step succeeds.
 * SendPacket, ReceiveFrame and Flush forward to that context, answering AVERROR(EINVAL) while none
 * is open.
 */
#include "engine/StreamDecoder.h"

#include <algorithm>

namespace quavix::engine {

bool StreamDecoder::Open(const AVStream* stream, std::string& error, int threads) {
    // Closed first, so a failed reopen leaves the decoder closed instead of holding the previous
    // stream.
    Close();
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = std::string("no decoder for codec ") + avcodec_get_name(stream->codecpar->codec_id);
        return false;
    }
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    int rc = avcodec_parameters_to_context(ctx.get(), stream->codecpar);
    if (rc < 0) {
        error = "bad codec parameters: " + AvErrorText(rc);
        return false;
    }
    // Lets the decoder read packet timestamps in the stream's time base.
    ctx->pkt_timebase = stream->time_base;
    // A negative count becomes 0, which lets libav choose the number of threads.
    ctx->thread_count = std::max(0, threads);
    rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        error = std::string("cannot open decoder ") + codec->name + ": " + AvErrorText(rc);
        return false;
    }
    m_ctx = std::move(ctx);
    m_streamIndex = stream->index;
    return true;
}

void StreamDecoder::Close() {
    m_ctx.reset();
    m_streamIndex = -1;
}

int StreamDecoder::SendPacket(const AVPacket* packet) {
    return m_ctx ? avcodec_send_packet(m_ctx.get(), packet) : AVERROR(EINVAL);
}

int StreamDecoder::ReceiveFrame(AVFrame* frame) {
    return m_ctx ? avcodec_receive_frame(m_ctx.get(), frame) : AVERROR(EINVAL);
}

void StreamDecoder::Flush() {
    if (m_ctx)
        avcodec_flush_buffers(m_ctx.get());
}

} // namespace quavix::engine
