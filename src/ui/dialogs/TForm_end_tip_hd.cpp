/*
 * Sets up the 460 by 220 completion window; EndTipWindow builds every part of it.
 */
#include "ui/dialogs/TForm_end_tip_hd.h"

namespace quavix::ui {

TForm_end_tip_hd::TForm_end_tip_hd(const core::AppPaths& paths, QWidget* owner)
    : EndTipWindow(paths, owner, QSize(460, 220)) {
    setObjectName(QStringLiteral("TForm_end_tip_hd"));
}

} // namespace quavix::ui
