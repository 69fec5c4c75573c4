#pragma once
// One category page of the picker: its tab on the canvas and its tiles.
#include "profiles/TSpriteEngine.h"

#include <QRect>
#include <QString>

namespace quavix::profiles {

struct TMYPages {
    int ID = 0;
    int X = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Select = false; // the current page
    bool Enter = false;  // the mouse is over the tab
    QString text;
    TSpriteEngine sprite;

    QRect TabRect() const { return QRect(X, y, w, h); }
    // Strictly inside: the shared edge of two tabs belongs to neither.
    bool TabContains(const QPoint& p) const {
        return p.x() > X && p.x() < X + w && p.y() > y && p.y() < y + h;
    }
};

} // namespace quavix::profiles
