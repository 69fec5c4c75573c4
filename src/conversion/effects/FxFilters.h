#pragma once
// Neighbourhood kernels. Blur and sharpen work in place, top to bottom and left to right,
// so later pixels see the ones already rewritten in the same pass.
#include "conversion/effects/TFastBMP.h"

namespace quavix::conversion::effects {

// Mean of the four pixels d away diagonally (clamped into the picture).
void FxQuadBlur(TFastBMP& bmp, int d);
// Quad blurs at distances passes, passes - 1, ..., 1.
void FxBlur(TFastBMP& bmp, int passes);
// 2c - S/8 with S the eight pixels d away (clamped into the picture).
void FxSharpen(TFastBMP& bmp, int d);
// Half the pixel plus half the inverted pixel one down and one right.
void FxEmboss(TFastBMP& bmp);

} // namespace quavix::conversion::effects
