// The sound the player hands to the device, read back from SDL's disk driver: as recorded,
// halved at volume 64, silent when muted.
#include "engine/EngineFixtures.h"
#include "engine/PlayerTestSupport.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quavix::engine;
using namespace std::chrono_literals;
using playertest::PlayerUnderTest;

namespace {

// Points SDL at its disk driver for one test and back at the dummy driver afterwards. SDL
// reads the variables when its audio starts, which the player does per open.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver, const std::string& file = {}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (!file.empty())
            setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~AudioDriver() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

// Plays the tone to its end and answers what the device got.
std::vector<int16_t> PlayTone(const std::string& name, int volume, bool mute,
                              std::vector<int>* hookFrames = nullptr) {
    const std::string raw = fixtures::ScratchDir(name) + "/played.raw";
    AudioDriver disk("disk", raw);
    {
        PlayerUnderTest p;
        p->SetAudioVolume(volume);
        p->SetMute(mute);
        std::mutex mutex;
        if (hookFrames) {
            p->AudioHook = true;
            p->OnAudioHook = [&](int16_t*, int frames, int channels, int rate, int64_t) {
                std::lock_guard<std::mutex> lock(mutex);
                hookFrames->push_back(frames * 1000 + channels * 100 + rate / 44100);
            };
        }
        EXPECT_TRUE(p->Open(playertest::ToneWav())) << p->LastErrMsg();
        EXPECT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
        const auto info = p.LastInfo();
        EXPECT_TRUE(info.HasAudio);
        EXPECT_FALSE(info.HasVideo);
        EXPECT_EQ(p.PictureCount(), 0u);
    }
    return playertest::Samples(raw, false);
}

size_t FirstSound(const std::vector<int16_t>& played) {
    for (size_t i = 0; i < played.size(); ++i)
        if (played[i] != 0)
            return i;
    return played.size();
}

} // namespace

TEST(PlayerSound, TheDeviceGetsTheSamplesAtTheVolumeSet) {
    const std::vector<int16_t> source = playertest::Samples(playertest::ToneWav(), true);
    ASSERT_EQ(source.size(), 2u * 88200);
    struct Case {
        int volume;
        int divisor;
    };
    for (const Case c : {Case{128, 1}, Case{64, 2}}) {
        const auto played =
            PlayTone("PlayerSoundVolume" + std::to_string(c.volume), c.volume, false);
        const size_t start = FirstSound(played);
        ASSERT_LT(start, played.size()) << "nothing was played at volume " << c.volume;
        EXPECT_EQ(start % 2, 0u) << "the channels were swapped";
        const size_t compared = std::min(source.size(), played.size() - start);
        // Everything up to the last device buffer, which Stop may cut.
        EXPECT_GE(compared, source.size() - 2 * 4096);
        int mismatches = 0;
        for (size_t i = 0; i < compared; ++i)
            if (std::abs(played[start + i] - source[i] / c.divisor) > (c.divisor == 1 ? 0 : 1))
                ++mismatches;
        EXPECT_EQ(mismatches, 0) << "volume " << c.volume;
    }
}

TEST(PlayerSound, MuteSilencesTheDevice) {
    const auto played = PlayTone("PlayerSoundMute", 128, true);
    // It did play for the tone's length (the driver writes in real time)...
    EXPECT_GE(played.size(), size_t(2 * 44100));
    // ...and all of it silent.
    EXPECT_EQ(FirstSound(played), played.size());
}

TEST(PlayerSound, TheAudioHookSeesEverySampleBeforeItPlays) {
    std::vector<int> calls;
    const auto played = PlayTone("PlayerSoundHook", 128, false, &calls);
    ASSERT_FALSE(calls.empty());
    int64_t frames = 0;
    for (int c : calls) {
        EXPECT_EQ(c % 1000, 201) << "stereo at 44.1 kHz";
        frames += c / 1000;
    }
    EXPECT_EQ(frames, 88200);
}

TEST(PlayerSound, WithoutASoundDevicePicturesStillPlayOnTheirOwnClock) {
    AudioDriver missing("no-such-driver");
    {
        PlayerUnderTest p;
        ASSERT_TRUE(p->Open(enginefixtures::Mp4())) << p->LastErrMsg();
        ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
        EXPECT_FALSE(p.LastInfo().HasAudio);
        EXPECT_GE(p.PictureCount(), 40u);
    }
    {
        // Sound alone cannot play: the reason names the device.
        PlayerUnderTest p;
        EXPECT_FALSE(p->Open(enginefixtures::Mp3()));
        EXPECT_NE(p->LastErrMsg().find("SDL audio"), std::string::npos) << p->LastErrMsg();
        ASSERT_TRUE(p.WaitForState(TPlayState::psStop, 2s));
    }
}
