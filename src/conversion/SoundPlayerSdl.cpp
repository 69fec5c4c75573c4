/*
 * Plays a wave file through SDL2 by loading it whole and queuing its samples on an output device
 * opened in the file's own format, with no callback. PlayAsync starts the audio subsystem once,
 * then closes any earlier device, which cuts off its sound, and leaves the new device running. The
 * destructor closes the device and quits the subsystem only if this player started it.
 */
#include "conversion/SoundPlayerSdl.h"

#include <QFile>
#include <SDL.h>
#include <memory>

namespace quavix::conversion {

namespace {

// Hands the loaded samples back to SDL, so every return after a successful load frees them.
struct WavFree {
    void operator()(uint8_t* p) const { SDL_FreeWAV(p); }
};

bool Fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

SdlSoundPlayer::~SdlSoundPlayer() {
    CloseDevice();
    if (m_audioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundPlayer::CloseDevice() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
}

bool SdlSoundPlayer::Playing() const {
    // After the last queued byte plays this reports false, although the device stays open.
    return m_device != 0 && SDL_GetQueuedAudioSize(m_device) > 0;
}

bool SdlSoundPlayer::PlayAsync(const QString& wavFile, QString* error) {
    if (!QFile::exists(wavFile))
        return Fail(error, QStringLiteral("sound file not found: ") + wavFile);
    if (!m_audioStarted) {
        // Reference-counted by SDL: the engine's library check may hold it already.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return Fail(error, QStringLiteral("SDL audio cannot start: ") +
                                   QString::fromUtf8(SDL_GetError()));
        m_audioStarted = true;
    }
    SDL_AudioSpec wave{};
    uint8_t* raw = nullptr;
    uint32_t length = 0;
    const QByteArray path = QFile::encodeName(wavFile);
    if (!SDL_LoadWAV(path.constData(), &wave, &raw, &length))
        return Fail(error, QStringLiteral("not a playable wave file: ") +
                               QString::fromUtf8(SDL_GetError()));
    std::unique_ptr<uint8_t, WavFree> samples(raw);
    // The old device is closed only after the new file has loaded, so a missing or unreadable file
    // leaves the earlier sound playing.
    CloseDevice();
    wave.callback = nullptr; // queued samples, no callback thread of ours
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wave, nullptr, 0);
    if (m_device == 0)
        return Fail(error, QStringLiteral("no audio device: ") + QString::fromUtf8(SDL_GetError()));
    if (SDL_QueueAudio(m_device, samples.get(), length) != 0) {
        CloseDevice();
        return Fail(error,
                    QStringLiteral("audio queue refused: ") + QString::fromUtf8(SDL_GetError()));
    }
    m_lastBytes = length;
    // SDL opens a device paused; unpausing starts playback of the queued samples.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

} // namespace quavix::conversion
