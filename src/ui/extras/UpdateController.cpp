#include "ui/extras/UpdateController.h"

#include "core/SetupKeys.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/core/TForm_option.h"
#include "ui/dialogs/TForm28.h"
#include "ui/dialogs/TForm_about.h"
#include "ui/dialogs/TForm_wait.h"

#include <QApplication>
#include <QMessageBox>

namespace quavix::ui {

UpdateController::UpdateController(TDvdVideoConverter& window)
    : QObject(&window), Check(*this), m_w(window) {
    connect(&Check, &extras::UpdateCheck::finished, this, [this] {
        const After after = m_after;
        m_after = After::Nothing;
        m_startup = false;
        if (after == After::TipOrWindow && !Check.NewVersionFound)
            m_w.Form_Tips->ShowText(extras::kUpToDate, 0);
        else if (after != After::Nothing && Check.NewVersionFound)
            ShowNewVersion();
        emit checkDone();
    });
}

void UpdateController::Start(After after, bool startup) {
    if (Check.Running())
        return;
    core::SetupSettings setup(m_w.State().Paths, 1);
    Check.Address = setup.ReadString(QStringLiteral("UpdateURL"));
    if (m_w.Form_about && m_w.Form_about->ver)
        Check.RunningVersion = m_w.Form_about->ver->text();
    m_after = after;
    m_startup = startup;
    Check.Button_nowClick();
}

void UpdateController::GlyfButton4Click() {
    Check.NewVersionFound = false;
    Start(After::TipOrWindow, false);
}

void UpdateController::Button_nowClick() {
    Start(After::Nothing, false);
}

void UpdateController::StartupCheck() {
    Check.NewVersionFound = false;
    Start(After::WindowIfFound, true);
}

void UpdateController::ShowNewVersion() {
    m_w.Form28->TakeWallpaperFrom(m_w.grab().toImage());
    m_w.Form28->exec();
}

bool UpdateController::OptionsShowing() const {
    return m_w.Form_option->isVisible();
}

void UpdateController::ShowWait() {
    m_waitShown = true;
    m_w.Form_wait->show();
}

// The check runs while the window works on: the wait window may be another task's by now,
// so only the one this check showed is closed.
void UpdateController::CloseWait() {
    if (m_waitShown)
        m_w.Form_wait->hide();
    m_waitShown = false;
}

void UpdateController::ProcessEvents() {
    QCoreApplication::processEvents();
}

void UpdateController::SetButtonNowEnabled(bool enabled) {
    if (m_w.Form_option->Button_now)
        m_w.Form_option->Button_now->setEnabled(enabled);
}

// The check never sets a busy cursor of its own (it runs off the GUI thread), and the
// cursors others set are theirs to restore.
void UpdateController::DefaultCursor() {}

void UpdateController::ShowTip(const QString& text) {
    m_w.Form_Tips->ShowText(text, 0);
}

void UpdateController::ShowMessageBox(const QString& text, const QString& caption) {
    QMessageBox::information(&m_w, caption, text);
}

void UpdateController::SetAnnouncement(const QString& text) {
    m_w.Form28->Label1->setText(text);
}

} // namespace quavix::ui
