/*
 * Builds the DVD progress window: a label over a progress bar, plus an animated picture that can
 * take the bar's place. The window stays on top and deletes itself once closed. ShowWaitingLook
 * hides the bar and starts the animation. OK and the close button both go through CancelAndClose,
 * which runs the onCancel callback and then closes. closeEvent stops the animation.
 */
#include "ui/dvd/TForm_loaddvdprogress.h"

#include "ui/controls/TGlyfButton.h"

#include <QCloseEvent>
#include <QFile>

namespace quavix::ui {

TForm_loaddvdprogress::TForm_loaddvdprogress(const QString& appDir, QWidget* owner,
                                             std::function<void()> onCancel)
    : SkinDialog(appDir, owner, QSize(380, 160), QStringLiteral("DVD")),
      m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("Form_loaddvdprogress"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Because the window is deleted after it closes, any pointer to it must not be used after
    // CancelAndClose or close().
    setAttribute(Qt::WA_DeleteOnClose);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    Label1->setGeometry(24, 48, 332, 22);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(24, 80, 332, 18);
    ProgressBar1->setTextVisible(false);
    image_gif = new QLabel(this);
    image_gif->setObjectName(QStringLiteral("image_gif"));
    // The animation area overlaps the bar's rows (72 to 112 against 80 to 98), so only one of the
    // two is shown at a time.
    image_gif->setGeometry(24, 72, 332, 40);
    image_gif->setAlignment(Qt::AlignCenter);
    image_gif->hide();
    // If LoadDVD.gif is not in the application folder, the generic Load.gif is used instead.
    QString gif = appDir + QStringLiteral("/LoadDVD.gif");
    if (!QFile::exists(gif))
        gif = appDir + QStringLiteral("/Load.gif");
    // The movie has the dialog as its parent, so it is freed together with the window.
    m_movie = new QMovie(gif, QByteArray(), this);
    image_gif->setMovie(m_movie);
    Ok_button = MakeButton(QStringLiteral("Ok_button"), QStringLiteral("OK"), false);
    Ok_button->move(width() - Ok_button->width() - 24, height() - Ok_button->height() - 12);
    // OK does not confirm anything here: like the close button, it cancels the load.
    connect(Ok_button, &TGlyfButton::clicked, this, &TForm_loaddvdprogress::CancelAndClose);
    connect(zvxsys_max, &TGlyfButton::clicked, this, &TForm_loaddvdprogress::CancelAndClose);
    EscapeCloses = false;
}

void TForm_loaddvdprogress::ShowWaitingLook(const QString& label) {
    Label1->setText(label);
    ProgressBar1->hide();
    image_gif->show();
    m_movie->start();
}

void TForm_loaddvdprogress::CancelAndClose() {
    // The callback runs while the window is still open, before close() starts the deletion.
    if (m_onCancel)
        m_onCancel();
    close();
}

void TForm_loaddvdprogress::closeEvent(QCloseEvent* e) {
    // Stops the animation before the base close handling.
    m_movie->stop();
    SkinDialog::closeEvent(e);
}

} // namespace quavix::ui
