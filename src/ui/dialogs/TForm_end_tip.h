#pragma once
// The smaller completion window; the same parts as TForm_end_tip_hd.
#include "ui/dialogs/EndTipWindow.h"

namespace quavix::ui {

class TForm_end_tip : public EndTipWindow {
    Q_OBJECT
public:
    TForm_end_tip(const core::AppPaths& paths, QWidget* owner);
};

} // namespace quavix::ui
