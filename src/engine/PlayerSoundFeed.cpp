// SDL's audio callback: hands the decoded sound to the device at the volume set, feeds the
// waveform and moves the clock to what is being heard.
#include "engine/PlayerSession.h"

#include <algorithm>
#include <cstring>

namespace quavix::engine {

namespace {

// True with a chunk of the current serial that still has samples to give.
bool NextChunk(PlayerSession& s) {
    const int serial = s.serial.load();
    while (s.feedOffset >= s.feedChunk.samples.size() || s.feedChunk.serial != serial) {
        PlayerSound next;
        if (!s.sounds.TryPop(next))
            return false;
        if (next.serial != serial)
            continue;
        if (next.end) {
            s.audioDone = true;
            continue;
        }
        s.feedChunk = std::move(next);
        s.feedOffset = 0;
    }
    return true;
}

void ApplyVolume(int16_t* samples, int count, int volume, bool mute) {
    if (mute || volume <= 0) {
        std::fill(samples, samples + count, int16_t{0});
        return;
    }
    if (volume >= 128)
        return;
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(samples[i] * volume / 128);
}

// Keeps about a tenth of a second of what was played for the waveform.
void KeepForWaves(PlayerSession& s, const int16_t* samples, int count) {
    const size_t keep = static_cast<size_t>(s.audioOut.SampleRate() / 10) * s.audioOut.Channels();
    std::lock_guard<std::mutex> lock(s.wavesMutex);
    s.waves.insert(s.waves.end(), samples, samples + count);
    if (s.waves.size() > keep)
        s.waves.erase(s.waves.begin(), s.waves.end() - static_cast<std::ptrdiff_t>(keep));
}

} // namespace

void FillSound(PlayerSession& s, uint8_t* stream, int bytes) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int wanted = bytes / 2;
    const int channels = s.audioOut.Channels();
    const int rate = s.audioOut.SampleRate();
    const int serial = s.serial.load();
    int written = 0;
    int64_t firstPts = -1;
    int64_t endPts = -1;
    while (written < wanted && !s.cancel.load() && NextChunk(s)) {
        const auto& chunk = s.feedChunk;
        const int n = static_cast<int>(
            std::min<size_t>(chunk.samples.size() - s.feedOffset, size_t(wanted - written)));
        std::memcpy(out + written, chunk.samples.data() + s.feedOffset, size_t(n) * 2);
        auto ptsAt = [&](size_t offset) {
            return chunk.pts + static_cast<int64_t>(offset / channels) * 1000000 / rate;
        };
        if (firstPts < 0)
            firstPts = ptsAt(s.feedOffset);
        s.feedOffset += n;
        endPts = ptsAt(s.feedOffset);
        written += n;
    }
    std::fill(out + written, out + wanted, int16_t{0});
    if (written == 0)
        return;
    ApplyVolume(out, written, s.volume.load(), s.mute.load());
    if (s.settings.audioHook) {
        try {
            s.settings.audioHook(out, written / channels, channels, rate, firstPts);
        } catch (...) {
            // A failing handler must not end the sound thread; the samples play as they are.
        }
    }
    if (s.settings.waves)
        KeepForWaves(s, out, written);
    // This buffer is heard after the one the device is playing now.
    const int64_t bufferUs = int64_t{s.audioOut.BufferFrames()} * 1000000 / rate;
    s.clock.Set(endPts - 2 * bufferUs, serial);
    s.Delivered(serial);
}

} // namespace quavix::engine
