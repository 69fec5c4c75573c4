#pragma once
// The player's sound device: SDL audio, signed 16-bit interleaved samples, pulled by SDL's
// audio thread through a fill function. SDL's audio subsystem is started once per process
// and kept while any device is open (SDL_AUDIODRIVER chooses the driver).
#include <cstdint>
#include <functional>
#include <string>

namespace quavix::engine {

class PlayerAudioOut {
public:
    using Fill = std::function<void(uint8_t* stream, int bytes)>;

    PlayerAudioOut() = default;
    ~PlayerAudioOut();
    PlayerAudioOut(const PlayerAudioOut&) = delete;
    PlayerAudioOut& operator=(const PlayerAudioOut&) = delete;

    // Opens the device paused. channels 1 or 2. False with a reason.
    bool Open(int sampleRate, int channels, Fill fill, std::string& error);
    void Close();
    void SetPaused(bool paused);
    bool IsOpen() const { return m_device != 0; }

    int SampleRate() const { return m_rate; }
    int Channels() const { return m_channels; }
    // Sample frames SDL asks for per call.
    int BufferFrames() const { return m_bufferFrames; }
    int BytesPerSecond() const { return m_rate * m_channels * 2; }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t m_device = 0;
    bool m_subsystem = false;
    int m_rate = 0;
    int m_channels = 0;
    int m_bufferFrames = 0;
    Fill m_fill;
};

} // namespace quavix::engine
