// The player's timing: A/V sync (a picture's time at its hook call against the sound clock),
// the CPU time of playing a file to the hook, and the seek latency (seek to the first
// picture shown). Run by bench/engine_player_bench.sh, which also times ffplay on the same
// file; modes:
//   engine_player_bench sync <clip>   largest and median |picture time - clock| in ms
//   engine_player_bench cpu <clip>    plays to the end; prints user+system CPU seconds
//   engine_player_bench seek <clip>   20 accurate seeks while paused; median and max in ms
#include "engine/QueueDispatcher.h"
#include "engine/TFFPlayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

using namespace quavix::engine;
using namespace std::chrono;

namespace {

bool WaitForEnd(TFFPlayer& player, QueueDispatcher& dispatcher, seconds limit) {
    const auto until = steady_clock::now() + limit;
    while (steady_clock::now() < until) {
        dispatcher.WaitAndDrain(milliseconds(20));
        if (player.State() == TPlayState::psEnd)
            return true;
    }
    return false;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int Sync(const std::string& clip) {
    QueueDispatcher dispatcher;
    TFFPlayer player(nullptr, &dispatcher);
    std::mutex mutex;
    std::vector<double> gaps;
    player.OnVideoHook = [&](TBitmap&, int64_t pts) {
        const double gap = std::abs(double(pts - player.CurrentPTS())) / 1000.0;
        std::lock_guard<std::mutex> lock(mutex);
        gaps.push_back(gap);
    };
    if (!player.Open(clip)) {
        std::fprintf(stderr, "%s\n", player.LastErrMsg().c_str());
        return 1;
    }
    if (!WaitForEnd(player, dispatcher, seconds(600)))
        return 1;
    player.Stop(true);
    std::lock_guard<std::mutex> lock(mutex);
    // The first pictures start the clock; they are measured with the rest.
    std::printf("sync: %zu pictures, largest %.1f ms, median %.1f ms\n", gaps.size(),
                *std::max_element(gaps.begin(), gaps.end()), Median(gaps));
    return 0;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Cpu(const std::string& clip) {
    QueueDispatcher dispatcher;
    TFFPlayer player(nullptr, &dispatcher);
    std::atomic<int> pictures{0};
    player.OnVideoHook = [&](TBitmap& bitmap, int64_t) {
        // Touch the picture as a window would when it copies it.
        volatile uint8_t sink = bitmap.Bits[bitmap.Stride * (bitmap.Height / 2)];
        (void)sink;
        ++pictures;
    };
    const double before = CpuSeconds();
    const auto started = steady_clock::now();
    if (!player.Open(clip) || !WaitForEnd(player, dispatcher, seconds(600)))
        return 1;
    player.Stop(true);
    std::printf("cpu: %.2f s CPU, %.1f s wall, %d pictures\n", CpuSeconds() - before,
                duration<double>(steady_clock::now() - started).count(), pictures.load());
    return 0;
}

int Seek(const std::string& clip) {
    QueueDispatcher dispatcher;
    TFFPlayer player(nullptr, &dispatcher);
    std::atomic<int> pictures{0};
    player.OnVideoHook = [&](TBitmap&, int64_t) { ++pictures; };
    if (!player.Open(clip, true))
        return 1;
    while (pictures.load() == 0)
        dispatcher.WaitAndDrain(milliseconds(10));
    const int64_t duration = player.Duration();
    std::vector<double> latencies;
    std::srand(7);
    for (int i = 0; i < 20; ++i) {
        const int64_t target = int64_t(std::rand() % 1000) * (duration - 1000000) / 1000;
        const int before = pictures.load();
        const auto asked = steady_clock::now();
        player.Seek(target, sfNone, false);
        while (pictures.load() == before)
            std::this_thread::sleep_for(microseconds(200));
        latencies.push_back(duration_cast<microseconds>(steady_clock::now() - asked).count() /
                            1000.0);
        dispatcher.Drain();
    }
    player.Stop(true);
    std::printf("seek: 20 accurate seeks, median %.1f ms, largest %.1f ms\n", Median(latencies),
                *std::max_element(latencies.begin(), latencies.end()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s sync|cpu|seek <clip>\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "sync")
        return Sync(argv[2]);
    if (mode == "cpu")
        return Cpu(argv[2]);
    if (mode == "seek")
        return Seek(argv[2]);
    return 2;
}
