#pragma once
// What the network window's logic needs of its window: messages and questions, the
// controls it disables, the remote listing, the upload list and the progress display.
// The window implements it with its widgets; the command line and the tests with scripts.
#include <QString>
#include <QStringList>

namespace quavix::extras {

class INetworkView {
public:
    virtual ~INetworkView() = default;
    // A message box with one OK button.
    virtual void ShowMessage(const QString& text, const QString& caption) = 0;
    // Yes and No; true = Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // Connect: Button3, Button4, OK_button, GlyfButton1, GlyfButton3, GlyfButton4, GlyfButton2;
    // `up` is Button4's own state.
    virtual void SetConnectControls(bool enabled, bool up) = 0;
    // Upload run: GlyfButton1, GlyfButton3, GlyfButton4, GlyfButton5, OK_button, Button3,
    // Button4 (the close button stays usable).
    virtual void SetUploadControls(bool enabled) = 0;
    virtual void SetRemoteFolder(const QString& folder) = 0;
    virtual void SetRemoteRows(const QStringList& rows) = 0;
    virtual void RefreshUploadList() = 0;
    // The progress label and timer on or off; off also empties the bar.
    virtual void SetProgressRunning(bool running) = 0;
    virtual void SetProgress(int barWidth, const QString& text) = 0;
    virtual void ProcessEvents() = 0;
};

} // namespace quavix::extras
