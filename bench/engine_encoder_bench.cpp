// Encoder costs: the output hook with a handler that does nothing, against the same
// conversion without it (720p and 1080p; BM_OutputHookCost gives the share directly), and two
// tasks on two threads against one after the other.
#include "common/Fixtures.h"
#include "engine/QueueDispatcher.h"
#include "engine/TFFEncoder.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <sys/resource.h>

using namespace quavix::engine;

namespace {

std::string Source(int height) {
    const int width = height * 16 / 9;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return fixtures::Make("encoder_bench_" + std::to_string(height) + "p.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=" + size + ":r=25:d=4", "-c:v",
                           "libx264", "-preset", "veryfast", "-b:v", "4000k"});
}

// Converts the tasks; answers false if one failed.
bool Convert(const std::vector<std::string>& inputs, const std::string& options, bool hook,
             int threads) {
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    encoder.SetPreviewBitmap(false);
    encoder.OnVideoOutputHook = [](THookInfo&) {};
    const std::string dir = fixtures::ScratchDir("encoder_bench");
    for (size_t i = 0; i < inputs.size(); ++i) {
        int task = encoder.AddTask(inputs[i]);
        TOutputOptions out;
        out.FileName = dir + "/out" + std::to_string(i) + ".mp4";
        out.Options = options;
        out.VideoOutputHook = hook;
        if (task < 0 || encoder.SetOutput(task, out) < 0)
            return false;
    }
    bool ok = true;
    bool ended = false;
    encoder.OnTerminate = [&](const TTerminateInfo& info) {
        if (info.TaskIndex < 0)
            ended = true;
        else
            ok = ok && info.Finished;
    };
    if (!encoder.Start(threads))
        return false;
    while (!ended)
        dispatcher.WaitAndDrain(std::chrono::milliseconds(20));
    return ok;
}

void BM_OutputHook(benchmark::State& state) {
    const std::string source = Source(static_cast<int>(state.range(0)));
    const bool hook = state.range(1) != 0;
    for (auto _ : state) {
        // The encoder's own default preset, as the option builder leaves it.
        if (!Convert({source}, "-c:v libx264 -b:v 3000k -an", hook, 1))
            state.SkipWithError("conversion failed");
    }
    state.SetLabel(hook ? "hook on" : "hook off");
}
BENCHMARK(BM_OutputHook)
    ->Args({720, 0})
    ->Args({720, 1})
    ->Args({1080, 0})
    ->Args({1080, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The hook's cost as a share of the conversion, with and without the hook taking turns
// (order alternating) so that load from other work on the machine falls on both alike;
// wall time and the process's CPU time (the steadier figure on a busy machine) each.
void BM_OutputHookCost(benchmark::State& state) {
    const std::string source = Source(static_cast<int>(state.range(0)));
    double wall[2] = {0, 0};
    double cpu[2] = {0, 0};
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const int hook = (i + round) % 2;
            const auto started = std::chrono::steady_clock::now();
            const double cpuStarted = CpuSeconds();
            if (!Convert({source}, "-c:v libx264 -b:v 3000k -an", hook != 0, 1))
                state.SkipWithError("conversion failed");
            cpu[hook] += CpuSeconds() - cpuStarted;
            wall[hook] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
        ++round;
    }
    state.counters["wall_cost_%"] = wall[0] > 0 ? 100.0 * (wall[1] / wall[0] - 1) : 0;
    state.counters["cpu_cost_%"] = cpu[0] > 0 ? 100.0 * (cpu[1] / cpu[0] - 1) : 0;
}
BENCHMARK(BM_OutputHookCost)
    ->Arg(720)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

// Two tasks with "-threads 1" each, so that the two workers are what runs in parallel.
void BM_TwoTasks(benchmark::State& state) {
    const std::string source = Source(720);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!Convert({source, source}, "-c:v libx264 -preset veryfast -threads 1 -an", false,
                     threads))
            state.SkipWithError("conversion failed");
    }
    state.SetLabel(threads == 2 ? "Start(2)" : "Start(1)");
}
BENCHMARK(BM_TwoTasks)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
