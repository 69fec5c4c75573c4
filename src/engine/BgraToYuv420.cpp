#include "engine/BgraToYuv420.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quavix::engine {

namespace {

// BT.601 weights scaled to the limited ranges (219 luma and 224 chroma steps) in 15-bit fixed
// point; each chroma row sums to zero, so grey stays grey.
constexpr int kShift = 15;
constexpr int kBY = 3208, kGY = 16519, kRY = 8414;
constexpr int kBU = 14392, kGU = -9535, kRU = -4857;
constexpr int kBV = -2340, kGV = -12052, kRV = 14392;
constexpr int kLumaOffset = (16 << kShift) + (1 << (kShift - 1));
// Chroma works on the sums of four pixels: two more bits.
constexpr int kChromaShift = kShift + 2;
constexpr int kChromaOffset = (128 << kChromaShift) + (1 << (kChromaShift - 1));

uint8_t Luma(const uint8_t* px) {
    return static_cast<uint8_t>((kBY * px[0] + kGY * px[1] + kRY * px[2] + kLumaOffset) >> kShift);
}

// Chroma of the block whose columns are x0 and x1 in the rows a and b.
void Chroma(const uint8_t* a, const uint8_t* b, int x0, int x1, uint8_t* u, uint8_t* v) {
    int sum[3];
    for (int c = 0; c < 3; ++c)
        sum[c] = a[4 * x0 + c] + a[4 * x1 + c] + b[4 * x0 + c] + b[4 * x1 + c];
    *u = static_cast<uint8_t>((kBU * sum[0] + kGU * sum[1] + kRU * sum[2] + kChromaOffset) >>
                              kChromaShift);
    *v = static_cast<uint8_t>((kBV * sum[0] + kGV * sum[1] + kRV * sum[2] + kChromaOffset) >>
                              kChromaShift);
}

#if defined(__SSE2__)

// madd leaves each pixel's weighted sum in two 32-bit halves; this adds the halves of the
// pixels in a and then b: [a0+a1, a2+a3, b0+b1, b2+b3].
__m128i PairSums(__m128i a, __m128i b) {
    const __m128 fa = _mm_castsi128_ps(a);
    const __m128 fb = _mm_castsi128_ps(b);
    const __m128i even = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_add_epi32(even, odd);
}

// Luma of 16 pixels.
void Luma16(const uint8_t* px, uint8_t* y) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_setr_epi16(kBY, kGY, kRY, 0, kBY, kGY, kRY, 0);
    const __m128i offset = _mm_set1_epi32(kLumaOffset);
    __m128i sums[4];
    for (int i = 0; i < 4; ++i) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 16 * i));
        const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi8(four, zero), weights);
        const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi8(four, zero), weights);
        sums[i] = _mm_srai_epi32(_mm_add_epi32(PairSums(lo, hi), offset), kShift);
    }
    const __m128i words0 = _mm_packs_epi32(sums[0], sums[1]);
    const __m128i words1 = _mm_packs_epi32(sums[2], sums[3]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y), _mm_packus_epi16(words0, words1));
}

// Chroma of the eight 2×2 blocks over 16 pixels of the rows a and b.
void Chroma16(const uint8_t* a, const uint8_t* b, uint8_t* u, uint8_t* v) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsU = _mm_setr_epi16(kBU, kGU, kRU, 0, kBU, kGU, kRU, 0);
    const __m128i weightsV = _mm_setr_epi16(kBV, kGV, kRV, 0, kBV, kGV, kRV, 0);
    const __m128i offset = _mm_set1_epi32(kChromaOffset);
    __m128i partU[4];
    __m128i partV[4];
    for (int i = 0; i < 4; ++i) {
        const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * i));
        const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * i));
        // Column sums of the four pixels, then the two blocks' sums side by side.
        const __m128i lo =
            _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
        const __m128i hi =
            _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
        const __m128i blocks = _mm_unpacklo_epi64(_mm_add_epi16(lo, _mm_srli_si128(lo, 8)),
                                                  _mm_add_epi16(hi, _mm_srli_si128(hi, 8)));
        partU[i] = _mm_madd_epi16(blocks, weightsU);
        partV[i] = _mm_madd_epi16(blocks, weightsV);
    }
    auto finish = [&offset](const __m128i* part, uint8_t* out) {
        const __m128i first =
            _mm_srai_epi32(_mm_add_epi32(PairSums(part[0], part[1]), offset), kChromaShift);
        const __m128i second =
            _mm_srai_epi32(_mm_add_epi32(PairSums(part[2], part[3]), offset), kChromaShift);
        const __m128i words = _mm_packs_epi32(first, second);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
    };
    finish(partU, u);
    finish(partV, v);
}

#endif

} // namespace

bool BgraToYuv420::Convert(const AVFrame* from, AVFrame* to) {
    if (!from || !to || from->format != AV_PIX_FMT_BGRA || to->format != AV_PIX_FMT_YUV420P ||
        from->width != to->width || from->height != to->height || from->width < 1 ||
        from->height < 1 || !from->data[0] || !to->data[0] || !to->data[1] || !to->data[2])
        return false;
    const int width = from->width;
    const int height = from->height;
    for (int row = 0; row < height; row += 2) {
        // An odd last row pairs with itself, an odd last column likewise.
        const uint8_t* a = from->data[0] + ptrdiff_t(row) * from->linesize[0];
        const uint8_t* b =
            from->data[0] + ptrdiff_t(std::min(row + 1, height - 1)) * from->linesize[0];
        uint8_t* yA = to->data[0] + ptrdiff_t(row) * to->linesize[0];
        uint8_t* yB = to->data[0] + ptrdiff_t(row + 1) * to->linesize[0];
        uint8_t* u = to->data[1] + ptrdiff_t(row / 2) * to->linesize[1];
        uint8_t* v = to->data[2] + ptrdiff_t(row / 2) * to->linesize[2];
        const bool second = row + 1 < height;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 16 <= width; x += 16) {
            Luma16(a + 4 * x, yA + x);
            if (second)
                Luma16(b + 4 * x, yB + x);
            Chroma16(a + 4 * x, b + 4 * x, u + x / 2, v + x / 2);
        }
#endif
        for (int i = x; i < width; ++i) {
            yA[i] = Luma(a + 4 * i);
            if (second)
                yB[i] = Luma(b + 4 * i);
        }
        for (int i = x; i < width; i += 2)
            Chroma(a, b, i, std::min(i + 1, width - 1), u + i / 2, v + i / 2);
    }
    return true;
}

} // namespace quavix::engine
