#include "engine/JoinInputs.h"

#include "engine/EncoderSetup.h"
#include "engine/OutputFile.h"

#include <chrono>
#include <memory>

namespace quavix::engine {

namespace {

constexpr AVRational kMicros{1, AV_TIME_BASE};

int InterruptRequested(void* opaque) {
    return opaque && static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

int FirstOf(const InputFile& file, AVMediaType type) {
    for (int s = 0; s < file.StreamCount(); ++s) {
        const AVStream* st = file.Stream(s);
        if (st->codecpar->codec_type == type && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return s;
    }
    return -1;
}

// The first difference between two streams that a joined file cannot hold, empty if none.
std::string Difference(const AVCodecParameters* a, const AVCodecParameters* b) {
    auto text = [](auto value) { return std::to_string(value); };
    if (a->codec_id != b->codec_id)
        return std::string("codec ") + avcodec_get_name(b->codec_id) + " instead of " +
               avcodec_get_name(a->codec_id);
    if (a->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (a->width != b->width || a->height != b->height)
            return "picture size " + text(b->width) + "x" + text(b->height) + " instead of " +
                   text(a->width) + "x" + text(a->height);
        if (a->format != b->format && a->format >= 0 && b->format >= 0) {
            const char* fa = av_get_pix_fmt_name(static_cast<AVPixelFormat>(a->format));
            const char* fb = av_get_pix_fmt_name(static_cast<AVPixelFormat>(b->format));
            return std::string("pixel format ") + (fb ? fb : "?") + " instead of " +
                   (fa ? fa : "?");
        }
    } else {
        if (a->sample_rate != b->sample_rate)
            return "sample rate " + text(b->sample_rate) + " Hz instead of " +
                   text(a->sample_rate) + " Hz";
        if (a->ch_layout.nb_channels != b->ch_layout.nb_channels)
            return text(b->ch_layout.nb_channels) + " channels instead of " +
                   text(a->ch_layout.nb_channels);
    }
    return {};
}

struct Part {
    InputFile file;
    int stream[2] = {-1, -1}; // video, audio
};

} // namespace

JoinInputs::JoinInputs(std::vector<TranscodeInput> inputs, std::string outputPath,
                       OutputSettings settings, const AdapterRegistry* registry,
                       const std::atomic<bool>* cancel)
    : m_inputs(std::move(inputs)), m_outputPath(std::move(outputPath)),
      m_settings(std::move(settings)), m_registry(registry), m_cancel(cancel) {}

bool JoinInputs::Run(std::string& error) {
    using Clock = std::chrono::steady_clock;
    const AVMediaType kinds[2] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO};
    auto cancelled = [this] { return m_cancel && m_cancel->load(); };
    if (m_inputs.empty()) {
        error = "the task has no input";
        return false;
    }
    AVIOInterruptCB interrupt{InterruptRequested, const_cast<std::atomic<bool>*>(m_cancel)};
    std::vector<std::unique_ptr<Part>> parts;
    int64_t total = 0;
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        auto part = std::make_unique<Part>();
        std::string why;
        if (!part->file.Open(m_inputs[i].location, m_registry, why)) {
            error = "input " + std::to_string(i + 1) + ": " + why;
            return false;
        }
        part->file.Context()->interrupt_callback = interrupt;
        for (int k = 0; k < 2; ++k) {
            const bool off = k == 0 ? (m_settings.noVideo || m_inputs[i].settings.noVideo)
                                    : (m_settings.noAudio || m_inputs[i].settings.noAudio);
            part->stream[k] = off ? -1 : FirstOf(part->file, kinds[k]);
        }
        if (part->file.Duration() > 0)
            total += part->file.Duration();
        parts.push_back(std::move(part));
    }
    const Part& first = *parts[0];
    if (first.stream[0] < 0 && first.stream[1] < 0) {
        error = "input 1 has neither picture nor sound to join";
        return false;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        for (int k = 0; k < 2; ++k) {
            if (first.stream[k] < 0)
                continue;
            const std::string kind = k == 0 ? "video" : "audio";
            if (parts[i]->stream[k] < 0) {
                error =
                    "cannot join: input " + std::to_string(i + 1) + " has no " + kind + " stream";
                return false;
            }
            std::string diff = Difference(first.file.Stream(first.stream[k])->codecpar,
                                          parts[i]->file.Stream(parts[i]->stream[k])->codecpar);
            if (!diff.empty()) {
                error = "cannot join: input " + std::to_string(i + 1) + " has " + kind + " " +
                        diff + " of input 1";
                return false;
            }
        }
    }

    OutputFile output;
    if (!output.Create(m_outputPath, m_settings.format, interrupt, error))
        return false;
    int outIndex[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        if (first.stream[k] < 0)
            continue;
        const AVStream* ist = first.file.Stream(first.stream[k]);
        if (!EncoderSetup::ContainerHolds(output.Format(), ist->codecpar->codec_id, error))
            return false;
        AVStream* st = output.NewStream(error);
        if (!st || avcodec_parameters_copy(st->codecpar, ist->codecpar) < 0) {
            error = error.empty() ? "cannot copy the stream parameters" : error;
            return false;
        }
        st->codecpar->codec_tag = 0;
        st->time_base = ist->time_base;
        st->avg_frame_rate = ist->avg_frame_rate;
        st->sample_aspect_ratio = ist->sample_aspect_ratio;
        outIndex[k] = st->index;
    }
    if (!output.WriteHeader(m_settings.muxerOptions, error))
        return false;

    PacketPtr packet(av_packet_alloc());
    int64_t offsetUs = 0;
    int64_t lastDts[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE};
    Clock::time_point lastReport = Clock::now();
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& part = *parts[i];
        const int64_t start = part.file.StartTime();
        int64_t partEnd = 0;
        while (true) {
            if (cancelled()) {
                error = Transcode::kCancelled;
                return false;
            }
            int rc = part.file.ReadPacket(packet.get());
            if (rc < 0)
                break; // the end, or a damaged tail: what was read is joined
            int k = packet->stream_index == part.stream[0]   ? 0
                    : packet->stream_index == part.stream[1] ? 1
                                                             : -1;
            if (k < 0 || outIndex[k] < 0) {
                av_packet_unref(packet.get());
                continue;
            }
            const AVRational itb = part.file.Stream(packet->stream_index)->time_base;
            AVStream* ost = output.Context()->streams[outIndex[k]];
            const int64_t shift = av_rescale_q(offsetUs - start, kMicros, itb);
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts += shift;
            if (packet->dts != AV_NOPTS_VALUE)
                packet->dts += shift;
            av_packet_rescale_ts(packet.get(), itb, ost->time_base);
            // Rounding at the seams must never make time go backwards.
            if (packet->dts != AV_NOPTS_VALUE && lastDts[k] != AV_NOPTS_VALUE &&
                packet->dts <= lastDts[k]) {
                int64_t bump = lastDts[k] + 1 - packet->dts;
                packet->dts += bump;
                if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts)
                    packet->pts = packet->dts;
            }
            if (packet->dts != AV_NOPTS_VALUE)
                lastDts[k] = packet->dts;
            int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (ts != AV_NOPTS_VALUE) {
                int64_t end = av_rescale_q(ts + std::max<int64_t>(0, packet->duration),
                                           ost->time_base, kMicros);
                partEnd = std::max(partEnd, end - offsetUs);
            }
            packet->stream_index = outIndex[k];
            packet->pos = -1;
            if (!output.Write(packet.get(), error))
                return false;
            if (OnProgress &&
                Clock::now() - lastReport >= std::chrono::milliseconds(ProgressIntervalMs)) {
                lastReport = Clock::now();
                TranscodeProgress p;
                p.current = offsetUs + partEnd;
                p.total = total;
                p.bytes = output.BytesWritten();
                OnProgress(p);
            }
        }
        offsetUs += partEnd;
    }
    if (!output.Finish(error))
        return false;
    if (OnProgress) {
        TranscodeProgress p;
        p.current = offsetUs;
        p.total = total;
        OnProgress(p);
    }
    return true;
}

} // namespace quavix::engine
