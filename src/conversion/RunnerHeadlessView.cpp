#include "conversion/RunnerHeadlessView.h"

namespace quavix::conversion {

void RunnerHeadlessView::SetProgressTimer(bool on) {
    if (on && !Timer1On)
        m_lastTick = std::chrono::steady_clock::now();
    Timer1On = on;
}

void RunnerHeadlessView::ProcessEvents() {
    m_dispatcher.WaitAndDrain(EventWait);
    if (Timer1On) {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastTick >= TickInterval) {
            m_lastTick = now;
            ++Ticks;
            if (OnTick)
                OnTick();
        }
    }
    if (OnProcessEvents)
        OnProcessEvents();
}

} // namespace quavix::conversion
