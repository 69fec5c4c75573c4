#pragma once
// Kernels that move pixels: flips, mosaic blocks and the turn about a centre.
#include "conversion/effects/TFastBMP.h"

namespace quavix::conversion::effects {

// Mirrors every row left-right.
void FxFlipHorizontal(TFastBMP& bmp);
// Swaps rows top-bottom.
void FxFlipVertical(TFastBMP& bmp);
// Fills blocks of bw x bh from the top-left with one sample pixel each; nothing for sizes
// below 1.
void FxMosaic(TFastBMP& bmp, int bw, int bh);
// Turns Src by `angle` degrees clockwise about (cx, cy) into Dst; Dst pixels whose source
// falls outside Src keep their value.
void FxRotate(const TFastBMP& Src, TFastBMP& Dst, int cx, double angle, int cy);

} // namespace quavix::conversion::effects
