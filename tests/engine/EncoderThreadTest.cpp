// The encoder's control calls from more than one thread: starting the next run from the end
// of the queue (with and without a dispatcher), the end event posted before the queue stops
// counting as working, and adding, counting, removing, starting and stopping from several
// threads at once.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

using namespace quavix::engine;

namespace {

// A short task of the clip into `path`.
int AddShortTask(TFFEncoder& encoder, const std::string& path) {
    int task = encoder.AddTask(encodertest::Clip());
    if (task < 0)
        return task;
    TOutputOptions out;
    out.FileName = path;
    out.Options = "-t 0.4 -an -s 160x120";
    return encoder.SetOutput(task, out) < 0 ? -1 : task;
}

struct EndRecord {
    int run = 0;
    int task = 0;
    bool finished = false;
    std::string error;
};

// Each run's task ended, then its queue, in this order; both outputs are whole.
void ExpectTwoRuns(const std::vector<EndRecord>& ends, const std::string& dir) {
    ASSERT_EQ(ends.size(), 4u);
    const int expectedTask[] = {0, -1, 1, -1};
    const int expectedRun[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ends[i].task, expectedTask[i]) << i;
        EXPECT_EQ(ends[i].run, expectedRun[i]) << i;
        EXPECT_TRUE(ends[i].finished) << i << ": " << ends[i].error;
    }
    for (const char* name : {"/first.mp4", "/second.mp4"}) {
        auto facts = encodertest::Probe(dir + name);
        ASSERT_NE(facts.First("video"), nullptr) << name;
        EXPECT_EQ(facts.First("video")->width, 160) << name;
        EXPECT_EQ(facts.First("video")->frames, 10) << name;
    }
}

// The end handler of the first run adds a task and starts again. Without a dispatcher it runs
// on the worker that ends the queue: that worker must not wait for itself, and the program's
// other threads must see the queue working until the handler returns.
TEST(EncoderThreads, EndOfQueueHandlerStartsTheNextRun) {
    for (bool withDispatcher : {true, false}) {
        SCOPED_TRACE(withDispatcher ? "with a dispatcher" : "without a dispatcher");
        const std::string dir = fixtures::ScratchDir(withDispatcher ? "restartq" : "restartw");
        QueueDispatcher dispatcher;
        TFFEncoder encoder(nullptr, withDispatcher ? &dispatcher : nullptr);
        std::mutex lock;
        std::condition_variable changed;
        std::vector<EndRecord> ends;
        int run = 1;
        bool restarted = false;
        bool seenInHandler = true;
        bool otherThreadChecked = false;
        bool otherThreadSawWorking = false;
        bool inFirstEnd = false;
        encoder.OnTerminate = [&](const TTerminateInfo& info) {
            std::unique_lock<std::mutex> guard(lock);
            ends.push_back({run, info.TaskIndex, info.Finished, info.ErrorMessage});
            changed.notify_all();
            if (info.TaskIndex >= 0 || run != 1)
                return;
            if (!withDispatcher) {
                // Let the test's own thread look at the queue while this handler runs.
                inFirstEnd = true;
                changed.notify_all();
                changed.wait_for(guard, std::chrono::seconds(30),
                                 [&] { return otherThreadChecked; });
            }
            seenInHandler = encoder.Working();
            run = 2;
            restarted = AddShortTask(encoder, dir + "/second.mp4") >= 0 && encoder.Start(1);
        };
        ASSERT_EQ(AddShortTask(encoder, dir + "/first.mp4"), 0);
        ASSERT_TRUE(encoder.Start(1));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        auto queueEnds = [&] {
            std::lock_guard<std::mutex> guard(lock);
            int count = 0;
            for (const EndRecord& e : ends)
                count += e.task < 0 ? 1 : 0;
            return count;
        };
        while (queueEnds() < 2 && std::chrono::steady_clock::now() < deadline) {
            if (withDispatcher) {
                dispatcher.WaitAndDrain(std::chrono::milliseconds(50));
                continue;
            }
            std::unique_lock<std::mutex> guard(lock);
            if (inFirstEnd && !otherThreadChecked) {
                guard.unlock();
                const bool working = encoder.Working();
                guard.lock();
                otherThreadSawWorking = working;
                otherThreadChecked = true;
                changed.notify_all();
            }
            changed.wait_for(guard, std::chrono::milliseconds(50));
        }
        encoder.Stop();
        dispatcher.Drain();
        ASSERT_EQ(queueEnds(), 2);
        EXPECT_TRUE(restarted);
        EXPECT_FALSE(seenInHandler) << "the end handler sees the queue ended";
        if (!withDispatcher) {
            EXPECT_TRUE(otherThreadChecked);
            EXPECT_TRUE(otherThreadSawWorking) << "until the end event is delivered";
        }
        ExpectTwoRuns(ends, dir);
        EXPECT_FALSE(encoder.Working());
    }
}

// A hook that stops the encoder (under the hook lock, while another task's worker waits for
// that lock) cancels both tasks without waiting for itself or for the other worker.
TEST(EncoderThreads, StopFromAHookCancelsWithoutWaiting) {
    const std::string dir = fixtures::ScratchDir("stopfromhook");
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    std::atomic<int> frames{0};
    encoder.OnVideoInputHook = [&](THookInfo&) {
        if (++frames == 5)
            encoder.Stop();
    };
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(encoder.AddTask(encodertest::LongClip()), i);
        TOutputOptions out;
        out.FileName = dir + "/h" + std::to_string(i) + ".mp4";
        out.Options = "-an";
        out.VideoInputHook = true;
        ASSERT_EQ(encoder.SetOutput(i, out), 0);
    }
    auto result = encodertest::RunQueue(encoder, dispatcher, 2);
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.ends.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(result.Of(i), nullptr);
        EXPECT_FALSE(result.Of(i)->Finished);
        EXPECT_FALSE(result.Of(i)->Exception) << result.Of(i)->ErrorMessage;
        EXPECT_FALSE(encodertest::Exists(dir + "/h" + std::to_string(i) + ".mp4"));
    }
    EXPECT_FALSE(result.ends.back().Finished) << "the queue was stopped";
}

// A dispatcher that is slow to take a call: the window in which the queue has ended but its
// end is not posted yet becomes wide enough to be seen.
class SlowDispatcher : public IEventDispatcher {
public:
    void Post(std::function<void()> call) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.Post(std::move(call));
    }
    QueueDispatcher queue;
};

// A program that restarts as soon as Working() turns false must find the previous run's end
// already posted, so that it cannot take it for the end of the run it has just started.
TEST(EncoderThreads, TheEndIsPostedBeforeWorkingTurnsFalse) {
    const std::string dir = fixtures::ScratchDir("endorder");
    SlowDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    std::vector<int> ends;
    encoder.OnTerminate = [&](const TTerminateInfo& info) { ends.push_back(info.TaskIndex); };
    for (int round = 0; round < 3; ++round) {
        ASSERT_GE(AddShortTask(encoder, dir + "/r" + std::to_string(round) + ".mp4"), 0);
        ASSERT_TRUE(encoder.Start(1)) << encoder.LastErrMsg();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (encoder.Working() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(encoder.Working());
        // Nothing is drained while waiting: what is queued now was posted before Working()
        // turned false.
        ends.clear();
        dispatcher.queue.Drain();
        ASSERT_EQ(ends.size(), 2u) << "round " << round;
        EXPECT_EQ(ends.back(), -1) << "round " << round;
    }
}

// Several threads add, count, remove and read errors at once while a run converts and two
// threads stop it together; every task number is given once and every count adds up.
TEST(EncoderThreads, ControlCallsFromSeveralThreadsAtOnce) {
    const std::string dir = fixtures::ScratchDir("threads");
    const std::string clip = encodertest::Clip();
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    std::atomic<int> ends{0};
    encoder.OnTerminate = [&](const TTerminateInfo&) { ++ends; };
    constexpr int kThreads = 4;
    constexpr int kRounds = 6;
    std::mutex lock;
    std::set<int> given;
    std::set<int> removed;
    std::atomic<int> refusals{0};
    std::atomic<bool> startFailed{false};
    auto adder = [&](int id) {
        for (int r = 0; r < kRounds; ++r) {
            const std::string base = dir + "/t" + std::to_string(id) + "_" + std::to_string(r);
            int task = encoder.AddTask(clip);
            int missing = encoder.AddTask(base + "_missing.mp4");
            if (missing < 0 && !encoder.LastErrMsg().empty())
                ++refusals;
            if (task < 0)
                continue;
            TOutputOptions out;
            out.FileName = base + ".mp4";
            out.Options = "-t 0.2 -an -s 96x72";
            encoder.SetOutput(task, out);
            EXPECT_GE(encoder.GetTasksCount(), 0);
            std::lock_guard<std::mutex> guard(lock);
            EXPECT_TRUE(given.insert(task).second) << "task number " << task << " given twice";
            if (r % 2 == 1 && encoder.RemoveTask(task))
                removed.insert(task);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(adder, i);
    // Starting and stopping from threads of their own while the others add.
    threads.emplace_back([&] {
        while (encoder.GetTasksCount() < 2)
            std::this_thread::yield();
        if (!encoder.Start(2))
            startFailed = true;
    });
    for (std::thread& t : threads)
        t.join();
    std::thread stopA([&] { encoder.Stop(); });
    std::thread stopB([&] {
        encoder.Stop();
        EXPECT_FALSE(encoder.Working()) << "Stop returns once the run has ended";
    });
    stopA.join();
    stopB.join();
    EXPECT_FALSE(startFailed.load()) << encoder.LastErrMsg();
    EXPECT_FALSE(encoder.Working());
    EXPECT_EQ(refusals.load(), kThreads * kRounds);
    EXPECT_EQ(given.size(), size_t(kThreads * kRounds));
    EXPECT_EQ(*given.rbegin(), kThreads * kRounds - 1);
    dispatcher.Drain();
    // Every task not removed either ended in the run or still waits for the next one.
    const int left = encoder.GetTasksCount();
    EXPECT_EQ(ends.load() - 1 + left + int(removed.size()), kThreads * kRounds);
    // The ones still waiting convert in a run of their own.
    if (left > 0) {
        auto result = encodertest::RunQueue(encoder, dispatcher, 2);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(int(result.ends.size()), left + 1);
        for (const TTerminateInfo& e : result.ends)
            EXPECT_TRUE(e.TaskIndex < 0 || e.Finished) << e.ErrorMessage;
    }
    EXPECT_EQ(encoder.GetTasksCount(), 0);
}

} // namespace
