#include "engine/PlayerAudioOut.h"

#include <SDL.h>

#include <mutex>

namespace quavix::engine {

namespace {

// SDL's subsystem calls are not thread-safe; players on several threads take turns.
std::mutex& SdlMutex() {
    static std::mutex mutex;
    return mutex;
}

bool AcquireAudio(std::string& error) {
    std::lock_guard<std::mutex> lock(SdlMutex());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio cannot start: ") + SDL_GetError();
        return false;
    }
    return true;
}

void ReleaseAudio() {
    std::lock_guard<std::mutex> lock(SdlMutex());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// About 25 ms per call: short enough for a close clock, long enough for slow machines.
uint16_t BufferFramesFor(int rate) {
    uint16_t frames = 256;
    while (frames < 4096 && frames * 2 * 40 <= rate)
        frames *= 2;
    return frames;
}

} // namespace

PlayerAudioOut::~PlayerAudioOut() {
    Close();
}

bool PlayerAudioOut::Open(int sampleRate, int channels, Fill fill, std::string& error) {
    Close();
    if (sampleRate < 1 || channels < 1 || channels > 2) {
        error = "no sound format to play";
        return false;
    }
    if (!AcquireAudio(error))
        return false;
    m_subsystem = true;
    m_fill = std::move(fill);
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = BufferFramesFor(sampleRate);
    wanted.callback = &PlayerAudioOut::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to the hardware itself, the samples stay ours.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        error = std::string("no sound device: ") + SDL_GetError();
        Close();
        return false;
    }
    m_rate = sampleRate;
    m_channels = channels;
    m_bufferFrames = obtained.samples > 0 ? obtained.samples : wanted.samples;
    return true;
}

void PlayerAudioOut::Close() {
    if (m_device != 0) {
        // Waits for a running callback to return.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_subsystem) {
        ReleaseAudio();
        m_subsystem = false;
    }
    m_fill = nullptr;
}

void PlayerAudioOut::SetPaused(bool paused) {
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void PlayerAudioOut::Callback(void* self, uint8_t* stream, int bytes) {
    auto* out = static_cast<PlayerAudioOut*>(self);
    if (out->m_fill)
        out->m_fill(stream, bytes);
    else
        SDL_memset(stream, 0, static_cast<size_t>(bytes));
}

} // namespace quavix::engine
