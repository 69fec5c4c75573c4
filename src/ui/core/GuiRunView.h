#pragma once
// The runner's view of the main window: the run and cancel buttons, Timer1, the busy
// cursor, the wait window (analysis and cancel), the subtitle wait window and the finish
// window, the network window's automatic upload, and Timer_merge, which hands the join of
// merge tasks to the runner.
#include "conversion/RunView.h"
#include "ui/core/ControlsLock.h"

#include <QString>

namespace quavix::conversion {
class Runner;
}

namespace quavix::ui {

class TDvdVideoConverter;

class GuiRunView final : public conversion::IRunView {
public:
    explicit GuiRunView(TDvdVideoConverter& window);

    // The runner whose last output the finish window offers to show.
    void SetRunner(conversion::Runner* runner) { m_runner = runner; }

    void SetRunButton(bool visible, bool enabled) override;
    void SetCancelButton(bool visible, bool enabled) override;
    bool CancelButtonVisible() const override;
    void SetBusyCursor(bool busy) override;
    void PrepareForRun() override;
    void DisableControls() override;
    void RestoreControls() override;
    void ShowAnalysis(const QString& text) override;
    void CloseAnalysis() override;
    bool AnalysisCancelled() const override { return m_analysisCancelled; }
    void ShowWait() override;
    void CloseWait() override;
    void ShowSubtitleWait() override;
    void SetSubtitleWaitProgress(int percent) override;
    void CloseSubtitleWait() override;
    void SetProgressTimer(bool on) override;
    void StartMergeTimer() override;
    void EnableCloseTimer() override;
    void ProcessEvents() override;
    void Repaint() override;
    bool ShowFinishWindow(const QString& text) override;
    bool AutoUploadTicked() const override;
    void ClearUploadList() override;
    void AddToUploadList(const QString& file) override;
    void ShowUploadWindow() override;

private:
    TDvdVideoConverter& m_w;
    conversion::Runner* m_runner = nullptr;
    ControlsLock m_lock;
    QString m_waitText;
    bool m_busy = false;
    bool m_analysisShowing = false;
    bool m_analysisCancelled = false;
};

} // namespace quavix::ui
