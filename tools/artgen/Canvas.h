#pragma once
// Small drawing helpers shared by the picture generators.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

namespace artgen {

// The program's palette: deep blue chrome, light panels, one warm accent.
inline const QColor kChromeTop{0x1f, 0x3b, 0x63};
inline const QColor kChromeBottom{0x14, 0x28, 0x45};
inline const QColor kPanel{0xf4, 0xf6, 0xfa};
inline const QColor kPanelLine{0xd5, 0xdc, 0xe6};
inline const QColor kAccent{0xff, 0x8a, 0x2a};
inline const QColor kText{0x22, 0x2b, 0x38};
inline const QString kUiFont = QStringLiteral("Noto Sans CJK JP");

QImage NewImage(int width, int height, const QColor& fill = Qt::transparent);
bool Save(const QImage& image, const QString& path);

// A four-frame strip (normal, hover, pressed, disabled) of width 4 * w, drawn by calling
// paint(painter, frameRect, frameIndex) for each frame.
template <typename Paint> QImage Strip(int w, int h, Paint paint) {
    QImage img = NewImage(w * 4, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < 4; ++f)
        paint(p, QRectF(f * w, 0, w, h), f);
    return img;
}

} // namespace artgen
