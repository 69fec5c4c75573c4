// The player on sources that are missing, empty, cut or damaged, and on calls in awkward
// orders: no crash, no hang, and a state with a reason at the end.
#include "engine/AdapterRegistry.h"
#include "engine/EncoderTestSupport.h"
#include "engine/EngineFixtures.h"
#include "engine/PlayerTestSupport.h"
#include "engine/TMemoryAccessAdapter.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

using namespace quavix::engine;
using namespace std::chrono_literals;
using playertest::PlayerUnderTest;

namespace {

// Writes the bytes into the test's own scratch folder and returns the path that WriteFile gives
// back.
std::string Scratch(const std::string& test, const std::string& name, const std::string& bytes) {
    return fixtures::WriteFile(fixtures::ScratchDir(test) + "/" + name, bytes);
}

std::string Bytes(const std::string& path) {
    return encodertest::ReadAll(path);
}

} // namespace

TEST(PlayerBadInput, SourcesThatCannotOpenFailWithAReason) {
    const std::string mp4 = Bytes(enginefixtures::Mp4());
    // A clip over 1000 bytes keeps half of it from being trivially small.
    ASSERT_GT(mp4.size(), 1000u);
    struct Case {
        const char* what;
        std::string path;
    };
    // "memory:999:x" names an adapter number that is not registered.
    const Case cases[] = {
        {"missing", fixtures::ScratchDir("PlayerMissing") + "/nothing.mp4"},
        {"zero-length", Scratch("PlayerEmpty", "empty.mp4", "")},
        {"text", Scratch("PlayerText", "notes.mp4", "this is not a video file\n")},
        // The MP4 index sits at the end of the file: its first half cannot be read.
        {"truncated mp4", Scratch("PlayerCut", "cut.mp4", mp4.substr(0, mp4.size() / 2))},
        {"no name", ""},
        {"unregistered adapter", "memory:999:x"},
    };
    // Each failure must leave the player stopped, report psStop with the same reason as
    // LastErrMsg, and count no file opens.
    for (const Case& c : cases) {
        PlayerUnderTest p;
        EXPECT_FALSE(p->Open(c.path)) << c.what;
        EXPECT_FALSE(p->LastErrMsg().empty()) << c.what;
        EXPECT_EQ(p->State(), TPlayState::psStop) << c.what;
        ASSERT_TRUE(p.WaitForState(TPlayState::psStop, 2s)) << c.what;
        EXPECT_EQ(p.States().back().second, p->LastErrMsg()) << c.what;
        EXPECT_EQ(p.FileOpens(), 0) << c.what;
    }
}

TEST(PlayerBadInput, CutAndDamagedSourcesPlayWhatTheyHoldToTheEnd) {
    const std::string mpg = Bytes(enginefixtures::Mpg());
    const std::string mkv = Bytes(enginefixtures::Mkv());
    ASSERT_GT(mpg.size(), 20000u);
    std::string damaged = mpg;
    // Overwrites 8000 bytes, starting a third of the way in, with the pattern (i*7919)&0xff,
    // keeping the size. The assert above, over 20000 bytes, keeps the range inside the data.
    for (size_t i = damaged.size() / 3; i < damaged.size() / 3 + 8000; ++i)
        damaged[i] = static_cast<char>((i * 7919) & 0xff);
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"cut program stream", Scratch("PlayerCutMpg", "cut.mpg", mpg.substr(0, mpg.size() / 2))},
        {"cut matroska", Scratch("PlayerCutMkv", "cut.mkv", mkv.substr(0, mkv.size() / 2))},
        {"damaged middle", Scratch("PlayerDamaged", "damaged.mpg", damaged)},
    };
    for (const Case& c : cases) {
        PlayerUnderTest p;
        ASSERT_TRUE(p->Open(c.path)) << c.what << ": " << p->LastErrMsg();
        // Each source must reach psEnd within 10 s and show more than 5 pictures.
        EXPECT_TRUE(p.WaitForState(TPlayState::psEnd, 10s)) << c.what;
        EXPECT_GT(p.PictureCount(), 5u) << c.what;
    }
}

TEST(PlayerBadInput, SoundWithoutPicturesPlaysAndCanBeDrawnAsWaves) {
    {
        PlayerUnderTest p;
        ASSERT_TRUE(p->Open(enginefixtures::Mp3())) << p->LastErrMsg();
        ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
        // An MP3 shows no pictures and reports HasVideo false.
        EXPECT_EQ(p.PictureCount(), 0u);
        EXPECT_FALSE(p.LastInfo().HasVideo);
    }
    PlayerUnderTest p;
    // In smWaves mode the sound is drawn as 640x360 pictures.
    p->ShowMode = TShowMode::smWaves;
    ASSERT_TRUE(p->Open(enginefixtures::Mp3())) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
    const auto shown = p.Pictures();
    // About 25 a second over 2 s.
    EXPECT_GE(shown.size(), 25u);
    EXPECT_LE(shown.size(), 60u);
    for (const auto& s : shown) {
        EXPECT_EQ(s.width, 640);
        EXPECT_EQ(s.height, 360);
    }
}

TEST(PlayerBadInput, OpeningAgainReplacesWhatPlays) {
    PlayerUnderTest p(nullptr, true);
    ASSERT_TRUE(p->Open(enginefixtures::Mp4())) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() >= 3; }, 5s));
    ASSERT_TRUE(p->Open(enginefixtures::Counter())) << p->LastErrMsg();
    // The pictures are cleared after the second Open, so only the second file's frames count: the
    // first one has counter 0 and width 64.
    p.ClearPictures();
    ASSERT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
    EXPECT_EQ(p.FileOpens(), 2);
    const auto shown = p.Pictures();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().counter, 0);
    EXPECT_EQ(shown.front().width, 64);
    // The first file's stop is reported between the two.
    int stops = 0;
    for (const auto& s : p.States())
        stops += s.first == TPlayState::psStop;
    // Exactly one psStop appears among the states, the one from replacing the first file.
    EXPECT_EQ(stops, 1);
}

TEST(PlayerBadInput, StopFromEveryStateAndTwice) {
    // The cases: 0 plain, 1 Open with a true second argument, 2 a pending seek, 3 after the end, 4
    // paused. Even cases call Stop(true), odd ones Stop(false).
    for (int when = 0; when < 5; ++when) {
        PlayerUnderTest p;
        ASSERT_TRUE(p->Open(enginefixtures::Mp4(), when == 1)) << p->LastErrMsg();
        if (when == 2)
            p->Seek(1500000, sfNone, false); // still pending when Stop comes
        if (when == 3)
            p.WaitForState(TPlayState::psEnd, 10s);
        if (when == 4)
            p->Pause();
        p->Stop(when % 2 == 0);
        EXPECT_EQ(p->State(), TPlayState::psStop);
        // Further Stop calls, in either form, leave the state at psStop.
        p->Stop(true);
        p->Stop(false);
        EXPECT_EQ(p->State(), TPlayState::psStop);
        ASSERT_TRUE(p.WaitForState(TPlayState::psStop, 2s)) << when;
        const size_t pictures = p.PictureCount();
        // After Stop, 100 ms more bring no pictures; Seek returns false, and Pause and Resume do
        // not leave psStop.
        p.Run(100ms);
        EXPECT_EQ(p.PictureCount(), pictures) << "pictures after Stop, case " << when;
        EXPECT_FALSE(p->Seek(0));
        p->Pause();
        p->Resume();
        EXPECT_EQ(p->State(), TPlayState::psStop);
    }
}

TEST(PlayerBadInput, AFileRemovedWhilePlayingPlaysOnToTheEnd) {
    const std::string path = fixtures::ScratchDir("PlayerRemoved") + "/clip.mp4";
    // Plays a copy, so removing it does not touch the shared fixture.
    std::filesystem::copy_file(enginefixtures::Mp4(), path);
    PlayerUnderTest p;
    ASSERT_TRUE(p->Open(path)) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() >= 2; }, 5s));
    // The file is removed once at least two pictures have shown; playback still reaches the end
    // with 40 or more pictures.
    std::filesystem::remove(path);
    EXPECT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
    EXPECT_GE(p.PictureCount(), 40u);
}

TEST(PlayerBadInput, DestroyingWhilePlayingStops) {
    PlayerUnderTest p;
    ASSERT_TRUE(p->Open(enginefixtures::Mp4())) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitFor([&] { return p.PictureCount() >= 2; }, 5s));
    const size_t states = p.States().size();
    // Destroys the player while it plays; the test keeps the count of states and pictures to
    // compare afterwards.
    p.player.reset();
    const size_t pictures = p.PictureCount();
    // Events still queued for the destroyed player are dropped, not delivered to it.
    p.dispatcher.Drain();
    p.Run(100ms);
    EXPECT_EQ(p.States().size(), states);
    EXPECT_EQ(p.PictureCount(), pictures);
}

namespace {

// An adapter over a file's bytes, as the program serves DVD titles.
struct ByteSource {
    std::string bytes;
    int64_t pos = 0;
    // Counts down once per read; a negative value never reaches zero, so no data is ever given.
    int answerAfter = 0; // reads that answer "no data yet" before the first data
    TMemoryAccessAdapter adapter;

    explicit ByteSource(std::string data) : bytes(std::move(data)) {
        // Opening resets the position, reports the stream as seekable and accepts only reading.
        adapter.OnOpen = [this](const std::string&, bool writing, bool& seekable) {
            pos = 0;
            seekable = true;
            return !writing;
        };
        // Returns 0 while answerAfter is negative or, before its post-decrement, still positive.
        // It then copies up to count bytes from pos, and returns -1 at the end of the data.
        adapter.OnRead = [this](uint8_t* buffer, int count) {
            if (answerAfter < 0 || answerAfter-- > 0)
                return 0;
            const int64_t n = std::min<int64_t>(count, int64_t(bytes.size()) - pos);
            if (n <= 0)
                return -1;
            std::memcpy(buffer, bytes.data() + pos, size_t(n));
            pos += n;
            return int(n);
        };
        // AVSEEK_SIZE asks for the total size. Otherwise the offset is added to a base chosen by
        // whence, where SEEK_SET and any other value use 0. A target outside 0..size gives -1;
        // otherwise pos is moved and returned.
        adapter.OnSeek = [this](int64_t offset, int whence) -> int64_t {
            if (whence == AVSEEK_SIZE)
                return int64_t(bytes.size());
            const int64_t base = whence == SEEK_CUR ? pos : whence == SEEK_END ? bytes.size() : 0;
            if (base + offset < 0 || base + offset > int64_t(bytes.size()))
                return -1;
            return pos = base + offset;
        };
        adapter.OnWrite = [](const uint8_t*, int) { return -1; };
        adapter.OnClose = [] {};
    }
};

// Records the counter of the latest picture after each seek, or -1 if there is none, then plays on
// and records the counter at the end.
std::vector<int> PlayedCounters(const std::string& source, const AdapterRegistry* registry) {
    PlayerUnderTest p(registry, true);
    EXPECT_TRUE(p->Open(source, true)) << p->LastErrMsg();
    std::vector<int> counters;
    // Stepping by seeks shows every frame asked for, however loaded the machine is.
    for (int64_t t = 0; t < 4000000; t += 360000) {
        const size_t before = p.PictureCount();
        p->Seek(t, sfNone, true);
        p.WaitFor([&] { return p.PictureCount() > before; }, 2s);
        counters.push_back(p.Pictures().empty() ? -1 : p.Pictures().back().counter);
    }
    p->Resume();
    EXPECT_TRUE(p.WaitForState(TPlayState::psEnd, 10s));
    counters.push_back(p.Pictures().back().counter);
    return counters;
}

} // namespace

TEST(PlayerMemory, AnAdapterStreamPlaysTheSameFramesAsTheFile) {
    const std::string clip = enginefixtures::Counter();
    ByteSource source(Bytes(clip));
    AdapterRegistry registry;
    // Register returns the number that Url builds the memory address from.
    const int number = registry.Register(&source.adapter);
    const auto fromFile = PlayedCounters(clip, nullptr);
    const auto fromMemory =
        PlayedCounters(TMemoryAccessAdapter::Url(number, "PrivateData - "), &registry);
    // The memory stream must show the same counters as the file, from 0 through 9 at the second
    // seek to 99 at the end.
    EXPECT_EQ(fromMemory, fromFile);
    EXPECT_EQ(fromFile.front(), 0);
    EXPECT_EQ(fromFile[1], 9);
    EXPECT_EQ(fromFile.back(), 99);
    registry.Unregister(number);
}

TEST(PlayerMemory, AnAdapterWithoutDataGivesUpWithAReason) {
    ByteSource source(Bytes(enginefixtures::Mp4()));
    // -1 means the adapter answers every read with no data.
    source.answerAfter = -1; // never any data
    AdapterRegistry registry;
    const int number = registry.Register(&source.adapter);
    PlayerUnderTest p(&registry);
    // Open gives up by itself (a hang would run into the suite's time-out).
    EXPECT_FALSE(p->Open(TMemoryAccessAdapter::Url(number, "x")));
    // Open returns false by itself, and the reason must contain "did not answer".
    EXPECT_NE(p->LastErrMsg().find("did not answer"), std::string::npos) << p->LastErrMsg();
    ASSERT_TRUE(p.WaitForState(TPlayState::psStop, 2s));
    registry.Unregister(number);
}

TEST(PlayerBadInput, AHandlerOnThePlayersThreadMayStopIt) {
    // Without a dispatcher the events come on the player's threads.
    TFFPlayer player(nullptr, nullptr);
    std::atomic<int> ends{0};
    std::atomic<int> stops{0};
    player.OnState = [&](TPlayState state, const std::string&) {
        if (state == TPlayState::psEnd) {
            ++ends;
            // Stop is called from inside the handler on psEnd.
            player.Stop(true);
        }
        if (state == TPlayState::psStop)
            ++stops;
    };
    ASSERT_TRUE(player.Open(enginefixtures::Mp3()));
    // The calls still take turns: the test waits until the handler's Stop has returned.
    const auto until = std::chrono::steady_clock::now() + 10s;
    // Polls every 10 ms, for up to 10 s, until the handler has seen psStop.
    while (stops.load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(player.State(), TPlayState::psStop);
    EXPECT_EQ(ends.load(), 1);
    EXPECT_EQ(stops.load(), 1);
    // Opening again joins the stopped threads.
    ASSERT_TRUE(player.Open(enginefixtures::Mp3())) << player.LastErrMsg();
    player.Stop(true);
    // The second psStop is counted by the time Stop(true) returns on the test's thread.
    EXPECT_EQ(stops.load(), 2);
}
