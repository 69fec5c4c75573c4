#pragma once
// A player under test: its events drained from a queue, its pictures and sound recorded.
#include "engine/QueueDispatcher.h"
#include "engine/TFFPlayer.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace playertest {

struct Shown {
    int64_t pts = 0;
    int width = 0;
    int height = 0;
    int bitsPixel = 0;
    int counter = -1; // frame number read from the counter clip's picture, -1 otherwise
    int64_t clockAtHook = 0;
};

class PlayerUnderTest {
public:
    explicit PlayerUnderTest(const quavix::engine::AdapterRegistry* registry = nullptr,
                             bool readCounter = false);
    ~PlayerUnderTest();

    quavix::engine::TFFPlayer& operator*() { return *player; }
    quavix::engine::TFFPlayer* operator->() { return player.get(); }

    // Drains the events until pred holds or the time is up; answers pred's last value.
    bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout);
    bool WaitForState(quavix::engine::TPlayState state, std::chrono::milliseconds timeout);
    // Drains for the given time.
    void Run(std::chrono::milliseconds time);

    std::vector<Shown> Pictures() const;
    size_t PictureCount() const;
    void ClearPictures();
    std::vector<std::pair<quavix::engine::TPlayState, std::string>> States() const;
    std::vector<int64_t> Positions() const;
    int FileOpens() const;
    quavix::engine::TPlayerFileInfo LastInfo() const;

    quavix::engine::QueueDispatcher dispatcher;
    std::unique_ptr<quavix::engine::TFFPlayer> player;

private:
    mutable std::mutex m_mutex;
    std::vector<Shown> m_pictures;
    std::vector<std::pair<quavix::engine::TPlayState, std::string>> m_states;
    std::vector<int64_t> m_positions;
    int m_fileOpens = 0;
    quavix::engine::TPlayerFileInfo m_info;
};

// A 2 s stereo 44.1 kHz 16-bit WAV: a 441 Hz tone on a small DC offset, so that its first
// sample is not zero and the sound is found again in what a device wrote.
std::string ToneWav();
// 6 s, 160×120 H.264 at 25 fps with a key frame every 50 frames (2 s), AAC tone.
std::string KeyedClip();

// The counter clip's pictures (see EngineFixtures) with key frames exactly every 25 frames.
std::string KeyedCounter();

// The 16-bit samples of a raw file or a WAV file's data.
std::vector<int16_t> Samples(const std::string& path, bool wav);

} // namespace playertest
