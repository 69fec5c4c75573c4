#pragma once
// The calls and events of the media player that the preview window and the editors use.
// The program gives them the engine's player (EnginePreviewPlayer); tests of the window's
// rules may give a scripted one.
#include "engine/TFFPlayer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quavix::editing {

// What Open reads: the engine player's settings of the same names.
struct PlayerSettings {
    int screen_width = 0;
    int screen_height = 0;
    bool video_disable = false;
    bool display_disable = false;
    int64_t start_time = 0;
    bool AudioHook = false;
    bool VideoHook = true;
    int VideoHookBitsPixel = 32;
    engine::TShowMode ShowMode = engine::TShowMode::smDefault;
    int AudioStreamIndex = -1;
    int SubtitleStreamIndex = -1;
};

class IPreviewPlayer {
public:
    virtual ~IPreviewPlayer() = default;

    virtual PlayerSettings& Settings() = 0;
    virtual bool Open(const std::string& fileName, bool paused) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop(bool wait) = 0;
    virtual bool Seek(int64_t pts, unsigned flags, bool wait) = 0;
    virtual engine::TPlayState State() const = 0;
    virtual int64_t CurrentPTS() const = 0;
    virtual int AudioVolume() const = 0;
    virtual void SetAudioVolume(int volume) = 0;
    virtual bool Mute() const = 0;
    virtual void SetMute(bool mute) = 0;

    // Main thread.
    std::function<void(const engine::TPlayerFileInfo&)> OnFileOpen;
    std::function<void(int64_t pts)> OnPosition;
    std::function<void(engine::TPlayState state)> OnState;
    // The player's picture thread; the picture may be drawn on in place.
    std::function<void(engine::TBitmap& picture, int64_t pts)> OnVideoHook;
};

} // namespace quavix::editing
