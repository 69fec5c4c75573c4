/*
 * Turns player frames into pictures. WrapBitmap views a bitmap without copying. Both fitting calls
 * go through FitInto, which resizes the frame into a rectangle of a black buffer and copies that
 * buffer out as an RGB32 picture.
 */
#include "editing/PreviewFrame.h"

#include "conversion/effects/TFastBMP.h"
#include "editing/PreviewRules.h"

namespace quavix::editing {

using conversion::effects::TFastBMP;

QImage WrapBitmap(const engine::TBitmap& bitmap) {
    if (!conversion::effects::UsableBitmap(bitmap))
        return {};
    // The picture points at the bitmap's pixels, so it is valid only while the bitmap's buffer is.
    return QImage(bitmap.Bits, bitmap.Width, bitmap.Height, bitmap.Stride,
                  bitmap.BitsPixel == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888);
}

namespace {

// The buffer as a picture of its own (the one copy that reaches the screen).
QImage ToImage(const TFastBMP& buffer) {
    // Converting to another format gives a picture with its own pixels, so it outlives the buffer.
    return QImage(buffer.Bits, buffer.Width, buffer.Height, buffer.RowInc, QImage::Format_BGR888)
        .convertToFormat(QImage::Format_RGB32);
}

QImage FitInto(const engine::TBitmap& bitmap, const QSize& whole, const QRect& area) {
    if (!conversion::effects::UsableBitmap(bitmap) || whole.isEmpty() || area.isEmpty())
        return {};
    const QRect fit = FitRect(QRect(0, 0, bitmap.Width, bitmap.Height), area);
    TFastBMP black(whole.width(), whole.height());
    if (fit.width() > 0 && fit.height() > 0) {
        TFastBMP frame;
        frame.CreateFromBitmap(bitmap);
        TFastBMP resized(fit.width(), fit.height());
        frame.SmoothResize(resized);
        resized.Draw(black, fit.left(), fit.top());
    }
    return ToImage(black);
}

} // namespace

QImage PaintPreviewFrame(const engine::TBitmap& bitmap, const QSize& window) {
    // The area starts at the top and is 72 pixels shorter than the window: a 1920x1080 frame in a
    // 640x480 window fits as 640x360 at y 24.
    const QRect area(0, 0, window.width(), window.height() - kTitleBarHeight - kBottomBarHeight);
    return FitInto(bitmap, window, area);
}

QImage FitIntoBlack(const engine::TBitmap& bitmap, const QSize& size) {
    return FitInto(bitmap, size, QRect(QPoint(0, 0), size));
}

} // namespace quavix::editing
