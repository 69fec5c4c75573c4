// DrawSub alone on 1080p frames: one cue of two lines, two stacked cues, a frame with no
// active cue (the search only). Per-frame times to set against a 1080p H.264 encode
// (bench/conversion_subtitle_cost.sh measures the whole conversion).
#include "conversion/DrawSub.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <vector>

using namespace quavix;

namespace {

core::TMySub Cue(int64_t start, int64_t ends, const QString& text) {
    core::TMySub cue;
    cue.Start = start;
    cue.Ends = ends;
    cue.Text = text;
    cue.Font.font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK JP")});
    cue.Font.font.setPixelSize(20);
    return cue;
}

void Draw(benchmark::State& state, std::vector<core::TMySub> cues, int64_t time) {
    std::vector<uint8_t> pixels(1920 * 1080 * 4, 90);
    engine::TBitmap frame{pixels.data(), 1920, 1080, 1920 * 4, 32};
    core::TDVDItem task;
    task.Subtitle_index = 1;
    // A film's worth of cues before the active ones, as the search meets them.
    for (int i = 0; i < 1000; ++i)
        task.SubText.push_back(Cue(i * 1000, i * 1000 + 500, "earlier"));
    for (core::TMySub& c : cues)
        task.SubText.push_back(std::move(c));
    for (auto _ : state) {
        conversion::DrawSub(frame, time, task);
        benchmark::ClobberMemory();
    }
}

void BM_OneCueTwoLines(benchmark::State& state) {
    Draw(state, {Cue(2000000, 9000000, "字幕のテスト Subtitle line\r\n二行目 second line\r\n")},
         5000000);
}
void BM_TwoStackedCues(benchmark::State& state) {
    Draw(state,
         {Cue(2000000, 9000000, "字幕のテスト Subtitle line"),
          Cue(3000000, 8000000, "重なる字幕 overlapping")},
         5000000);
}
void BM_NoActiveCue(benchmark::State& state) {
    Draw(state, {Cue(2000000, 3000000, "later")}, 1500000);
}

BENCHMARK(BM_OneCueTwoLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoStackedCues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoActiveCue)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
