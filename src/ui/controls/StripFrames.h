#pragma once
// Frames of a four-frame picture strip (0 normal, 1 hover, 2 pressed or down, 3 disabled)
// and the fade between two of them.
#include <QImage>

namespace quavix::ui {

// Frame `index` of a strip whose frames lie side by side; null when the strip is null.
QImage StripFrame(const QImage& strip, int index);

// Frame `from` with every channel moved toward `to` by (to - from) * counter / 256, rounded
// toward minus infinity (counter 0..255).
QImage BlendFrames(const QImage& from, const QImage& to, int counter);

} // namespace quavix::ui
