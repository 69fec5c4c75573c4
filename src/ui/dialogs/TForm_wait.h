#pragma once
// The wait window shown, not modally, while long work runs: a note and the loading
// animation "Load.gif", redrawn every 100 ms while the window is showing.
#include "ui/core/SkinDialog.h"

#include <QLabel>
#include <QMovie>
#include <QTimer>

namespace quavix::ui {

class TForm_wait : public SkinDialog {
    Q_OBJECT
public:
    TForm_wait(const QString& appDir, QWidget* owner);

    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;

    bool AnimationLoaded() const { return m_movie.isValid(); }
    int FrameShown() const { return m_movie.currentFrameNumber(); }
    bool TimerActive() const { return m_timer.isActive(); }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QMovie m_movie;
    QTimer m_timer;
};

} // namespace quavix::ui
