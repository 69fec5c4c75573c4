/*
 * Draws a slider knob from a picture strip of four equal frames side by side. It turns left-button
 * input into pressed, moved and released signals that carry the screen x. Moves are reported only
 * between a left press and its release. The knob never moves itself; its owner places it.
 */
#include "ui/profiles/SliderKnob.h"

#include <QMouseEvent>
#include <QPainter>

namespace quavix::ui {

SliderKnob::SliderKnob(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // This 20×20 size holds until a picture loads, and it is also the size of the fallback circle.
    resize(20, 20);
}

bool SliderKnob::LoadPicture(const QString& path) {
    QImage strip(path);
    // A failed load keeps the previous strip and size.
    if (strip.isNull())
        return false;
    m_strip = strip;
    // Example: a 112×28 strip gives a 28×28 knob.
    resize(m_strip.width() / 4, m_strip.height());
    update();
    return true;
}

int SliderKnob::ShownFrame() const {
    // Disabled wins over pressed, and pressed wins over hover.
    if (!isEnabled())
        return 3;
    return m_pressed ? 2 : m_hover ? 1 : 0;
}

void SliderKnob::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_strip.isNull()) {
        // Without its picture the knob is still visible and usable.
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(isEnabled() ? QColor(0x2f, 0x7d, 0xe1) : QColor(0xc3, 0xcb, 0xd6));
        p.setPen(Qt::NoPen);
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
        return;
    }
    const int w = m_strip.width() / 4;
    // Example: with 28-wide frames, frame 2 is cut from x 56.
    p.drawImage(QPoint(0, 0), m_strip, QRect(ShownFrame() * w, 0, w, m_strip.height()));
}

void SliderKnob::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void SliderKnob::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

void SliderKnob::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
    // The screen x is sent so values stay comparable while the knob moves under the pointer.
    emit pressed(qRound(e->globalPosition().x()));
}

void SliderKnob::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressed)
        emit moved(qRound(e->globalPosition().x()));
}

void SliderKnob::mouseReleaseEvent(QMouseEvent* e) {
    // A release of another button, or one without a press here, is ignored.
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    emit released();
}

} // namespace quavix::ui
