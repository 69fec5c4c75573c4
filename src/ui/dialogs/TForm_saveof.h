#pragma once
// Asks for the name of a user profile. OK answers 1 and Cancel 2, the other way round
// from the tips dialog.
#include "ui/core/SkinDialog.h"

#include <QLineEdit>

namespace quavix::ui {

class TGlyfButton;

class TForm_saveof : public SkinDialog {
    Q_OBJECT
public:
    static constexpr int kSaved = 1;
    static constexpr int kCancelled = 2;

    TForm_saveof(const QString& appDir, QWidget* owner);

    QLineEdit* Edit1 = nullptr;
    TGlyfButton* ok_button = nullptr;
    TGlyfButton* cancel_button = nullptr;

protected:
    void showEvent(QShowEvent*) override;
};

} // namespace quavix::ui
