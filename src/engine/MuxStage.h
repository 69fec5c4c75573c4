#pragma once
// The mux stage: sets up copied streams, cuts and shifts copied packets, and writes packets
// into the output file. The header needs every stream set up, so packets wait until then, in
// a queue with a limit; time stamps that would go backwards are mended on the way in, as the
// ffmpeg tool does, so a muxer never refuses a stream because of them.
#include "engine/TranscodeContext.h"

#include <functional>

namespace quavix::engine {

class MuxStage {
public:
    explicit MuxStage(TranscodeContext& ctx) : m_ctx(ctx) {}

    // Called when the queue before the header is full: should set up the missing streams
    // (from what their decoders know) and answer false when it cannot.
    std::function<bool()> OnQueueFull;

    // A copied stream's muxer stream, set up from its source.
    bool SetUpCopyStream(OutStream& out);
    // Hands a packet of the input to every output that copies its stream.
    bool CopyPacket(TranscodeInputState& in, AVPacket* packet);
    // Writes (or queues, before the header) a packet of output `outIndex`; takes its data.
    bool Mux(AVPacket* packet, int outIndex, AVRational from);
    // Writes the header and the waiting packets once every stream is set up.
    bool WriteHeaderIfReady();

    // The most packets that waited for the header at once.
    size_t PeakQueuedPackets() const { return m_peakPackets; }

private:
    struct QueuedPacket {
        PacketPtr packet;
        AVRational timeBase;
    };
    bool AllInitialized() const;
    bool Queue(AVPacket* packet, AVRational from);
    bool WritePacket(AVPacket* packet, AVRational from);
    void KeepMonotonic(OutStream& out, AVPacket* packet);
    std::string MissingStreams() const;

    TranscodeContext& m_ctx;
    std::deque<QueuedPacket> m_queued;
    size_t m_queuedBytes = 0;
    size_t m_peakPackets = 0;
    bool m_reportedDts = false;
};

} // namespace quavix::engine
