#pragma once
// The one message and question box. Its tag picks the buttons: 0 OK only, 1 OK and Cancel,
// 2 OK and Cancel with the delete-source tick box. OK answers 2, Cancel or close answer 1.
#include "core/IUserPrompt.h"

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>

namespace quavix::ui {

class TGlyfButton;

class TForm_Tips : public QDialog {
    Q_OBJECT
public:
    static constexpr int kConfirmed = 2;
    static constexpr int kDeclined = 1;

    explicit TForm_Tips(const QString& appDir, QWidget* parent = nullptr);

    int Tag = 0;
    // The text is the caption; each "\r" starts a new line.
    int ShowText(const QString& text, int tag);

    QPlainTextEdit* Memo1 = nullptr;
    QWidget* OK_BUTTON = nullptr;
    QWidget* CANCEL_BUTTON = nullptr;
    TGlyfButton* zvxsys_max = nullptr;
    QCheckBox* CheckBox1 = nullptr;

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void ApplyLayout();

    bool m_dragging = false;
    QPoint m_dragOffset;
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
