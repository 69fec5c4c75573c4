#pragma once
// ISoundPlayer over SDL2 audio: the wave file is loaded whole and queued on its own
// output device, which stays open until the next sound or until the player goes away.
// SDL_AUDIODRIVER chooses the driver ("dummy" in the tests).
#include "conversion/SoundPlayer.h"

#include <cstdint>

namespace quavix::conversion {

class SdlSoundPlayer final : public ISoundPlayer {
public:
    SdlSoundPlayer() = default;
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    bool PlayAsync(const QString& wavFile, QString* error = nullptr) override;

    // True while queued samples remain on the device.
    bool Playing() const;
    // Bytes of samples handed to the device by the last PlayAsync.
    uint32_t LastQueuedBytes() const { return m_lastBytes; }

private:
    void CloseDevice();

    bool m_audioStarted = false;
    uint32_t m_device = 0;
    uint32_t m_lastBytes = 0;
};

} // namespace quavix::conversion
