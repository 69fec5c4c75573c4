/*
 * Wraps a TFFPlayer that posts its events through a QueueDispatcher owned by the wrapper, and
 * records those events. The constructor installs hooks that append pictures, state changes,
 * positions and file opens under one mutex, because the hooks may run off the test thread. The
 * accessors return copies taken under the same lock. Tests have to drain the dispatcher, through
 * WaitFor, WaitForState or Run, for queued events to arrive. The fixture builders and Samples
 * supply the clips and read back the sound that the player tests compare against.
 */
#include "engine/PlayerTestSupport.h"

#include "engine/EncoderTestSupport.h"
#include "engine/EngineFixtures.h"

#include <cstring>

using namespace quavix::engine;

namespace playertest {

// The registry is passed straight to the player. readCounter decides, once for this player's
// lifetime, whether each recorded picture also gets its counter-clip frame number.
PlayerUnderTest::PlayerUnderTest(const AdapterRegistry* registry, bool readCounter)
    : player(std::make_unique<TFFPlayer>(registry, &dispatcher)) {
    // The raw pointer lets the video hook read CurrentPTS without going through this, and it stays
    // valid for as long as the unique_ptr holds the player.
    TFFPlayer* p = player.get();
    player->OnVideoHook = [this, p, readCounter](TBitmap& picture, int64_t pts) {
        // The counter starts at -1 so that pictures it is not read from stay marked. clockAtHook
        // records the player's own position at the moment the hook ran, next to the picture's pts.
        Shown shown{pts, picture.Width, picture.Height, picture.BitsPixel, -1, p->CurrentPTS()};
        // CounterValue takes no stride, so the counter is only read from 32-bit pictures whose
        // rows are packed with no padding (Stride == Width * 4).
        if (readCounter && picture.BitsPixel == 32 && picture.Stride == picture.Width * 4)
            shown.counter =
                enginefixtures::CounterValue(picture.Bits, picture.Width, picture.Height);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pictures.push_back(shown);
    };
    player->OnState = [this](TPlayState state, const std::string& reason) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.emplace_back(state, reason);
    };
    player->OnPosition = [this](int64_t pts) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_positions.push_back(pts);
    };
    player->OnFileOpen = [this](const TPlayerFileInfo& info) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_fileOpens;
        m_info = info;
    };
}

// The player is destroyed first, then the queue is drained once more. Events it posted while
// shutting down are delivered while the recording vectors and the mutex still exist.
PlayerUnderTest::~PlayerUnderTest() {
    player.reset();
    dispatcher.Drain();
}

// The deadline is fixed once, so a slow predicate does not extend the wait.
bool PlayerUnderTest::WaitFor(const std::function<bool()>& pred,
                              std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        // pred is asked once more at the deadline, so a condition reached during the last drain
        // still counts as success.
        if (std::chrono::steady_clock::now() >= until)
            return pred();
        dispatcher.WaitAndDrain(std::chrono::milliseconds(10));
    }
    return true;
}

// Only the latest state counts. If the player passed through the state and left it again, the wait
// goes on.
bool PlayerUnderTest::WaitForState(TPlayState state, std::chrono::milliseconds timeout) {
    return WaitFor(
        [&] {
            auto states = States();
            return !states.empty() && states.back().first == state;
        },
        timeout);
}

// The predicate never holds, so events are delivered for the whole time and the result is ignored.
void PlayerUnderTest::Run(std::chrono::milliseconds time) {
    WaitFor([] { return false; }, time);
}

// A copy is returned so that callers can index it while the hooks keep appending.
std::vector<Shown> PlayerUnderTest::Pictures() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pictures;
}

size_t PlayerUnderTest::PictureCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pictures.size();
}

void PlayerUnderTest::ClearPictures() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictures.clear();
}

std::vector<std::pair<TPlayState, std::string>> PlayerUnderTest::States() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_states;
}

std::vector<int64_t> PlayerUnderTest::Positions() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_positions;
}

int PlayerUnderTest::FileOpens() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileOpens;
}

TPlayerFileInfo PlayerUnderTest::LastInfo() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info;
}

// Two seconds at 44100 Hz in two channels give the 2 × 88200 samples the sound test expects. The
// two channels use different expressions, so a channel swap changes the samples.
std::string ToneWav() {
    return fixtures::Make("player_tone.wav",
                          {"-f", "lavfi", "-i",
                           "aevalsrc=0.1+0.5*sin(2*PI*441*t)|0.1-0.4*sin(2*PI*441*t):s=44100:d=2",
                           "-c:a", "pcm_s16le", "-ac", "2"});
}

// -g 50 together with -keyint_min 50 and scene-cut detection off (-sc_threshold 0) fixes key
// frames at exactly every 50 frames.
std::string KeyedClip() {
    return fixtures::Make("player_keyed.mp4", {"-f",
                                               "lavfi",
                                               "-i",
                                               "testsrc2=s=160x120:r=25:d=6",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "sine=f=440:r=44100:d=6",
                                               "-c:v",
                                               "libx264",
                                               "-preset",
                                               "veryfast",
                                               "-g",
                                               "50",
                                               "-keyint_min",
                                               "50",
                                               "-sc_threshold",
                                               "0",
                                               "-c:a",
                                               "aac",
                                               "-ac",
                                               "2",
                                               "-shortest"});
}

// The same key-frame settings with 25 put a key frame every second at 25 fps. -crf 10 encodes at
// high quality.
std::string KeyedCounter() {
    return fixtures::Make(
        "player_keyed_counter.mp4",
        {"-f", "lavfi", "-i",
         "color=c=black:s=64x48:r=25:d=4,format=yuv420p,"
         "geq=lum='if(lt(X,W/2),16+13*mod(N,16),16+13*floor(N/16))':cb=128:cr=128",
         "-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-keyint_min", "25", "-sc_threshold",
         "0", "-crf", "10", "-pix_fmt", "yuv420p"});
}

// With wav false the whole file is taken as samples from offset 0.
std::vector<int16_t> Samples(const std::string& path, bool wav) {
    std::string bytes = encodertest::ReadAll(path);
    size_t offset = 0;
    if (wav) {
        // Walk the RIFF chunks to "data".
        size_t at = 12;
        while (at + 8 <= bytes.size()) {
            uint32_t size = 0;
            std::memcpy(&size, bytes.data() + at + 4, 4);
            if (bytes.compare(at, 4, "data") == 0) {
                offset = at + 8;
                break;
            }
            // Chunk bodies are padded to an even length: a 17-byte chunk moves the walk on by 8 +
            // 17 + 1 = 26 bytes.
            at += 8 + size + (size & 1);
        }
        // A WAV file without a data chunk gives no samples instead of reading its header as sound.
        if (offset == 0)
            return {};
    }
    // Halving the byte count drops an odd trailing byte.
    std::vector<int16_t> samples((bytes.size() - offset) / 2);
    std::memcpy(samples.data(), bytes.data() + offset, samples.size() * 2);
    return samples;
}

} // namespace playertest
