/*
 * Sets up the smaller completion window at 420 by 200; EndTipWindow builds every part.
 */
#include "ui/dialogs/TForm_end_tip.h"

namespace quavix::ui {

TForm_end_tip::TForm_end_tip(const core::AppPaths& paths, QWidget* owner)
    : EndTipWindow(paths, owner, QSize(420, 200)) {
    setObjectName(QStringLiteral("TForm_end_tip"));
}

} // namespace quavix::ui
