// The player's two decoding threads: packets of their stream in, pictures or device-ready
// sound out. After a seek they skip what ends before an accurate seek's time.
#include "engine/PlayerSession.h"

#include <chrono>

namespace quavix::engine {

namespace {

using namespace std::chrono_literals;

// Pictures this far before an accurate seek's time may be left undecoded when nothing refers
// to them (a margin for time stamps that are not exact).
constexpr int64_t kSkipMargin = 200000;

struct SwrFreer {
    void operator()(SwrContext* ctx) const { swr_free(&ctx); }
};

// Sound frames of any format into the device's interleaved 16-bit samples.
class SoundConverter {
public:
    bool Convert(const AVFrame* frame, int rate, int channels, std::vector<int16_t>& out) {
        if (!Ready(frame, rate, channels))
            return false;
        const int room = swr_get_out_samples(m_swr.get(), frame->nb_samples);
        if (room <= 0)
            return false;
        out.resize(static_cast<size_t>(room) * channels);
        auto* dst = reinterpret_cast<uint8_t*>(out.data());
        int got = swr_convert(m_swr.get(), &dst, room,
                              const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got < 0)
            return false;
        out.resize(static_cast<size_t>(got) * channels);
        return true;
    }

private:
    bool Ready(const AVFrame* frame, int rate, int channels) {
        if (m_swr && frame->format == m_format && frame->sample_rate == m_rate &&
            av_channel_layout_compare(&frame->ch_layout, &m_layout) == 0)
            return true;
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, channels);
        AVChannelLayout inLayout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, frame->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&inLayout, &frame->ch_layout);
        SwrContext* raw = nullptr;
        int rc = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, rate, &inLayout,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate,
                                     0, nullptr);
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        m_swr.reset(raw);
        if (rc < 0 || swr_init(m_swr.get()) < 0) {
            m_swr.reset();
            return false;
        }
        m_format = frame->format;
        m_rate = frame->sample_rate;
        av_channel_layout_uninit(&m_layout);
        av_channel_layout_copy(&m_layout, &frame->ch_layout);
        return true;
    }

    std::unique_ptr<SwrContext, SwrFreer> m_swr;
    int m_format = -1;
    int m_rate = 0;
    AVChannelLayout m_layout{};
};

// Waits for room unless the session stops or the item's serial is outdated by a seek.
template <class T> void Deliver(PlayerSession& s, PlayerQueue<T>& queue, T& item) {
    while (!s.cancel.load() && item.serial == s.serial.load()) {
        if (queue.PushFor(item, 20ms))
            return;
    }
}

struct DecodeState {
    int serial = 0;
    int64_t dropBefore = -1;
    int64_t nextPts = 0; // where a frame without a time stamp goes
};

// Takes the next packet of the decoder's serial; false when none came (or a flush was done).
bool NextPacket(PlayerSession& s, PlayerQueue<PlayerPacket>& queue, StreamDecoder& decoder,
                DecodeState& state, PlayerPacket& packet) {
    if (!queue.PopFor(packet, 20ms))
        return false;
    if (packet.flush) {
        decoder.Flush();
        state.serial = packet.serial;
        state.dropBefore = packet.dropBefore;
        return false;
    }
    return packet.serial == state.serial && !s.cancel.load();
}

// Sends the packet (null drains) and hands every frame it gives to `take`.
template <class Take>
void DecodePacket(StreamDecoder& decoder, const PlayerPacket& packet, AVFrame* frame, Take take) {
    // A damaged packet is skipped; the decoder carries on with the next one.
    if (decoder.SendPacket(packet.end ? nullptr : packet.packet.get()) < 0 && !packet.end)
        return;
    while (decoder.ReceiveFrame(frame) == 0) {
        take(frame);
        av_frame_unref(frame);
    }
    if (packet.end)
        decoder.Flush(); // ready for more after a later seek
}

void TakeSound(PlayerSession& s, DecodeState& state, SoundConverter& converter, AVFrame* frame) {
    const AVStream* stream = s.input.Stream(s.audioDecoder.StreamIndex());
    const int rate = s.audioOut.SampleRate();
    const int channels = s.audioOut.Channels();
    PlayerSound sound;
    sound.serial = state.serial;
    const int64_t pts = s.FramePts(frame, stream);
    sound.pts = pts == AV_NOPTS_VALUE ? state.nextPts : pts;
    if (!converter.Convert(frame, rate, channels, sound.samples) || sound.samples.empty())
        return;
    const int64_t frames = static_cast<int64_t>(sound.samples.size()) / channels;
    state.nextPts = sound.pts + frames * 1000000 / rate;
    if (state.dropBefore >= 0 && sound.pts < state.dropBefore) {
        const int64_t skip = (state.dropBefore - sound.pts) * rate / 1000000;
        if (skip >= frames)
            return;
        sound.samples.erase(sound.samples.begin(), sound.samples.begin() + skip * channels);
        sound.pts += skip * 1000000 / rate;
    }
    Deliver(s, s.sounds, sound);
}

int64_t PictureDuration(const PlayerSession& s, const AVFrame* frame, const AVStream* stream) {
    if (frame->pkt_duration > 0)
        return av_rescale_q(frame->pkt_duration, stream->time_base, AV_TIME_BASE_Q);
    if (s.videoRate.num > 0 && s.videoRate.den > 0)
        return av_rescale(1000000, s.videoRate.den, s.videoRate.num);
    return 40000;
}

void TakePicture(PlayerSession& s, DecodeState& state, AVFrame* frame) {
    const AVStream* stream = s.input.Stream(s.videoDecoder.StreamIndex());
    const int64_t pts = s.FramePts(frame, stream);
    PlayerPicture picture;
    picture.serial = state.serial;
    picture.pts = pts == AV_NOPTS_VALUE ? state.nextPts : pts;
    const int64_t duration = PictureDuration(s, frame, stream);
    state.nextPts = picture.pts + duration;
    if (state.dropBefore >= 0 && picture.pts + duration <= state.dropBefore)
        return;
    picture.frame.reset(av_frame_alloc());
    if (!picture.frame)
        return;
    av_frame_move_ref(picture.frame.get(), frame);
    Deliver(s, s.pictures, picture);
}

template <class T> void DeliverEnd(PlayerSession& s, PlayerQueue<T>& queue, int serial) {
    T marker;
    marker.serial = serial;
    marker.end = true;
    Deliver(s, queue, marker);
}

// While an accurate seek decodes forward to its time, pictures nobody refers to and that lie
// well before the time are not decoded at all: seeks land sooner, every picture shown is the
// same.
void SkipUnseenPictures(PlayerSession& s, const DecodeState& state, const PlayerPacket& packet) {
    AVCodecContext* ctx = s.videoDecoder.Context();
    bool skip = false;
    if (state.dropBefore >= 0 && packet.packet && packet.packet->pts != AV_NOPTS_VALUE) {
        const AVStream* stream = s.input.Stream(s.videoDecoder.StreamIndex());
        const int64_t pts =
            av_rescale_q(packet.packet->pts, stream->time_base, AV_TIME_BASE_Q) - s.startTime;
        skip = pts + kSkipMargin < state.dropBefore;
    }
    ctx->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

} // namespace

void RunAudioDecode(PlayerSession& s) {
    FramePtr frame(av_frame_alloc());
    SoundConverter converter;
    DecodeState state;
    while (!s.cancel.load()) {
        PlayerPacket packet;
        if (!NextPacket(s, s.audioPackets, s.audioDecoder, state, packet))
            continue;
        DecodePacket(s.audioDecoder, packet, frame.get(),
                     [&](AVFrame* f) { TakeSound(s, state, converter, f); });
        if (packet.end)
            DeliverEnd(s, s.sounds, state.serial);
    }
}

void RunVideoDecode(PlayerSession& s) {
    FramePtr frame(av_frame_alloc());
    DecodeState state;
    while (!s.cancel.load()) {
        PlayerPacket packet;
        if (!NextPacket(s, s.videoPackets, s.videoDecoder, state, packet))
            continue;
        SkipUnseenPictures(s, state, packet);
        DecodePacket(s.videoDecoder, packet, frame.get(),
                     [&](AVFrame* f) { TakePicture(s, state, f); });
        if (packet.end)
            DeliverEnd(s, s.pictures, state.serial);
    }
}

} // namespace quavix::engine
