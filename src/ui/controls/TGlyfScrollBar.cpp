/*
 * A vertical scroll bar whose height is the track picture plus two button heights. It maps content
 * size, visible size and position onto a thumb offset inside the track. Setting MaxHeight or
 * ShowHeight rebuilds the thumb at a proportional height and clamps the position again.
 * SetPosition, button and track presses, held-button repeats and thumb drags all move the
 * position. Hover and press state per part choose the frame drawn from each strip.
 */
#include "ui/controls/TGlyfScrollBar.h"

#include "core/Numbers.h"
#include "ui/controls/StripFrames.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace quavix::ui {

namespace {
int Nearest(double v) {
    return static_cast<int>(core::RoundHalfEven(v));
}
} // namespace

TGlyfScrollBar::TGlyfScrollBar(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    m_repeat.setInterval(50);
    connect(&m_repeat, &QTimer::timeout, this, &TGlyfScrollBar::RepeatTick);
}

void TGlyfScrollBar::UpdateSize() {
    // The width is one frame of the wider button strip. The height is the track plus both buttons,
    // at least 1 pixel each way.
    const int w = std::max(m_up.width(), m_down.width()) / 4;
    setFixedSize(std::max(w, 1), std::max(m_bspach + 2 * m_bh1, 1));
}

void TGlyfScrollBar::SetPicture_Button1(const QImage& strip) {
    m_up = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Both button setters write m_bh1, so whichever strip is assigned last decides the button
    // height.
    m_bh1 = m_up.height();
    UpdateSize();
    RebuildThumb();
}

void TGlyfScrollBar::SetPicture_Button2(const QImage& strip) {
    m_down = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_bh1 = m_down.height();
    UpdateSize();
    RebuildThumb();
}

void TGlyfScrollBar::SetPicture_Space(const QImage& strip) {
    m_space = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_bspach = m_space.height();
    UpdateSize();
    RebuildThumb();
}

void TGlyfScrollBar::SetPicture_Bar(const QImage& strip) {
    m_bar = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    RebuildThumb();
}

void TGlyfScrollBar::SetBH1(int value) {
    m_bh1 = value;
    UpdateSize();
    RebuildThumb();
}

void TGlyfScrollBar::RebuildThumb() {
    const int track = height() - 2 * m_bh1;
    // Example: height 140 with 20-pixel buttons leaves a 100-pixel track; showing 100 of 150 gives
    // Nearest(66.67) = 67, raised to at least 20 below.
    m_barh = m_maxHeight > 0 ? Nearest(double(track) * m_showHeight / m_maxHeight) : track;
    m_barh = std::max(m_barh, 20);
    m_thumb = QImage();
    // A bar strip shorter than 20 rows leaves no thumb picture, though PartAt still places the
    // thumb at m_barh.
    if (m_bar.isNull() || m_bar.height() < 20)
        return;
    // Per frame: a 5-row cap above and below, the body stretched between them and the grip
    // (the strip's last 10 rows) over the centre.
    const int fw = m_bar.width() / 4;
    const int h = m_barh;
    m_thumb = QImage(fw * 4, h, QImage::Format_ARGB32_Premultiplied);
    m_thumb.fill(Qt::transparent);
    QPainter p(&m_thumb);
    for (int f = 0; f < 4; ++f) {
        const int x = f * fw;
        p.drawImage(QRect(x, 0, fw, 5), m_bar, QRect(x, 0, fw, 5));
        // The top cap comes from rows 0–4, the body from rows 10–14 stretched to h - 10 rows, and
        // the bottom cap from rows 5–9.
        p.drawImage(QRect(x, 5, fw, h - 10), m_bar, QRect(x, 10, fw, 5));
        p.drawImage(QRect(x, h - 5, fw, 5), m_bar, QRect(x, 5, fw, 5));
        p.drawImage(QRect(x, h / 2 - 5, fw, 10), m_bar, QRect(x, m_bar.height() - 10, fw, 10));
    }
}

int TGlyfScrollBar::OffsetFor(int position) const {
    const int range = m_maxHeight - m_showHeight;
    if (range <= 0)
        return 0;
    // Example: track 100, thumb 67, range 50: position 20 gives Nearest(33 * 20 / 50 = 13.2) = 13.
    return Nearest(double(m_bspach - m_barh) * position / range);
}

void TGlyfScrollBar::ExtentChanged() {
    setVisible(m_showHeight != m_maxHeight);
    RebuildThumb();
    // m_position is already final here, so the SetPosition call below only repaints and emits no
    // changed.
    if (m_position <= 0 || m_maxHeight == m_showHeight) {
        m_offset = 0;
        m_position = 0;
    } else {
        m_position = std::min(m_position, m_maxHeight - m_showHeight);
        m_offset = OffsetFor(m_position);
    }
    SetPosition(m_position);
}

void TGlyfScrollBar::SetShowHeight(int value) {
    // Refusing a visible size above the content keeps MaxHeight - ShowHeight from going negative.
    if (value > m_maxHeight || value == m_showHeight)
        return;
    m_showHeight = value;
    ExtentChanged();
}

void TGlyfScrollBar::SetMaxHeight(int value) {
    // For the same reason, the content may not shrink below the visible size.
    if (value < m_showHeight || value == m_maxHeight)
        return;
    m_maxHeight = value;
    ExtentChanged();
}

void TGlyfScrollBar::SetPosition(int value) {
    value = std::max(value, 0);
    // An unchanged position only repaints and emits nothing.
    if (value == m_position) {
        update();
        return;
    }
    value = std::min(value, m_maxHeight - m_showHeight);
    // With nothing to scroll, the position stays put and no signal is raised.
    if (m_maxHeight == m_showHeight)
        return;
    m_position = value;
    m_offset = OffsetFor(value);
    update();
    emit changed(m_position);
}

TGlyfScrollBar::Part TGlyfScrollBar::PartAt(int y) const {
    if (y < 0 || y >= height())
        return Part::None;
    if (y < m_bh1)
        return Part::Up;
    if (y >= height() - m_bh1)
        return Part::Down;
    const int thumbTop = m_bh1 + m_offset;
    if (y < thumbTop)
        return Part::TrackAbove;
    if (y >= thumbTop + m_barh)
        return Part::TrackBelow;
    return Part::Thumb;
}

void TGlyfScrollBar::PressPart(Part part) {
    switch (part) {
    case Part::Up:
        SetPosition(std::max(m_position - m_move, 0));
        break;
    case Part::TrackAbove:
        SetPosition(std::max(m_position - 2 * m_move, 0));
        break;
    case Part::TrackBelow:
        SetPosition(std::min(m_position + 2 * m_move, m_maxHeight - m_showHeight));
        break;
    case Part::Down:
        // Down relies on SetPosition's upper clamp, while the track-below case clamps itself.
        SetPosition(m_position + m_move);
        break;
    default:
        break;
    }
}

void TGlyfScrollBar::RepeatTick() {
    // Half a second of holding before the press repeats every tick.
    if (++m_repeatCount > 10)
        PressPart(m_pressedPart);
}

void TGlyfScrollBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    m_pressed = true;
    m_lastY = e->position().toPoint().y();
    m_pressedPart = PartAt(m_lastY);
    // A press on the thumb starts a drag, handled in mouseMoveEvent, instead of a step and a
    // repeat.
    if (m_pressedPart != Part::Thumb && m_pressedPart != Part::None) {
        PressPart(m_pressedPart);
        m_repeatCount = 0;
        m_repeat.start();
    }
    update();
}

void TGlyfScrollBar::mouseMoveEvent(QMouseEvent* e) {
    const int y = e->position().toPoint().y();
    if (!m_pressed) {
        const Part hover = PartAt(y);
        if (hover != m_hoverPart) {
            m_hoverPart = hover;
            update();
        }
        return;
    }
    const int span = m_bspach - m_barh;
    // The thumb follows the mouse delta within the track, and the position is derived back from
    // it. Example: span 33, range 50 and offset 13 give Nearest(19.7) = 20.
    m_offset = std::clamp(m_offset + (y - m_lastY), 0, std::max(span, 0));
    m_lastY = y;
    m_position = (m_offset < 1 || span <= 0)
                     ? 0
                     : Nearest(double(m_maxHeight - m_showHeight) * m_offset / span);
    update();
    // Emitted on every move while pressed, even when the position has not changed.
    emit changed(m_position);
}

void TGlyfScrollBar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_repeat.stop();
    m_repeatCount = 0;
    const bool wasPressed = m_pressed;
    m_pressed = false;
    m_pressedPart = Part::None;
    update();
    // A click is reported for a release inside the bar, whichever part was pressed.
    if (wasPressed && rect().contains(e->position().toPoint()))
        emit clicked();
}

void TGlyfScrollBar::leaveEvent(QEvent*) {
    // Clearing hover stops any part from keeping frame 1 after the mouse leaves.
    m_hoverPart = Part::None;
    update();
}

void TGlyfScrollBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    auto frameOf = [this](Part part) {
        if (!isEnabled())
            return 3;
        if (m_pressed && m_pressedPart == part)
            return 2;
        return m_hoverPart == part ? 1 : 0;
    };
    const bool overTrack = m_hoverPart == Part::TrackAbove || m_hoverPart == Part::TrackBelow;
    if (!m_space.isNull())
        p.drawImage(0, m_bh1, StripFrame(m_space, !isEnabled() ? 3 : overTrack ? 1 : 0));
    if (!m_up.isNull())
        p.drawImage(0, 0, StripFrame(m_up, frameOf(Part::Up)));
    if (!m_down.isNull())
        p.drawImage(0, height() - m_bh1, StripFrame(m_down, frameOf(Part::Down)));
    if (!m_thumb.isNull()) {
        // Thumb frame: 3 when disabled, 2 while being dragged, 1 when hovered, otherwise 0.
        int f = !isEnabled() ? 3 : m_pressed && m_pressedPart == Part::Thumb ? 2 : 0;
        if (f == 0 && m_hoverPart == Part::Thumb)
            f = 1;
        p.drawImage(0, m_bh1 + m_offset, StripFrame(m_thumb, f));
    }
}

} // namespace quavix::ui
