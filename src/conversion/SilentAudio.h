#pragma once
// The silent-audio maker: writes a near-silent 44 100 Hz, 2-channel, 16-bit WAV file of a
// given length with an encoder of its own fed by a generated wave input, for merge parts
// that have no sound. It raises a busy flag while it writes; its encoder's end clears it.
#include "engine/AdapterRegistry.h"
#include "engine/IEventDispatcher.h"
#include "engine/TFFEncoder.h"
#include "engine/WaveInput.h"

#include <QString>
#include <atomic>
#include <cstdint>

namespace quavix::conversion {

class SilentAudio {
public:
    // The generated input ends one second past the length asked for (the output's "-t"
    // cuts it exactly); this many frames when the length is no number.
    static constexpr int64_t kLastFrame = 550000;
    static constexpr int kSampleRate = 44100;
    // Every sample of every channel has this value: silence that still counts as sound.
    static constexpr int16_t kSampleValue = 1;
    static constexpr const char* kInputOptions = "-f waveinput -ar 44100 -ac 2 -sample_fmt s16";

    // busy is the program's shared flag (DownloadMerging); events reach it through the
    // dispatcher, on the thread that drains it.
    SilentAudio(engine::AdapterRegistry& registry, engine::IEventDispatcher& dispatcher,
                bool& busy);
    ~SilentAudio();
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;

    // Starts writing fileName with the output option "-t " + seconds; false (the task
    // removed again, the reason in error) when the task or its output cannot be set up.
    bool Make(const QString& fileName, const QString& seconds, QString* error = nullptr);

    // Frames the input delivered during the last Make.
    int64_t FramesDelivered() const { return m_frames.load(); }

private:
    int Fill(uint8_t* buffer, int count);

    engine::AdapterRegistry& m_registry;
    engine::WaveInput m_input;
    int m_number = 0;
    engine::TFFEncoder m_encoder;
    bool& m_busy;
    std::atomic<int64_t> m_frames{0};
    std::atomic<int64_t> m_lastFrame{kLastFrame};
};

} // namespace quavix::conversion
