/*
 * Blends pictures onto a 32-bit destination one colour channel at a time. ClipTo trims the source
 * rectangle to the destination, As32 brings sources to a 32-bit format, and Mix moves each
 * destination channel toward the source by an alpha. Written pixels are opaque, because qRgb is
 * used and the alpha channels of source and destination are ignored.
 */
#include "ui/list/RowBlend.h"

#include <algorithm>

namespace quavix::ui {

namespace {

// Even at alpha 255 the result stops one short of the source: d=0, s=255 gives 0 + (255*255 >> 8)
// = 254.
inline int Mix(int d, int s, int a) {
    // Arithmetic shift: a negative difference rounds toward minus infinity.
    return d + (((s - d) * a) >> 8);
}

struct Clip {
    int sx0, sy0, w, h;
};

// A negative x or y skips the source's first columns or rows, and the width stops at the
// destination's right edge. For a source 20 wide on a destination 100 wide, x=-5 gives sx0=5 and
// w=15, while x=95 gives w=5.
bool ClipTo(const QImage& src, const QImage& dst, int x, int y, Clip& c) {
    c.sx0 = std::max(0, -x);
    c.sy0 = std::max(0, -y);
    c.w = std::min(src.width(), dst.width() - x) - c.sx0;
    c.h = std::min(src.height(), dst.height() - y) - c.sy0;
    return c.w > 0 && c.h > 0;
}

QImage As32(const QImage& img) {
    return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32
               ? img
               : img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// dst must be a 32-bit format, because its scan lines are written as QRgb.
void BlendBlit(const QImage& srcIn, QImage& dst, int x, int y, int alpha) {
    if (srcIn.isNull() || dst.isNull())
        return;
    const QImage src = As32(srcIn);
    Clip c;
    if (!ClipTo(src, dst, x, y, c))
        return;
    const int a = std::clamp(alpha, 0, 255);
    for (int row = 0; row < c.h; ++row) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(c.sy0 + row)) + c.sx0;
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y + c.sy0 + row)) + x + c.sx0;
        for (int i = 0; i < c.w; ++i) {
            d[i] = qRgb(Mix(qRed(d[i]), qRed(s[i]), a), Mix(qGreen(d[i]), qGreen(s[i]), a),
                        Mix(qBlue(d[i]), qBlue(s[i]), a));
        }
    }
}

void MaskBlit(const QImage& srcIn, const QImage& maskIn, QImage& dst, int amount, int x, int y) {
    if (srcIn.isNull() || maskIn.isNull() || dst.isNull())
        return;
    const QImage src = As32(srcIn);
    const QImage mask = As32(maskIn);
    Clip c;
    if (!ClipTo(src, dst, x, y, c))
        return;
    c.w = std::min(c.w, mask.width() - c.sx0);
    c.h = std::min(c.h, mask.height() - c.sy0);
    // With amount 255 the mask is used as the alpha unchanged. Amount 80 gives cut 175, so a mask
    // channel of 200 blends at 25, and any channel up to 175 leaves that channel of the pixel as
    // it was.
    const int cut = 255 - std::clamp(amount, 0, 255);
    for (int row = 0; row < c.h; ++row) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(c.sy0 + row)) + c.sx0;
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(c.sy0 + row)) + c.sx0;
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y + c.sy0 + row)) + x + c.sx0;
        for (int i = 0; i < c.w; ++i) {
            const int ar = std::max(0, qRed(m[i]) - cut);
            const int ag = std::max(0, qGreen(m[i]) - cut);
            const int ab = std::max(0, qBlue(m[i]) - cut);
            // A pixel with no alpha left in any channel is not rewritten.
            if ((ar | ag | ab) == 0)
                continue;
            d[i] = qRgb(Mix(qRed(d[i]), qRed(s[i]), ar), Mix(qGreen(d[i]), qGreen(s[i]), ag),
                        Mix(qBlue(d[i]), qBlue(s[i]), ab));
        }
    }
}

} // namespace quavix::ui
