/*
 * Carries out the runner's requests on the main window and its secondary windows. The wait window
 * serves two uses. As the analysis window it shows the runner's text and counts a manual close as
 * a cancel. As the plain wait window it shows the caption read at construction, which
 * CloseAnalysis and ShowWait put back. The runner pointer is set after construction; it feeds the
 * finish window's last output and receives the merge timer's tick, and both uses check it for null
 * first.
 */
#include "ui/core/GuiRunView.h"

#include "conversion/Runner.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/dialogs/TForm_end_tip_hd.h"
#include "ui/dialogs/TForm_sub_wait.h"
#include "ui/dialogs/TForm_wait.h"
#include "ui/extras/TForm_Network.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

namespace quavix::ui {

GuiRunView::GuiRunView(TDvdVideoConverter& window)
    : m_w(window), m_waitText(window.Form_wait->Label1->text()) {
    // Closing the analysis window by hand stops the run before it starts.
    QObject::connect(m_w.Form_wait, &QDialog::finished, m_w.Form_wait, [this] {
        // A close of the wait window outside an analysis, such as the plain wait window's, sets
        // nothing.
        if (m_analysisShowing)
            m_analysisCancelled = true;
    });
}

void GuiRunView::SetRunButton(bool visible, bool enabled) {
    m_w.run_button->setVisible(visible);
    m_w.run_button->setEnabled(enabled);
}

void GuiRunView::SetCancelButton(bool visible, bool enabled) {
    m_w.cancel_button->setVisible(visible);
    m_w.cancel_button->setEnabled(enabled);
}

bool GuiRunView::CancelButtonVisible() const {
    // Visibility is what marks a run in progress, matching TDvdVideoConverter::IsConverting.
    return !m_w.cancel_button->isHidden();
}

void GuiRunView::SetBusyCursor(bool busy) {
    // The state is tracked because Qt stacks override cursors: each set must be matched by exactly
    // one restore, or the wait cursor would stay.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void GuiRunView::PrepareForRun() {
    m_w.HideProfilePicker();
}

void GuiRunView::DisableControls() {
    m_lock.Disable(m_w, m_w.ControlsKeptDuringRun());
}

void GuiRunView::RestoreControls() {
    m_lock.Restore();
}

void GuiRunView::ShowAnalysis(const QString& text) {
    m_analysisCancelled = false;
    // The cancel flag is cleared first, so a close left over from an earlier analysis does not
    // count against this one.
    m_analysisShowing = true;
    m_w.Form_wait->Label1->setText(text);
    m_w.Form_wait->show();
}

void GuiRunView::CloseAnalysis() {
    m_analysisShowing = false;
    m_w.Form_wait->hide();
    // Puts back the caption saved at construction, so the next ShowWait or probe wait does not
    // show the analysis text.
    m_w.Form_wait->Label1->setText(m_waitText);
}

void GuiRunView::ShowWait() {
    m_w.Form_wait->Label1->setText(m_waitText);
    m_w.Form_wait->show();
    // Processes events once so the window is actually painted before the caller's work begins.
    QCoreApplication::processEvents();
}

void GuiRunView::CloseWait() {
    m_w.Form_wait->hide();
}

void GuiRunView::ShowSubtitleWait() {
    // The runner waits in its own loop meanwhile, so the window is shown, not run modally.
    m_w.Form_sub_wait->ProgressBar1->setValue(0);
    // Application-modal while shown, so the user cannot touch other windows during the subtitle
    // preparation.
    m_w.Form_sub_wait->setWindowModality(Qt::ApplicationModal);
    m_w.Form_sub_wait->show();
}

void GuiRunView::SetSubtitleWaitProgress(int percent) {
    m_w.Form_sub_wait->ProgressBar1->setValue(percent);
}

void GuiRunView::CloseSubtitleWait() {
    m_w.Form_sub_wait->hide();
}

void GuiRunView::SetProgressTimer(bool on) {
    if (on)
        m_w.Timer1.start();
    else
        m_w.Timer1.stop();
}

void GuiRunView::EnableCloseTimer() {
    // Closes the window half a second later from the event loop; because the timer is tied to the
    // window, it does not fire once the window is gone.
    QTimer::singleShot(500, &m_w, [w = &m_w] { w->close(); });
}

void GuiRunView::ProcessEvents() {
    // Handles pending events for at most 20 ms per call, so a wait loop stays responsive without
    // spending all its time here.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The runner calls this in wait loops: give the workers the processor in between.
    QThread::msleep(5);
}

void GuiRunView::Repaint() {
    m_w.Repaint();
}

bool GuiRunView::ShowFinishWindow(const QString& text) {
    // When the runner has no output, the window keeps its previous last output, so the finish
    // window and the open-folder button still point at the earlier file.
    if (m_runner && !m_runner->LastOutput().isEmpty())
        m_w.LastOutput = m_runner->LastOutput();
    m_w.Form_end_tip_hd->LastOutput = m_w.LastOutput;
    m_w.Form_end_tip_hd->ShowText(text);
    // The window's own button has already shown the folder when it was used.
    return false;
}

bool GuiRunView::AutoUploadTicked() const {
    return m_w.Form_Network->CheckBox1->isChecked();
}

void GuiRunView::ClearUploadList() {
    m_w.Form_Network->GlyfButton5Click();
}

void GuiRunView::AddToUploadList(const QString& file) {
    m_w.Form_Network->AddFiles({file});
}

void GuiRunView::ShowUploadWindow() {
    m_w.Form_Network->ShowAndUploadAll();
}

void GuiRunView::StartMergeTimer() {
    // Timer_merge: one tick, 500 ms after the last conversion of the run ended.
    QTimer::singleShot(500, &m_w, [this] {
        // Before SetRunner has been called the tick does nothing.
        if (m_runner)
            m_runner->Timer_mergeTimer();
    });
}

} // namespace quavix::ui
