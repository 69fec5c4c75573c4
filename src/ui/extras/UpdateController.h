#pragma once
// The update check as the main window runs it: from its update button, from the options
// window's "今すぐ確認" and on the start-up schedule; the new-version window with the part
// of the main window it covers as its backdrop.
#include "extras/UpdateCheck.h"

#include <QObject>

namespace quavix::ui {

class TDvdVideoConverter;

class UpdateController : public QObject, public extras::IUpdateView {
    Q_OBJECT
public:
    explicit UpdateController(TDvdVideoConverter& window);

    extras::UpdateCheck Check;

    // GlyfButton4: a check, then the new-version window or "今は最新版です。".
    void GlyfButton4Click();
    // The options window's button: a check whose result waits for the next showing.
    void Button_nowClick();
    // The start-up schedule's check: the new-version window only when one was found.
    void StartupCheck();
    // Fills the backdrop and shows TForm28 modally.
    void ShowNewVersion();

    // IUpdateView.
    bool FirstShow() const override { return m_startup; }
    bool OptionsShowing() const override;
    void ShowWait() override;
    void CloseWait() override;
    void ProcessEvents() override;
    void SetButtonNowEnabled(bool enabled) override;
    void DefaultCursor() override;
    void ShowTip(const QString& text) override;
    void ShowMessageBox(const QString& text, const QString& caption) override;
    void SetAnnouncement(const QString& text) override;

signals:
    // After each check and what followed it (the tip or the new-version window).
    void checkDone();

private:
    enum class After { Nothing, TipOrWindow, WindowIfFound };
    void Start(After after, bool startup);

    TDvdVideoConverter& m_w;
    After m_after = After::Nothing;
    bool m_startup = false;
    bool m_waitShown = false;
};

} // namespace quavix::ui
