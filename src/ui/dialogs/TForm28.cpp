/*
 * Shows the numbered pictures in the Tags folder, centred over a wallpaper image, one step per
 * left click. showEvent starts at picture 1 and closes the window if it is missing; NextPicture
 * stops at LastPicture and rejects when the next file cannot be loaded. The two buttons appear
 * only with the last picture; the details button opens the update log through the replaceable
 * OpenUrl, then accepts.
 */
#include "ui/dialogs/TForm28.h"

#include "ui/controls/TGlyfButton.h"
#include "ui/dialogs/MakerAddresses.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace quavix::ui {

TForm28::TForm28(const QString& appDir, QWidget* owner)
    : SkinDialog(appDir, owner, QSize(440, 260), QString(), SkinDialog::Drag::Background) {
    setObjectName(QStringLiteral("TForm28"));
    OpenUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    // A plain wallpaper the size of the window is there for painting until SetWallpaper replaces
    // it.
    m_wallpaper = QImage(size(), QImage::Format_RGB32);
    m_wallpaper.fill(QColor(0xf4, 0xf6, 0xfa));
    zvxsys_max->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    // The announcement comes with its line feed: the text starts at the top so its one line
    // shows whole, not centred with an empty second line.
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(30, 6, 380, 18);
    GlyfButton1 = MakeButton(QStringLiteral("GlyfButton1"), QStringLiteral("閉じる"), false);
    GlyfButton1->move(120, 206);
    GlyfButton2 = MakeButton(QStringLiteral("GlyfButton2"), QStringLiteral("詳細"));
    GlyfButton2->move(230, 206);
    connect(GlyfButton1, &TGlyfButton::clicked, this, &QDialog::accept);
    SetKeyButtons(GlyfButton1, GlyfButton1);
    connect(GlyfButton2, &TGlyfButton::clicked, this, [this] {
        OpenUrl(kUpdateLogUrl);
        accept();
    });
}

void TForm28::SetWallpaper(const QImage& wallpaper) {
    m_wallpaper = wallpaper.convertToFormat(QImage::Format_RGB32);
}

void TForm28::TakeWallpaperFrom(const QImage& ownerPicture) {
    // Example: an 800x600 owner picture and this 440x260 window give the rectangle at (180, 170),
    // 440x260.
    const QRect covered((ownerPicture.width() - width()) / 2,
                        (ownerPicture.height() - height()) / 2, width(), height());
    SetWallpaper(ownerPicture.copy(covered));
}

bool TForm28::ShowPicture(int number) {
    QImage picture(AppDir() + QStringLiteral("Tags/%1.png").arg(number));
    if (picture.isNull())
        return false;
    m_picture = picture;
    m_number = number;
    // Before the last picture the buttons are hidden, so the area they occupy takes clicks that
    // step the picture.
    const bool last = number >= LastPicture;
    GlyfButton1->setVisible(last);
    GlyfButton2->setVisible(last);
    update();
    return true;
}

void TForm28::NextPicture() {
    // On the last picture further clicks do nothing; only the buttons close the window.
    if (m_number >= LastPicture)
        return;
    if (!ShowPicture(m_number + 1))
        reject();
}

void TForm28::showEvent(QShowEvent* e) {
    SkinDialog::showEvent(e);
    if (!ShowPicture(1))
        QTimer::singleShot(0, this, &QDialog::reject); // a missing picture closes the window
}

void TForm28::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_wallpaper);
    if (!m_picture.isNull())
        p.drawImage((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2,
                    m_picture);
}

void TForm28::mousePressEvent(QMouseEvent* e) {
    // The base class sees the press first for its background drag; a left press also steps the
    // picture.
    SkinDialog::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        NextPicture();
}

} // namespace quavix::ui
