// The effects editor's live preview at 1280x720 with BLUR = 3: one playback tick decodes
// two frames of a real clip and draws the second-last through the frame processor, as the
// window does, into the two pictures the window takes in turn. Frames shown per second =
// items_per_second (needs 20 or more to keep up); cpu_ms_per_tick counts every thread of the
// process (the decoder's too), the figure that matters on a loaded machine.
// Run: build/bench/editing_preview_bench
#include "common/Fixtures.h"
#include "conversion/effects/FrameEffects.h"
#include "editing/EditorPreview.h"
#include "engine/TFFDecoder.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <utility>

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
    const QSize size(d.BitmapWidth(), d.BitmapHeight());
    if (frame.size() != size || !frame.isDetached())
        frame = QImage(size, QImage::Format_RGB32);
    return d.CopyToBitmap(frame.bits(), int(frame.bytesPerLine()));
}

// The effects editor as every case here sets it up: BLUR = 3, a 1280x720 clip in the
// 440x330 view, shown at 440x248 centred.
struct EditorRig {
    EditorRig() {
        task.BLUR = 3;
        model.Load(task);
        model.Shown(task, {0, 0, 440, 330}, {0, 41, 440, 289}, 1280, 720);
    }
    conversion::effects::FrameEffects fx{1};
    core::TDVDItem task;
    editing::EffectsEditorModel model;
};

void BM_EffectsPreviewTick(benchmark::State& state) {
    const std::string clip = Clip();
    if (clip.empty()) {
        state.SkipWithError("no clip");
        return;
    }
    EditorRig rig;
    engine::TFFDecoder decoder;
    decoder.SetBitmapBitsPixel(32);
    decoder.LoadFile(clip);
    QImage frame, shown, spare;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        if (!Grab(decoder, frame) || !decoder.Decode(-1)) {
            state.PauseTiming();
            decoder.CloseFile();
            decoder.LoadFile(clip);
            state.ResumeTiming();
            continue;
        }
        editing::EffectsPreviewInto(rig.fx, frame, rig.model, spare);
        std::swap(shown, spare);
        benchmark::DoNotOptimize(shown.constBits());
    }
    const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.counters["cpu_ms_per_tick"] = cpuMs / double(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EffectsPreviewTick)->Unit(benchmark::kMillisecond)->UseRealTime();

// One mouse move of a selection drag while paused: the window moves the selection and draws
// the frame again before it handles the next event (must stay well under 50 ms).
void BM_SelectionDragEvent(benchmark::State& state) {
    const std::string clip = Clip();
    engine::TFFDecoder decoder;
    decoder.SetBitmapBitsPixel(32);
    QImage frame, shown, spare;
    if (clip.empty() || !decoder.LoadFile(clip) || !Grab(decoder, frame)) {
        state.SkipWithError("no clip");
        return;
    }
    EditorRig rig;
    int step = 0;
    for (auto _ : state) {
        const double d = double(step++ % 100);
        rig.model.MoveSelection({d, 41 + d / 2, 340 + d, 250 + d / 3});
        editing::EffectsPreviewInto(rig.fx, frame, rig.model, spare);
        std::swap(shown, spare);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_SelectionDragEvent)->Unit(benchmark::kMillisecond)->UseRealTime();

// One mouse move of a position-knob drag: seek to the knob's time, show that frame and draw
// it. The clip has a key frame every 250 frames (10 s), so a seek decodes up to that many.
void BM_KnobDragEvent(benchmark::State& state) {
    const std::string clip = Clip();
    engine::TFFDecoder decoder;
    decoder.SetBitmapBitsPixel(32);
    if (clip.empty() || !decoder.LoadFile(clip)) {
        state.SkipWithError("no clip");
        return;
    }
    EditorRig rig;
    QImage frame(1280, 720, QImage::Format_RGB32), shown, spare;
    int knob = editing::kKnobStart;
    for (auto _ : state) {
        knob = editing::KnobAfterDrag(knob, 37);
        if (knob == editing::kKnobEnd)
            knob = editing::kKnobStart;
        decoder.Seek(editing::SeekTargetForKnob(knob, 20000000));
        decoder.CopyToBitmap(frame.bits(), int(frame.bytesPerLine()));
        editing::EffectsPreviewInto(rig.fx, frame, rig.model, spare);
        std::swap(shown, spare);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_KnobDragEvent)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
