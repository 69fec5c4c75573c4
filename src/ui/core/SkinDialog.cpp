/*
 * Builds the frame shared by secondary windows: a fixed size, an optional rounded mask, the skin
 * style sheet and a close button at the top right. Painting draws the light background, the title
 * band gradient with the title text, and a one-pixel border. A mouse press starts a drag that
 * mouse moves follow until release. Showing the window centres it on its owner, and Enter and Esc
 * press the buttons given to SetKeyButtons.
 */
#include "ui/core/SkinDialog.h"

#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace quavix::ui {

SkinDialog::SkinDialog(const QString& appDir, QWidget* owner, const QSize& size,
                       const QString& title, Drag drag, bool roundedCorners)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::Dialog), m_title(title), m_appDir(appDir),
      m_drag(drag) {
    // The size is fixed before the mask and the close button's position are worked out from it.
    setFixedSize(size);
    if (roundedCorners)
        setMask(TDvdVideoConverter::RoundedRegion(size));
    setStyleSheet(SkinStyleSheet(appDir));
    zvxsys_max = new TGlyfButton(this);
    zvxsys_max->setObjectName(QStringLiteral("zvxsys_max"));
    zvxsys_max->LoadPicture(SkinPath(QStringLiteral("btn_close")));
    // 34 pixels in from the right edge and 4 down; width() already returns the fixed size set
    // above.
    zvxsys_max->move(width() - 34, 4);
}

QString SkinDialog::SkinPath(const QString& name) const {
    // Nothing is inserted before Skin/, so appDir must end with a separator: SkinPath("btn_close")
    // gives appDir + "Skin/btn_close.png".
    return m_appDir + QStringLiteral("Skin/") + name + QStringLiteral(".png");
}

TGlyfButton* SkinDialog::MakeButton(const QString& name, const QString& caption, bool primary) {
    auto* b = new TGlyfButton(this);
    b->setObjectName(name);
    b->LoadPicture(
        SkinPath(primary ? QStringLiteral("btn_dialog") : QStringLiteral("btn_dialog_grey")));
    b->SetText(caption);
    b->SetTextColor(Qt::white);
    b->SetTextSize(13);
    return b;
}

QString SkinDialog::SkinStyleSheet(const QString& appDir) {
    const QString skin = appDir + QStringLiteral("Skin/");
    // Each %1 takes the skin folder, so the check box, radio button and combo arrow images all
    // come from appDir/Skin/ and its Profiles subfolder.
    return QStringLiteral(
               "QCheckBox, QRadioButton, QLabel { color: #222b38; }"
               "QCheckBox::indicator, QRadioButton::indicator { width: 16px; height: 16px; }"
               "QCheckBox::indicator:checked { image: url(%1chk_on.png); }"
               "QCheckBox::indicator:unchecked { image: url(%1chk_off.png); }"
               "QRadioButton::indicator:checked { image: url(%1radio_on.png); }"
               "QRadioButton::indicator:unchecked { image: url(%1radio_off.png); }"
               "QLineEdit, QComboBox, QPlainTextEdit, QListWidget { background: white;"
               " border: 1px solid #d5dce6; border-radius: 4px; padding: 2px 4px;"
               " color: #222b38; selection-background-color: #2f7de1; }"
               "QComboBox::drop-down { border: none; border-left: 1px solid #d5dce6; width: 18px; }"
               "QComboBox::down-arrow { image: url(%1Profiles/combo_arrow.png);"
               " width: 10px; height: 6px; }"
               "QComboBox::down-arrow:disabled { image: url(%1Profiles/combo_arrow_off.png); }"
               "QProgressBar { border: 1px solid #d5dce6; border-radius: 4px; background: white;"
               " text-align: center; }"
               "QProgressBar::chunk { background: #2f7de1; border-radius: 3px; }")
        .arg(skin);
}

void SkinDialog::CentreOnOwner() {
    QWidget* owner = parentWidget();
    // With no owner, or an owner that is hidden, the window keeps its current position.
    if (!owner || !owner->isVisible())
        return;
    const QRect o = owner->frameGeometry();
    // Uses the owner's frame geometry: an owner at x 100 and 1000 wide, with a dialog 400 wide,
    // gives x = 100 + (1000 - 400) / 2 = 400.
    move(o.x() + (o.width() - width()) / 2, o.y() + (o.height() - height()) / 2);
}

void SkinDialog::showEvent(QShowEvent* e) {
    // Centring happens before the base class shows the window, so it first appears in its final
    // place.
    CentreOnOwner();
    QDialog::showEvent(e);
}

void SkinDialog::SetKeyButtons(TGlyfButton* enter, TGlyfButton* escape) {
    m_enterButton = enter;
    m_escapeButton = escape;
}

namespace {
bool Press(TGlyfButton* b) {
    // A missing, hidden or disabled button counts as not pressed, which lets Esc fall through to
    // closing the window.
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    // Emitting clicked runs the button's connected handlers just as a mouse click would.
    emit b->clicked();
    return true;
}
} // namespace

void SkinDialog::keyPressEvent(QKeyEvent* e) {
    // Any modifier other than keypad or Shift, such as Ctrl or Alt, leaves the key to QDialog's
    // normal handling.
    if (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QDialog::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is accepted even when no button takes it, so QDialog's own default-button handling
        // never runs.
        Press(m_enterButton);
        e->accept();
        return;
    case Qt::Key_Escape:
        // Esc presses the given button, or the close button when none is given. If no button could
        // be pressed and EscapeCloses is false, the key is still accepted and the window stays
        // open.
        if (!Press(m_escapeButton ? m_escapeButton : zvxsys_max) && EscapeCloses)
            reject();
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void SkinDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf4, 0xf6, 0xfa));
    QLinearGradient g(0, 0, 0, TitleHeight);
    g.setColorAt(0, QColor(0x1f, 0x3b, 0x63));
    g.setColorAt(1, QColor(0x14, 0x28, 0x45));
    p.fillRect(QRect(0, 0, width(), TitleHeight), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("MS UI Gothic"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    // The text box starts 14 pixels in and ends 46 pixels short of the right edge, leaving room
    // for the close button.
    p.drawText(QRect(14, 0, width() - 60, TitleHeight), Qt::AlignVCenter, m_title);
    p.setPen(QColor(0xd5, 0xdc, 0xe6));
    // The rectangle is shrunk by one pixel on the right and bottom so the border is drawn inside
    // the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SkinDialog::mousePressEvent(QMouseEvent* e) {
    // Right-clicks never start a drag.
    if (e->button() == Qt::RightButton)
        return;
    // In TopStrip mode only a press in the top 20 pixels starts a drag.
    if (m_drag == Drag::TopStrip && e->position().y() >= 20)
        return;
    m_dragging = true;
    // The offset from the frame's corner keeps the window moving with the grab point instead of
    // jumping its corner to the cursor.
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void SkinDialog::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging)
        move(e->globalPosition().toPoint() - m_dragOffset);
}

void SkinDialog::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

} // namespace quavix::ui
