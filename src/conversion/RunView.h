#pragma once
// What the conversion runner does to the windows around it: the run and cancel buttons,
// the one-second progress timer, the busy cursor, the analysis, wait, subtitle-wait and
// finish windows, the close and merge timers and the upload window. The main window
// implements it; quavix-cli and the tests implement it without windows. Messages and
// questions go through core::IUserPrompt, the sound through ISoundPlayer.
#include <QString>

namespace quavix::conversion {

class IRunView {
public:
    virtual ~IRunView() = default;

    // run_button and cancel_button: shown and enabled together.
    virtual void SetRunButton(bool visible, bool enabled) = 0;
    virtual void SetCancelButton(bool visible, bool enabled) = 0;
    virtual bool CancelButtonVisible() const = 0;

    virtual void SetBusyCursor(bool busy) = 0;
    // Engine preview frames on, profile menu panel hidden, preview player stopped.
    virtual void PrepareForRun() = 0;

    // Remembers the enabled state of the main window's controls (all but labels, main_back,
    // GlyfButton6, zvxsys_max, GlyfScrollBar1, run_button, cancel_button, PRO_MENU,
    // PaintBox1, Edit3 and Join_check) and disables them; RestoreControls puts them back.
    virtual void DisableControls() = 0;
    virtual void RestoreControls() = 0;

    // The analysis window ("Analyzing..." with its animation) of a first batch. While it
    // shows, AnalysisCancelled tells whether the user closed it.
    virtual void ShowAnalysis(const QString& text) = 0;
    virtual void CloseAnalysis() = 0;
    virtual bool AnalysisCancelled() const = 0;

    // The small wait window shown while a cancel stops the engine.
    virtual void ShowWait() = 0;
    virtual void CloseWait() = 0;

    // The subtitle wait window: shown while the engine extracts a subtitle track; its bar
    // follows the engine's percentage.
    virtual void ShowSubtitleWait() = 0;
    virtual void SetSubtitleWaitProgress(int percent) = 0;
    virtual void CloseSubtitleWait() = 0;

    // Timer1: once switched on, the view calls Runner::Timer1Timer every second until it
    // is switched off.
    virtual void SetProgressTimer(bool on) = 0;
    // Timer_merge (500 ms): the join phase of merge tasks takes over from the runner.
    virtual void StartMergeTimer() = 0;
    // Timer_close: the main window closes shortly after.
    virtual void EnableCloseTimer() = 0;

    // Lets pending window messages and posted engine events run, then returns; the runner
    // calls it in every wait loop.
    virtual void ProcessEvents() = 0;
    // The task list needs repainting.
    virtual void Repaint() = 0;

    // The finish window (modal) with its text; true when its open-folder button was used.
    virtual bool ShowFinishWindow(const QString& text) = 0;

    // The network window's automatic upload: whether its box is ticked, its upload list,
    // and showing it modally with its upload timer on.
    virtual bool AutoUploadTicked() const = 0;
    virtual void ClearUploadList() = 0;
    virtual void AddToUploadList(const QString& file) = 0;
    virtual void ShowUploadWindow() = 0;
};

} // namespace quavix::conversion
