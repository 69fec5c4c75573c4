#pragma once
// The completion window of a finished batch.
#include "ui/dialogs/EndTipWindow.h"

namespace quavix::ui {

class TForm_end_tip_hd : public EndTipWindow {
    Q_OBJECT
public:
    TForm_end_tip_hd(const core::AppPaths& paths, QWidget* owner);
};

} // namespace quavix::ui
