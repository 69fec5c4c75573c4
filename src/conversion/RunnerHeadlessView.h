/*
 * Stands in for the runner's windows. Every IRunView call is recorded in public fields that a
 * script or test reads back, and every answer the runner asks for comes from a public flag the
 * script sets beforehand. No timer runs by itself: SetProgressTimer and StartMergeTimer only arm
 * them, and ProcessEvents fires them when their intervals have passed, so nothing ticks unless the
 * caller keeps calling ProcessEvents. The counters are only ever increased by the view.
 */
#pragma once
// IRunView without windows, for quavix-cli and the tests: it keeps the state the windows
// would show, runs posted engine events from a QueueDispatcher in ProcessEvents and calls
// OnTick every TickInterval while Timer1 is on. Scripts hook in through the callbacks.
#include "conversion/RunView.h"
#include "engine/QueueDispatcher.h"

#include <QStringList>
#include <chrono>
#include <functional>

namespace quavix::conversion {

class RunnerHeadlessView : public IRunView {
public:
    // The dispatcher is held by reference, so it must outlive the view.
    explicit RunnerHeadlessView(engine::QueueDispatcher& dispatcher) : m_dispatcher(dispatcher) {}

    void SetRunButton(bool visible, bool enabled) override {
        RunVisible = visible;
        RunEnabled = enabled;
    }
    void SetCancelButton(bool visible, bool enabled) override {
        CancelVisible = visible;
        CancelEnabled = enabled;
    }
    bool CancelButtonVisible() const override { return CancelVisible; }
    void SetBusyCursor(bool busy) override { BusyCursor = busy; }
    void PrepareForRun() override { ++Prepared; }
    void DisableControls() override {
        ++DisableCount;
        ControlsDisabled = true;
    }
    void RestoreControls() override {
        ++RestoreCount;
        ControlsDisabled = false;
    }
    void ShowAnalysis(const QString& text) override {
        AnalysisText = text;
        AnalysisShowing = true;
    }
    void CloseAnalysis() override { AnalysisShowing = false; }
    // The runner's check for a cancelled analysis answers the script's CancelAnalysis flag, so a
    // test sets it to make the analysis look cancelled.
    bool AnalysisCancelled() const override { return CancelAnalysis; }
    void ShowWait() override { ++WaitShown; }
    void CloseWait() override {}
    void ShowSubtitleWait() override {
        ++SubtitleWaitShown;
        SubtitleWaitShowing = true;
    }
    void SetSubtitleWaitProgress(int percent) override { SubtitleWaitPercent = percent; }
    void CloseSubtitleWait() override { SubtitleWaitShowing = false; }
    void SetProgressTimer(bool on) override;
    void StartMergeTimer() override;
    void EnableCloseTimer() override { CloseTimerEnabled = true; }
    void ProcessEvents() override;
    void Repaint() override { ++Repaints; }
    // Texts are appended, so FinishTexts holds every finish window of the view's life; whether the
    // folder opens is the script's FinishWindowOpensFolder.
    bool ShowFinishWindow(const QString& text) override {
        FinishTexts << text;
        return FinishWindowOpensFolder;
    }
    bool AutoUploadTicked() const override { return AutoUpload; }
    void ClearUploadList() override { UploadList.clear(); }
    // Adding the same file twice leaves one entry.
    void AddToUploadList(const QString& file) override {
        if (!UploadList.contains(file))
            UploadList << file;
    }
    void ShowUploadWindow() override { ++UploadWindowShown; }

    // Scripts.
    std::function<void()> OnTick;          // Timer1's tick (the runner's Timer1Timer)
    std::function<void()> OnProcessEvents; // after the posted events of each round
    std::function<void()> OnMergeTimer;    // Timer_merge's one tick (Runner::Timer_mergeTimer)
    // Intervals compared against steady_clock in ProcessEvents; shorter values make tests run
    // faster.
    std::chrono::milliseconds MergeTimerInterval{500};
    std::chrono::milliseconds TickInterval{1000};
    // Passed to WaitAndDrain at the start of each ProcessEvents round.
    std::chrono::milliseconds EventWait{20};
    bool CancelAnalysis = false;
    bool FinishWindowOpensFolder = false;
    bool AutoUpload = false;

    // What the windows would show.
    bool RunVisible = true;
    bool RunEnabled = true;
    bool CancelVisible = false;
    bool CancelEnabled = false;
    bool BusyCursor = false;
    bool ControlsDisabled = false;
    bool Timer1On = false;
    bool AnalysisShowing = false;
    bool SubtitleWaitShowing = false;
    bool CloseTimerEnabled = false;
    QString AnalysisText;
    QStringList FinishTexts;
    QStringList UploadList;
    // Call counters a test compares to check how often the runner used each window.
    int Prepared = 0;
    int DisableCount = 0;
    int RestoreCount = 0;
    int WaitShown = 0;
    int SubtitleWaitShown = 0;
    int SubtitleWaitPercent = 0;
    int MergeTimerStarts = 0;
    int UploadWindowShown = 0;
    int Repaints = 0;
    int Ticks = 0;

private:
    engine::QueueDispatcher& m_dispatcher;
    std::chrono::steady_clock::time_point m_lastTick;
    bool m_mergeTimerOn = false;
    std::chrono::steady_clock::time_point m_mergeTimerStart;
};

} // namespace quavix::conversion
