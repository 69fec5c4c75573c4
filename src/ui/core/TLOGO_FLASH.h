#pragma once
// The start-up splash: a translucent picture that fades in, holds and fades out; a click
// shortens it.
#include "core/SplashFader.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

namespace quavix::ui {

class TLOGO_FLASH : public QDialog {
    Q_OBJECT
public:
    // picturePath: AppDir + "RJL.dll", a PNG with alpha despite its name.
    explicit TLOGO_FLASH(const QString& picturePath, QWidget* parent = nullptr);

    const core::SplashFader& Fader() const { return m_fader; }
    const QImage& Picture() const { return m_picture; }

    // Centres a window of the given size on the primary screen.
    static QPoint CentredOnScreen(const QSize& size);

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void SyncTimers();

    core::SplashFader m_fader;
    QImage m_picture;
    QTimer m_tick;
    QTimer m_hold;
    bool m_pressActed = false;
};

} // namespace quavix::ui
