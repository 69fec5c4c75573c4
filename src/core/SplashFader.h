#pragma once
// The splash picture's fade: in by 15 every 30 ms tick, held 2 s, out by 10 per tick.
// A click while fading in jumps to full opacity and starts the hold; a click during the
// hold starts the fade-out. The window mirrors the two timer flags into real timers.
namespace quavix::core {

class SplashFader {
public:
    static constexpr int kTickMs = 30;
    static constexpr int kHoldMs = 2000;

    void Show();     // opacity 0, fading in, tick timer on
    void Tick();     // the 30 ms timer
    void HoldDone(); // the 2 s timer
    void Click();    // mouse press or release on the splash

    int Opacity() const { return m_opacity; }
    // The opacity the picture was last drawn at (values outside 0..255 draw as 255).
    int DrawnOpacity() const { return m_drawn; }
    bool Drawn() const { return m_drawCount > 0; }
    int DrawCount() const { return m_drawCount; }
    bool TickTimerOn() const { return m_tickOn; }
    bool HoldTimerOn() const { return m_holdOn; }
    bool FadingOut() const { return m_fadingOut; }
    bool Closed() const { return m_closed; }

private:
    void Draw(int opacity);
    void StartHold();

    int m_opacity = 0;
    int m_drawn = 0;
    int m_drawCount = 0;
    bool m_fadingOut = false;
    bool m_tickOn = false;
    bool m_holdOn = false;
    bool m_closed = false;
};

} // namespace quavix::core
