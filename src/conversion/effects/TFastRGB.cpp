/*
 * Lays a row table over an outside byte block in the padded 24-bit layout.
 */
#include "conversion/effects/TFastRGB.h"

namespace quavix::conversion::effects {

void TFastRGB::SetLayout(uint8_t* bits, int width, int height) {
    Width = std::max(0, width);
    Height = std::max(0, height);
    // Width mod 4 padding makes 3 Width + Gap a multiple of four: width 5 gives 15 + 1 = 16.
    Gap = Width % 4;
    RowInc = 3 * Width + Gap;
    Size = RowInc * Height;
    Bits = bits;
    Pixels.assign(static_cast<size_t>(Height), nullptr);
    for (int y = 0; y < Height; ++y)
        Pixels[static_cast<size_t>(y)] = bits + static_cast<size_t>(y) * RowInc;
}

} // namespace quavix::conversion::effects
