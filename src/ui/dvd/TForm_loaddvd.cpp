/*
 * Shows a small window that asks whether to load only the main movie or all movies, with a "don't
 * show again" box. The radio button ticked at start follows loadMode. OK hands the choice to the
 * onOk callback and then accepts the dialog. The close button only rejects, so onOk does not run.
 */
#include "ui/dvd/TForm_loaddvd.h"

#include "ui/controls/TGlyfButton.h"

#include <QMouseEvent>

namespace quavix::ui {

// loadMode true ticks RadioButton2 ("All Movies"), and false ticks RadioButton1.
TForm_loaddvd::TForm_loaddvd(const QString& appDir, QWidget* owner, bool loadMode,
                             std::function<void(bool, bool)> onOk)
    : SkinDialog(appDir, owner, QSize(340, 200), QStringLiteral("DVD"), Drag::Background),
      m_onOk(std::move(onOk)) {
    setObjectName(QStringLiteral("Form_loaddvd"));
    setStyleSheet(SkinStyleSheet(appDir));
    const QFont font(QStringLiteral("Tahoma"), 10);
    RadioButton1 = new QRadioButton(QStringLiteral("Main Movie (Recommend)"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setFont(font);
    RadioButton1->setGeometry(40, 52, 260, 24);
    RadioButton2 = new QRadioButton(QStringLiteral("All Movies"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setFont(font);
    RadioButton2->setGeometry(40, 82, 260, 24);
    (loadMode ? RadioButton2 : RadioButton1)->setChecked(true);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(40, 120, 20, 20);
    Label1 = new QLabel(QStringLiteral("Don't Show it Again"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("Tahoma"), 9));
    Label1->setGeometry(62, 120, 200, 20);
    Label1->setCursor(Qt::PointingHandCursor);
    // The label sits beside the box rather than being its text, so this filter makes a click on
    // the label act like a click on the box.
    Label1->installEventFilter(this);
    Ok_button = MakeButton(QStringLiteral("Ok_button"), QStringLiteral("OK"));
    // Puts OK 24 pixels from the right edge and 16 pixels from the bottom of the 340 x 200 window.
    Ok_button->move(width() - Ok_button->width() - 24, height() - Ok_button->height() - 16);
    connect(Ok_button, &TGlyfButton::clicked, this, [this] {
        // The second argument is the reverse of the box: ticking "Don't Show it Again" passes
        // showAgain = false.
        if (m_onOk)
            m_onOk(RadioButton2->isChecked(), !CheckBox1->isChecked());
        // Accepts only after the callback, so the settings are written before exec() returns to
        // the caller.
        accept();
    });
    // Closing rejects without calling m_onOk, so nothing is saved.
    connect(zvxsys_max, &TGlyfButton::clicked, this, &QDialog::reject);
    SetKeyButtons(Ok_button);
}

bool TForm_loaddvd::eventFilter(QObject* watched, QEvent* event) {
    // The label is part of the box: a click on it toggles the box.
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        // Returning true consumes the release, so the label does no handling of its own.
        CheckBox1->toggle();
        return true;
    }
    return SkinDialog::eventFilter(watched, event);
}

} // namespace quavix::ui
