#pragma once
// The two blends the list draws its overlays with, on 32-bit pictures: a constant-alpha
// blend and a blend whose per-channel alpha comes from a mask picture. Each channel d
// becomes d + (s - d) * a / 256, rounded toward minus infinity.
#include <QImage>

namespace quavix::ui {

// Draws src onto dst at (x, y), clipped to dst, at the constant alpha 0..255.
void BlendBlit(const QImage& src, QImage& dst, int x, int y, int alpha);

// As BlendBlit, but each channel's alpha is max(0, mask - (255 - amount)) taken from the
// same channel and position of mask (a picture of src's size).
void MaskBlit(const QImage& src, const QImage& mask, QImage& dst, int amount, int x, int y);

} // namespace quavix::ui
