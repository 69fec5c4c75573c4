#pragma once
// The one message and question box. Its tag picks the buttons: 0 OK only, 1 OK and Cancel,
// 2 OK and Cancel with the delete-source tick box. OK answers 2, Cancel or close answer 1.
#include "core/IUserPrompt.h"
#include "ui/core/SkinDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>

namespace quavix::ui {

class TGlyfButton;

class TForm_Tips : public SkinDialog {
    Q_OBJECT
public:
    static constexpr int kConfirmed = 2;
    static constexpr int kDeclined = 1;

    explicit TForm_Tips(const QString& appDir, QWidget* parent = nullptr);

    int Tag = 0;
    // The text is the caption; each "\r" starts a new line.
    int ShowText(const QString& text, int tag);

    // The rename mode of one showing: the name field instead of the text, filled with
    // `current` and all selected, OK and Cancel. The entered name, or nothing if declined.
    std::optional<QString> AskRename(const QString& current);
    bool RenameMode() const { return m_renameMode; }
    // The tick box of the last answered showing (tag 2), whichever box showed it.
    bool LastTickBox = false;

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* OK_BUTTON = nullptr;
    QWidget* CANCEL_BUTTON = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* RenameLabel = nullptr;
    QLineEdit* Rename = nullptr;

protected:
    void showEvent(QShowEvent*) override;

private:
    int Show(const QString& text, int tag);
    void ApplyLayout();
    void FitText();

    bool m_renameMode = false;
};

// The GUI's answer to messages and questions from logic.
class TipsPrompt : public core::IUserPrompt {
public:
    explicit TipsPrompt(TForm_Tips& tips) : m_tips(tips) {}
    void ShowMessage(const QString& text) override { m_tips.ShowText(text, 0); }
    bool Confirm(const QString& text) override {
        return m_tips.ShowText(text, 1) == TForm_Tips::kConfirmed;
    }

private:
    TForm_Tips& m_tips;
};

} // namespace quavix::ui
