/*
 * Converts a decoded frame's time stamp to microseconds from the container start, and records the
 * first output of the current serial, waking whoever waits on seekChanged.
 */
#include "engine/PlayerSession.h"

namespace quavix::engine {

int64_t PlayerSession::FramePts(const AVFrame* frame, const AVStream* stream) const {
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = frame->pts;
    if (ts == AV_NOPTS_VALUE || !stream)
        return AV_NOPTS_VALUE;
    return av_rescale_q(ts, stream->time_base, AV_TIME_BASE_Q) - startTime;
}

void PlayerSession::Delivered(int frameSerial) {
    if (frameSerial != serial.load() || deliveredSerial.load() == frameSerial)
        return;
    std::lock_guard<std::mutex> lock(seekMutex);
    // Checked again under seekMutex, because a seek may bump the serial between the lock-free test
    // above and taking the lock.
    if (frameSerial != serial.load())
        return;
    deliveredSerial = frameSerial;
    if (servedSeekId.load() < serialSeekId)
        servedSeekId = serialSeekId;
    seekChanged.notify_all();
}

} // namespace quavix::engine
