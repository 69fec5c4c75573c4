// Adding 50 clips to the task list the way the main window does it: one batch through the
// probe, each file opened, read, thumbnailed at 2 % and estimated. Per-file times come from
// the probe's own "before each file" call; the closing note prints the median per file.
// Compare with engine_probe_bench, which times the decoder's part alone on the same clips.
#include "app/AppState.h"
#include "common/Fixtures.h"
#include "conversion/MediaProbe.h"
#include "core/ITaskListHost.h"
#include "engine/TFFLogger.h"
#include "profiles/AvOutputCodecLookup.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace quavix;
using Clock = std::chrono::steady_clock;

namespace {

// The same 50 clips as the decoder's probe benchmark (shared cache names).
const std::vector<std::string>& Clips() {
    // Built on the first call only, through this immediately invoked lambda. Later calls return
    // the same list without making any clips.
    static const std::vector<std::string> clips = [] {
        // Each entry pairs a file extension with the encoder arguments appended after the two
        // lavfi inputs.
        const std::vector<std::pair<const char*, std::vector<std::string>>> kinds = {
            {"mp4", {"-c:v", "libx264", "-preset", "veryfast", "-c:a", "aac"}},
            {"mkv", {"-c:v", "libx264", "-preset", "veryfast", "-c:a", "ac3"}},
            {"avi", {"-c:v", "libxvid", "-c:a", "libmp3lame"}},
            {"webm",
             {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-c:a",
              "libvorbis"}},
            {"mpg", {"-c:v", "mpeg2video", "-b:v", "1500k", "-c:a", "mp2", "-f", "vob"}},
        };
        std::vector<std::string> out;
        for (int i = 0; i < 50; ++i) {
            // The kinds cycle with i % 5, giving ten clips of each container. For example, i = 9
            // gives kind 4 (mpg), 4 + 9 % 7 = 6 seconds, width 320 + 16 × 1 = 336, and a 390 Hz
            // tone.
            const auto& kind = kinds[i % 5];
            const int seconds = 4 + i % 7;
            const int width = 320 + 16 * (i % 4);
            std::vector<std::string> args = {
                "-f",
                "lavfi",
                "-i",
                "testsrc2=s=" + std::to_string(width) + "x240:r=25:d=" + std::to_string(seconds),
                "-f",
                "lavfi",
                "-i",
                "sine=f=" + std::to_string(300 + 10 * i) + ":r=44100:d=" + std::to_string(seconds)};
            args.insert(args.end(), kind.second.begin(), kind.second.end());
            const std::string path =
                fixtures::Make("probe_" + std::to_string(i) + "." + kind.first, args);
            // A clip that fixtures::Make cannot produce comes back as an empty path and is
            // skipped, so the list can hold fewer than 50.
            if (!path.empty())
                out.push_back(path);
        }
        return out;
    }();
    return clips;
}

// Every hook is a no-op and Confirm always says yes, so the probe never waits on a window or a
// user.
class SilentHost : public core::ITaskListHost {
public:
    bool IsConverting() const override { return false; }
    bool Confirm(const QString&) override { return true; }
    void ShowEmptyListPicture(bool) override {}
    void SetClearEnabled(bool) override {}
    void SetRunEnabled(bool) override {}
    void Repaint() override {}
    void RemoveMergeBar(int) override {}
    void RemoveMergeCandidate(const QString&) override {}
    void StopDownload(core::TDVDItem&) override {}
    void StopPreview() override {}
    void ClearSprites() override {}
    void ResetOutputControls() override {}
};

// Answers yes to every question and counts messages instead of showing them.
class SilentPrompt : public core::IUserPrompt {
public:
    int messages = 0;
    void ShowMessage(const QString&) override { ++messages; }
    bool Confirm(const QString&) override { return true; }
};

// Marks the start of every file, and the end of the batch.
class TimingView : public conversion::IProbeView {
public:
    // The benchmark records the gaps between consecutive marks, one gap per file, from the probe's
    // own calls.
    std::vector<Clock::time_point> marks;
    void BeginWait() override {}
    void EndWait() override { marks.push_back(Clock::now()); }
    void DisableControls() override {}
    void RestoreControls() override {}
    void ProcessEvents() override { marks.push_back(Clock::now()); }
    void EnableJoinCheck() override {}
    void ShowSelectedTask(const core::TDVDItem&) override {}
};

// The single profile that the probe's current selection points at, with the numeric settings left
// at -1.
profiles::TFormat Mp4Profile() {
    profiles::TFormat f;
    f.ID = 6;
    f.Format = ".mp4";
    f.FourCC = "MP4";
    f.Name = "MP4";
    f.Resolution = "キープオリジナル,1280*720";
    f.Width = f.Height = -1;
    f.Video_Bitrate = -1;
    f.Frame_Rate = -1;
    f.Sample_Rate = f.Audio_Bitrate = -1;
    f.Channels = -1;
    f.AudioEncoder = f.VideoEncoder = "-1";
    return f;
}

// Gaps from every iteration accumulate here. The closing median and file count therefore cover all
// three iterations, not just the last.
std::vector<double> g_perFile; // milliseconds

// Sorts a copy and returns 0 when empty. An even count averages the two middle values; for
// example, {1, 2, 3, 4} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The profile state and codec lookup are built once, outside the loop. Everything the probe
// changes is created fresh per iteration, so each pass starts from an empty task list.
void BM_AddFiftyClips(benchmark::State& state) {
    engine::TFFLogger quiet;
    QStringList paths;
    for (const auto& clip : Clips())
        paths << QString::fromStdString(clip);
    profiles::ProfileState profiles;
    profiles.Formats << Mp4Profile();
    profiles.LastCatalogueIndex = 0;
    profiles.SetCurrent(0);
    profiles::AvOutputCodecLookup codecs;
    for (auto _ : state) {
        app::AppState app;
        profiles::CompressionControl compression;
        profiles::QualitySlider quality;
        profiles::OutputSettingsState settings;
        SilentHost host;
        SilentPrompt prompt;
        TimingView view;
        conversion::MediaProbe probe(conversion::ProbeContext{
            app, profiles, codecs, compression, quality, settings, host, prompt, view});
        const conversion::ProbeReport report =
            probe.AddFiles(paths, conversion::ProbeSource::Dialog);
        // If any clip is not added, the run stops with an error rather than reporting a median
        // over fewer files.
        if (report.Added != paths.size()) {
            state.SkipWithError("a clip failed to probe");
            return;
        }
        // Writing i + 1 < size instead of i < size - 1 keeps the size_t arithmetic from wrapping
        // when marks is empty.
        for (size_t i = 0; i + 1 < view.marks.size(); ++i)
            g_perFile.push_back(
                std::chrono::duration<double, std::milli>(view.marks[i + 1] - view.marks[i])
                    .count());
    }
    state.counters["clips"] = double(paths.size());
    state.counters["median_ms"] = Median(g_perFile);
}

// A fixed three iterations, because each one probes every clip and takes seconds.
BENCHMARK(BM_AddFiftyClips)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Calling Clips() here builds the clips before any timing starts, since the static list is
    // filled on first use.
    std::printf("making %zu clips...\n", Clips().size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed after Shutdown, from the gaps gathered across all iterations.
    if (!g_perFile.empty())
        std::printf("adding clips to the list: median %.2f ms per file over %zu files\n",
                    Median(g_perFile), g_perFile.size());
    return 0;
}
