#pragma once
// Alpha drawing of one buffer onto another through the shared blend table.
#include "conversion/effects/TFastBMP.h"

#include <array>

namespace quavix::conversion::effects {

// 256 rows (alpha) of 511 entries (difference + 255): low byte of (alpha x difference) >> 8.
using TBlendTable = std::array<std::array<uint8_t, 511>, 256>;
const TBlendTable& BlendTable();

// Draws Src onto Dst with its top-left at (x, y), clipped: d += BlendTable[alpha][s - d].
void FxBlendBlit(const TFastBMP& Src, TFastBMP& Dst, int x, int y, int alpha);
// As FxBlendBlit with a per-channel alpha of max(0, mask - (255 - amount)) from Mask at the
// same position as Src.
void FxMaskBlit(const TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int amount, int x, int y);

} // namespace quavix::conversion::effects
