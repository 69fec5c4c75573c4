/*
 * Carries out the probe's requests on the main window: the wait window with the busy cursor, the
 * control lock, the merge box and the selected task's settings. It also holds a first-in,
 * first-out queue of file batches that arrive while a probe runs. BeginWait and EndWait pair up
 * through m_waiting, so repeated calls set and restore the override cursor only once.
 */
#include "ui/core/GuiProbeView.h"

#include "ui/core/TDvdVideoConverter.h"
#include "ui/dialogs/TForm_wait.h"

#include <QApplication>
#include <QCheckBox>

namespace quavix::ui {

void GuiProbeView::BeginWait() {
    // A second BeginWait before EndWait changes nothing, so one EndWait is enough to undo it.
    if (m_waiting)
        return;
    m_waiting = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_w.Form_wait->show();
}

void GuiProbeView::EndWait() {
    if (!m_waiting)
        return;
    m_waiting = false;
    m_w.Form_wait->hide();
    QApplication::restoreOverrideCursor();
}

void GuiProbeView::DisableControls() {
    // Keeps the window's probe list enabled and disables the rest through the lock.
    m_lock.Disable(m_w, m_w.ControlsKeptDuringProbe());
}

void GuiProbeView::RestoreControls() {
    m_lock.Restore();
}

void GuiProbeView::ProcessEvents() {
    QCoreApplication::processEvents();
}

void GuiProbeView::EnableJoinCheck() {
    m_w.Join_check->setEnabled(true);
}

void GuiProbeView::ShowSelectedTask(const core::TDVDItem& task) {
    m_w.ShowSelectedTask(task);
}

void GuiProbeView::QueueFiles(const QStringList& paths, conversion::ProbeSource source) {
    m_queued.emplace_back(paths, source);
}

// Hands out batches in arrival order; returns false once the queue is empty and then leaves both
// out-parameters untouched.
bool GuiProbeView::TakeQueued(QStringList& paths, conversion::ProbeSource& source) {
    if (m_queued.empty())
        return false;
    paths = m_queued.front().first;
    source = m_queued.front().second;
    m_queued.pop_front();
    return true;
}

} // namespace quavix::ui
