// Probe speed: opening a clip, its information text, a seek to 2 % of its length and one
// frame copied into a 130×99 BGRA thumbnail, against `ffprobe -show_streams` on the same
// 50 generated clips (which makes no thumbnail). The closing note prints both medians per
// clip and their ratio; the goal is our probe within 2× of ffprobe.
#include "common/Fixtures.h"
#include "engine/TFFDecoder.h"
#include "engine/TFFLogger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace quavix::engine;

namespace {

// A container extension together with the encoder arguments that produce a clip in it.
struct ClipKind {
    const char* ext;
    std::vector<std::string> codecArgs;
};

const std::vector<std::string>& Clips() {
    // The static lambda makes the clips only on the first call; main calls Clips() before the
    // benchmarks run, so generating them falls into neither benchmark's timing.
    static const std::vector<std::string> clips = [] {
        const ClipKind kinds[] = {
            {"mp4", {"-c:v", "libx264", "-preset", "veryfast", "-c:a", "aac"}},
            {"mkv", {"-c:v", "libx264", "-preset", "veryfast", "-c:a", "ac3"}},
            {"avi", {"-c:v", "libxvid", "-c:a", "libmp3lame"}},
            {"webm",
             {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-c:a",
              "libvorbis"}},
            {"mpg", {"-c:v", "mpeg2video", "-b:v", "1500k", "-c:a", "mp2", "-f", "vob"}},
        };
        std::vector<std::string> out;
        // The 50 clips cycle through the five kinds and vary length, width and tone; for example i
        // = 7 gives kinds[2] (avi), 4 + 0 = 4 s, width 320 + 48 = 368 and a 370 Hz tone.
        for (int i = 0; i < 50; ++i) {
            const ClipKind& kind = kinds[i % 5];
            int seconds = 4 + i % 7;
            int width = 320 + 16 * (i % 4);
            std::string video =
                "testsrc2=s=" + std::to_string(width) + "x240:r=25:d=" + std::to_string(seconds);
            std::string audio =
                "sine=f=" + std::to_string(300 + 10 * i) + ":r=44100:d=" + std::to_string(seconds);
            std::vector<std::string> args = {"-f", "lavfi", "-i", video,
                                             "-f", "lavfi", "-i", audio};
            args.insert(args.end(), kind.codecArgs.begin(), kind.codecArgs.end());
            std::string path = fixtures::Make("probe_" + std::to_string(i) + "." + kind.ext, args);
            // A clip that could not be made (empty path) is left out, so the list can hold fewer
            // than 50; the "clips" counter reports the real count.
            if (!path.empty())
                out.push_back(path);
        }
        return out;
    }();
    return clips;
}

// With an even count the two middle values are averaged, e.g. {1, 2, 4, 9} gives 3; an empty list
// gives 0.
double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Microseconds a clip's probe takes, one entry per clip and run.
std::vector<double> g_ours;
// Both lists are global so main can compare them after the benchmarks, and they keep growing
// across iterations: three iterations over 50 clips leave 150 entries each.
std::vector<double> g_ffprobe;

bool ProbeOnce(TFFDecoder& decoder, const std::string& path, std::vector<uint8_t>& thumb) {
    if (!decoder.LoadFile(path))
        return false;
    std::string info = decoder.GetFileInfoText();
    benchmark::DoNotOptimize(info.data());
    VideoStreamInfo video;
    // The container's duration is the fallback; a known positive duration of the first video
    // stream replaces it. The seek goes to duration / 50, so 6,000,000 becomes 120,000 in the same
    // units.
    int64_t duration = decoder.Input().Duration();
    if (decoder.GetVideoStreamInfo(decoder.FirstVideoStream(), video) && video.DurationScaled > 0)
        duration = video.DurationScaled;
    // The short-circuit skips the copy when the seek fails; thumb must hold 130 × 99 pixels of 4
    // bytes, with 130 × 4 bytes per row.
    bool ok = decoder.Seek(duration / 50) && decoder.CopyToBitmap(thumb.data(), 130, 99, 130 * 4);
    // The file is closed on success and failure alike, so the decoder reused for the next clip
    // starts empty.
    decoder.CloseFile();
    return ok;
}

void BM_ProbeWithThumbnail(benchmark::State& state) {
    TFFLogger quiet; // libav's warnings stay off the terminal
    const auto& clips = Clips();
    // One decoder serves every clip, so only LoadFile through CloseFile is timed per clip, not
    // constructing the decoder.
    TFFDecoder decoder;
    std::vector<uint8_t> thumb(130 * 99 * 4);
    for (auto _ : state) {
        for (const auto& path : clips) {
            auto start = std::chrono::steady_clock::now();
            if (!ProbeOnce(decoder, path, thumb)) {
                state.SkipWithError(
                    ("probe failed: " + path + ": " + decoder.LastErrMsg()).c_str());
                return;
            }
            g_ours.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    state.counters["clips"] = double(clips.size());
    // The median covers every entry stored so far, i.e. all clips of all iterations.
    state.counters["median_ms"] = Median(g_ours) / 1000.0;
}

void BM_FFprobeShowStreams(benchmark::State& state) {
    const auto& clips = Clips();
    for (auto _ : state) {
        for (const auto& path : clips) {
            auto start = std::chrono::steady_clock::now();
            std::string out;
            // Each probe starts a new ffprobe process through fixtures::Run, so process start-up
            // is part of every entry; a non-zero exit stops the benchmark.
            if (fixtures::Run("ffprobe -v error -show_streams '" + path + "'", &out) != 0) {
                state.SkipWithError(("ffprobe failed: " + path).c_str());
                return;
            }
            g_ffprobe.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    state.counters["clips"] = double(clips.size());
    state.counters["median_ms"] = Median(g_ffprobe) / 1000.0;
}

BENCHMARK(BM_ProbeWithThumbnail)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FFprobeShowStreams)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Calling Clips() here makes the clips before any benchmark starts its clock.
    std::printf("making %zu clips...\n", Clips().size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratio is printed only when both benchmarks stored entries, e.g. not when a filter ran
    // just one; 4.00 ms against 2.50 ms prints a ratio of 1.60.
    if (!g_ours.empty() && !g_ffprobe.empty()) {
        double ours = Median(g_ours) / 1000.0;
        double theirs = Median(g_ffprobe) / 1000.0;
        std::printf("median per clip: our probe with thumbnail %.2f ms, ffprobe -show_streams "
                    "%.2f ms, ratio %.2f (goal: at most 2)\n",
                    ours, theirs, ours / theirs);
    }
    return 0;
}
