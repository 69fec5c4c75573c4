/*
 * Builds the profile-name dialog: a label, the line edit Edit1, and OK and Cancel buttons. The
 * caller learns the choice from the dialog's result code, kSaved or kCancelled. Each showing puts
 * the caret in the edit with its text selected.
 */
#include "ui/dialogs/TForm_saveof.h"

#include "ui/controls/TGlyfButton.h"

#include <QLabel>

namespace quavix::ui {

TForm_saveof::TForm_saveof(const QString& appDir, QWidget* owner)
    : SkinDialog(appDir, owner, QSize(400, 170), QStringLiteral("プロファイルの保存"),
                 Drag::Background) {
    setObjectName(QStringLiteral("TForm_saveof"));
    auto* label = new QLabel(QStringLiteral("プロファイル名:"), this);
    label->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    label->setGeometry(24, 48, 352, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(24, 72, 352, 28);
    ok_button = MakeButton(QStringLiteral("ok_button"), QStringLiteral("OK"));
    ok_button->move(186, 122);
    cancel_button =
        MakeButton(QStringLiteral("cancel_button"), QStringLiteral("キャンセル"), false);
    cancel_button->move(286, 122);
    // done() with the class's own codes, not accept/reject, so a caller compares the result with
    // kSaved (1) and kCancelled (2).
    connect(ok_button, &TGlyfButton::clicked, this, [this] { done(kSaved); });
    connect(cancel_button, &TGlyfButton::clicked, this, [this] { done(kCancelled); });
    // The close button of this window does nothing: a choice must be made (Esc cancels).
    SetKeyButtons(ok_button, cancel_button);
}

void TForm_saveof::showEvent(QShowEvent* e) {
    SkinDialog::showEvent(e);
    // Selecting all the text means a name typed at once replaces whatever the edit still holds
    // from an earlier showing.
    Edit1->setFocus();
    Edit1->selectAll();
}

} // namespace quavix::ui
