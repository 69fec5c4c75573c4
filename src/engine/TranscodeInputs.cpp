#include "engine/TranscodeInputs.h"

#include <thread>

namespace quavix::engine {

namespace {

// Damaged data in a row after which an input counts as ended (what was read is kept).
constexpr int kMaxDamagedReads = 100;

} // namespace

bool InputStage::Open() {
    const OutputSettings& o = m_ctx.job.output;
    if (m_ctx.job.inputs.empty())
        return m_ctx.Fail("the task has no input");
    for (const TranscodeInput& ti : m_ctx.job.inputs) {
        auto in = std::make_unique<TranscodeInputState>();
        in->settings = ti.settings;
        std::string why;
        if (ti.opened && ti.opened->IsOpen()) {
            in->file = ti.opened;
            in->file->SetCancelFlag(m_ctx.cancel);
        } else if (!in->file->Open(ti.location, m_ctx.job.registry, why)) {
            return m_ctx.Fail(why);
        }
        in->file->Context()->interrupt_callback = CancelInterrupt(m_ctx.cancel);
        const int64_t seek = ti.settings.startTime;
        if (seek > 0 && in->file->Seekable()) {
            // A refused seek is not fatal: the frames before the start are dropped anyway.
            std::string ignored;
            in->file->SeekTo(seek, ignored);
        }
        // A negative start (encoder priming behind an edit list) is not shifted away, so that
        // output times are the source's own.
        in->offsetUs = std::max<int64_t>(0, in->file->StartTime()) + seek + o.startTime;
        int64_t limit = ti.settings.duration;
        if (o.duration > 0)
            limit = limit > 0 ? std::min(limit, o.duration) : o.duration;
        in->limitUs = limit;
        const int count = in->file->StreamCount();
        in->sourceOf.assign(count, -1);
        in->copyTo.assign(count, {});
        int64_t length = in->file->Duration();
        if (length > 0)
            length = std::max<int64_t>(0, length - seek - o.startTime);
        if (limit > 0)
            length = length > 0 ? std::min(length, limit) : limit;
        m_ctx.totalUs = std::max(m_ctx.totalUs, length);
        m_clocks.emplace_back(count);
        m_ctx.inputs.push_back(std::move(in));
    }
    m_ctx.limitUs = o.duration;
    return true;
}

bool InputStage::Disabled(int input, AVMediaType type) const {
    const InputSettings& is = m_ctx.inputs[input]->settings;
    const OutputSettings& o = m_ctx.job.output;
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return o.noVideo || is.noVideo;
    case AVMEDIA_TYPE_AUDIO:
        return o.noAudio || is.noAudio;
    case AVMEDIA_TYPE_SUBTITLE:
        return o.noSubtitle || is.noSubtitle;
    default:
        return true;
    }
}

bool InputStage::Active(int index) const {
    const TranscodeInputState& in = *m_ctx.inputs[index];
    if (in.eof)
        return false;
    for (int s : in.sourceOf) {
        if (s < 0 || m_ctx.sources[s]->ended)
            continue;
        const int sub = m_ctx.sources[s]->subtitleOut;
        if (sub < 0 || !m_ctx.outs[sub]->finished)
            return true;
    }
    for (const auto& targets : in.copyTo) {
        for (int o : targets) {
            if (!m_ctx.outs[o]->finished)
                return true;
        }
    }
    return false;
}

int InputStage::Next() const {
    int pick = -1;
    for (size_t i = 0; i < m_ctx.inputs.size(); ++i) {
        if (!Active(static_cast<int>(i)))
            continue;
        if (pick < 0 || m_ctx.inputs[i]->lastUs < m_ctx.inputs[pick]->lastUs)
            pick = static_cast<int>(i);
    }
    return pick;
}

// A stream whose decoding time falls back by more than a second has restarted its clock (two
// recordings put one after the other, a broadcast's clock reset): from there on its stamps
// are shifted to carry on where it was, so both halves are converted in order.
void InputStage::RepairDiscontinuity(int index, AVPacket* pkt) {
    const TranscodeInputState& in = *m_ctx.inputs[index];
    StreamClock& clock = m_clocks[index][pkt->stream_index];
    if (clock.shift != 0) {
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts += clock.shift;
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts += clock.shift;
    }
    int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
    const AVStream* st = in.file->Stream(pkt->stream_index);
    const AVMediaType type = st->codecpar->codec_type;
    if (ts == AV_NOPTS_VALUE || (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO))
        return;
    const int64_t second = av_rescale_q(AV_TIME_BASE, kMicros, st->time_base);
    if (clock.lastEnd != AV_NOPTS_VALUE && ts + second < clock.lastEnd) {
        const int64_t delta = clock.lastEnd - ts;
        av_log(nullptr, AV_LOG_WARNING,
               "time stamps of stream %d jump back by %lld; carried on from where they were\n",
               pkt->stream_index, static_cast<long long>(delta));
        clock.shift += delta;
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts += delta;
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts += delta;
        ts += delta;
    }
    const int64_t end = ts + std::max<int64_t>(0, pkt->duration);
    clock.lastEnd = clock.lastEnd == AV_NOPTS_VALUE ? end : std::max(clock.lastEnd, end);
}

InputStage::ReadResult InputStage::Read(int index, AVPacket* pkt) {
    TranscodeInputState& in = *m_ctx.inputs[index];
    while (true) {
        const int rc = in.file->ReadPacket(pkt);
        if (rc >= 0) {
            in.damagedReads = 0;
            if (pkt->stream_index < 0 || pkt->stream_index >= in.file->StreamCount())
                return ReadResult::Packet;
            RepairDiscontinuity(index, pkt);
            const AVStream* st = in.file->Stream(pkt->stream_index);
            const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
            if (ts != AV_NOPTS_VALUE)
                in.lastUs = av_rescale_q(ts, st->time_base, kMicros);
            return ReadResult::Packet;
        }
        if (m_ctx.Cancelled()) {
            m_ctx.Fail(Transcode::kCancelled);
            return ReadResult::Failed;
        }
        const AVIOContext* pb = in.file->Context()->pb;
        const int ioError = pb && pb->error < 0 && pb->error != AVERROR_EOF ? pb->error : 0;
        if (rc == AVERROR_EOF && !ioError)
            return ReadResult::End;
        if (rc == AVERROR(EAGAIN) && !ioError) {
            // A live source with no data yet: ask again shortly.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (rc == AVERROR_INVALIDDATA && !ioError) {
            // Damaged data: the demuxer looks for the next good packet; a stream that is
            // nothing but damage ends like its end.
            if (++in.damagedReads > kMaxDamagedReads)
                return ReadResult::End;
            continue;
        }
        // A read that failed (a disk, network or adapter error) is not the end of the input:
        // the output would be cut short and look complete.
        m_ctx.Fail("reading " + in.file->Url() + " failed: " + AvErrorText(ioError ? ioError : rc));
        return ReadResult::Failed;
    }
}

} // namespace quavix::engine
