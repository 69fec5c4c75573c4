#include "conversion/effects/FxColour.h"

#include "conversion/effects/FxColourIsa.h"

#include <array>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <tmmintrin.h>
#define QUAVIX_SHUFFLES 1
#endif

namespace quavix::conversion::effects {

namespace {

using Table = std::array<uint8_t, 256>;

// The per-value kernels are written as plain loops over bytes or pixels so the compiler turns
// them into vector code (this file is built with -O3); an AVX2 copy is chosen at load time
// where the processor has it. Tables would need a load per byte and run several times slower.
#define QUAVIX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))

uint8_t Clamped(int v) {
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// One table for every byte of every row (the row padding is mapped too; nobody reads it).
void MapAll(TFastBMP& bmp, const Table& t) {
    for (int i = 0; i < bmp.Size; ++i)
        bmp.Bits[i] = t[bmp.Bits[i]];
}

// Sixteen pixels at a time: a saturating add of the positive offsets, then a saturating
// subtract of the negative ones (one of the two is 0 for each channel).
void AddBlocks(uint8_t* p, int blocks, const uint8_t* add, const uint8_t* sub) {
#if defined(__SSE2__)
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + 16));
    const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + 32));
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + 16));
    const __m128i s2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + 32));
    for (int b = 0; b < blocks; ++b, p += 48) {
        __m128i* v = reinterpret_cast<__m128i*>(p);
        _mm_storeu_si128(v, _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(v), a0), s0));
        _mm_storeu_si128(v + 1, _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(v + 1), a1), s1));
        _mm_storeu_si128(v + 2, _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(v + 2), a2), s2));
    }
#else
    for (int b = 0; b < blocks; ++b, p += 48)
        for (int j = 0; j < 48; ++j)
            p[j] = Clamped(p[j] + add[j] - sub[j]);
#endif
}

QUAVIX_VECTOR_CLONES void Lighten(uint8_t* __restrict p, int n, int v) {
    for (int i = 0; i < n; ++i)
        p[i] = uint8_t(p[i] + (((255 - p[i]) * v) >> 8));
}

QUAVIX_VECTOR_CLONES void Darken(uint8_t* __restrict p, int n, int a) {
    for (int i = 0; i < n; ++i)
        p[i] = uint8_t(p[i] - ((a * p[i]) >> 8));
}

// |v| <= 255: with e = x - 128 every value is x + e * v / 256 truncated (at x = 127 the step
// |v| >> 8 is 0), and e * v fits in 16 bits.
QUAVIX_VECTOR_CLONES void StretchNarrow(uint8_t* __restrict p, int n, int v) {
    const int16_t amount = int16_t(v);
    for (int i = 0; i < n; ++i) {
        const int16_t x = p[i];
        const int16_t r = int16_t(x + int16_t(int16_t((x - 128) * amount) / 256));
        p[i] = uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
    }
}

// |v| <= 511: d * |v| stays within 16 bits, so the vector code works on 16-bit lanes.
QUAVIX_VECTOR_CLONES void Stretch(uint8_t* __restrict p, int n, int v) {
    const uint16_t a = uint16_t(v < 0 ? -v : v);
    const bool up = v >= 0;
    for (int i = 0; i < n; ++i) {
        const uint16_t x = p[i];
        const uint16_t d = x < 128 ? uint16_t(128 - x) : uint16_t(x - 128);
        const int16_t step = int16_t(uint16_t(d * a) >> 8);
        const int16_t r = ((x < 127) == up) ? int16_t(x - step) : int16_t(x + step);
        p[i] = uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
    }
}

// v <= 65536: the products stay within int.
QUAVIX_VECTOR_CLONES void Saturate(uint8_t* __restrict p, int w, int v) {
    for (int x = 0; x < w; ++x, p += 3) {
        const int m = (p[0] + p[1] + p[2]) / 3;
        const int grey = m - ((m * v) >> 8);
        p[0] = Clamped(((p[0] * v) >> 8) + grey);
        p[1] = Clamped(((p[1] * v) >> 8) + grey);
        p[2] = Clamped(((p[2] * v) >> 8) + grey);
    }
}

// v <= 511, the amounts the presets and the old film use: (c * v) >> 8 is split into
// c * (v >> 8) + ((c * (v & 255)) >> 8), each part and the sums within 16 bits.
QUAVIX_VECTOR_CLONES void Saturate16(uint8_t* __restrict p, int w, int v) {
    const uint16_t high = uint16_t(v >> 8), low = uint16_t(v & 255);
    auto scale = [&](uint16_t c) { return int16_t(uint16_t(c * high) + (uint16_t(c * low) >> 8)); };
    for (int x = 0; x < w; ++x, p += 3) {
        const uint16_t s = uint16_t(p[0] + p[1] + p[2]);
        const uint16_t m = uint16_t((s * 43691u) >> 17); // s / 3 for s <= 765
        const int16_t grey = int16_t(m - scale(m));
        const int16_t b = int16_t(scale(p[0]) + grey);
        const int16_t g = int16_t(scale(p[1]) + grey);
        const int16_t r = int16_t(scale(p[2]) + grey);
        p[0] = uint8_t(b < 0 ? 0 : (b > 255 ? 255 : b));
        p[1] = uint8_t(g < 0 ? 0 : (g > 255 ? 255 : g));
        p[2] = uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
    }
}

QUAVIX_VECTOR_CLONES void GreyRow(uint8_t* __restrict p, int w) {
    // x / 3 = (x * 171) >> 9 for every byte, in 16 bits.
    auto third = [](uint16_t x) { return uint16_t(uint16_t(x * 171) >> 9); };
    for (int x = 0; x < w; ++x, p += 3) {
        const uint8_t g = uint8_t(third(p[0]) + third(p[1]) + third(p[2]));
        p[0] = g;
        p[1] = g;
        p[2] = g;
    }
}

#if defined(QUAVIX_SHUFFLES)
// Sixteen pixels (48 bytes) at a time with byte shuffles: the thirds of all bytes, their sums
// over every three neighbours, and each pixel's sum spread over its three bytes.
__attribute__((target("ssse3"))) void GreyBlocks(uint8_t* p, int blocks) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i third = _mm_set1_epi16(21846); // (x * 21846) >> 16 = x / 3 for bytes
    const __m128i spread0 = _mm_setr_epi8(0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15);
    const __m128i spread1 = _mm_setr_epi8(0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15);
    const __m128i spread2 = _mm_setr_epi8(0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15, 15);
    auto thirds = [&](__m128i v) {
        return _mm_packus_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(v, zero), third),
                                _mm_mulhi_epu16(_mm_unpackhi_epi8(v, zero), third));
    };
    for (int b = 0; b < blocks; ++b, p += 48) {
        __m128i* v = reinterpret_cast<__m128i*>(p);
        const __m128i t0 = thirds(_mm_loadu_si128(v));
        const __m128i t1 = thirds(_mm_loadu_si128(v + 1));
        const __m128i t2 = thirds(_mm_loadu_si128(v + 2));
        // w[i] = t[i] + t[i + 1] + t[i + 2]: the pixel's sum where a pixel starts.
        const __m128i w0 =
            _mm_add_epi8(t0, _mm_add_epi8(_mm_alignr_epi8(t1, t0, 1), _mm_alignr_epi8(t1, t0, 2)));
        const __m128i w1 =
            _mm_add_epi8(t1, _mm_add_epi8(_mm_alignr_epi8(t2, t1, 1), _mm_alignr_epi8(t2, t1, 2)));
        const __m128i w2 =
            _mm_add_epi8(t2, _mm_add_epi8(_mm_srli_si128(t2, 1), _mm_srli_si128(t2, 2)));
        // Pixels start at bytes 0, 3, ..., 15 of the first 16, at 15, 18, ... for the next.
        _mm_storeu_si128(v, _mm_shuffle_epi8(w0, spread0));
        _mm_storeu_si128(v + 1, _mm_shuffle_epi8(_mm_alignr_epi8(w1, w0, 15), spread1));
        _mm_storeu_si128(v + 2, _mm_shuffle_epi8(_mm_alignr_epi8(w2, w1, 14), spread2));
    }
}

bool HasShuffles() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

} // namespace

void FxChannelAdd(TFastBMP& bmp, int red, int green, int blue) {
    // Beyond 255 either way every value lands on 0 or 255 already.
    const int pixel[3] = {std::clamp(blue, -255, 255), std::clamp(green, -255, 255),
                          std::clamp(red, -255, 255)};
    uint8_t add[48], sub[48]; // sixteen pixels
    for (int j = 0; j < 48; ++j) {
        add[j] = uint8_t(std::max(0, pixel[j % 3]));
        sub[j] = uint8_t(std::max(0, -pixel[j % 3]));
    }
    const int blocks = bmp.Width / 16;
    for (int y = 0; y < bmp.Height; ++y) {
        uint8_t* row = bmp.Pixels[size_t(y)];
        AddBlocks(row, blocks, add, sub);
        for (int i = blocks * 48; i < 3 * bmp.Width; ++i)
            row[i] = Clamped(row[i] + pixel[i % 3]);
    }
}

// Runs of pixels for the kernels where each pixel stands alone: the whole frame at once when
// its rows follow each other without padding, otherwise row by row.
template <class F> static void ForEachRun(TFastBMP& bmp, F f) {
    if (bmp.Empty())
        return;
    if (bmp.RowInc == 3 * bmp.Width) {
        f(bmp.Bits, bmp.Width * bmp.Height);
        return;
    }
    for (int y = 0; y < bmp.Height; ++y)
        f(bmp.Pixels[size_t(y)], bmp.Width);
}

bool FxIsaAvailable(TFxIsa isa) {
    switch (isa) {
    case TFxIsa::Baseline:
        return true;
    case TFxIsa::Avx2:
        return avx2::Available();
    case TFxIsa::Vbmi:
        return avx2::Available() && vbmi::Available();
    }
    return false;
}

static TFxIsa Widest() {
    for (TFxIsa isa : {TFxIsa::Vbmi, TFxIsa::Avx2})
        if (FxIsaAvailable(isa))
            return isa;
    return TFxIsa::Baseline;
}

// The AVX2 kernels serve every wider set too.
static bool UsesAvx2(TFxIsa isa) {
    return isa != TFxIsa::Baseline && FxIsaAvailable(isa);
}

void FxContrastOn(TFxIsa isa, TFastBMP& bmp, int amount) {
    if (amount >= -255 && amount <= 255) {
        int done = 0;
        if (UsesAvx2(isa))
            done = avx2::Stretch(bmp.Bits, bmp.Size, amount);
        StretchNarrow(bmp.Bits + done, bmp.Size - done, amount);
        return;
    }
    if (amount >= -511 && amount <= 511) {
        Stretch(bmp.Bits, bmp.Size, amount);
        return;
    }
    Table t{};
    for (int i = 0; i < 256; ++i) {
        const int64_t step = int64_t(std::abs(128 - i)) * amount / 256;
        t[size_t(i)] = uint8_t(ClampByte(i < 127 ? i - step : i + step));
    }
    MapAll(bmp, t);
}

void FxContrast(TFastBMP& bmp, int amount) {
    FxContrastOn(Widest(), bmp, amount);
}

void FxBrightness(TFastBMP& bmp, int amount) {
    // From 256 up every value becomes 255, from -256 down 0.
    if (amount >= 256 || amount <= -256)
        std::fill(bmp.Bits, bmp.Bits + bmp.Size, uint8_t(amount > 0 ? 255 : 0));
    else if (amount > 0)
        Lighten(bmp.Bits, bmp.Size, amount);
    else
        Darken(bmp.Bits, bmp.Size, -amount);
}

void FxSaturationOn(TFxIsa isa, TFastBMP& bmp, int amount) {
    // Beyond 65536 every channel off the mean already lands on 0 or 255, so the limit keeps
    // the results and the products within int.
    const int v = std::clamp(amount, 0, 65536);
    const bool wide = UsesAvx2(isa) && v <= 511;
    const auto blocks = isa == TFxIsa::Vbmi ? vbmi::Saturate : avx2::Saturate;
    ForEachRun(bmp, [&](uint8_t* row, int width) {
        const int done = wide ? blocks(row, width, v) : 0;
        if (v <= 511)
            Saturate16(row + 3 * done, width - done, v);
        else
            Saturate(row, width, v);
    });
}

void FxSaturation(TFastBMP& bmp, int amount) {
    FxSaturationOn(Widest(), bmp, amount);
}

void FxGrayOn(TFxIsa isa, TFastBMP& bmp) {
    const bool wide = UsesAvx2(isa);
    bool shuffles = false;
#if defined(QUAVIX_SHUFFLES)
    shuffles = HasShuffles();
#endif
    ForEachRun(bmp, [&](uint8_t* row, int width) {
        int done = wide ? avx2::Grey(row, width) : 0;
#if defined(QUAVIX_SHUFFLES)
        if (shuffles) {
            const int blocks = (width - done) / 16;
            GreyBlocks(row + 3 * done, blocks);
            done += 16 * blocks;
        }
#endif
        GreyRow(row + 3 * done, width - done);
    });
    (void)shuffles;
}

void FxGray(TFastBMP& bmp) {
    FxGrayOn(Widest(), bmp);
}

void FxPencil(TFastBMP& bmp) {
    if (bmp.Empty())
        return;
    auto level = [](int dx, int dy) -> uint8_t {
        if (dx > 60 || dy > 60)
            return 0;
        if (dx > 35 || dy > 35)
            return 60;
        if (dx > 15 || dy > 15)
            return 120;
        if (dx > 5 || dy > 5)
            return 180;
        return 255;
    };
    int previous = bmp.Bits[0];
    for (int y = 0; y < bmp.Height; ++y) {
        uint8_t* p = bmp.Pixels[size_t(y)];
        // Rows below are still unwritten when a row is walked.
        const uint8_t* below = y + 1 < bmp.Height ? bmp.Pixels[size_t(y + 1)] : nullptr;
        for (int x = 0; x < bmp.Width; ++x, p += 3) {
            const int c = p[0];
            const int dx = std::abs(c - previous);
            const int dy = below ? std::abs(below[3 * x] - c) : 0;
            previous = c;
            const uint8_t v = level(dx, dy);
            p[0] = v;
            p[1] = v;
            p[2] = v;
        }
    }
}

// The product never exceeds the overlay value, and for a difference d of -255..0 the full
// amount's step (255 d) >> 8 is d itself: the result is the product.
QUAVIX_VECTOR_CLONES void Multiply(uint8_t* __restrict d, uint8_t* __restrict s,
                                   const uint8_t* __restrict o, int n) {
    for (int i = 0; i < n; ++i) {
        const uint8_t m = uint8_t(uint16_t(s[i] * o[i]) / 255);
        s[i] = m;
        d[i] = m;
    }
}

void FxMultiplyBlend(TFastBMP& Dst, TFastBMP& Src, const TFastBMP& Overlay, int amount) {
    if (amount == 255) {
        const int w = std::min({Dst.Width, Src.Width, Overlay.Width});
        const int h = std::min({Dst.Height, Src.Height, Overlay.Height});
        for (int y = 0; y < h; ++y)
            Multiply(Dst.Pixels[size_t(y)], Src.Pixels[size_t(y)], Overlay.Pixels[size_t(y)],
                     3 * w);
        return;
    }
    std::array<uint8_t, 511> fade{}; // by difference + 255
    for (int d = -255; d <= 255; ++d)
        fade[size_t(d + 255)] = uint8_t(uint32_t(int64_t(amount) * d) >> 8);
    const int w = std::min({Dst.Width, Src.Width, Overlay.Width});
    const int h = std::min({Dst.Height, Src.Height, Overlay.Height});
    for (int y = 0; y < h; ++y) {
        uint8_t* s = Src.Pixels[size_t(y)];
        const uint8_t* o = Overlay.Pixels[size_t(y)];
        uint8_t* d = Dst.Pixels[size_t(y)];
        for (int i = 0; i < 3 * w; ++i) {
            const int m = s[i] * o[i] / 255;
            s[i] = uint8_t(m);
            d[i] = uint8_t(fade[size_t(m - o[i] + 255)] + o[i]);
        }
    }
}

void FxMonoNoise(TFastBMP& bmp, int range, TFxRandom& random) {
    if (range < 1)
        return;
    for (int y = 0; y < bmp.Height; ++y) {
        uint8_t* p = bmp.Pixels[size_t(y)];
        for (int x = 0; x < bmp.Width; ++x, p += 3) {
            const int64_t n = int64_t(random.Random(range)) - (range >> 1);
            p[0] = uint8_t(ClampByte(p[0] + n));
            p[1] = uint8_t(ClampByte(p[1] + n));
            p[2] = uint8_t(ClampByte(p[2] + n));
        }
    }
}

} // namespace quavix::conversion::effects
