#pragma once
// The progress window of a DVD load (and of the analysis before a run): a label, a bar, the
// loading animation, and OK and close buttons that both cancel. Stays on top, not modal.
#include "ui/core/SkinDialog.h"

#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <functional>

namespace quavix::ui {

class TForm_loaddvdprogress : public SkinDialog {
    Q_OBJECT
public:
    TForm_loaddvdprogress(const QString& appDir, QWidget* owner, std::function<void()> onCancel);

    // Bar hidden, animation running.
    void ShowWaitingLook(const QString& label);

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* image_gif = nullptr;
    TGlyfButton* Ok_button = nullptr;

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void CancelAndClose();
    QMovie* m_movie = nullptr;
    std::function<void()> m_onCancel;
};

} // namespace quavix::ui
