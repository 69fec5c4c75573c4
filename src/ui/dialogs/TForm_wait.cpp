/*
 * Builds the always-on-top, slightly transparent wait window: a note plus Load.gif from the
 * program folder. The movie is never played. Instead a 100 ms timer steps it frame by frame into
 * Image1, and it runs only between showEvent and hideEvent.
 */
#include "ui/dialogs/TForm_wait.h"

#include "ui/controls/TGlyfButton.h"

namespace quavix::ui {

TForm_wait::TForm_wait(const QString& appDir, QWidget* owner)
    : SkinDialog(appDir, owner, QSize(300, 150), QStringLiteral("お待ちください"),
                 Drag::Background) {
    setObjectName(QStringLiteral("TForm_wait"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // 230 / 255 gives an opacity of about 0.90.
    setWindowOpacity(230 / 255.0);
    zvxsys_max->hide(); // the work it waits for decides when it closes
    EscapeCloses = false;
    Image1 = new QLabel(this);
    Image1->setGeometry(30, 56, 64, 64);
    Label1 = new QLabel(QStringLiteral("やく30秒かかります."), this);
    Label1->setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    Label1->setGeometry(110, 56, 170, 64);
    m_movie.setFileName(appDir + QStringLiteral("Load.gif"));
    // Caching every frame lets jumpToFrame(0) rewind the movie when the timer wraps round.
    m_movie.setCacheMode(QMovie::CacheAll);
    // When Load.gif is missing or unreadable, the movie is invalid and Image1 gets an empty
    // pixmap.
    if (m_movie.isValid())
        m_movie.jumpToFrame(0);
    Image1->setPixmap(m_movie.currentPixmap());
    m_timer.setInterval(100);
    // Each tick shows the next frame, wrapping to frame 0 after the last. The animation therefore
    // runs at 10 frames a second, whatever delays the GIF itself holds.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_movie.jumpToNextFrame())
            m_movie.jumpToFrame(0);
        Image1->setPixmap(m_movie.currentPixmap());
    });
}

void TForm_wait::showEvent(QShowEvent* e) {
    SkinDialog::showEvent(e);
    // The timer starts only once the window shows and stops in hideEvent, so a hidden window does
    // no frame work.
    m_timer.start();
}

void TForm_wait::hideEvent(QHideEvent* e) {
    m_timer.stop();
    SkinDialog::hideEvent(e);
}

} // namespace quavix::ui
