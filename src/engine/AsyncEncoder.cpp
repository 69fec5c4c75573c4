/*
 * The caller's thread queues cloned frames through Send, and the worker thread runs Work. Work
 * pops each frame, feeds it to the codec through EncodeOne and queues the packets that come back,
 * which Receive hands to the caller. One mutex and one condition variable guard every queue and
 * flag, and each change notifies all waiters. End lets the worker flush the codec with a null
 * frame once the queue is empty and then set m_done. The first error stops the worker and turns
 * Send false.
 */
#include "engine/AsyncEncoder.h"

namespace quavix::engine {

AsyncEncoder::AsyncEncoder(AVCodecContext* encoder, size_t queuedFrames)
    : m_encoder(encoder), m_capacity(std::max<size_t>(1, queuedFrames)) {
    m_thread = std::thread(&AsyncEncoder::Work, this);
}

AsyncEncoder::~AsyncEncoder() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_stop ends the worker at its next wake-up, even with frames still queued and no flush.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool AsyncEncoder::Send(const AVFrame* frame) {
    FramePtr ref(av_frame_clone(frame));
    std::unique_lock<std::mutex> lock(m_mutex);
    // A failed clone is recorded as an error, so the null reference is never queued and Send
    // returns false.
    if (!ref && m_error.empty())
        m_error = "out of memory";
    // Blocks while the queue is full. The worker popping a frame, or any error, releases it.
    m_changed.wait(lock, [this] { return m_frames.size() < m_capacity || !m_error.empty(); });
    if (!m_error.empty())
        return false;
    m_frames.push_back(std::move(ref));
    m_changed.notify_all();
    return true;
}

void AsyncEncoder::End() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ending = true;
    m_changed.notify_all();
}

bool AsyncEncoder::Receive(std::deque<PacketPtr>& packets, bool waitForEnd, std::string& error) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waiting ends only after the flush set m_done or an error was recorded, so End must have been
    // called first.
    if (waitForEnd)
        m_changed.wait(lock, [this] { return m_done || !m_error.empty(); });
    while (!m_packets.empty()) {
        packets.push_back(std::move(m_packets.front()));
        m_packets.pop_front();
    }
    m_changed.notify_all();
    error = m_error;
    return m_error.empty();
}

// Sends one frame (null: the end) and keeps every packet the encoder gives back.
bool AsyncEncoder::EncodeOne(AVFrame* frame) {
    int rc = avcodec_send_frame(m_encoder, frame);
    // AVERROR_EOF on the null frame means the codec was already flushed, which is accepted.
    if (rc < 0 && !(frame == nullptr && rc == AVERROR_EOF)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = std::string("encoding video failed: ") + AvErrorText(rc);
        m_changed.notify_all();
        return false;
    }
    while (true) {
        PacketPtr packet(av_packet_alloc());
        rc = packet ? avcodec_receive_packet(m_encoder, packet.get()) : AVERROR(ENOMEM);
        // EAGAIN means the codec needs more input, and EOF means it is fully flushed. Either way
        // this frame is finished.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (rc < 0) {
            m_error = std::string("encoding video failed: ") + AvErrorText(rc);
            m_changed.notify_all();
            return false;
        }
        m_packets.push_back(std::move(packet));
        m_changed.notify_all();
    }
}

void AsyncEncoder::Work() {
    while (true) {
        FramePtr frame;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_ending || !m_frames.empty(); });
            if (m_stop)
                return;
            // Woken with an empty queue only through m_ending, so every queued frame is encoded
            // before the flush.
            if (m_frames.empty()) {
                lock.unlock();
                EncodeOne(nullptr);
                lock.lock();
                m_done = true;
                m_changed.notify_all();
                return;
            }
            frame = std::move(m_frames.front());
            m_frames.pop_front();
            m_changed.notify_all();
        }
        // On error the worker exits. m_error then releases Send and Receive.
        if (!EncodeOne(frame.get()))
            return;
    }
}

} // namespace quavix::engine
