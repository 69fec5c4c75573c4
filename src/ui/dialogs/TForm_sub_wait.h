#pragma once
// Shown modally while an embedded subtitle track is written to a file; whoever extracts
// it advances the bar and closes the window.
#include "ui/core/SkinDialog.h"

#include <QLabel>
#include <QProgressBar>

namespace quavix::ui {

class TForm_sub_wait : public SkinDialog {
    Q_OBJECT
public:
    TForm_sub_wait(const QString& appDir, QWidget* owner);

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent*) override;
};

} // namespace quavix::ui
