#pragma once
// What the output settings logic does to the windows around it. The main window answers
// with its convert button, task list and the quick controls; tests record the calls.
namespace quavix::profiles {

class ISettingsView {
public:
    virtual ~ISettingsView() = default;
    // The main window's convert button.
    virtual void SetRunEnabled(bool enabled) = 0;
    virtual void RepaintTaskList() = 0;
    // Lists, quality slider or compression controls changed: redraw whatever shows them.
    virtual void SettingsChanged() = 0;
    // The merge-into-one-file flag, which the main window's merge switch shares.
    virtual void MergeFlagChanged(bool on) = 0;
};

} // namespace quavix::profiles
