/*
 * Builds the completion window: a wrapped label for the message, an open-output button, and the
 * close button ending the dialog with 1. ShowText first waits for an open message dialog named
 * TForm_Tips to go, then stores the text as the window title and runs the modal loop. showEvent
 * turns that title into the label text. The open-output button selects the last output file or
 * falls back to the folder stored under OutputDIR.
 */
#include "ui/dialogs/EndTipWindow.h"

#include "core/SetupKeys.h"
#include "ui/controls/TGlyfButton.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace quavix::ui {

EndTipWindow::EndTipWindow(const core::AppPaths& paths, QWidget* owner, const QSize& size)
    : SkinDialog(paths.AppDir, owner, size, QStringLiteral("変換完了"),
                 SkinDialog::Drag::Background, false),
      m_paths(paths) {
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("MS UI Gothic"), 10));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label fills the window less a 28 px margin on each side and leaves the bottom strip for
    // the button.
    Label1->setGeometry(28, 52, width() - 56, height() - 110);
    GlyfButton1 = new TGlyfButton(this);
    GlyfButton1->setObjectName(QStringLiteral("GlyfButton1"));
    GlyfButton1->LoadPicture(SkinPath(QStringLiteral("btn_open_output")));
    GlyfButton1->move(width() - GlyfButton1->width() - 24, height() - 46);
    connect(GlyfButton1, &TGlyfButton::clicked, this, &EndTipWindow::OpenOutput);
    // done(1) is what makes ShowText answer 1.
    connect(zvxsys_max, &TGlyfButton::clicked, this, [this] { done(1); });
    SetKeyButtons(zvxsys_max);
}

int EndTipWindow::ShowText(const QString& text) {
    // A message still open from the run is answered first: opened over it, this window
    // would block the message's buttons while the message stays in front.
    auto messageOpen = [this] {
        const QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != this &&
               modal->objectName() == QLatin1String("TForm_Tips");
    };
    if (messageOpen()) {
        // A local event loop polls every 50 ms, so the message keeps receiving events while this
        // call waits for it to close.
        QEventLoop wait;
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, &wait, [&] {
            if (!messageOpen())
                wait.quit();
        });
        poll.start();
        wait.exec();
    }
    setWindowTitle(text);
    return exec();
}

QString EndTipWindow::OutputFolder() const {
    // Settings are read on each call, so a folder changed after the window was built is still
    // found.
    core::SetupSettings setup(m_paths, 1);
    return setup.ReadString(QStringLiteral("OutputDIR"));
}

void EndTipWindow::OpenOutput() {
    // An empty or since-deleted last output falls back to opening the folder.
    if (!LastOutput.isEmpty() && QFileInfo::exists(LastOutput))
        Folders.ShowFile(LastOutput);
    else
        Folders.Open(OutputFolder());
}

void EndTipWindow::showEvent(QShowEvent* e) {
    // Each "\r" becomes "\n" so the label breaks lines there: "done\rsaved" shows as two lines.
    Label1->setText(windowTitle().split(QLatin1Char('\r')).join(QLatin1Char('\n')));
    SkinDialog::showEvent(e);
    raise();
    activateWindow();
}

} // namespace quavix::ui
