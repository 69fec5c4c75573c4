#pragma once
// 24-bit frame buffer base: rows of blue, green, red bytes, top row first, each row padded
// to a multiple of four bytes, and a table of row starts so kernels never multiply.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace quavix::conversion::effects {

inline constexpr int ClampByte(int64_t v) {
    return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
}

inline constexpr int ClampRange(int64_t v, int min, int max) {
    return v > max ? max : (v < min ? min : static_cast<int>(v));
}

class TFastRGB {
public:
    int Gap = 0;    // padding bytes at the end of each row (Width mod 4)
    int RowInc = 0; // bytes from one row to the next
    int Size = 0;   // RowInc * Height
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t*> Pixels; // row starts, row 0 = top
    uint8_t* Bits = nullptr;      // row 0

    bool Empty() const { return Width < 1 || Height < 1; }
    uint8_t* Pixel(int x, int y) const { return Pixels[static_cast<size_t>(y)] + 3 * x; }

protected:
    TFastRGB() = default;
    ~TFastRGB() = default;
    // Points the fields at `bits` holding width x height pixels in this layout.
    void SetLayout(uint8_t* bits, int width, int height);
    static int RowBytes(int width) { return 3 * width + width % 4; }
};

} // namespace quavix::conversion::effects
