/*
 * Hands each paint event's painter to OnPaint; with no callback set, nothing is drawn.
 */
#include "ui/controls/TMYPaintBox.h"

namespace quavix::ui {

TMYPaintBox::TMYPaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TMYPaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (OnPaint)
        OnPaint(p);
}

} // namespace quavix::ui
