/*
 * Reads packets forward from the input's current position, tracking for each stream the earliest
 * start, the latest end and the sum of packet durations, all in µs. The scan stops at the end of
 * the input, at the byte budget or after too many read errors in a row. Each stream's length is
 * the larger of its stamp span and its duration sum, and the longest stream gives the duration. An
 * unfinished scan scales that value by the file size over the byte position reached, and the input
 * is sought back to byte 0 before returning.
 */
#include "engine/DurationScan.h"

#include "engine/InputFile.h"
#include "engine/LibAV.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quavix::engine {

namespace {
struct StreamSpan {
    int64_t first = AV_NOPTS_VALUE; // µs
    int64_t last = AV_NOPTS_VALUE;  // µs, end of the latest packet
    int64_t summed = 0;             // µs, sum of packet durations for stamp-less streams
};
} // namespace

MeasuredDuration MeasureDuration(InputFile& input, int64_t byteBudget) {
    MeasuredDuration result;
    if (!input.IsOpen())
        return result;
    std::vector<StreamSpan> spans(input.StreamCount());
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return result;
    int64_t bytesRead = 0;
    int64_t lastPos = -1;
    bool complete = false;
    int errors = 0;
    while (bytesRead < byteBudget) {
        int rc = input.ReadPacket(packet.get());
        if (rc == AVERROR_EOF) {
            complete = true;
            break;
        }
        if (rc < 0) {
            // A damaged section: the demuxer resyncs on the next call; give up if it cannot.
            if (++errors > 64)
                break;
            continue;
        }
        errors = 0;
        ++result.packets;
        bytesRead += packet->size;
        // The byte just past this packet, when the demuxer knows its position.
        if (packet->pos >= 0)
            lastPos = packet->pos + packet->size;
        AVStream* stream = input.Stream(packet->stream_index);
        if (stream && packet->stream_index < static_cast<int>(spans.size())) {
            StreamSpan& span = spans[packet->stream_index];
            int64_t duration =
                packet->duration > 0
                    ? av_rescale_q(packet->duration, stream->time_base, AV_TIME_BASE_Q)
                    : 0;
            // dts stands in when pts is missing; packets with neither only add to the duration
            // sum.
            int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (stamp != AV_NOPTS_VALUE) {
                int64_t start = av_rescale_q(stamp, stream->time_base, AV_TIME_BASE_Q);
                span.first = span.first == AV_NOPTS_VALUE ? start : std::min(span.first, start);
                span.last = span.last == AV_NOPTS_VALUE ? start + duration
                                                        : std::max(span.last, start + duration);
            }
            // Durations are summed for every packet, stamped or not.
            span.summed += duration;
        }
        av_packet_unref(packet.get());
    }
    int64_t measured = -1;
    for (const StreamSpan& span : spans) {
        int64_t length = span.summed;
        if (span.first != AV_NOPTS_VALUE)
            length = std::max(length, span.last - span.first);
        measured = std::max(measured, length);
    }
    // Extrapolation from the share read: 10 s measured up to byte 25 000 000 of a 100 000 000-byte
    // file gives 40 s.
    if (measured > 0 && !complete) {
        int64_t size = input.FileSize();
        if (size > 0 && lastPos > 0 && lastPos < size)
            measured = av_rescale(measured, size, lastPos);
    }
    std::string ignored;
    // The rewind's error text is discarded.
    input.SeekByBytes(0, -1, ignored);
    result.microseconds = measured > 0 ? measured : -1;
    result.complete = complete;
    return result;
}

} // namespace quavix::engine
