#pragma once
// The about window. The update check reads the version from its label `ver`.
#include "ui/core/SkinDialog.h"

#include <QLabel>

namespace quavix::ui {

inline const QString kProgramVersion = QStringLiteral("9.6");

class TForm_about : public SkinDialog {
    Q_OBJECT
public:
    TForm_about(const QString& appDir, QWidget* owner);

    QLabel* ver = nullptr;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_logo;
};

} // namespace quavix::ui
