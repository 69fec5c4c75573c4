#pragma once
// Per-value colour kernels: each maps channel values through tables built once per call, or
// works pixel by pixel in one pass, in place on a 24-bit buffer.
#include "conversion/effects/TFastBMP.h"
#include "conversion/effects/TFxRandom.h"

namespace quavix::conversion::effects {

// Adds an offset to each channel, clamped.
void FxChannelAdd(TFastBMP& bmp, int red, int green, int blue);
// Stretches values away from the middle (negative amounts pull them toward it).
void FxContrast(TFastBMP& bmp, int amount);
// Moves every channel toward the pixel's mean: 256 keeps colours, 0 gives grey.
void FxSaturation(TFastBMP& bmp, int amount);
// Positive amounts lift toward white, others lower toward black.
void FxBrightness(TFastBMP& bmp, int amount);
// Sets all channels to the sum of the thirds of the channels.
void FxGray(TFastBMP& bmp);
// Pencil strokes from the grey steps to the previous pixel and to the one below.
void FxPencil(TFastBMP& bmp);
// Dst = Src x Overlay / 255, faded toward Overlay by amount (255 = plain multiply); Src
// receives the product.
void FxMultiplyBlend(TFastBMP& Dst, TFastBMP& Src, const TFastBMP& Overlay, int amount);
// Adds the same random offset in -range/2 .. range/2 to the three channels of a pixel.
void FxMonoNoise(TFastBMP& bmp, int range, TFxRandom& random);

} // namespace quavix::conversion::effects
