#pragma once
// The probe's view of the main window: the wait window and busy cursor while files are
// read, the controls locked meanwhile, and the selected task shown in the settings.
#include "conversion/IProbeView.h"
#include "ui/core/ControlsLock.h"

namespace quavix::ui {

class TDvdVideoConverter;

class GuiProbeView final : public conversion::IProbeView {
public:
    explicit GuiProbeView(TDvdVideoConverter& window) : m_w(window) {}

    void BeginWait() override;
    void EndWait() override;
    void DisableControls() override;
    void RestoreControls() override;
    void ProcessEvents() override;
    void EnableJoinCheck() override;
    void ShowSelectedTask(const core::TDVDItem& task) override;

private:
    TDvdVideoConverter& m_w;
    ControlsLock m_lock;
    bool m_waiting = false;
};

} // namespace quavix::ui
