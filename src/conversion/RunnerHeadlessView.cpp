/*
 * Simulates the view's timers by polling: each ProcessEvents call first drains posted engine
 * events, then fires the one-shot merge timer and the repeating Timer1 tick once their intervals
 * have passed since they were armed.
 */
#include "conversion/RunnerHeadlessView.h"

namespace quavix::conversion {

void RunnerHeadlessView::SetProgressTimer(bool on) {
    // Resetting the start only when switching on keeps repeated on-calls from delaying the next
    // tick.
    if (on && !Timer1On)
        m_lastTick = std::chrono::steady_clock::now();
    Timer1On = on;
}

void RunnerHeadlessView::StartMergeTimer() {
    ++MergeTimerStarts;
    m_mergeTimerOn = true;
    m_mergeTimerStart = std::chrono::steady_clock::now();
}

void RunnerHeadlessView::ProcessEvents() {
    m_dispatcher.WaitAndDrain(EventWait);
    // Timer_merge stops itself on its first tick.
    if (m_mergeTimerOn &&
        std::chrono::steady_clock::now() - m_mergeTimerStart >= MergeTimerInterval) {
        m_mergeTimerOn = false;
        if (OnMergeTimer)
            OnMergeTimer();
    }
    if (Timer1On) {
        const auto now = std::chrono::steady_clock::now();
        // At most one tick per call, so a long gap between calls gives one tick, not several.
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
