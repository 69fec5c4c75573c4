#pragma once
// One profile tile of the picker: its picture, where it lies on the canvas and the profile
// it stands for.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace quavix::profiles {

struct TPlayer {
    QImage Bitmap;
    QRect Rect; // position and the picture's size
    int ProfileIndex = -1;
    QString Name;
    bool Hovered = false;

    // Hovered only strictly inside: the tile's border pixels do not count.
    bool Contains(const QPoint& p) const {
        return p.x() > Rect.left() && p.x() < Rect.left() + Rect.width() && p.y() > Rect.top() &&
               p.y() < Rect.top() + Rect.height();
    }
};

} // namespace quavix::profiles
