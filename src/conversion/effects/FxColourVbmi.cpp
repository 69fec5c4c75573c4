#include "conversion/effects/FxColourIsa.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quavix::conversion::effects::vbmi {

#if defined(__x86_64__)

namespace {

// The byte permutes of AVX-512 VBMI on 256-bit registers: one instruction gathers any bytes
// of two registers, and the 32 registers hold every pattern without spilling.
#define QUAVIX_VBMI __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))

// A 32-byte pattern from a rule on the output byte.
template <class F> QUAVIX_VBMI inline __m256i Pattern(F f) {
    alignas(32) uint8_t m[32];
    for (int j = 0; j < 32; ++j)
        m[j] = uint8_t(f(j));
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(m));
}

// Thirty-two pixels (96 bytes, three registers) per step. For the pixels 16h .. 16h + 15,
// which lie in the registers h and h + 1, a 16-bit lane per pixel: blue and green side by
// side (pairs) or red in the low byte (reds, the high byte masked to 0).
struct Patterns {
    __m256i pairs[2], reds[2], spread[3];
};

QUAVIX_VBMI Patterns MakePatterns() {
    Patterns p;
    for (int h = 0; h < 2; ++h) {
        // Byte j of the lane pattern: pixel 16h + j / 2, counted from register h.
        const int base = 16 * h * 3 - 32 * h;
        p.pairs[h] = Pattern([=](int j) { return base + 3 * (j / 2) + j % 2; });
        p.reds[h] = Pattern([=](int j) { return base + 3 * (j / 2) + 2; });
    }
    // Byte j of register k takes its pixel's value from the low byte of that pixel's lane.
    for (int k = 0; k < 3; ++k)
        p.spread[k] = Pattern([=](int j) { return 2 * ((32 * k + j) / 3); });
    return p;
}

// (x * k) >> 8 for every byte (k <= 256): the byte goes into the high half of a 16-bit lane
// and an unsigned high multiply leaves the result in the low half.
QUAVIX_VBMI inline __m256i ScaleBytes(__m256i x, __m256i k) {
    const __m256i high = _mm256_set1_epi16(int16_t(0xFF00));
    const __m256i even = _mm256_mulhi_epu16(_mm256_slli_epi16(x, 8), k);
    const __m256i odd = _mm256_mulhi_epu16(_mm256_and_si256(x, high), k);
    return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

// Per pixel in a 16-bit lane: m - ((m v) >> 8) (up = false, k = v) or (m (v - 256)) >> 8
// (up = true, k = v - 256), m the pixel mean.
template <bool up>
QUAVIX_VBMI inline __m256i PixelGreys(__m256i a, __m256i b, __m256i pairs, __m256i reds,
                                      __m256i k) {
    const __m256i pair = _mm256_permutex2var_epi8(a, pairs, b);
    const __m256i red = _mm256_maskz_permutex2var_epi8(0x55555555u, a, reds, b);
    const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(pair, _mm256_set1_epi8(1)), red);
    const __m256i m = _mm256_mulhi_epu16(sum, _mm256_set1_epi16(21846)); // sum / 3, sum <= 765
    const __m256i scaled = _mm256_srli_epi16(_mm256_mullo_epi16(m, k), 8);
    return up ? scaled : _mm256_sub_epi16(m, scaled);
}

// The same arithmetic as the AVX2 kernel: below 257 the result (c v >> 8) + grey stays within
// a byte; above, c + d(c) - d(m) is clamped by saturating byte arithmetic.
template <bool up> QUAVIX_VBMI int SaturateBlocks(uint8_t* p, int width, int amount) {
    const __m256i k = _mm256_set1_epi16(int16_t(up ? amount - 256 : amount));
    const Patterns pat = MakePatterns();
    int x = 0;
    for (; x + 32 <= width; x += 32, p += 96) {
        __m256i* q = reinterpret_cast<__m256i*>(p);
        __m256i v[3] = {_mm256_loadu_si256(q), _mm256_loadu_si256(q + 1),
                        _mm256_loadu_si256(q + 2)};
        const __m256i g0 = PixelGreys<up>(v[0], v[1], pat.pairs[0], pat.reds[0], k);
        const __m256i g1 = PixelGreys<up>(v[1], v[2], pat.pairs[1], pat.reds[1], k);
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j) {
            const __m256i scaled = ScaleBytes(v[j], k);
            const __m256i g = _mm256_permutex2var_epi8(g0, pat.spread[j], g1);
            if constexpr (!up) {
                v[j] = _mm256_add_epi8(scaled, g);
            } else {
                const __m256i raise = _mm256_subs_epu8(scaled, g);
                const __m256i lower = _mm256_subs_epu8(g, scaled);
                v[j] = _mm256_subs_epu8(_mm256_adds_epu8(v[j], raise), lower);
            }
            _mm256_storeu_si256(q + j, v[j]);
        }
    }
    return x;
}

} // namespace

bool Available() {
    static const bool has = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}

int Saturate(uint8_t* p, int width, int amount) {
    return amount > 256 ? SaturateBlocks<true>(p, width, amount)
                        : SaturateBlocks<false>(p, width, amount);
}

#else

bool Available() {
    return false;
}
int Saturate(uint8_t*, int, int) {
    return 0;
}

#endif

} // namespace quavix::conversion::effects::vbmi
