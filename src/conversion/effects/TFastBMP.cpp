/*
 * Moves pixels between the buffer's own 24-bit storage and the engine's 24- or 32-bit pictures,
 * and between buffers. Each rectangle copy first goes through Clip, which trims source and
 * destination together, then copies row by row with CopyPixels, which either copies bytes whole or
 * converts pixel size, with SSSE3 shuffles on x86-64 CPUs that have them and a byte loop for the
 * rest. The pixels live in m_data, and SetLayout points the inherited row table at it, so every
 * change to m_data is followed by SetLayout.
 */
#include "conversion/effects/TFastBMP.h"

#include <cstring>
#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace quavix::conversion::effects {

namespace {

// A copy of cx x cy pixels from (sx, sy) of a sw x sh area to (x, y) of a dw x dh area,
// cut to both; false when nothing is left.
struct ClipRect {
    int x, y, sx, sy, cx, cy;
};

// Negative source offsets move the destination on, then negative destination offsets move the
// source on, before the size is cut to what both areas have left. Example: x = -2, sx = 0, cx = 10
// on a 10-wide source and a 5-wide destination gives sx = 2, x = 0 and cx = min(8, 8, 5) = 5.
bool Clip(ClipRect& r, int sw, int sh, int dw, int dh) {
    int64_t x = r.x, y = r.y, sx = r.sx, sy = r.sy, cx = r.cx, cy = r.cy;
    if (sx < 0) {
        x -= sx;
        cx += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        cy += sy;
        sy = 0;
    }
    if (x < 0) {
        sx -= x;
        cx += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        cy += y;
        y = 0;
    }
    cx = std::min({cx, sw - sx, dw - x});
    cy = std::min({cy, sh - sy, dh - y});
    if (cx <= 0 || cy <= 0)
        return false;
    r = {int(x), int(y), int(sx), int(sy), int(cx), int(cy)};
    return true;
}

// Zero marks any other depth, which UsableBitmap then rejects.
int BytesPerPixel(const engine::TBitmap& bmp) {
    return bmp.BitsPixel == 32 ? 4 : (bmp.BitsPixel == 24 ? 3 : 0);
}

// One row of 32-bit pixels into 24-bit ones and back; the way back keeps the fourth byte.
void FourToThreeRow(const uint8_t* s, uint8_t* d, int n) {
    for (int i = 0; i < n; ++i, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

void ThreeToFourRow(const uint8_t* s, uint8_t* d, int n) {
    for (int i = 0; i < n; ++i, s += 3, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

#if defined(__x86_64__)
// Four pixels per step with a byte shuffle. Each step reads or writes 16 bytes of the 24-bit
// side, 4 past its 12: the loops stop while two more pixels follow, so that stays in the row.
__attribute__((target("ssse3"))) int FourToThreeBlocks(const uint8_t* s, uint8_t* d, int n) {
    // Picks bytes 0-2 of each 4-byte pixel; the -1 entries zero the last four stored bytes, which
    // the next step or the byte loop overwrites.
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int i = 0;
    // With n = 10, steps run at i = 0 and 4 and the byte loop converts pixels 8 and 9; rows under
    // 6 pixels get no step.
    for (; i + 6 <= n; i += 4, s += 16, d += 12)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)),
                                          pack));
    return i;
}

__attribute__((target("ssse3"))) int ThreeToFourBlocks(const uint8_t* s, uint8_t* d, int n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    // In little-endian lanes 0xFF000000 masks each pixel's fourth byte, which is kept from the
    // picture while the shuffle fills the other three and zeroes that one.
    const __m128i fourth = _mm_set1_epi32(int32_t(0xFF000000u));
    int i = 0;
    for (; i + 6 <= n; i += 4, s += 12, d += 16) {
        __m128i* q = reinterpret_cast<__m128i*>(d);
        const __m128i kept = _mm_and_si128(_mm_loadu_si128(q), fourth);
        const __m128i three = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(q, _mm_or_si128(kept, _mm_shuffle_epi8(three, spread)));
    }
    return i;
}

bool HasShuffles() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// Rows of n pixels from bytes-per-pixel sb to db (each 3 or 4).
void CopyPixels(const uint8_t* s, int sb, uint8_t* d, int db, int n) {
    // Equal sizes, that is a 24-bit picture, copy the row whole.
    if (sb == db) {
        std::memcpy(d, s, size_t(n) * size_t(sb));
        return;
    }
    int done = 0;
#if defined(__x86_64__)
    if (HasShuffles())
        done = sb == 4 ? FourToThreeBlocks(s, d, n) : ThreeToFourBlocks(s, d, n);
#endif
    s += size_t(done) * size_t(sb);
    d += size_t(done) * size_t(db);
    if (sb == 4)
        FourToThreeRow(s, d, n - done);
    else
        ThreeToFourRow(s, d, n - done);
}

} // namespace

bool UsableBitmap(const engine::TBitmap& bmp) {
    const int bpp = BytesPerPixel(bmp);
    // The stride must hold a full row; the int64 product keeps a huge width from overflowing.
    return bmp.Bits && bpp && bmp.Width > 0 && bmp.Height > 0 &&
           bmp.Stride >= int64_t(bpp) * bmp.Width;
}

TFastBMP& TFastBMP::operator=(const TFastBMP& other) {
    if (this != &other)
        CreateCopy(other);
    return *this;
}

TFastBMP& TFastBMP::operator=(TFastBMP&& other) noexcept {
    if (this != &other) {
        // Moving the vector hands over its heap block, so m_data.data() is the storage other's row
        // table pointed at; other is then left as an empty buffer.
        m_data = std::move(other.m_data);
        SetLayout(m_data.data(), other.Width, other.Height);
        other.m_data.clear();
        other.SetLayout(nullptr, 0, 0);
    }
    return *this;
}

void TFastBMP::Create(int cx, int cy) {
    cx = std::max(0, cx);
    cy = std::max(0, cy);
    // assign with 0 fills every byte, padding included, which gives the black picture.
    m_data.assign(static_cast<size_t>(RowBytes(cx)) * cy, 0);
    SetLayout(m_data.data(), cx, cy);
}

void TFastBMP::CreateCopy(const TFastBMP& src) {
    // Size bytes include row padding, and the same width gives the same layout, so the bytes copy
    // as they stand.
    m_data.assign(src.Bits, src.Bits + src.Size);
    SetLayout(m_data.data(), src.Width, src.Height);
}

void TFastBMP::CreateFromBitmap(const engine::TBitmap& bmp, int sx, int sy, int cx, int cy) {
    cx = std::max(0, cx);
    cy = std::max(0, cy);
    ClipRect r{0, 0, sx, sy, cx, cy};
    // The buffer is the cx x cy destination, so after Clip r.x and r.y say where the first picture
    // pixel lands: sx = -3 puts it at column 3, leaving columns 0-2 black.
    const bool usable = UsableBitmap(bmp) && Clip(r, bmp.Width, bmp.Height, cx, cy);
    if (usable && r.cx == cx && r.cy == cy) {
        // Every pixel comes from the picture: the buffer (kept from the last frame of this
        // size) is not cleared first, only its row padding.
        m_data.resize(static_cast<size_t>(RowBytes(cx)) * cy);
        SetLayout(m_data.data(), cx, cy);
        for (int y = 0; Gap && y < Height; ++y)
            std::memset(Pixels[size_t(y)] + 3 * Width, 0, size_t(Gap));
    } else {
        // Partial cover or an unusable picture zero-fills the whole buffer first.
        Create(cx, cy);
    }
    if (!usable)
        return;
    const int bpp = BytesPerPixel(bmp);
    for (int row = 0; row < r.cy; ++row) {
        const uint8_t* s = bmp.Bits + int64_t(r.sy + row) * bmp.Stride + int64_t(r.sx) * bpp;
        CopyPixels(s, bpp, Pixel(r.x, r.y + row), 3, r.cx);
    }
}

void TFastBMP::CreateFromBitmap(const engine::TBitmap& bmp) {
    if (!UsableBitmap(bmp)) {
        // An unusable picture gives an empty buffer rather than a black one of some size.
        Create(0, 0);
        return;
    }
    CreateFromBitmap(bmp, 0, 0, bmp.Width, bmp.Height);
}

void TFastBMP::DrawToBitmap(engine::TBitmap& bmp, int x, int y) const {
    if (!UsableBitmap(bmp))
        return;
    ClipRect r{x, y, 0, 0, Width, Height};
    if (!Clip(r, Width, Height, bmp.Width, bmp.Height))
        return;
    const int bpp = BytesPerPixel(bmp);
    for (int row = 0; row < r.cy; ++row) {
        uint8_t* d = bmp.Bits + int64_t(r.y + row) * bmp.Stride + int64_t(r.x) * bpp;
        CopyPixels(Pixel(r.sx, r.sy + row), 3, d, bpp, r.cx);
    }
}

void TFastBMP::Draw(TFastBMP& Dst, int x, int y) const {
    CopyRect(Dst, x, y, 0, 0, Width, Height);
}

void TFastBMP::CopyRect(TFastBMP& Dst, int x, int y, int sx, int sy, int cx, int cy) const {
    ClipRect r{x, y, sx, sy, cx, cy};
    if (!Clip(r, Width, Height, Dst.Width, Dst.Height))
        return;
    for (int row = 0; row < r.cy; ++row)
        std::memmove(Dst.Pixel(r.x, r.y + row), Pixel(r.sx, r.sy + row), size_t(3) * r.cx);
}

void TFastBMP::Resize(TFastBMP& Dst) const {
    if (Dst.Empty() || Empty())
        return;
    // 16.16 step: a 100-wide source into 40 gives xs = 6553600 / 40 = 163840 (2.5), so column j =
    // 3 reads source column 7.
    const int64_t xs = (int64_t(Width) << 16) / Dst.Width;
    const int64_t ys = (int64_t(Height) << 16) / Dst.Height;
    for (int i = 0; i < Dst.Height; ++i) {
        const int sy = std::min<int64_t>((i * ys) >> 16, Height - 1);
        const uint8_t* srow = Pixels[size_t(sy)];
        uint8_t* d = Dst.Pixels[size_t(i)];
        for (int j = 0; j < Dst.Width; ++j, d += 3) {
            const uint8_t* s = srow + 3 * std::min<int64_t>((j * xs) >> 16, Width - 1);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

void TFastBMP::SmoothResize(TFastBMP& Dst) const {
    if (Dst.Empty() || Empty())
        return;
    // One column has no right neighbour for p00[c + 3], so nearest neighbour is used.
    if (Width == 1) {
        Resize(Dst);
        return;
    }
    if (Width == Dst.Width && Height == Dst.Height) {
        // Same width gives the same row layout, so one memcpy copies every row and its padding.
        std::memcpy(Dst.Bits, Bits, size_t(Size));
        return;
    }
    // Stepping over Width - 1 keeps j * xs below (Width - 1) << 15, so the column is at most Width
    // - 2 and p00[c + 3] stays in the row. Example: 5 wide into 8 gives xs = 16384, and j = 3
    // reads column 1 with weight 16384, half of each neighbour.
    const int64_t xs = (int64_t(Width - 1) << 15) / Dst.Width;
    const int64_t ys = (int64_t(Height - 1) << 15) / Dst.Height;
    // The column steps are the same for every row.
    std::vector<int> column(size_t(Dst.Width)), weight(size_t(Dst.Width));
    for (int j = 0; j < Dst.Width; ++j) {
        const int64_t fx = j * xs;
        column[size_t(j)] = 3 * int(fx >> 15);
        weight[size_t(j)] = int(fx & 32767);
    }
    for (int i = 0; i < Dst.Height; ++i) {
        const int64_t fy = i * ys;
        const int y0 = int(fy >> 15);
        const int wy = int(fy & 32767);
        // A one-row source gives the lower row no weight; it is read from the same row.
        const uint8_t* r0 = Pixels[size_t(y0)];
        const uint8_t* r1 = Pixels[size_t(std::min(y0 + 1, Height - 1))];
        uint8_t* d = Dst.Pixels[size_t(i)];
        for (int j = 0; j < Dst.Width; ++j, d += 3) {
            const int wx = weight[size_t(j)];
            // The four weights add to exactly 32768 (w00 + w01 = 32768 - wy, w10 + w11 = wy), so
            // the weighted sum shifted by 15 stays within 0..255.
            const int w01 = (wx * (32768 - wy)) >> 15;
            const int w00 = (32768 - wy) - w01;
            const int w11 = (wx * wy) >> 15;
            const int w10 = wy - w11;
            const uint8_t* p00 = r0 + column[size_t(j)];
            const uint8_t* p10 = r1 + column[size_t(j)];
            for (int c = 0; c < 3; ++c)
                d[c] = uint8_t(
                    (w00 * p00[c] + w01 * p00[c + 3] + w10 * p10[c] + w11 * p10[c + 3]) >> 15);
        }
    }
}

void TFastBMP::Tile(TFastBMP& Dst, int space) const {
    if (Empty())
        return;
    // Negative space counts as 0; copies cut by Dst's right or bottom edge are clipped by Draw.
    const int64_t stepX = int64_t(Width) + std::max(0, space);
    const int64_t stepY = int64_t(Height) + std::max(0, space);
    for (int64_t y = 0; y < Dst.Height; y += stepY)
        for (int64_t x = 0; x < Dst.Width; x += stepX)
            Draw(Dst, int(x), int(y));
}

} // namespace quavix::conversion::effects
