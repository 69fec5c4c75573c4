#pragma once
// A 24-bit frame buffer that owns its zero-filled (black) pixels, with copies to and from
// the engine's hook pictures, clipped rectangle copies and the two resizers the effects
// and the turn use.
#include "conversion/effects/TFastRGB.h"
#include "engine/EncoderEvents.h"

#include <vector>

namespace quavix::conversion::effects {

class TFastBMP : public TFastRGB {
public:
    TFastBMP() = default;
    TFastBMP(int cx, int cy) { Create(cx, cy); }
    TFastBMP(const TFastBMP& other) { CreateCopy(other); }
    TFastBMP& operator=(const TFastBMP& other);
    TFastBMP(TFastBMP&& other) noexcept { *this = std::move(other); }
    TFastBMP& operator=(TFastBMP&& other) noexcept;
    ~TFastBMP() = default;

    // A new black buffer of cx x cy pixels (negative sizes give an empty one).
    void Create(int cx, int cy);
    void CreateCopy(const TFastBMP& src);
    // The cx x cy rectangle of a 32- or 24-bit picture starting at (sx, sy); what lies
    // outside the picture stays black.
    void CreateFromBitmap(const engine::TBitmap& bmp, int sx, int sy, int cx, int cy);
    void CreateFromBitmap(const engine::TBitmap& bmp);
    // Writes the buffer into the picture with its top-left at (x, y), clipped; a 32-bit
    // picture keeps its alpha bytes.
    void DrawToBitmap(engine::TBitmap& bmp, int x, int y) const;

    // Copies the whole buffer 1:1 onto Dst at (x, y), clipped.
    void Draw(TFastBMP& Dst, int x, int y) const;
    // Copies the cx x cy part starting at (sx, sy) to (x, y) of Dst, clipped to both.
    void CopyRect(TFastBMP& Dst, int x, int y, int sx, int sy, int cx, int cy) const;
    // Nearest-neighbour resize into Dst's size (16.16 fixed-point steps).
    void Resize(TFastBMP& Dst) const;
    // Bilinear resize into Dst's size in 17.15 fixed point.
    void SmoothResize(TFastBMP& Dst) const;
    // Repeats the buffer over Dst from its top-left, `space` pixels between copies.
    void Tile(TFastBMP& Dst, int space) const;

private:
    std::vector<uint8_t> m_data;
};

// Whether a hook picture can be read: bits, a size and 24 or 32 bits per pixel.
bool UsableBitmap(const engine::TBitmap& bmp);

} // namespace quavix::conversion::effects
