/*
 * Builds the help window: a wrapped note and one guide button, centred horizontally. Clicking the
 * button passes kUserGuideUrl to OpenUrl, and clicking zvxsys_max accepts the dialog.
 */
#include "ui/dialogs/TForm_help.h"

#include "ui/controls/TGlyfButton.h"
#include "ui/dialogs/MakerAddresses.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace quavix::ui {

TForm_help::TForm_help(const QString& appDir, QWidget* owner)
    : SkinDialog(appDir, owner, QSize(400, 220), QStringLiteral("ヘルプセンター"),
                 Drag::Background) {
    setObjectName(QStringLiteral("TForm_help"));
    // The click lambda reads OpenUrl when it is called, so a replacement set after construction is
    // the one used.
    OpenUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    auto* text = new QLabel(
        QStringLiteral("使い方やよくある質問は、オンラインのユーザーガイドをご覧ください。"), this);
    text->setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    text->setWordWrap(true);
    text->setGeometry(30, 50, 340, 50);
    GuideButton = new TGlyfButton(this);
    GuideButton->setObjectName(QStringLiteral("GuideButton"));
    GuideButton->LoadPicture(SkinPath(QStringLiteral("btn_guide")));
    // Centres by the width the button has after LoadPicture. For example, a 120 pixel button in
    // this 400 pixel window lands at x 140.
    GuideButton->move((width() - GuideButton->width()) / 2, 120);
    connect(GuideButton, &TGlyfButton::clicked, this, [this] { OpenUrl(kUserGuideUrl); });
    connect(zvxsys_max, &TGlyfButton::clicked, this, &QDialog::accept);
    SetKeyButtons(zvxsys_max);
}

} // namespace quavix::ui
