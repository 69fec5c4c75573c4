// The effects editor's live preview at 1280x720 with BLUR = 3: one playback tick decodes
// two frames of a real clip and draws the second-last through the frame processor, as the
// window does. Frames shown per second = items_per_second (needs 20 or more to keep up).
// Run: build/bench/editing_preview_bench
#include "common/Fixtures.h"
#include "conversion/effects/FrameEffects.h"
#include "editing/EditorPreview.h"
#include "engine/TFFDecoder.h"

#include <benchmark/benchmark.h>

using namespace quavix;

namespace {

std::string Clip() {
    return fixtures::Make("bench_editor_720p.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=20",
                           "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "veryfast"});
}

bool Grab(engine::TFFDecoder& d, QImage& frame) {
    if (!d.Decode(-1))
        return false;
    frame = QImage(d.BitmapWidth(), d.BitmapHeight(), QImage::Format_RGB32);
    return d.CopyToBitmap(frame.bits(), int(frame.bytesPerLine()));
}

void BM_EffectsPreviewTick(benchmark::State& state) {
    const std::string clip = Clip();
    if (clip.empty()) {
        state.SkipWithError("no clip");
        return;
    }
    conversion::effects::FrameEffects fx(1);
    core::TDVDItem task;
    editing::EffectsEditorModel model;
    task.BLUR = 3;
    model.Load(task);
    // The 440x330 view shows 1280x720 at 440x248, centred.
    model.Shown(task, {0, 0, 440, 330}, {0, 41, 440, 289}, 1280, 720);
    engine::TFFDecoder decoder;
    decoder.SetBitmapBitsPixel(32);
    decoder.LoadFile(clip);
    QImage frame;
    for (auto _ : state) {
        if (!Grab(decoder, frame) || !decoder.Decode(-1)) {
            state.PauseTiming();
            decoder.CloseFile();
            decoder.LoadFile(clip);
            state.ResumeTiming();
            continue;
        }
        benchmark::DoNotOptimize(editing::EffectsPreview(fx, frame, model));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EffectsPreviewTick)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
