// Start-up and per-change costs of the profile logic: reading the delivered catalogue, the
// user profile store, and the size estimate the settings dialog reruns on every change.
#include "core/IniFile.h"
#include "profiles/AvOutputCodecLookup.h"
#include "profiles/CatalogueReader.h"
#include "profiles/EstimateOutput.h"
#include "profiles/ProfileState.h"
#include "profiles/UserProfiles.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using namespace quavix;

QString CataloguePath() {
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path();
    return QString::fromStdString((root / "data" / "format.dat").string());
}

void BM_ReadDeliveredCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        profiles::ProfileState profiles;
        const auto result = profiles.LoadCatalogue(CataloguePath());
        if (result != profiles::CatalogueLoad::Loaded)
            state.SkipWithError("format.dat did not load");
        benchmark::DoNotOptimize(profiles.Formats.data());
    }
}
BENCHMARK(BM_ReadDeliveredCatalogue)->Unit(benchmark::kMicrosecond);

core::TDVDItem SavedTask() {
    core::TDVDItem t;
    t.Index = 5;
    t.Width = 1280;
    t.Height = 720;
    t.Video_Bitrate = -1;
    t.Frame_Rate = 29.97;
    t.AudioEncoder = QStringLiteral("aac");
    t.VideoEncoder = QStringLiteral("libx264");
    return t;
}

// Saving with all 18 slots taken: every slot is read and moved down one place.
void BM_SaveUserProfileFullStore(benchmark::State& state) {
    QTemporaryDir dir;
    profiles::ProfileState profiles;
    profiles.LoadCatalogue(CataloguePath());
    core::IniFile ini(dir.filePath(QStringLiteral("User.ini")));
    for (int i = 0; i < 18; ++i)
        profiles::SaveUserProfile(profiles, ini, SavedTask(), QStringLiteral("preset"));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            profiles::SaveUserProfile(profiles, ini, SavedTask(), QStringLiteral("preset")));
}
BENCHMARK(BM_SaveUserProfileFullStore)->Unit(benchmark::kMillisecond);

void BM_LoadUserProfilesFullStore(benchmark::State& state) {
    QTemporaryDir dir;
    profiles::ProfileState base;
    base.LoadCatalogue(CataloguePath());
    core::IniFile ini(dir.filePath(QStringLiteral("User.ini")));
    profiles::ProfileState scratch = base;
    for (int i = 0; i < 18; ++i)
        profiles::SaveUserProfile(scratch, ini, SavedTask(), QStringLiteral("preset"));
    for (auto _ : state) {
        profiles::ProfileState profiles = base;
        benchmark::DoNotOptimize(profiles::LoadUserProfiles(profiles, ini));
    }
}
BENCHMARK(BM_LoadUserProfilesFullStore)->Unit(benchmark::kMicrosecond);

// One settings change over a list of tasks with automatic video rates: every estimate
// asks the engine for the container's default encoder.
void BM_EstimateOutputEngineLookup(benchmark::State& state) {
    profiles::AvOutputCodecLookup codecs;
    profiles::CompressionControl compression;
    core::TDVDItem t = SavedTask();
    t.EXT = QStringLiteral(".mp4");
    t.VideoEncoder = QStringLiteral("-1");
    t.EndTime = 60 * 1000000LL;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            benchmark::DoNotOptimize(profiles::EstimateOutput(t, codecs, compression));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EstimateOutputEngineLookup)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
