/*
 * Implements a horizontal slider that paints itself from the player pictures. A press sets the
 * value straight to the pressed position instead of paging. Press, move and release drive setValue
 * through ValueAt. The left-button state is kept in m_leftHeld for callers to poll.
 */
#include "ui/editing/SeekSlider.h"

#include "ui/editing/PlayerPictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace quavix::ui {

namespace {
const int kGrooveInset = 6;
}

SeekSlider::SeekSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    m_thumb = playerart::SeekThumb();
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
}

// Maps x linearly over the groove between the insets, clamped to its ends, with the product taken
// in 64 bits. At width 112 the span is 100, so x 56 gives half the range.
int SeekSlider::ValueAt(int x) const {
    const int span = std::max(width() - 2 * kGrooveInset, 1);
    const int along = std::clamp(x - kGrooveInset, 0, span);
    return minimum() + int(int64_t(along) * (maximum() - minimum()) / span);
}

void SeekSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, playerart::SeekGroove(width()));
    const int span = std::max(width() - 2 * kGrooveInset, 1);
    const int range = std::max(maximum() - minimum(), 1);
    const int x = kGrooveInset + int(int64_t(value() - minimum()) * span / range);
    p.drawImage(x - m_thumb.width() / 2, (height() - m_thumb.height()) / 2, m_thumb);
}

void SeekSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Held first, so the change below counts as the user's.
    m_leftHeld = true;
    setSliderDown(true);
    setValue(ValueAt(e->position().toPoint().x()));
    e->accept();
}

void SeekSlider::mouseMoveEvent(QMouseEvent* e) {
    if (m_leftHeld)
        setValue(ValueAt(e->position().toPoint().x()));
    e->accept();
}

void SeekSlider::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing any other button leaves the held state alone.
    if (e->button() != Qt::LeftButton)
        return;
    m_leftHeld = false;
    setSliderDown(false);
    emit mouseReleased();
}

void SeekSlider::leaveEvent(QEvent* e) {
    QSlider::leaveEvent(e);
    emit mouseLeft();
}

} // namespace quavix::ui
