// The encoder queue: numbering, how many tasks convert at once and in which order, the end of
// the queue, Stop in the middle of a slow encode, failing tasks among good ones, and the
// worker threads' priority.
#include "common/Fixtures.h"
#include "engine/EncoderTestSupport.h"
#include "engine/ThreadPriority.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace quavix::engine;
using Clock = std::chrono::steady_clock;

namespace {

TEST(EncoderQueue, TasksAreNumberedInAddingOrderAndCanBeRemoved) {
    TFFEncoder encoder;
    EXPECT_EQ(encoder.AddTask(encodertest::Clip()), 0);
    EXPECT_EQ(encoder.AddTask(encodertest::Clip(), "-ss 0.5"), 1);
    EXPECT_EQ(encoder.AddTask(encodertest::Clip()), 2);
    EXPECT_EQ(encoder.GetTasksCount(), 3);
    EXPECT_TRUE(encoder.RemoveTask(1));
    EXPECT_FALSE(encoder.RemoveTask(1));
    EXPECT_EQ(encoder.GetTasksCount(), 2);
    EXPECT_EQ(encoder.AddTask(encodertest::Clip()), 3);
    EXPECT_EQ(encoder.AddInput(3, encodertest::Clip()), 1);
    EXPECT_LT(encoder.AddInput(1, encodertest::Clip()), 0);
    encoder.ClearTasks();
    EXPECT_EQ(encoder.GetTasksCount(), 0);
    EXPECT_EQ(encoder.AddTask(encodertest::Clip()), 0);
    // Nothing else may start while the queue is empty of waiting tasks.
    encoder.ClearTasks();
    EXPECT_FALSE(encoder.Start(1));
    EXPECT_FALSE(encoder.LastErrMsg().empty());
}

// Three tasks on two threads: never more than two at once, started in order, one end event
// each and exactly one end of the queue, last.
TEST(EncoderQueue, StartLimitsParallelTasksAndEndsOnce) {
    const std::string dir = fixtures::ScratchDir("queue");
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    std::mutex lock;
    std::map<int, std::pair<Clock::time_point, Clock::time_point>> spans;
    // Each of the first two tasks slows down until the other has shown up, so they overlap
    // however long one takes to open on a loaded machine (the hook lock is free between
    // calls, so the other gets its turn).
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    encoder.OnVideoInputHook = [&](THookInfo& info) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        bool otherSeen = true;
        {
            std::lock_guard<std::mutex> guard(lock);
            auto now = Clock::now();
            auto it = spans.find(info.TaskIndex);
            if (it == spans.end())
                spans[info.TaskIndex] = {now, now};
            else
                it->second.second = now;
            if (info.TaskIndex < 2)
                otherSeen = spans.count(1 - info.TaskIndex) > 0;
        }
        if (!otherSeen && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(encoder.AddTask(encodertest::Clip()), i);
        TOutputOptions out;
        out.FileName = dir + "/q" + std::to_string(i) + ".mp4";
        out.Options = "-s 160x120 -an";
        out.VideoInputHook = true;
        ASSERT_EQ(encoder.SetOutput(i, out), 0);
    }
    auto result = encodertest::RunQueue(encoder, dispatcher, 2);
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.ends.size(), 4u);
    EXPECT_EQ(result.ends.back().TaskIndex, -1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(result.Of(i), nullptr);
        EXPECT_TRUE(result.Of(i)->Finished) << result.Of(i)->ErrorMessage;
        EXPECT_TRUE(encodertest::Exists(dir + "/q" + std::to_string(i) + ".mp4"));
    }
    EXPECT_FALSE(encoder.Working());
    EXPECT_EQ(encoder.GetTasksCount(), 0);
    ASSERT_EQ(spans.size(), 3u);
    // The third task waits for a free thread: it starts after one of the first two ended.
    auto firstEnd = std::min(spans[0].second, spans[1].second);
    EXPECT_GE(spans[2].first, firstEnd);
    // The first two overlap.
    EXPECT_LT(std::max(spans[0].first, spans[1].first), std::min(spans[0].second, spans[1].second));
    // Progress went through the dispatcher with sensible numbers.
    ASSERT_FALSE(result.progress.empty());
    for (const TProgressInfo& p : result.progress) {
        EXPECT_GE(p.CurrentDuration, 0);
        EXPECT_LE(p.CurrentDuration, p.TotalDuration + 100000);
    }
}

// Stop cancels the encode in the middle rather than letting it finish (a veryslow 720p
// encode of 20 s takes minutes here). How quickly it returns is a speed figure measured
// by hand, not asserted: a loaded machine stretches it.
TEST(EncoderQueue, StopDuringASlowEncodeCancelsIt) {
    const std::string dir = fixtures::ScratchDir("stop");
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    const std::string out = dir + "/slow.mp4";
    ASSERT_EQ(encoder.AddTask(encodertest::LongClip()), 0);
    TOutputOptions options;
    options.FileName = out;
    options.Options = "-c:v libx264 -preset veryslow -s 1280x720";
    ASSERT_EQ(encoder.SetOutput(0, options), 0);
    ASSERT_EQ(encoder.AddTask(encodertest::Clip()), 1);
    options.FileName = dir + "/never.mp4";
    ASSERT_EQ(encoder.SetOutput(1, options), 0);
    std::vector<TTerminateInfo> ends;
    encoder.OnTerminate = [&](const TTerminateInfo& info) { ends.push_back(info); };
    ASSERT_TRUE(encoder.Start(1));
    EXPECT_TRUE(encoder.Working());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto before = Clock::now();
    encoder.Stop();
    auto took = Clock::now() - before;
    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_FALSE(encoder.Working());
    dispatcher.Drain();
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0].TaskIndex, 0);
    EXPECT_FALSE(ends[0].Finished);
    EXPECT_FALSE(ends[0].Exception);
    EXPECT_EQ(ends[1].TaskIndex, 1);
    EXPECT_FALSE(ends[1].Finished);
    EXPECT_EQ(ends[2].TaskIndex, -1);
    EXPECT_FALSE(encodertest::Exists(out));
    EXPECT_FALSE(encodertest::Exists(dir + "/never.mp4"));
}

// A failing task reports itself and the queue goes on with the others.
TEST(EncoderQueue, FailingTaskDoesNotStopTheOthers) {
    const std::string dir = fixtures::ScratchDir("mixed");
    const std::string notAFolder = fixtures::WriteFile(dir + "/file.txt", "x");
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    const char* outputs[] = {"/file.txt/out.mp4", "/good.mp4", "/good2.mp4"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(encoder.AddTask(encodertest::Clip()), i);
        TOutputOptions out;
        out.FileName = dir + outputs[i];
        out.Options = "-t 0.5";
        ASSERT_EQ(encoder.SetOutput(i, out), 0);
    }
    // A task without output fails alone too.
    ASSERT_EQ(encoder.AddTask(encodertest::Clip()), 3);
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    ASSERT_NE(result.Of(0), nullptr);
    EXPECT_FALSE(result.Of(0)->Finished);
    EXPECT_TRUE(result.Of(0)->Exception);
    EXPECT_NE(result.Of(0)->ErrorMessage.find("file.txt/out.mp4"), std::string::npos)
        << result.Of(0)->ErrorMessage;
    EXPECT_TRUE(result.Of(1)->Finished);
    EXPECT_TRUE(result.Of(2)->Finished);
    EXPECT_FALSE(result.Of(3)->Finished);
    EXPECT_EQ(result.ends.back().TaskIndex, -1);
}

TEST(EncoderQueue, ThreadPriorityLowersTheWorkers) {
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    encoder.ThreadPriority = TThreadPriority::Idle;
    int seen = -100;
    encoder.OnVideoInputHook = [&](THookInfo&) {
        seen = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    };
    ASSERT_EQ(encoder.AddTask(encodertest::Clip()), 0);
    TOutputOptions out;
    out.FileName = fixtures::ScratchDir("priority") + "/p.mp4";
    out.Options = "-t 0.2 -an";
    out.VideoInputHook = true;
    ASSERT_EQ(encoder.SetOutput(0, out), 0);
    auto result = encodertest::RunQueue(encoder, dispatcher, 1);
    ASSERT_TRUE(result.Of(0)->Finished);
    EXPECT_EQ(seen, ThreadPriority::NiceValue(TThreadPriority::Idle));
    // The program's own thread keeps its priority (whatever it was started with).
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), own);
}

} // namespace
