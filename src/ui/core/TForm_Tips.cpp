#include "ui/core/TForm_Tips.h"

#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace quavix::ui {

TForm_Tips::TForm_Tips(const QString& appDir, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TForm_Tips"));
    setFixedSize(440, 210);
    setMask(TDvdVideoConverter::RoundedRegion(size()));
    const QString skin = appDir + QStringLiteral("Skin/");

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    Memo1->setGeometry(24, 48, 392, 96);

    auto makeButton = [this](const QString& name, const QString& text, int left) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(left, 160, 90, 30);
        return b;
    };
    auto* ok = makeButton(QStringLiteral("OK_BUTTON"), QStringLiteral("OK"), 270);
    auto* cancel = makeButton(QStringLiteral("CANCEL_BUTTON"), QStringLiteral("キャンセル"), 306);
    OK_BUTTON = ok;
    CANCEL_BUTTON = cancel;
    connect(ok, &QPushButton::clicked, this, [this] { done(kConfirmed); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(kDeclined); });

    zvxsys_max = new TGlyfButton(this);
    zvxsys_max->setObjectName(QStringLiteral("zvxsys_max"));
    zvxsys_max->LoadPicture(skin + QStringLiteral("btn_close.png"));
    zvxsys_max->move(width() - 36, 6);
    connect(zvxsys_max, &TGlyfButton::clicked, this, [this] { done(kDeclined); });

    CheckBox1 = new QCheckBox(QStringLiteral("ソースビデオファイルを削除したい."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(24, 134, 300, 22);
    CheckBox1->hide();
}

int TForm_Tips::ShowText(const QString& text, int tag) {
    setWindowTitle(text);
    Tag = tag;
    return exec();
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
    if (parentWidget() && parentWidget()->isVisible()) {
        const QRect owner = parentWidget()->frameGeometry();
        move(owner.x() + (owner.width() - width()) / 2,
             owner.y() + (owner.height() - height()) / 2);
    }
    QDialog::showEvent(e);
    raise();
    activateWindow();
}

void TForm_Tips::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf4, 0xf6, 0xfa));
    QLinearGradient g(0, 0, 0, 36);
    g.setColorAt(0, QColor(0x1f, 0x3b, 0x63));
    g.setColorAt(1, QColor(0x14, 0x28, 0x45));
    p.fillRect(QRect(0, 0, width(), 36), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("MS UI Gothic"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(14, 0, 300, 36), Qt::AlignVCenter, QStringLiteral("Quavix"));
}

void TForm_Tips::mousePressEvent(QMouseEvent* e) {
    // Dialogs are dragged only by their top strip.
    if (e->button() == Qt::RightButton || e->position().y() >= 20)
        return;
    m_dragging = true;
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TForm_Tips::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging)
        move(e->globalPosition().toPoint() - m_dragOffset);
}

void TForm_Tips::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

} // namespace quavix::ui
