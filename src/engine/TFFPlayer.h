#pragma once
// The media player: plays a file or an adapter stream ("memory:<n>:<data>") with the sound
// through SDL and the pictures delivered to a hook at their presentation time. The sound's
// clock leads; pictures that come too late are dropped. Sources without pictures can be shown
// as a live waveform of their sound (smWaves), delivered through the same hook.
//
// Threads: demux, audio decode, video decode and the picture clock run on the player's own
// threads; OnVideoHook runs on the picture thread and OnAudioHook on SDL's audio thread.
// OnFileOpen, OnPosition and OnState are posted through the dispatcher (the program's main
// thread). Every call below is made from one controlling thread (the main thread); CurrentPTS
// may also be called from the hooks. The hooks and the settings are taken when Open is called.
#include "engine/EncoderEvents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quavix::engine {

class AdapterRegistry;
class IEventDispatcher;

enum class TPlayState { psStop, psPlay, psPause, psResume, psStep, psEnd };

enum class TShowMode { smDefault, smWaves };

// Seek flags; combine with |.
enum TSeekFlags : unsigned {
    sfNone = 0,
    sfBackward = 1, // land on the key frame at or before the time, do not decode forward
    sfAny = 2,      // fast: show the first frame decoded after the nearest key frame
};

struct TPlayerFileInfo {
    std::string FileName;
    int64_t Duration = 0; // microseconds, 0 when unknown
    int Width = 0;        // display size of the pictures; 0 without video
    int Height = 0;
    bool HasVideo = false;
    bool HasAudio = false;
    int AudioStreamIndex = -1; // the streams chosen (file stream numbers), -1 for none
    int VideoStreamIndex = -1;
};

class TFFPlayer {
public:
    // registry resolves "memory:" names (may be null); dispatcher posts the main-thread
    // events (may be null: then they are called on the player's threads).
    TFFPlayer(const AdapterRegistry* registry, IEventDispatcher* dispatcher);
    ~TFFPlayer(); // stops and waits
    TFFPlayer(const TFFPlayer&) = delete;
    TFFPlayer& operator=(const TFFPlayer&) = delete;

    // Settings read by Open.
    int screen_width = 0; // size of the delivered pictures; 0 = the source's display size
    int screen_height = 0;
    bool video_disable = false;   // no picture at all (the sound plays)
    bool audio_disable = false;   // no sound at all (the pictures run on their own clock)
    bool display_disable = false; // pictures are decoded but not delivered
    int64_t start_time = 0;       // microseconds from the start where playing begins
    bool AudioHook = false;       // call OnAudioHook with the samples before they play
    bool VideoHook = true;        // call OnVideoHook with each shown picture
    int VideoHookBitsPixel = 32;  // 32 (BGRA) or 24 (BGR)
    TShowMode ShowMode = TShowMode::smDefault;
    int AudioStreamIndex = -1;    // file stream number; -1 (or no sound stream) = the best one
    int SubtitleStreamIndex = -1; // file stream number; -1 = none

    // Opens and starts playing (or holds the first picture when paused). False when the
    // source cannot be opened: LastErrMsg says why and OnState(psStop) follows. Returns once
    // the source is open; a source that does not answer gives up after a few seconds.
    bool Open(const std::string& fileName, bool paused = false);
    void Pause();
    void Resume();
    // Ends playing; with wait, returns only once every thread has ended.
    void Stop(bool wait = true);
    // Moves to `pts` (microseconds from the start). With wait, returns once the first picture
    // (or sound) after the seek is on its way. A time past the end gives psEnd.
    bool Seek(int64_t pts, unsigned flags = sfNone, bool wait = false);

    TPlayState State() const;
    // Microseconds from the start of what is heard (the picture's time without sound).
    int64_t CurrentPTS() const;
    int64_t Duration() const;
    const std::string& LastErrMsg() const;

    int AudioVolume() const;
    void SetAudioVolume(int volume); // 0..128, 128 = as recorded
    bool Mute() const;
    void SetMute(bool mute);

    // Main thread (through the dispatcher).
    std::function<void(const TPlayerFileInfo&)> OnFileOpen;
    std::function<void(int64_t pts)> OnPosition; // about every 100 ms while playing
    std::function<void(TPlayState state, const std::string& reason)> OnState;
    // Player threads. The picture may be drawn on in place; it is shown after the call.
    std::function<void(TBitmap& picture, int64_t pts)> OnVideoHook;
    // Interleaved signed 16-bit samples about to play, changeable in place.
    std::function<void(int16_t* samples, int frames, int channels, int sampleRate, int64_t pts)>
        OnAudioHook;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quavix::engine
