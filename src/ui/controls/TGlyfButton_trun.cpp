/*
 * A toggle picture button whose m_down state is set by SetDown or, unless isDownType, flipped on
 * each left press. While it is up and not a down-type button, enter and leave fade between frames
 * 0 and 1 through StartFade and FadeTick. ShownFrame decides what paintEvent draws: 3 whenever
 * disabled, -1 while fading, otherwise the current frame. Signals report press, release, enter,
 * leave, and a click that began and ended on the button.
 */
#include "ui/controls/TGlyfButton_trun.h"

#include "ui/controls/StripFrames.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quavix::ui {

TGlyfButton_trun::TGlyfButton_trun(QWidget* parent) : QWidget(parent) {
    resize(105, 105);
    m_fade.setInterval(10);
    connect(&m_fade, &QTimer::timeout, this, &TGlyfButton_trun::FadeTick);
}

void TGlyfButton_trun::SetPicture(const QImage& strip) {
    m_strip = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!m_strip.isNull())
        setFixedSize(m_strip.width() / 4, m_strip.height());
    Ani = true;
    update();
}

bool TGlyfButton_trun::LoadPicture(const QString& path) {
    QImage img(path);
    if (img.isNull())
        return false;
    SetPicture(img);
    return true;
}

void TGlyfButton_trun::SetText(const QString& text) {
    m_text = text;
    update();
}

void TGlyfButton_trun::SetDown(bool down) {
    m_down = down;
    // Stopping the timer first keeps a pending tick from replacing frame 2 or 0 with a fade frame.
    m_fade.stop();
    m_fading = false;
    Show(down ? 2 : 0);
}

int TGlyfButton_trun::ShownFrame() const {
    if (!isEnabled())
        return 3;
    // The disabled check comes first, so a disabled button shows frame 3 even in the middle of a
    // fade.
    return m_fading ? -1 : m_frame;
}

void TGlyfButton_trun::Show(int frame) {
    m_frame = frame;
    update();
}

void TGlyfButton_trun::StartFade(bool entering) {
    // Without a strip (Ani off), or while disabled, the frame changes at once with no fade.
    if (Ani && isEnabled()) {
        m_entering = entering;
        m_fading = true;
        m_fade.start();
    } else {
        Show(entering ? 1 : 0);
    }
}

void TGlyfButton_trun::FadeTick() {
    update();
    // The counter is never reset on a press or SetDown, so a new fade continues from wherever the
    // last one stopped.
    m_counter += m_entering ? 10 : -10;
    if (m_counter < 0 || m_counter > 255) {
        m_counter = m_entering ? 255 : 0;
        m_fade.stop();
        m_fading = false;
        Show(m_entering ? 1 : 0);
    }
}

void TGlyfButton_trun::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int frame = ShownFrame();
    const QImage shown =
        frame < 0 ? BlendFrames(StripFrame(m_strip, 0), StripFrame(m_strip, 1), m_counter)
                  : StripFrame(m_strip, frame);
    if (!shown.isNull())
        p.drawImage(0, 0, shown);
    if (!m_text.isEmpty()) {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setBold(true);
        f.setPixelSize(18);
        p.setFont(f);
        p.setPen(QColor(0xc8, 0xc8, 0xc8));
        const QFontMetrics fm(f);
        // The caption is centred horizontally, then moved 20 pixels left; its top is fixed 9
        // pixels down.
        const int x = width() / 2 - fm.horizontalAdvance(m_text) / 2 - 20;
        p.drawText(x, 9 + fm.ascent(), m_text);
    }
}

void TGlyfButton_trun::enterEvent(QEnterEvent*) {
    // A down button keeps frame 2 under the mouse, and down-type buttons never react to hover.
    if (!isDownType && !m_down)
        StartFade(true);
    emit mouseEntered();
}

void TGlyfButton_trun::leaveEvent(QEvent*) {
    if (!isDownType && !m_down)
        StartFade(false);
    emit mouseLeft();
}

void TGlyfButton_trun::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        if (!isDownType && isEnabled()) {
            // Toggled on the press, so the click handlers already see the new state.
            m_fade.stop();
            m_fading = false;
            // Example: an up button pressed becomes down and shows frame 2; pressed again it
            // becomes up and shows hover frame 1, since the mouse is still over it.
            m_down = !m_down;
            Show(m_down ? 2 : 1);
        }
    }
    // Emitted for a press of any mouse button, not only the left one.
    emit mousePressed();
}

void TGlyfButton_trun::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    if (!isDownType && !m_down)
        Show(1);
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // mouseReleased is emitted on every left release, even when disabled, and always before
    // clicked.
    emit mouseReleased();
    if (wasPressed && isEnabled() && rect().contains(e->position().toPoint()))
        emit clicked();
}

void TGlyfButton_trun::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

} // namespace quavix::ui
