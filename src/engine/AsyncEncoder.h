#pragma once
// An encoder on a thread of its own: frames go in through a short queue, packets come back
// for the caller to mux. A picture encoder that waits for its own threads (libx264 does, once
// its frame threads are all busy) then no longer holds up demuxing and decoding of the next
// frames, so the decoder's and the encoder's threads keep the processors busy together.
#include "engine/LibAV.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace quavix::engine {

class AsyncEncoder {
public:
    // The encoder must be open; it is used only from the encoder's thread from now on.
    explicit AsyncEncoder(AVCodecContext* encoder, size_t queuedFrames = 8);
    ~AsyncEncoder();
    AsyncEncoder(const AsyncEncoder&) = delete;
    AsyncEncoder& operator=(const AsyncEncoder&) = delete;

    // Takes a reference to the frame; waits while the queue is full. False after an error.
    bool Send(const AVFrame* frame);
    // Asks the encoder to flush once the queued frames are done.
    void End();
    // Packets ready now (waitForEnd: every packet up to the end of a flushed encoder).
    // False with the reason when encoding failed.
    bool Receive(std::deque<PacketPtr>& packets, bool waitForEnd, std::string& error);

private:
    void Work();
    bool EncodeOne(AVFrame* frame);

    AVCodecContext* m_encoder;
    const size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<FramePtr> m_frames;
    std::deque<PacketPtr> m_packets;
    bool m_ending = false;
    bool m_done = false;
    bool m_stop = false;
    std::string m_error;
    std::thread m_thread;
};

} // namespace quavix::engine
