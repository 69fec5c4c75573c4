/*
 * A label that turns the mouse entering, the mouse leaving and a left release inside its rectangle
 * into signals.
 */
#include "ui/controls/TGlyfImage.h"

#include <QMouseEvent>

namespace quavix::ui {

void TGlyfImage::enterEvent(QEnterEvent* e) {
    QLabel::enterEvent(e);
    emit mouseEntered();
}

void TGlyfImage::leaveEvent(QEvent* e) {
    QLabel::leaveEvent(e);
    emit mouseLeft();
}

void TGlyfImage::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // No press state is kept, so any left release inside the label counts as a click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

} // namespace quavix::ui
