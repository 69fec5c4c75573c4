#include "ui/core/TForm_Tips.h"

#include "ui/controls/TGlyfButton.h"

namespace quavix::ui {

TForm_Tips::TForm_Tips(const QString& appDir, QWidget* parent)
    : SkinDialog(appDir, parent, QSize(440, 210), QStringLiteral("Quavix")) {
    setObjectName(QStringLiteral("TForm_Tips"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    Memo1->setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    Memo1->setGeometry(24, 46, 392, 84);

    auto* ok = MakeButton(QStringLiteral("OK_BUTTON"), QStringLiteral("OK"));
    ok->move(270, 162);
    auto* cancel = MakeButton(QStringLiteral("CANCEL_BUTTON"), QStringLiteral("キャンセル"), false);
    cancel->move(306, 162);
    OK_BUTTON = ok;
    CANCEL_BUTTON = cancel;
    connect(ok, &TGlyfButton::clicked, this, [this] { done(kConfirmed); });
    connect(cancel, &TGlyfButton::clicked, this, [this] { done(kDeclined); });
    connect(zvxsys_max, &TGlyfButton::clicked, this, [this] { done(kDeclined); });

    CheckBox1 = new QCheckBox(QStringLiteral("ソースビデオファイルを削除したい."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    CheckBox1->setGeometry(24, 132, 392, 22);
    CheckBox1->hide();

    RenameLabel = new QLabel(QStringLiteral("新しい名前を入力してください:"), this);
    RenameLabel->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    RenameLabel->setGeometry(24, 58, 392, 22);
    RenameLabel->hide();
    Rename = new QLineEdit(this);
    Rename->setObjectName(QStringLiteral("Rename"));
    Rename->setGeometry(24, 84, 392, 28);
    Rename->hide();
}

int TForm_Tips::ShowText(const QString& text, int tag) {
    setWindowTitle(text);
    Tag = tag;
    return exec();
}

std::optional<QString> TForm_Tips::AskRename(const QString& current) {
    m_renameMode = true;
    Rename->setText(current);
    const int result = ShowText(QString(), 1);
    m_renameMode = false;
    Rename->hide();
    RenameLabel->hide();
    Memo1->show();
    if (result != kConfirmed)
        return std::nullopt;
    return Rename->text();
}

void TForm_Tips::ApplyLayout() {
    switch (Tag) {
    case 0:
        OK_BUTTON->move(270, OK_BUTTON->y());
        CANCEL_BUTTON->hide();
        CheckBox1->hide();
        break;
    case 1:
    case 2:
        OK_BUTTON->move(206, OK_BUTTON->y());
        CANCEL_BUTTON->move(306, CANCEL_BUTTON->y());
        CANCEL_BUTTON->show();
        CheckBox1->setVisible(Tag == 2);
        break;
    default:
        break;
    }
}

void TForm_Tips::showEvent(QShowEvent* e) {
    Memo1->clear();
    for (const QString& line : windowTitle().split(QLatin1Char('\r')))
        Memo1->appendPlainText(line);
    setResult(0);
    ApplyLayout();
    Memo1->setVisible(!m_renameMode);
    Rename->setVisible(m_renameMode);
    RenameLabel->setVisible(m_renameMode);
    if (m_renameMode) {
        Rename->setFocus();
        Rename->selectAll();
    }
    SkinDialog::showEvent(e);
    raise();
    activateWindow();
}

} // namespace quavix::ui
