/*
 * Shows one modal message or question box whose height follows its text. ShowText is the entry
 * point: it stores the text as the window title and the tag, then runs the dialog modally. If this
 * box is already open, it opens a second box stacked above it instead. On each showing, showEvent
 * fits the memo and window to the text, lays out the buttons for the tag, and swaps the memo for
 * the name field when AskRename has set rename mode. LastTickBox carries the tick box state back
 * to the caller.
 */
#include "ui/core/TForm_Tips.h"

#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextDocument>
#include <QtMath>
#include <algorithm>

namespace quavix::ui {

namespace {
// The memo's place and the smallest and largest window; a long text grows the window
// rather than opening scrolled.
constexpr QSize kBaseSize(440, 210);
// Base memo geometry. For example, a text that needs 150 px gives a memo 66 px taller, buttons at
// 228, the tick box at 198 and a window of 440x276. A text needing 500 px is clamped to 420 and
// scrolls.
constexpr QRect kMemoRect(24, 46, 392, 84);
constexpr int kMaxMemoHeight = 420;
constexpr int kButtonsTop = 162;
// Pixels right and down from the parent box's position at which a nested box is placed.
constexpr int kStackOffset = 28;
} // namespace

TForm_Tips::TForm_Tips(const QString& appDir, QWidget* parent)
    : SkinDialog(appDir, parent, kBaseSize, QStringLiteral("Quavix"), Drag::Background) {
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
    Memo1->setGeometry(kMemoRect);

    auto* ok = MakeButton(QStringLiteral("OK_BUTTON"), QStringLiteral("OK"));
    // Starting spot only; ApplyLayout moves OK across for each tag and FitText moves it down.
    ok->move(270, 162);
    auto* cancel = MakeButton(QStringLiteral("CANCEL_BUTTON"), QStringLiteral("キャンセル"), false);
    cancel->move(306, 162);
    OK_BUTTON = ok;
    CANCEL_BUTTON = cancel;
    // These are the two codes ShowText returns; the close button gives the same answer as Cancel.
    connect(ok, &TGlyfButton::clicked, this, [this] { done(kConfirmed); });
    connect(cancel, &TGlyfButton::clicked, this, [this] { done(kDeclined); });
    connect(zvxsys_max, &TGlyfButton::clicked, this, [this] { done(kDeclined); });
    SetKeyButtons(ok);

    CheckBox1 = new QCheckBox(QStringLiteral("ソースビデオファイルを削除したい."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    CheckBox1->setGeometry(24, 132, 392, 22);
    // The tick box is shown only for tag 2, by ApplyLayout.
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
    // A message that arrives while this box is open (a failure reported during a question)
    // gets a box of its own above it: nothing is dropped or overwritten.
    if (isVisible()) {
        // The nested box is a local object parented to this one, so exec blocks here until it is
        // answered, and showEvent places it offset from this box. Its tick box is copied to this
        // box's LastTickBox so the caller sees it.
        TForm_Tips own(AppDir(), this);
        const int result = own.Show(text, tag);
        LastTickBox = own.CheckBox1->isChecked();
        return result;
    }
    const int result = Show(text, tag);
    LastTickBox = CheckBox1->isChecked();
    return result;
}

int TForm_Tips::Show(const QString& text, int tag) {
    // The text travels in the window title because FitText reads it back from there. Tag must be
    // set before exec, since showEvent's ApplyLayout reads it.
    setWindowTitle(text);
    Tag = tag;
    return exec();
}

std::optional<QString> TForm_Tips::AskRename(const QString& current) {
    // The flag must be set before Show so showEvent hides the memo and shows the name field. Tag 1
    // gives OK and Cancel without the tick box. An empty name confirmed with OK comes back as an
    // empty string, not nullopt.
    m_renameMode = true;
    Rename->setText(current);
    const int result = Show(QString(), 1);
    m_renameMode = false;
    Rename->hide();
    RenameLabel->hide();
    Memo1->show();
    if (result != kConfirmed)
        return std::nullopt;
    return Rename->text();
}

void TForm_Tips::ApplyLayout() {
    // Tags other than 0, 1 and 2 leave the buttons where the previous showing put them. Only the x
    // position changes here; the y from FitText is kept.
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

void TForm_Tips::FitText() {
    // Each "\r" becomes a line break, so "a\r\nb" becomes "a\n\nb", with an empty line between.
    const QString text = windowTitle().split(QLatin1Char('\r')).join(QLatin1Char('\n'));
    Memo1->setPlainText(text);
    const QFontMetrics fm(Memo1->font());
    const int margin = qCeil(Memo1->document()->documentMargin());
    // The wrap width is the memo width less the document margins and a little slack. With
    // QTextDocument's default margin of 4, it is 392 - 8 - 4 = 380.
    const int textWidth = kMemoRect.width() - 2 * margin - 4;
    // The near-unbounded height lets the wrapped text report its full height. Margins and 6 px are
    // then added.
    const int needed = fm.boundingRect(QRect(0, 0, textWidth, 100000),
                                       Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
                           .height() +
                       2 * margin + 6;
    // In rename mode the memo is hidden, so the window keeps its base height.
    const int memoHeight =
        m_renameMode ? kMemoRect.height() : std::clamp(needed, kMemoRect.height(), kMaxMemoHeight);
    const int grow = memoHeight - kMemoRect.height();
    Memo1->setGeometry(kMemoRect.x(), kMemoRect.y(), kMemoRect.width(), memoHeight);
    for (QWidget* b : {OK_BUTTON, CANCEL_BUTTON})
        b->move(b->x(), kButtonsTop + grow);
    CheckBox1->move(CheckBox1->x(), 132 + grow);
    const QSize size(kBaseSize.width(), kBaseSize.height() + grow);
    // The mask is rebuilt with the size because the window's rounded outline is cut from its size.
    if (this->size() != size) {
        setFixedSize(size);
        setMask(TDvdVideoConverter::RoundedRegion(size));
    }
    // Read from the first line, whatever the length.
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->verticalScrollBar()->setValue(0);
}

void TForm_Tips::showEvent(QShowEvent* e) {
    FitText();
    // Clears the answer of the previous showing of this reused box.
    setResult(0);
    ApplyLayout();
    Memo1->setVisible(!m_renameMode);
    Rename->setVisible(m_renameMode);
    RenameLabel->setVisible(m_renameMode);
    if (m_renameMode) {
        Rename->setFocus();
        Rename->selectAll();
    }
    // The move is done after the base show handling so it is the last placement applied.
    SkinDialog::showEvent(e);
    // A box over another one sits a little lower and to the right, so both can be seen.
    if (qobject_cast<TForm_Tips*>(parentWidget()))
        move(parentWidget()->pos() + QPoint(kStackOffset, kStackOffset));
    // Brings a nested or repeated box to the front and gives it the keyboard.
    raise();
    activateWindow();
}

} // namespace quavix::ui
