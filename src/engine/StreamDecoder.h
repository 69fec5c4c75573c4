#pragma once
// Decodes one audio or video stream of an InputFile: packets in, frames out. Threads are
// chosen by libav (thread_count 0); through the API the h264 decoder would otherwise use one.
#include "engine/LibAV.h"

#include <string>

namespace quavix::engine {

class StreamDecoder {
public:
    // False with a reason when the stream has no usable decoder. threads 0 = automatic; it
    // must be set before the decoder opens, libav ignores it afterwards.
    bool Open(const AVStream* stream, std::string& error, int threads = 0);
    void Close();
    bool IsOpen() const { return m_ctx != nullptr; }
    AVCodecContext* Context() const { return m_ctx.get(); }
    int StreamIndex() const { return m_streamIndex; }

    // A null packet starts draining. Answers 0, AVERROR(EAGAIN) when frames must be taken
    // first, or an error; a damaged packet is an error the caller may skip.
    int SendPacket(const AVPacket* packet);
    // 0 with a frame, AVERROR(EAGAIN) when more packets are needed, AVERROR_EOF when drained.
    int ReceiveFrame(AVFrame* frame);
    // Forgets buffered frames, after a seek.
    void Flush();

private:
    CodecContextPtr m_ctx;
    int m_streamIndex = -1;
};

} // namespace quavix::engine
