#include "editing/PreviewFrame.h"

#include "editing/PreviewRules.h"

#include <QPainter>

namespace quavix::editing {

QImage WrapBitmap(const engine::TBitmap& bitmap) {
    if (!bitmap.Bits || bitmap.Width <= 0 || bitmap.Height <= 0)
        return {};
    switch (bitmap.BitsPixel) {
    case 32:
        return QImage(bitmap.Bits, bitmap.Width, bitmap.Height, bitmap.Stride,
                      QImage::Format_RGB32);
    case 24:
        return QImage(bitmap.Bits, bitmap.Width, bitmap.Height, bitmap.Stride,
                      QImage::Format_BGR888);
    default:
        return {};
    }
}

QImage ResizePicture(const QImage& frame, const QSize& size) {
    return frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

QImage FitInto(const engine::TBitmap& bitmap, const QSize& whole, const QRect& area) {
    const QImage frame = WrapBitmap(bitmap);
    if (frame.isNull() || whole.isEmpty() || area.isEmpty())
        return {};
    const QRect fit = FitRect(frame.rect(), area);
    QImage out(whole, QImage::Format_RGB32);
    out.fill(Qt::black);
    if (fit.width() > 0 && fit.height() > 0) {
        QPainter p(&out);
        p.drawImage(fit.topLeft(), ResizePicture(frame, fit.size()));
    }
    return out;
}

} // namespace

QImage PaintPreviewFrame(const engine::TBitmap& bitmap, const QSize& window) {
    const QRect area(0, 0, window.width(), window.height() - kTitleBarHeight - kBottomBarHeight);
    return FitInto(bitmap, window, area);
}

QImage FitIntoBlack(const engine::TBitmap& bitmap, const QSize& size) {
    return FitInto(bitmap, size, QRect(QPoint(0, 0), size));
}

} // namespace quavix::editing
