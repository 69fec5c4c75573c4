// The join of merge parts: the engine concatenating three 1-minute 720p H.264/AAC files
// without re-encoding, against the ffmpeg tool's concat demuxer with -c copy on the same
// files (goal: engine <= 1.1 x tool). Compare the "_min" rows; run with
// --benchmark_repetitions=3 (bench/conversion_merge_vs_parts.sh does).
#include "common/Fixtures.h"
#include "engine/QueueDispatcher.h"
#include "engine/TFFEncoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

using namespace quavix::engine;

namespace {

// The same clips bench/conversion_merge_vs_parts.sh converts (made once, then reused).
std::vector<std::string> Parts() {
    // Each part gets 60 s of a 1280x720 test pattern and a stereo sine tone whose pitch differs
    // per part (300 + 40 × i, so 340, 380 and 420 Hz for parts 1 to 3); -shortest ends each file
    // with its shorter stream.
    std::vector<std::string> parts;
    for (int i = 1; i <= 3; ++i) {
        parts.push_back(
            fixtures::Make("merge/clips/part" + std::to_string(i) + "_720p_60s.mp4",
                           {"-f",       "lavfi",
                            "-i",       "testsrc2=s=1280x720:r=25:d=60",
                            "-f",       "lavfi",
                            "-i",       "sine=f=" + std::to_string(300 + 40 * i) + ":r=48000:d=60",
                            "-ac",      "2",
                            "-c:v",     "libx264",
                            "-preset",  "veryfast",
                            "-b:v",     "3000k",
                            "-c:a",     "aac",
                            "-b:a",     "128k",
                            "-shortest"}));
    }
    return parts;
}

// Joins the parts as the runner's join phase does; answers false when it failed.
bool EngineJoin(const std::vector<std::string>& parts, const std::string& output) {
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    encoder.SetPreviewBitmap(false);
    // The first part opens the task and the remaining parts are added to that same task with
    // AddInput, so the engine's join writes all three into one output; any negative index ends the
    // benchmark run as a failure.
    const int task = encoder.AddTask(parts[0]);
    if (task < 0)
        return false;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (encoder.AddInput(task, parts[i]) < 0)
            return false;
    }
    TOutputOptions out;
    out.FileName = output;
    // Stream copy for both video and audio is what matches the tool's -c copy below; with any
    // re-encoding option here the two rows would no longer time the same job.
    out.Options = " -c:v copy -c:a copy";
    out.Join = true;
    if (encoder.SetOutput(task, out) < 0)
        return false;
    bool ok = false;
    bool ended = false;
    // A negative TaskIndex marks the end of the whole run and lets the wait loop below stop; the
    // one task's own report sets ok. It is assigned before Start, so no report can come before the
    // handler exists.
    encoder.OnTerminate = [&](const TTerminateInfo& info) {
        if (info.TaskIndex < 0)
            ended = true;
        else
            ok = info.Finished;
    };
    if (!encoder.Start(5))
        return false;
    // Drains queued callbacks in 20 ms waits until OnTerminate has marked the end; if no end
    // report ever comes, this loop does not return.
    while (!ended)
        dispatcher.WaitAndDrain(std::chrono::milliseconds(20));
    return ok;
}

void BM_JoinEngine(benchmark::State& state) {
    const std::vector<std::string> parts = Parts();
    const std::string output = fixtures::ScratchDir("join_bench_engine") + "/joined.mp4";
    for (auto _ : state) {
        // The previous join's file is removed first, so the size counter after the loop reads the
        // file this run wrote and not a leftover.
        std::filesystem::remove(output);
        if (!EngineJoin(parts, output)) {
            state.SkipWithError("the engine's join failed");
            return;
        }
    }
    // Decimal megabytes of the last joined file, for checking that both rows wrote outputs of
    // about the same size.
    state.counters["MB"] = double(std::filesystem::file_size(output)) / 1e6;
}

void BM_JoinConcatTool(benchmark::State& state) {
    const std::vector<std::string> parts = Parts();
    const std::string dir = fixtures::ScratchDir("join_bench_tool");
    const std::string list = dir + "/list.txt";
    {
        // The concat demuxer's list format, one "file '<path>'" line per part; the stream is
        // closed at the end of the block, so the list is complete before ffmpeg reads it.
        std::ofstream f(list);
        for (const std::string& p : parts)
            f << "file '" << p << "'\n";
    }
    const std::string output = dir + "/joined.mp4";
    // -safe 0 lets the demuxer accept the absolute paths in the list, -y overwrites the previous
    // iteration's output and -nostdin keeps the tool from reading the terminal.
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f concat -safe 0 -i '" + list +
                                "' -c copy '" + output + "'";
    for (auto _ : state) {
        if (fixtures::Run(command, nullptr) != 0) {
            state.SkipWithError("the ffmpeg tool's concat failed");
            return;
        }
    }
    state.counters["MB"] = double(std::filesystem::file_size(output)) / 1e6;
}

// The "min" statistic: the fastest of the repetitions, which is the row the opening note says to
// compare.
double Smallest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// One iteration per repetition, so each repetition times exactly one join and the min statistic
// picks the least disturbed one.
BENCHMARK(BM_JoinEngine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->ComputeStatistics("min", Smallest);
BENCHMARK(BM_JoinConcatTool)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->ComputeStatistics("min", Smallest);

} // namespace

BENCHMARK_MAIN();
