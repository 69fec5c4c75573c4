/*
 * Runs the splash fade as a small state machine. Tick moves the opacity, HoldDone and Click switch
 * between fade-in, hold and fade-out, and Draw records what was painted.
 */
#include "core/SplashFader.h"

namespace quavix::core {

void SplashFader::Draw(int opacity) {
    m_drawn = (opacity < 0 || opacity > 255) ? 255 : opacity;
    ++m_drawCount;
}

void SplashFader::Show() {
    m_opacity = 0;
    m_fadingOut = false;
    m_closed = false;
    m_holdOn = false;
    m_tickOn = true;
}

void SplashFader::StartHold() {
    m_opacity = 255;
    m_tickOn = false;
    m_holdOn = true;
}

void SplashFader::Tick() {
    if (!m_tickOn || m_closed)
        return;
    // Fading in goes 0, 15 … 255 and then reaches 270, so the tick after full opacity is drawn
    // starts the hold.
    if (m_opacity >= 256) {
        StartHold();
        return;
    }
    Draw(m_opacity);
    m_opacity += m_fadingOut ? -10 : 15;
    // Fading out goes 255, 245 … 5 and then reaches -5; the last frame drawn is at 5.
    if (m_opacity < 0) {
        m_tickOn = false;
        m_closed = true;
    }
}

void SplashFader::HoldDone() {
    if (!m_holdOn)
        return;
    m_fadingOut = true;
    m_holdOn = false;
    m_tickOn = true;
}

void SplashFader::Click() {
    if (m_closed)
        return;
    if (m_tickOn && !m_fadingOut) {
        Draw(255);
        StartHold();
    } else if (m_holdOn) {
        HoldDone();
    }
}

} // namespace quavix::core
