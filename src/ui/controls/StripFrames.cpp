/*
 * Cuts single frames out of a four-frame strip and fades one frame into another pixel by pixel;
 * the picture buttons and the scroll bar paint with both.
 */
#include "ui/controls/StripFrames.h"

namespace quavix::ui {

QImage StripFrame(const QImage& strip, int index) {
    if (strip.isNull())
        return {};
    // Integer division sets the frame width, so frame 2 of a 420-pixel strip starts at x 210.
    const int w = strip.width() / 4;
    return strip.copy(index * w, 0, w, strip.height());
}

QImage BlendFrames(const QImage& from, const QImage& to, int counter) {
    QImage a = from.convertToFormat(QImage::Format_ARGB32);
    const QImage b = to.convertToFormat(QImage::Format_ARGB32);
    // A null source or frames of different sizes return the source frame unchanged, so no blend is
    // shown.
    if (a.isNull() || b.size() != a.size())
        return a;
    // An arithmetic shift of a negative product rounds toward minus infinity.
    auto mix = [counter](int f, int t) { return f + (((t - f) * counter) >> 8); };
    for (int y = 0; y < a.height(); ++y) {
        auto* pa = reinterpret_cast<QRgb*>(a.scanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            pa[x] = qRgba(mix(qRed(pa[x]), qRed(pb[x])), mix(qGreen(pa[x]), qGreen(pb[x])),
                          mix(qBlue(pa[x]), qBlue(pb[x])), mix(qAlpha(pa[x]), qAlpha(pb[x])));
        }
    }
    return a;
}

} // namespace quavix::ui
