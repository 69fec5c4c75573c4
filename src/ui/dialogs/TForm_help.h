#pragma once
// The help window: one large button opening the online user guide.
#include "ui/core/SkinDialog.h"

#include <functional>

namespace quavix::ui {

class TGlyfButton;

class TForm_help : public SkinDialog {
    Q_OBJECT
public:
    TForm_help(const QString& appDir, QWidget* owner);

    TGlyfButton* GuideButton = nullptr;
    // Opens an address in the default browser (replaced by tests).
    std::function<void(const QString&)> OpenUrl;
};

} // namespace quavix::ui
