/*
 * Builds the about window: a logo read from an image file in the program folder, a version caption
 * with the label `ver` showing kProgramVersion, and a grey rights line. Clicking zvxsys_max
 * accepts the dialog, and paintEvent draws the logo over the skin.
 */
#include "ui/dialogs/TForm_about.h"

#include "ui/controls/TGlyfButton.h"

#include <QPainter>

namespace quavix::ui {

TForm_about::TForm_about(const QString& appDir, QWidget* owner)
    : SkinDialog(appDir, owner, QSize(440, 260), QStringLiteral("Quavix について"),
                 Drag::Background) {
    setObjectName(QStringLiteral("TForm_about"));
    // If the file cannot be read as an image, m_logo stays null and paintEvent skips the logo.
    m_logo.load(appDir + QStringLiteral("RJL.dll"));
    auto* caption = new QLabel(QStringLiteral("バージョン:"), this);
    caption->setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    caption->setGeometry(40, 190, 90, 22);
    ver = new QLabel(kProgramVersion, this);
    ver->setObjectName(QStringLiteral("ver"));
    ver->setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    ver->setGeometry(130, 190, 100, 22);
    auto* rights = new QLabel(QStringLiteral("© Orvane Soft. All rights reserved."), this);
    rights->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    rights->setStyleSheet(QStringLiteral("color: #7d8b9e;"));
    rights->setGeometry(40, 216, 360, 20);
    connect(zvxsys_max, &TGlyfButton::clicked, this, &QDialog::accept);
    SetKeyButtons(zvxsys_max);
}

void TForm_about::paintEvent(QPaintEvent* e) {
    SkinDialog::paintEvent(e);
    if (m_logo.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rectangle starts 10 pixels down, so the image's top rows are cut off. Its 420 by
    // 140 target ends at y 180, above the version row at y 190.
    p.drawImage(QRect(10, 40, 420, 140), m_logo, QRect(0, 10, 420, 140));
}

} // namespace quavix::ui
