#pragma once
// The colour kernels by instruction set. The public kernels of FxColour.h take the widest
// the processor has; the tests hold every variant to the plain formulas.
#include "conversion/effects/TFastBMP.h"

#include <cstdint>

namespace quavix::conversion::effects {

// Vbmi: AVX2 plus the byte permutes of AVX-512 VBMI (on 256-bit registers); the kernels
// without a VBMI variant take their AVX2 one there.
enum class TFxIsa { Baseline, Avx2, Vbmi };

bool FxIsaAvailable(TFxIsa isa);
// The kernels of FxColour.h on the given instruction set (Baseline where it is missing).
void FxContrastOn(TFxIsa isa, TFastBMP& bmp, int amount);
void FxSaturationOn(TFxIsa isa, TFastBMP& bmp, int amount);
void FxGrayOn(TFxIsa isa, TFastBMP& bmp);

namespace avx2 {
// Each does the leading whole steps of its run and returns how many bytes (Stretch) or
// pixels it did; the caller finishes the rest. Call only when Available().
bool Available();
int Stretch(uint8_t* p, int n, int amount);        // |amount| <= 255
int Saturate(uint8_t* row, int width, int amount); // 0 <= amount <= 511
int Grey(uint8_t* row, int width);
} // namespace avx2

namespace vbmi {
bool Available();
int Saturate(uint8_t* row, int width, int amount); // 0 <= amount <= 511
} // namespace vbmi

} // namespace quavix::conversion::effects
