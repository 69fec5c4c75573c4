/*
 * A picture button that paints the normal, hover, pressed or disabled frame of its strip and, once
 * a strip is set, fades between normal and hover on a 10 ms timer. Enter and leave set the fade
 * direction and start the timer. FadeTick steps a counter by 10, and paintEvent draws the blend
 * while m_frame is -1. A left press jumps straight to the pressed frame. The release emits clicked
 * only when the press began on the button and the release lands inside it while it is enabled.
 */
#include "ui/controls/TGlyfButton.h"

#include "ui/controls/StripFrames.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quavix::ui {

TGlyfButton::TGlyfButton(QWidget* parent) : QWidget(parent) {
    // This size holds only until SetPicture fixes the size to one frame of the strip.
    resize(105, 105);
    setAttribute(Qt::WA_Hover);
    m_fade.setInterval(10);
    connect(&m_fade, &QTimer::timeout, this, &TGlyfButton::FadeTick);
}

void TGlyfButton::SetPicture(const QImage& strip) {
    m_strip = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!m_strip.isNull())
        setFixedSize(m_strip.width() / 4, m_strip.height());
    Ani = true;
    update();
}

bool TGlyfButton::LoadPicture(const QString& path) {
    QImage img(path);
    if (img.isNull())
        return false;
    SetPicture(img);
    return true;
}

void TGlyfButton::SetText(const QString& text) {
    m_text = text;
    update();
}
void TGlyfButton::SetTextColor(const QColor& color) {
    m_textColor = color;
    update();
}
void TGlyfButton::SetTextSize(int size) {
    m_textSize = size;
    update();
}
void TGlyfButton::SetTextOffset(int left, int top) {
    m_textLeft = left;
    m_textTop = top;
    update();
}

QImage TGlyfButton::Frame(int index) const {
    return StripFrame(m_strip, index);
}

QImage TGlyfButton::BlendedFrame(int counter) const {
    return BlendFrames(Frame(0), Frame(1), counter);
}

void TGlyfButton::Show(int frame) {
    m_frame = frame;
    update();
}

void TGlyfButton::FadeTick() {
    // -1 makes paintEvent draw the blend at m_counter instead of a fixed frame.
    m_frame = -1;
    update();
    // Example: entering from 0 counts 10, 20 … 250, then 260 on the 26th tick, which is above 255,
    // so the counter is pinned to 255 and hover frame 1 is shown.
    m_counter += m_entering ? 10 : -10;
    if (m_counter < 0 || m_counter > 255) {
        // The direction is copied before the flags are cleared, because Show must pick the frame
        // of the fade that just ended.
        const bool entering = m_entering;
        m_counter = entering ? 255 : 0;
        m_fade.stop();
        m_entering = m_leaving = false;
        Show(entering ? 1 : 0);
    }
}

void TGlyfButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QImage shown;
    // The disabled frame overrides both a fixed frame and a running fade.
    if (!isEnabled())
        shown = Frame(3);
    else if (m_frame < 0)
        shown = BlendedFrame(m_counter);
    else
        shown = Frame(m_frame);
    if (!shown.isNull())
        p.drawImage(0, 0, shown);
    if (!m_text.isEmpty()) {
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(m_textSize);
        p.setFont(f);
        p.setPen(m_textColor);
        const QFontMetrics fm(f);
        // The caption is centred and then shifted by the offsets: width 105, text 41 wide and
        // offset 0 give x = 52 - 20 = 32.
        const int x = width() / 2 + m_textLeft - fm.horizontalAdvance(m_text) / 2;
        const int y = height() / 2 + m_textTop - fm.height() / 2;
        p.drawText(x, y + fm.ascent(), m_text);
    }
}

void TGlyfButton::enterEvent(QEnterEvent*) {
    if (isEnabled()) {
        if (Ani) {
            m_entering = true;
            m_leaving = false;
            m_fade.start();
        } else {
            Show(1);
        }
    }
    emit mouseEntered();
}

void TGlyfButton::leaveEvent(QEvent*) {
    // Unlike enter, leave acts even when the button is disabled, so the counter still returns to
    // 0.
    if (Ani) {
        m_leaving = true;
        m_entering = false;
        m_fade.start();
    } else {
        Show(0);
    }
    emit mouseLeft();
}

void TGlyfButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_fade.stop();
    // Pinning the counter to 255 makes a later leave fade down from the hover end.
    m_counter = 255;
    m_pressed = true;
    Show(2);
}

void TGlyfButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_fade.stop();
    Show(1);
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && rect().contains(e->position().toPoint()) && isEnabled())
        emit clicked();
}

void TGlyfButton::changeEvent(QEvent* e) {
    // paintEvent reads isEnabled to choose frame 3, so an enable change needs a repaint.
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

} // namespace quavix::ui
