/*
 * Builds the subtitle wait window: a note and a 0 to 100 progress bar, with no close button and
 * Escape disabled. Every showing starts the bar again at 0.
 */
#include "ui/dialogs/TForm_sub_wait.h"

#include "ui/controls/TGlyfButton.h"

namespace quavix::ui {

TForm_sub_wait::TForm_sub_wait(const QString& appDir, QWidget* owner)
    : SkinDialog(appDir, owner, QSize(360, 140), QStringLiteral("字幕"), Drag::Background) {
    setObjectName(QStringLiteral("TForm_sub_wait"));
    zvxsys_max->hide();
    EscapeCloses = false; // the extraction it waits for closes it
    Label1 = new QLabel(QStringLiteral("字幕ローディングやく15秒かかります."), this);
    Label1->setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    Label1->setGeometry(24, 50, 312, 24);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setGeometry(24, 88, 312, 20);
}

void TForm_sub_wait::showEvent(QShowEvent* e) {
    // Resetting before the base showEvent means a reused window never flashes the last run's
    // progress.
    ProgressBar1->setValue(0);
    SkinDialog::showEvent(e);
}

} // namespace quavix::ui
