// Every effect kernel on one 1920x1080 frame, against a memcpy of that frame in the same run.
// The table kernels (contrast, brightness, saturation, channel offsets, grey) are meant to stay
// within twice the memcpy time; the others are one pass each (blur: one pass per unit).
// Run: build/bench/effects_kernels_bench [--benchmark_repetitions=3]
#include "conversion/effects/FrameEffects.h"
#include "conversion/effects/FxBlend.h"
#include "conversion/effects/FxColour.h"
#include "conversion/effects/FxColourIsa.h"
#include "conversion/effects/FxFilters.h"
#include "conversion/effects/FxGeometry.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace quavix::conversion::effects;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Fills the first three bytes of each pixel with patterns in x and y, wrapping at 256, so kernels
// never see a flat frame. For example, x = 40, y = 10 gives 290 mod 256 = 34, then 40 ^ 10 = 34,
// then 30 + 10 = 40.
TFastBMP Picture(int w = kWidth, int h = kHeight) {
    TFastBMP b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.Pixel(x, y);
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(x ^ y);
            p[2] = uint8_t(y * 3 + (x >> 2));
        }
    return b;
}

// Reports throughput from the frame's byte size per iteration, so each kernel reads directly
// against BM_Memcpy.
void Bytes(benchmark::State& state, const TFastBMP& b) {
    state.SetBytesProcessed(int64_t(state.iterations()) * b.Size);
}

void BM_Memcpy(benchmark::State& state) {
    const TFastBMP src = Picture();
    TFastBMP dst(kWidth, kHeight);
    for (auto _ : state) {
        std::memcpy(dst.Bits, src.Bits, size_t(src.Size));
        benchmark::ClobberMemory();
    }
    Bytes(state, src);
}
BENCHMARK(BM_Memcpy);

// Kernels that work in place on one frame.
template <class Kernel> void InPlace(benchmark::State& state, Kernel kernel) {
    // The same frame is reused without being reset, so each iteration works on the previous
    // iteration's output.
    TFastBMP b = Picture();
    for (auto _ : state) {
        kernel(b);
        benchmark::ClobberMemory();
    }
    Bytes(state, b);
}

void BM_ChannelAdd(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxChannelAdd(b, 3, -2, 1); });
}
void BM_Contrast(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxContrast(b, 150); });
}
void BM_Brightness(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxBrightness(b, -1); });
}
void BM_Saturation(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxSaturation(b, 380); });
}
void BM_Gray(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxGray(b); });
}
void BM_Pencil(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxPencil(b); });
}
void BM_FlipHorizontal(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxFlipHorizontal(b); });
}
void BM_FlipVertical(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxFlipVertical(b); });
}
// The generator is created once, outside the loop, so each iteration draws fresh noise from a
// fixed seed of 1.
void BM_MonoNoise(benchmark::State& s) {
    TFxRandom random(1);
    InPlace(s, [&](TFastBMP& b) { FxMonoNoise(b, 30, random); });
}
void BM_BlurPass(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxQuadBlur(b, 2); });
}
void BM_Sharpen(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxSharpen(b, 3); });
}
void BM_Emboss(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxEmboss(b); });
}
void BM_Mosaic(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxMosaic(b, 20, 20); });
}
// The same kernels on the baseline instruction set, to see what the wide code gains.
void BM_ContrastBaseline(benchmark::State& s) {
    // Forcing TFxIsa::Baseline gives the figure that BM_Contrast's wider code is compared with.
    InPlace(s, [](TFastBMP& b) { FxContrastOn(TFxIsa::Baseline, b, 150); });
}
void BM_SaturationBaseline(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxSaturationOn(TFxIsa::Baseline, b, 380); });
}
void BM_GrayBaseline(benchmark::State& s) {
    InPlace(s, [](TFastBMP& b) { FxGrayOn(TFxIsa::Baseline, b); });
}
BENCHMARK(BM_ChannelAdd);
BENCHMARK(BM_Contrast);
BENCHMARK(BM_Brightness);
BENCHMARK(BM_Saturation);
BENCHMARK(BM_Gray);
BENCHMARK(BM_ContrastBaseline);
BENCHMARK(BM_SaturationBaseline);
BENCHMARK(BM_GrayBaseline);
BENCHMARK(BM_Pencil);
BENCHMARK(BM_FlipHorizontal);
BENCHMARK(BM_FlipVertical);
BENCHMARK(BM_MonoNoise);
BENCHMARK(BM_BlurPass);
BENCHMARK(BM_Sharpen);
BENCHMARK(BM_Emboss);
BENCHMARK(BM_Mosaic);

// Inputs and output are separate frames, so src and overlay stay unchanged and every iteration
// does identical work.
void BM_MultiplyBlend(benchmark::State& state) {
    TFastBMP src = Picture(), dst(kWidth, kHeight);
    const TFastBMP overlay = Picture();
    for (auto _ : state) {
        FxMultiplyBlend(dst, src, overlay, 255);
        benchmark::ClobberMemory();
    }
    Bytes(state, dst);
}
BENCHMARK(BM_MultiplyBlend);

void BM_RotateHalfTurn(benchmark::State& state) {
    const TFastBMP src = Picture();
    TFastBMP dst(kWidth, kHeight);
    for (auto _ : state) {
        // Turns the whole frame half a turn about its centre, from src into a separate dst.
        FxRotate(src, dst, kWidth / 2, 180, kHeight / 2);
        benchmark::ClobberMemory();
    }
    Bytes(state, dst);
}
BENCHMARK(BM_RotateHalfTurn);

void BM_SmoothResize(benchmark::State& state) {
    // The old film's case: the small overlay clip frame up to the frame size.
    const TFastBMP src = Picture(160, 120);
    // Scaling 160x120 up to 1920x1080 means dst holds about 108 times as many pixels as src.
    TFastBMP dst(kWidth, kHeight);
    for (auto _ : state) {
        src.SmoothResize(dst);
        benchmark::ClobberMemory();
    }
    Bytes(state, dst);
}
BENCHMARK(BM_SmoothResize);

void BM_BlendBlit(benchmark::State& state) {
    const TFastBMP src = Picture();
    TFastBMP dst = Picture();
    for (auto _ : state) {
        FxBlendBlit(src, dst, 0, 0, 128);
        benchmark::ClobberMemory();
    }
    Bytes(state, dst);
}
BENCHMARK(BM_BlendBlit);

// Whole frames through the processor as the output hook gives them (32-bit pictures).
void Frame(benchmark::State& state, void (*set)(quavix::core::TDVDItem&)) {
    // A flat frame of value 90 in 4-byte pixels, with a stride of width × 4, matching the 32-bit
    // bitmap below.
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 90);
    quavix::engine::TBitmap bmp{pixels.data(), kWidth, kHeight, kWidth * 4, 32};
    // The message callback discards everything, so log output does not mix with the timings.
    FrameEffects fx(1, [](const std::string&) {});
    // The old-film data must be open before LoadState, since BM_FrameOldFilm's setting uses it.
    fx.OpenOldFilm(QUAVIX_BIN_DIR "/data/oldfilm.dat");
    quavix::core::TDVDItem task;
    set(task);
    fx.LoadState(task);
    for (auto _ : state) {
        fx.Draw(bmp, true);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}
void BM_FrameHflip(benchmark::State& s) {
    Frame(s, [](auto& t) { t.hflip = true; });
}
void BM_FrameQuarterTurn(benchmark::State& s) {
    Frame(s, [](auto& t) { t.cw90 = 90; });
}
void BM_FrameOldFilm(benchmark::State& s) {
    Frame(s, [](auto& t) { t.OLD = 10; });
}
BENCHMARK(BM_FrameHflip);
BENCHMARK(BM_FrameQuarterTurn);
BENCHMARK(BM_FrameOldFilm);

} // namespace

// BENCHMARK_MAIN supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
