#pragma once
// What the probe does to the windows around it. The main window implements it; the
// command-line program and the tests implement it without windows. Messages and questions
// go through core::IUserPrompt, list changes through core::ITaskListHost.
namespace quavix::core {
struct TDVDItem;
}

namespace quavix::conversion {

class IProbeView {
public:
    virtual ~IProbeView() = default;

    // Busy cursor and the wait window, shown from the first file to the last.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // Remembers the enabled state of the main window's controls (all but labels, main_back,
    // PRO_MENU, Edit3, Join_check, GlyfButton_trun1 and compress_button) and disables them;
    // RestoreControls puts the remembered states back.
    virtual void DisableControls() = 0;
    virtual void RestoreControls() = 0;
    // Lets pending window messages run (before each file).
    virtual void ProcessEvents() = 0;
    // The merge switch becomes usable again when the DVD titles leave the list.
    virtual void EnableJoinCheck() = 0;
    // After a batch: the preview player takes the selected task's source and duration and
    // stops; the settings window shows the filled settings state and the quality slider.
    virtual void ShowSelectedTask(const core::TDVDItem& task) = 0;
};

} // namespace quavix::conversion
