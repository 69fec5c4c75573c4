// Memory-access adapter inputs of the encoder: opened and probed when the task is added, the
// "no data yet" answer waited for, slow sources given up on Stop, and handlers that throw
// (adapter events, the logger) failing only their own task, with the exception's text.
#include "common/Fixtures.h"
#include "engine/AdapterRegistry.h"
#include "engine/EncoderTestSupport.h"
#include "engine/TFFLogger.h"
#include "engine/TMemoryAccessAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <pthread.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quavix::engine;

namespace {

// An adapter over a byte string whose behaviour is scripted per phase: phase 1 while AddTask
// opens and probes it, phase 2 once the test says the conversion reads it (the same open).
struct ScriptedSource {
    enum class Event { None, Open, Read, Seek, Close };
    std::string bytes;
    int64_t pos = 0;
    bool refuse = false;
    int zerosBeforeEachRead = 0; // "no data yet" answers before every delivery
    int64_t stallAfter = -1;     // from this byte on, "no data yet" forever
    int stallInPhase = 0;        // which phase stalls (0: both)
    int64_t bytesPerRead = 0;    // 0: as many as asked for
    std::chrono::milliseconds readDelay{0};
    Event throwIn = Event::None;
    int throwInPhase = 1;
    int64_t throwAfter = 0; // a throwing read throws once this many bytes were delivered
    std::atomic<int> opens{0};
    std::atomic<bool> converting{false};
    std::atomic<int> zeroAnswers{0};
    std::atomic<int> closes{0};
    std::atomic<int64_t> delivered{0}; // bytes over all opens, for the test's own thread
    TMemoryAccessAdapter adapter;

    explicit ScriptedSource(std::string data) : bytes(std::move(data)) {
        adapter.OnOpen = [this](const std::string&, bool writing, bool&) {
            ++opens;
            pos = 0;
            ThrowIf(Event::Open);
            return !refuse && !writing;
        };
        adapter.OnRead = [this](uint8_t* buffer, int count) { return Read(buffer, count); };
        adapter.OnSeek = [this](int64_t offset, int whence) -> int64_t {
            ThrowIf(Event::Seek);
            if (whence == AVSEEK_SIZE)
                return int64_t(bytes.size());
            int64_t base = whence == SEEK_CUR ? pos : whence == SEEK_END ? bytes.size() : 0;
            if (base + offset < 0 || base + offset > int64_t(bytes.size()))
                return -1;
            return pos = base + offset;
        };
        adapter.OnClose = [this] {
            ++closes;
            ThrowIf(Event::Close);
        };
    }

    void ThrowIf(Event event) {
        if (throwIn == event && Phase() == throwInPhase && (event != Event::Read || pos >= throwAfter))
            throw std::runtime_error("disc tray opened");
    }

    int Read(uint8_t* buffer, int count) {
        ThrowIf(Event::Read);
        const bool stalling = stallAfter >= 0 && pos >= stallAfter &&
                              (stallInPhase == 0 || stallInPhase == Phase());
        if (stalling || zerosLeft > 0) {
            zerosLeft -= zerosLeft > 0 ? 1 : 0;
            ++zeroAnswers;
            return 0;
        }
        zerosLeft = zerosBeforeEachRead;
        int64_t n = std::min<int64_t>(count, int64_t(bytes.size()) - pos);
        if (bytesPerRead > 0)
            n = std::min(n, bytesPerRead);
        if (n <= 0)
            return -1;
        std::this_thread::sleep_for(readDelay);
        std::memcpy(buffer, bytes.data() + pos, size_t(n));
        pos += n;
        delivered += n;
        return int(n);
    }

    int Phase() const { return converting.load() ? 2 : 1; }

    int zerosLeft = 0;
};

// Waits (a bounded while) until `ready` holds.
template <typename Ready>
bool WaitFor(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TOutputOptions Output(const std::string& path, const std::string& options) {
    TOutputOptions out;
    out.FileName = path;
    out.Options = options;
    return out;
}

TEST(EncoderAdapterInput, RefusedOrMissingAdaptersFailAddTask) {
    ScriptedSource source(encodertest::ReadAll(encodertest::Clip()));
    source.refuse = true;
    AdapterRegistry registry;
    const int number = registry.Register(&source.adapter);
    TFFEncoder encoder(&registry);
    EXPECT_LT(encoder.AddTask(TMemoryAccessAdapter::Url(number, "title 1")), 0);
    EXPECT_NE(encoder.LastErrMsg().find("refused"), std::string::npos) << encoder.LastErrMsg();
    EXPECT_EQ(source.opens.load(), 1);
    EXPECT_LT(encoder.AddTask(TMemoryAccessAdapter::Url(number + 1, "x")), 0);
    EXPECT_NE(encoder.LastErrMsg().find("no memory adapter"), std::string::npos);
    // Bytes that are no media at all are refused when added too.
    ScriptedSource garbage(std::string(20000, '\x5a'));
    EXPECT_LT(encoder.AddTask(TMemoryAccessAdapter::Url(registry.Register(&garbage.adapter), "")),
              0);
    EXPECT_FALSE(encoder.LastErrMsg().empty());
    EXPECT_EQ(garbage.closes.load(), 1);
    EXPECT_EQ(encoder.GetTasksCount(), 0);
}

// An adapter that answers "no data yet" before every delivery (a cache still filling)
// converts to the whole clip, not to a stream cut at its first empty answer.
TEST(EncoderAdapterInput, NoDataYetAnswersAreWaitedFor) {
    const std::string dir = fixtures::ScratchDir("nodatayet");
    ScriptedSource source(encodertest::ReadAll(encodertest::Clip()));
    source.zerosBeforeEachRead = 3;
    AdapterRegistry registry;
    const int number = registry.Register(&source.adapter);
    QueueDispatcher dispatcher;
    TFFEncoder encoder(&registry, &dispatcher);
    ASSERT_EQ(encoder.AddTask(TMemoryAccessAdapter::Url(number, "title 1")), 0)
        << encoder.LastErrMsg();
    ASSERT_EQ(encoder.SetOutput(0, Output(dir + "/whole.mp4", "-c copy")), 0);
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    ASSERT_TRUE(result.Of(0) && result.Of(0)->Finished) << result.Of(0)->ErrorMessage;
    EXPECT_GE(source.zeroAnswers.load(), 6);
    auto facts = encodertest::Probe(dir + "/whole.mp4");
    ASSERT_NE(facts.First("video"), nullptr);
    ASSERT_NE(facts.First("audio"), nullptr);
    EXPECT_EQ(facts.First("video")->frames, 50);
    EXPECT_NEAR(facts.duration, 2.0, 0.1);
}

// Opening a source that never (or only very slowly) delivers blocks AddTask until Stop,
// which makes it fail as cancelled. The slow file is a pipe fed a byte at a time.
TEST(EncoderAdapterInput, StopCancelsAnOpenWaitingOnItsSource) {
    const std::string clip = encodertest::ReadAll(encodertest::Clip());
    const std::string dir = fixtures::ScratchDir("slowopen");
    enum class Kind { SilentAdapter, TricklingAdapter, TricklingPipe };
    for (Kind kind : {Kind::SilentAdapter, Kind::TricklingAdapter, Kind::TricklingPipe}) {
        SCOPED_TRACE(int(kind));
        ScriptedSource source(clip);
        source.stallAfter = kind == Kind::SilentAdapter ? 0 : -1;
        source.bytesPerRead = 1;
        source.readDelay = std::chrono::milliseconds(2);
        AdapterRegistry registry;
        const int number = registry.Register(&source.adapter);
        TFFEncoder encoder(&registry);
        std::string name = TMemoryAccessAdapter::Url(number, "");
        std::atomic<int> piped{0};
        std::atomic<bool> stopPipe{false};
        std::thread writer;
        if (kind == Kind::TricklingPipe) {
            name = dir + "/pipe.mp4";
            ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
            writer = std::thread([&] {
                // Once the engine gives up and closes its end, a write fails with EPIPE
                // rather than ending the whole test program with the signal.
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                int fd = -1;
                while (fd < 0 && !stopPipe) {
                    fd = open(name.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd < 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                for (size_t i = 0; fd >= 0 && !stopPipe && i < clip.size(); ++i) {
                    if (write(fd, clip.data() + i, 1) == 1)
                        ++piped;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                if (fd >= 0)
                    close(fd);
            });
        }
        auto added = std::async(std::launch::async, [&] { return encoder.AddTask(name); });
        // Stop once the open is under way: the reader has asked for data a good many times.
        const bool underWay = WaitFor([&] {
            return source.zeroAnswers.load() >= 20 || source.delivered.load() >= 200 ||
                   piped.load() >= 200;
        });
        encoder.Stop();
        const int task = added.get();
        stopPipe = true;
        if (writer.joinable())
            writer.join();
        ASSERT_TRUE(underWay);
        EXPECT_LT(task, 0);
        EXPECT_NE(encoder.LastErrMsg().find("cancelled"), std::string::npos)
            << encoder.LastErrMsg();
        EXPECT_LT(source.delivered.load(), int64_t(clip.size()))
            << "given up before the whole clip came";
        EXPECT_LT(piped.load(), int(clip.size()));
        EXPECT_EQ(encoder.GetTasksCount(), 0);
    }
}

// The conversion reads the stream AddTask opened; when it stalls, Stop still ends the task.
TEST(EncoderAdapterInput, StopCancelsAConversionWaitingForData) {
    const std::string dir = fixtures::ScratchDir("slowrun");
    ScriptedSource source(encodertest::ReadAll(encodertest::Clip()));
    source.stallAfter = 0;
    source.stallInPhase = 2;
    AdapterRegistry registry;
    const int number = registry.Register(&source.adapter);
    QueueDispatcher dispatcher;
    TFFEncoder encoder(&registry, &dispatcher);
    ASSERT_EQ(encoder.AddTask(TMemoryAccessAdapter::Url(number, "")), 0) << encoder.LastErrMsg();
    ASSERT_EQ(encoder.SetOutput(0, Output(dir + "/stalled.mp4", "-an")), 0);
    source.converting = true;
    std::vector<TTerminateInfo> ends;
    encoder.OnTerminate = [&](const TTerminateInfo& info) { ends.push_back(info); };
    ASSERT_TRUE(encoder.Start(1));
    ASSERT_TRUE(WaitFor([&] { return source.zeroAnswers.load() >= 20; }));
    encoder.Stop();
    dispatcher.Drain();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].TaskIndex, 0);
    EXPECT_FALSE(ends[0].Finished);
    EXPECT_FALSE(ends[0].Exception) << ends[0].ErrorMessage;
    EXPECT_FALSE(encodertest::Exists(dir + "/stalled.mp4"));
}

// A handler that throws, at AddTask or in the middle of the conversion: its task fails with the
// exception's text and leaves no output; the file task queued after it converts.
TEST(EncoderAdapterInput, ThrowingAdapterHandlersFailOnlyTheirTask) {
    using Event = ScriptedSource::Event;
    struct Case {
        const char* name;
        Event event;
        int phase;
        int64_t after;
        bool failsWhenAdded;
    };
    const Case cases[] = {
        {"open at AddTask", Event::Open, 1, 0, true},
        {"read while probing", Event::Read, 1, 2000, true},
        {"seek while probing", Event::Seek, 1, 0, true},
        {"read in the middle", Event::Read, 2, 60000, false},
        {"close at the end", Event::Close, 2, 0, false},
    };
    const std::string clip = encodertest::ReadAll(encodertest::Clip());
    const std::string dir = fixtures::ScratchDir("throwing");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSource source(clip);
        source.throwIn = c.event;
        source.throwInPhase = c.phase;
        source.throwAfter = c.after;
        AdapterRegistry registry;
        const int number = registry.Register(&source.adapter);
        QueueDispatcher dispatcher;
        TFFEncoder encoder(&registry, &dispatcher);
        const int task = encoder.AddTask(TMemoryAccessAdapter::Url(number, ""));
        if (c.failsWhenAdded) {
            EXPECT_LT(task, 0);
            EXPECT_NE(encoder.LastErrMsg().find("disc tray opened"), std::string::npos)
                << encoder.LastErrMsg();
            continue;
        }
        ASSERT_EQ(task, 0) << encoder.LastErrMsg();
        source.converting = true;
        const std::string out = dir + "/adapter.mp4";
        ASSERT_EQ(encoder.SetOutput(0, Output(out, "-s 160x120 -an")), 0);
        ASSERT_EQ(encoder.AddTask(encodertest::Clip()), 1);
        ASSERT_EQ(encoder.SetOutput(1, Output(dir + "/file.mp4", "-t 0.4 -s 160x120 -an")), 0);
        auto result = encodertest::RunQueue(encoder, dispatcher, 1);
        ASSERT_FALSE(result.timedOut);
        ASSERT_NE(result.Of(0), nullptr);
        EXPECT_FALSE(result.Of(0)->Finished);
        EXPECT_TRUE(result.Of(0)->Exception);
        EXPECT_NE(result.Of(0)->ErrorMessage.find("disc tray opened"), std::string::npos)
            << result.Of(0)->ErrorMessage;
        EXPECT_FALSE(encodertest::Exists(out));
        ASSERT_NE(result.Of(1), nullptr);
        EXPECT_TRUE(result.Of(1)->Finished) << result.Of(1)->ErrorMessage;
        EXPECT_TRUE(encodertest::Exists(dir + "/file.mp4"));
    }
}

// The logger's handler throws on the first line the H.264 encoder logs (on the worker, inside
// libav): that task fails with the text, the next task converts.
TEST(EncoderAdapterInput, ThrowingLogHandlerFailsOnlyTheTaskThatLogged) {
    const std::string dir = fixtures::ScratchDir("throwinglog");
    TFFLogger logger;
    const int level = av_log_get_level();
    logger.SetLevel(AV_LOG_INFO);
    std::atomic<bool> thrown{false};
    logger.OnLog = [&](int, const std::string& line) {
        if (line.find("libx264") != std::string::npos && !thrown.exchange(true))
            throw std::runtime_error("log window closed");
    };
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    ASSERT_EQ(encoder.AddTask(encodertest::Clip()), 0);
    ASSERT_EQ(encoder.SetOutput(0, Output(dir + "/x264.mp4", "-t 0.4 -an -c:v libx264")), 0);
    ASSERT_EQ(encoder.AddTask(encodertest::Clip()), 1);
    ASSERT_EQ(encoder.SetOutput(1, Output(dir + "/mpeg4.mp4", "-t 0.4 -an -c:v mpeg4")), 0);
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    logger.SetLevel(level);
    ASSERT_FALSE(result.timedOut);
    EXPECT_TRUE(thrown.load());
    ASSERT_NE(result.Of(0), nullptr);
    EXPECT_FALSE(result.Of(0)->Finished);
    EXPECT_NE(result.Of(0)->ErrorMessage.find("log window closed"), std::string::npos)
        << result.Of(0)->ErrorMessage;
    EXPECT_FALSE(encodertest::Exists(dir + "/x264.mp4"));
    ASSERT_NE(result.Of(1), nullptr);
    EXPECT_TRUE(result.Of(1)->Finished) << result.Of(1)->ErrorMessage;
    auto facts = encodertest::Probe(dir + "/mpeg4.mp4");
    ASSERT_NE(facts.First("video"), nullptr);
    EXPECT_EQ(facts.First("video")->codec, "mpeg4");
}

} // namespace
