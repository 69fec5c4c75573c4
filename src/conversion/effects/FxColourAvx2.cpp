#include "conversion/effects/FxColourIsa.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quavix::conversion::effects::avx2 {

#if defined(__x86_64__)

namespace {

// Only these functions use the wider instructions; the dispatcher calls them after asking
// the processor, so the rest of the program keeps running on any x86-64.
#define QUAVIX_AVX2 __attribute__((target("avx2")))

// Thirty-two pixels (96 bytes) per step, arranged so that each 128-bit lane holds sixteen
// whole pixels: lane 0 the first sixteen, lane 1 the next. Byte shuffles stay within a lane,
// so they then move whole pixels.
struct Block {
    __m256i v[3];
};

QUAVIX_AVX2 inline __m256i LoadLanes(const uint8_t* lo, const uint8_t* hi) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

QUAVIX_AVX2 inline void StoreLanes(uint8_t* lo, uint8_t* hi, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lo), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(hi), _mm256_extracti128_si256(v, 1));
}

// Written out rather than looped: the optimiser then keeps the block in registers.
QUAVIX_AVX2 inline Block LoadBlock(const uint8_t* p) {
    return {{LoadLanes(p, p + 48), LoadLanes(p + 16, p + 64), LoadLanes(p + 32, p + 80)}};
}

QUAVIX_AVX2 inline void StoreBlock(uint8_t* p, const Block& b) {
    StoreLanes(p, p + 48, b.v[0]);
    StoreLanes(p + 16, p + 64, b.v[1]);
    StoreLanes(p + 32, p + 80, b.v[2]);
}

// A shuffle pattern repeated in both lanes; entries of -128 give 0.
template <class F> QUAVIX_AVX2 inline __m256i LaneMask(F f) {
    alignas(32) int8_t m[32];
    for (int j = 0; j < 16; ++j)
        m[j] = m[j + 16] = int8_t(f(j));
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(m));
}

// For the pixels 8h .. 8h + 7 of a lane, taken from its k-th 16 bytes: their blue and green
// side by side (pair = true) or their red in the low byte of a 16-bit lane.
QUAVIX_AVX2 inline __m256i SumMask(int h, int k, bool pair) {
    return LaneMask([=](int j) {
        const int pixel = 8 * h + j / 2;
        if (!pair && j % 2 == 1)
            return -128;
        const int src = 3 * pixel + (pair ? j % 2 : 2);
        return src / 16 == k ? src % 16 : -128;
    });
}

// The k-th 16 bytes of a lane's pixels, each byte taking the value of its pixel.
QUAVIX_AVX2 inline __m256i SpreadMask(int k) {
    return LaneMask([=](int j) { return (16 * k + j) / 3; });
}

// (x * k) >> 8 for every byte, in the even and odd bytes' 16-bit lanes (k <= 256).
QUAVIX_AVX2 inline __m256i ScaleBytes(__m256i x, __m256i k) {
    const __m256i high = _mm256_set1_epi16(int16_t(0xFF00));
    const __m256i even = _mm256_mulhi_epu16(_mm256_slli_epi16(x, 8), k);
    const __m256i odd = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(x, 8), k), high);
    return _mm256_or_si256(even, odd);
}

// x / 3 for every byte.
QUAVIX_AVX2 inline __m256i ThirdBytes(__m256i x) {
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i third = _mm256_set1_epi16(21846); // (x * 21846) >> 16 = x / 3 for x <= 765
    const __m256i even = _mm256_mulhi_epu16(_mm256_and_si256(x, low), third);
    const __m256i odd = _mm256_mulhi_epu16(_mm256_srli_epi16(x, 8), third);
    return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

struct SumMasks {
    __m256i pair[2][2], red[2][2]; // [half][which of its two source vectors]
};

// Per pixel of a lane, one byte: m - ((m v) >> 8) (up = false) or (m (v - 256)) >> 8 (up =
// true) with m the pixel mean, k = v or v - 256. The channel sums reach 765, so they are
// made in 16-bit lanes, eight pixels at a time: blue + green by a multiply-add of the pairs,
// red added.
template <bool up>
QUAVIX_AVX2 inline __m256i PixelGreys(const Block& b, const SumMasks& masks, __m256i k) {
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i third = _mm256_set1_epi16(21846); // (s * 21846) >> 16 = s / 3 for s <= 765
    __m256i grey[2];
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
        const __m256i first = b.v[h], second = b.v[h + 1];
        const __m256i pairs = _mm256_or_si256(_mm256_shuffle_epi8(first, masks.pair[h][0]),
                                              _mm256_shuffle_epi8(second, masks.pair[h][1]));
        const __m256i red = _mm256_or_si256(_mm256_shuffle_epi8(first, masks.red[h][0]),
                                            _mm256_shuffle_epi8(second, masks.red[h][1]));
        const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(pairs, ones), red);
        const __m256i m = _mm256_mulhi_epu16(sum, third);
        const __m256i scaled = _mm256_srli_epi16(_mm256_mullo_epi16(m, k), 8);
        grey[h] = up ? scaled : _mm256_sub_epi16(m, scaled);
    }
    return _mm256_packus_epi16(grey[0], grey[1]);
}

// Up to 256 the pixel's grey m - (m v >> 8) plus (c v >> 8) never leaves 0..255; above,
// (c v) >> 8 = c + d(c) with d(c) = (c (v - 256)) >> 8 and the result is c + d(c) - d(m),
// where one of the two differences d(c) - d(m), d(m) - d(c) is 0: saturating byte
// arithmetic gives the clamp.
template <bool up> QUAVIX_AVX2 int SaturateBlocks(uint8_t* p, int width, int amount) {
    const __m256i k = _mm256_set1_epi16(int16_t(up ? amount - 256 : amount));
    SumMasks masks;
    for (int h = 0; h < 2; ++h)
        for (int j = 0; j < 2; ++j) {
            masks.pair[h][j] = SumMask(h, h + j, true);
            masks.red[h][j] = SumMask(h, h + j, false);
        }
    const __m256i spread[3] = {SpreadMask(0), SpreadMask(1), SpreadMask(2)};
    int x = 0;
    for (; x + 32 <= width; x += 32, p += 96) {
        Block b = LoadBlock(p);
        const __m256i perPixel = PixelGreys<up>(b, masks, k);
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j) {
            const __m256i scaled = ScaleBytes(b.v[j], k);
            const __m256i g = _mm256_shuffle_epi8(perPixel, spread[j]);
            if constexpr (!up) {
                b.v[j] = _mm256_add_epi8(scaled, g);
            } else {
                const __m256i raise = _mm256_subs_epu8(scaled, g);
                const __m256i lower = _mm256_subs_epu8(g, scaled);
                b.v[j] = _mm256_subs_epu8(_mm256_adds_epu8(b.v[j], raise), lower);
            }
        }
        StoreBlock(p, b);
    }
    return x;
}

} // namespace

bool Available() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Per byte x + (x - 128) v / 256 truncated toward zero, clamped: with d = |x - 128| the step
// is (d |v|) >> 8, added on the side of 128 that v points to and taken off on the other (at
// x = 127 it is 0). d goes into the high byte of a 16-bit lane, so one unsigned high multiply
// gives the step in the low byte; saturating byte arithmetic clamps.
template <bool up> QUAVIX_AVX2 int StretchBytes(uint8_t* p, int n, int amount) {
    const __m256i a = _mm256_set1_epi16(int16_t(up ? amount : -amount));
    const __m256i flip = _mm256_set1_epi8(int8_t(0x80));
    const __m256i high = _mm256_set1_epi16(int16_t(0xFF00));
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i* q = reinterpret_cast<__m256i*>(p + i);
        const __m256i x = _mm256_loadu_si256(q);
        const __m256i d = _mm256_abs_epi8(_mm256_xor_si256(x, flip)); // 128 reads as 0x80
        const __m256i even = _mm256_mulhi_epu16(_mm256_slli_epi16(d, 8), a);
        const __m256i odd = _mm256_mulhi_epu16(_mm256_and_si256(d, high), a);
        const __m256i step = _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
        const __m256i added = _mm256_adds_epu8(x, step), taken = _mm256_subs_epu8(x, step);
        // The high bit of x picks: set from 128 up.
        _mm256_storeu_si256(q, up ? _mm256_blendv_epi8(taken, added, x)
                                  : _mm256_blendv_epi8(added, taken, x));
    }
    return i;
}

int Stretch(uint8_t* p, int n, int amount) {
    return amount >= 0 ? StretchBytes<true>(p, n, amount) : StretchBytes<false>(p, n, amount);
}

int Saturate(uint8_t* p, int width, int amount) {
    return amount > 256 ? SaturateBlocks<true>(p, width, amount)
                        : SaturateBlocks<false>(p, width, amount);
}

QUAVIX_AVX2 int Grey(uint8_t* p, int width) {
    const __m256i spread0 = LaneMask([](int j) { return 3 * (j / 3); });
    const __m256i spread1 = LaneMask([](int j) { return 3 * ((j + 1) / 3); });
    const __m256i spread2 = LaneMask([](int j) { return 3 * ((j + 2) / 3); });
    int x = 0;
    for (; x + 32 <= width; x += 32, p += 96) {
        Block b = LoadBlock(p);
        const __m256i t0 = ThirdBytes(b.v[0]);
        const __m256i t1 = ThirdBytes(b.v[1]);
        const __m256i t2 = ThirdBytes(b.v[2]);
        // w[i] = t[i] + t[i + 1] + t[i + 2]: the pixel's grey where a pixel starts (<= 255).
        const __m256i w0 = _mm256_add_epi8(
            t0, _mm256_add_epi8(_mm256_alignr_epi8(t1, t0, 1), _mm256_alignr_epi8(t1, t0, 2)));
        const __m256i w1 = _mm256_add_epi8(
            t1, _mm256_add_epi8(_mm256_alignr_epi8(t2, t1, 1), _mm256_alignr_epi8(t2, t1, 2)));
        const __m256i w2 = _mm256_add_epi8(
            t2, _mm256_add_epi8(_mm256_srli_si256(t2, 1), _mm256_srli_si256(t2, 2)));
        // Pixels start at bytes 0, 3, ..., 15 of a lane's first 16, at 15, 18, ... after.
        b.v[0] = _mm256_shuffle_epi8(w0, spread0);
        b.v[1] = _mm256_shuffle_epi8(_mm256_alignr_epi8(w1, w0, 15), spread1);
        b.v[2] = _mm256_shuffle_epi8(_mm256_alignr_epi8(w2, w1, 14), spread2);
        StoreBlock(p, b);
    }
    return x;
}

#else

bool Available() {
    return false;
}
int Stretch(uint8_t*, int, int) {
    return 0;
}
int Saturate(uint8_t*, int, int) {
    return 0;
}
int Grey(uint8_t*, int) {
    return 0;
}

#endif

} // namespace quavix::conversion::effects::avx2
