#pragma once
// The preview player's flags between handlers: the seek bar's drag (paused for the drag, a
// seek waiting for the release, the position lock after it) and the full-screen toggle's
// origin. Plain state; the window acts on what the calls answer.
namespace quavix::editing {

class SeekFlags {
public:
    bool PausedForSeek() const { return m_pausedForSeek; }
    bool SeekPending() const { return m_seekPending; }
    bool PositionLock() const { return m_positionLock; }

    // Whether a position event may move the bar (not while the bar is held, a seek is
    // pending or the lock runs).
    bool BarFollowsPosition(bool barHeld) const {
        return !barHeld && !m_seekPending && !m_positionLock;
    }

    // The user dragged the bar; answers whether the player is to be paused for the drag.
    bool Dragged(bool playerPaused) {
        const bool pause = !playerPaused;
        if (pause)
            m_pausedForSeek = true;
        m_seekPending = true;
        m_positionLock = true;
        return pause;
    }

    struct Release {
        bool Seek = false;   // seek to the bar's time and start the lock timer
        bool Resume = false; // the drag paused the player: play on
    };
    Release Released() {
        if (!m_seekPending)
            return {};
        const Release r{true, m_pausedForSeek};
        m_pausedForSeek = false;
        m_seekPending = false;
        return r;
    }

    void LockEnded() { m_positionLock = false; }

    void Reset() { *this = SeekFlags(); }

private:
    bool m_pausedForSeek = false;
    bool m_seekPending = false;
    bool m_positionLock = false;
};

// The full-screen toggle runs from a double-click, a menu item or Esc. Only the
// double-click flips playback (undoing its own first click); the toggle goes on only when
// the flag agrees with the direction the window is about to take.
class FullScreenFlags {
public:
    bool FullScreen() const { return m_fullScreen; }
    void SetMenuCall() { m_menuCall = true; }
    void SetKeyCall() { m_keyCall = true; }
    bool MenuCall() const { return m_menuCall; }
    void ClearMenuCall() { m_menuCall = false; }

    // Answers whether playback is to be flipped (a mouse double-click); clears both flags.
    bool TakeClickFlip() {
        const bool flip = !m_menuCall && !m_keyCall;
        m_menuCall = false;
        m_keyCall = false;
        return flip;
    }

    // going: the window enters full screen now. Answers whether the switch goes on.
    bool Toggle(bool going) {
        m_fullScreen = !m_fullScreen;
        return m_fullScreen == going;
    }

private:
    bool m_fullScreen = false;
    bool m_menuCall = false;
    bool m_keyCall = false;
};

} // namespace quavix::editing
