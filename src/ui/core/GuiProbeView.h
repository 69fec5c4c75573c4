#pragma once
// The probe's view of the main window: the wait window and busy cursor while files are
// read, the controls locked meanwhile, and the selected task shown in the settings.
#include "conversion/IProbeView.h"
#include "conversion/MediaProbe.h"
#include "ui/core/ControlsLock.h"

#include <QStringList>
#include <deque>
#include <utility>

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

    // Files dropped while a probe runs wait here and are probed after it, so an inner
    // batch never restores the controls or hides the wait window of the outer one.
    bool Probing() const { return m_probing; }
    void SetProbing(bool probing) { m_probing = probing; }
    void QueueFiles(const QStringList& paths, conversion::ProbeSource source);
    bool TakeQueued(QStringList& paths, conversion::ProbeSource& source);

private:
    TDvdVideoConverter& m_w;
    ControlsLock m_lock;
    bool m_waiting = false;
    bool m_probing = false;
    std::deque<std::pair<QStringList, conversion::ProbeSource>> m_queued;
};

} // namespace quavix::ui
