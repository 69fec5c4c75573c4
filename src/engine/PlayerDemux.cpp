// The player's reading thread: packets of the chosen streams into their queues, the seeks
// asked for by the controlling thread, and an end marker per stream when the input ends.
#include "engine/PlayerSession.h"

#include <chrono>

namespace quavix::engine {

namespace {

using namespace std::chrono_literals;

// Read errors in a row after which the input counts as ended (damaged data resynchronises
// long before this).
constexpr int kReadFailuresToEnd = 32;
// A queue with fewer packets than this leaves its decoder waiting.
constexpr size_t kStarving = 8;
// How far beyond its bound a queue may grow while the other one starves.
constexpr size_t kStretchFactor = 4;

bool TakeSeek(PlayerSession& s, SeekRequest& request) {
    std::lock_guard<std::mutex> lock(s.seekMutex);
    if (!s.seek.pending)
        return false;
    request = s.seek;
    s.seek.pending = false;
    return true;
}

bool SeekPending(PlayerSession& s) {
    std::lock_guard<std::mutex> lock(s.seekMutex);
    return s.seek.pending;
}

void PushMarker(PlayerSession& s, PlayerPacket marker) {
    if (s.HasAudio()) {
        PlayerPacket copy;
        copy.serial = marker.serial;
        copy.flush = marker.flush;
        copy.dropBefore = marker.dropBefore;
        copy.end = marker.end;
        s.audioPackets.PushMarker(std::move(copy));
    }
    if (s.HasVideo())
        s.videoPackets.PushMarker(std::move(marker));
}

void PerformSeek(PlayerSession& s, const SeekRequest& request) {
    const bool pastEnd = s.duration > 0 && request.target >= s.duration;
    const bool accurate = !(request.flags & (sfAny | sfBackward)) || pastEnd;
    int serial = 0;
    {
        std::lock_guard<std::mutex> lock(s.seekMutex);
        serial = s.serial.load() + 1;
        s.serialSeekId = request.id;
        s.audioDone = false;
        s.videoDone = false;
        s.clock.Invalidate(request.target, serial);
        s.accurateSeek = accurate;
        s.endReason.clear();
        s.serial = serial; // from here on the threads drop what they hold
    }
    s.audioPackets.Clear();
    s.videoPackets.Clear();
    std::string error;
    // A source that cannot seek plays on from where it is; its frames before the time are
    // still skipped.
    s.input.SeekTo(request.target, error);
    PlayerPacket flush;
    flush.serial = serial;
    flush.flush = true;
    flush.dropBefore = accurate ? request.target : -1;
    PushMarker(s, std::move(flush));
}

// Queues a packet of a chosen stream; false when a seek or the stop came first.
bool Route(PlayerSession& s, PacketPtr& data) {
    PlayerQueue<PlayerPacket>* queue = nullptr;
    if (s.HasAudio() && data->stream_index == s.audioDecoder.StreamIndex())
        queue = &s.audioPackets;
    else if (s.HasVideo() && data->stream_index == s.videoDecoder.StreamIndex())
        queue = &s.videoPackets;
    if (!queue) {
        av_packet_unref(data.get());
        return true;
    }
    PlayerPacket packet;
    packet.serial = s.serial.load();
    packet.packet = std::move(data);
    data.reset(av_packet_alloc());
    PlayerQueue<PlayerPacket>* other = queue == &s.audioPackets ? &s.videoPackets : &s.audioPackets;
    const bool otherUsed = queue == &s.audioPackets ? s.HasVideo() : s.HasAudio();
    while (!s.cancel.load()) {
        if (queue->PushFor(packet, 5ms))
            return true;
        if (SeekPending(s))
            return false;
        // One stream far ahead in the file (or paused sound while a seek decodes pictures
        // forward) must not starve the other: the full queue stretches, up to a hard bound.
        if (otherUsed && other->Size() < kStarving && queue->Size() < kStretchFactor * 96) {
            queue->PushMarker(std::move(packet));
            return true;
        }
    }
    return false;
}

void WaitForSeek(PlayerSession& s) {
    std::unique_lock<std::mutex> lock(s.seekMutex);
    s.seekChanged.wait_for(lock, 50ms, [&] { return s.seek.pending || s.cancel.load(); });
}

} // namespace

void RunDemux(PlayerSession& s) {
    PacketPtr data(av_packet_alloc());
    bool ended = false;
    int failures = 0;
    while (!s.cancel.load() && data) {
        SeekRequest request;
        if (TakeSeek(s, request)) {
            PerformSeek(s, request);
            ended = false;
            failures = 0;
        }
        if (ended) {
            WaitForSeek(s);
            continue;
        }
        const int rc = s.input.ReadPacket(data.get());
        if (rc >= 0) {
            failures = 0;
            Route(s, data); // a packet overtaken by a seek is dropped
            continue;
        }
        if (s.cancel.load())
            break;
        if (rc != AVERROR_EOF && ++failures < kReadFailuresToEnd)
            continue;
        if (rc != AVERROR_EOF) {
            std::lock_guard<std::mutex> lock(s.seekMutex);
            s.endReason = "reading " + s.input.Url() + " failed: " + AvErrorText(rc);
        }
        PlayerPacket end;
        end.serial = s.serial.load();
        end.end = true;
        PushMarker(s, std::move(end));
        ended = true;
    }
}

} // namespace quavix::engine
