// The message and question box: layouts by tag, results, lines.
#include "ui/controls/TGlyfButton.h"
#include "core/AppPaths.h"
#include "ui/core/TForm_Tips.h"
#include "ui/dialogs/TForm_end_tip_hd.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

using namespace quavix::ui;

namespace {
void SaveShot(QWidget& w, const QString& name) {
    const QString dir = QString::fromStdString(::fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

// Runs ShowText and, once the dialog is up, lets `act` press something.
template <typename Act> int ShowAndAct(TForm_Tips& tips, const QString& text, int tag, Act act) {
    QTimer::singleShot(0, &tips, [&] {
        QTest::qWaitFor([&] { return tips.isVisible(); }, 2000);
        act();
    });
    return tips.ShowText(text, tag);
}
} // namespace

TEST(TipsDialog, LayoutsAndResults) {
    TForm_Tips tips(QStringLiteral(QUAVIX_BIN_DIR) + "/");
    struct Case {
        int tag;
        bool cancelShown;
        bool tickShown;
        int okLeft;
    } cases[] = {{0, false, false, 270}, {1, true, false, 206}, {2, true, true, 206}};
    for (const Case& c : cases) {
        const int result = ShowAndAct(tips, "確認", c.tag, [&] {
            EXPECT_EQ(tips.CANCEL_BUTTON->isVisible(), c.cancelShown) << c.tag;
            EXPECT_EQ(tips.CheckBox1->isVisible(), c.tickShown) << c.tag;
            EXPECT_EQ(tips.OK_BUTTON->x(), c.okLeft) << c.tag;
            QTest::mouseClick(tips.OK_BUTTON, Qt::LeftButton);
        });
        EXPECT_EQ(result, TForm_Tips::kConfirmed) << c.tag;
    }
    EXPECT_EQ(ShowAndAct(tips, "x", 1,
                         [&] { QTest::mouseClick(tips.CANCEL_BUTTON, Qt::LeftButton); }),
              TForm_Tips::kDeclined);
    EXPECT_EQ(ShowAndAct(tips, "x", 0,
                         [&] {
                             QTest::mouseClick(tips.zvxsys_max, Qt::LeftButton, {},
                                               QPoint(5, 5));
                         }),
              TForm_Tips::kDeclined);
}

TEST(TipsDialog, EachCarriageReturnStartsALine) {
    TForm_Tips tips(QStringLiteral(QUAVIX_BIN_DIR) + "/");
    QStringList lines;
    ShowAndAct(tips, "一行目\r二行目", 0, [&] {
        lines = tips.Memo1->toPlainText().split('\n');
        QTest::mouseClick(tips.OK_BUTTON, Qt::LeftButton);
    });
    EXPECT_EQ(lines, (QStringList{"一行目", "二行目"}));
}

TEST(TipsDialog, PromptAnswersThroughTheDialog) {
    TForm_Tips tips(QStringLiteral(QUAVIX_BIN_DIR) + "/");
    TipsPrompt prompt(tips);
    QTimer::singleShot(0, &tips, [&] {
        QTest::qWaitFor([&] { return tips.isVisible(); }, 2000);
        QTest::mouseClick(tips.CANCEL_BUTTON, Qt::LeftButton);
    });
    EXPECT_FALSE(prompt.Confirm("削除しますか?"));
}

// Enter is the default button (OK), Esc the close box (declined), in every layout and in
// the rename mode, where Enter in the name field confirms the name.
TEST(TipsDialog, EnterConfirmsAndEscapeDeclines) {
    TForm_Tips tips(QStringLiteral(QUAVIX_BIN_DIR) + "/");
    for (int tag : {0, 1, 2}) {
        EXPECT_EQ(ShowAndAct(tips, "x", tag, [&] { QTest::keyClick(&tips, Qt::Key_Return); }),
                  TForm_Tips::kConfirmed)
            << tag;
        EXPECT_EQ(ShowAndAct(tips, "x", tag, [&] { QTest::keyClick(&tips, Qt::Key_Escape); }),
                  TForm_Tips::kDeclined)
            << tag;
    }
    QTimer::singleShot(0, &tips, [&] {
        QTest::qWaitFor([&] { return tips.isVisible(); }, 2000);
        QTest::keyClicks(tips.Rename, "renamed");
        QTest::keyClick(tips.Rename, Qt::Key_Enter);
    });
    EXPECT_EQ(tips.AskRename("old").value_or("(declined)"), "renamed");
}

// A long message opens on its first line and grows the box so the whole text shows.
TEST(TipsDialog, LongTextOpensAtItsFirstLineAndFits) {
    TForm_Tips tips(QStringLiteral(QUAVIX_BIN_DIR) + "/");
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << QString("/home/user/Videos/clip_%1.xyz").arg(i);
    const QString text = "ファイルがインポートできません。\r" + files.join('\r');
    int scroll = -1;
    bool firstLineShown = false;
    bool buttonsInside = false;
    ShowAndAct(tips, text, 0, [&] {
        scroll = tips.Memo1->verticalScrollBar()->value();
        firstLineShown = tips.Memo1->cursorRect(QTextCursor(tips.Memo1->document())).top() >= 0;
        buttonsInside = tips.rect().contains(tips.OK_BUTTON->geometry()) &&
                        tips.OK_BUTTON->y() >= tips.Memo1->geometry().bottom();
        EXPECT_EQ(tips.Memo1->verticalScrollBar()->maximum(), 0) << "the whole text fits";
        SaveShot(tips, "tips_long_message.png");
        QTest::mouseClick(tips.OK_BUTTON, Qt::LeftButton);
    });
    EXPECT_EQ(scroll, 0);
    EXPECT_TRUE(firstLineShown);
    EXPECT_TRUE(buttonsInside);
    // A short text afterwards brings the box back to its usual size.
    ShowAndAct(tips, "短い", 0, [&] {
        EXPECT_EQ(tips.size(), QSize(440, 210));
        QTest::mouseClick(tips.OK_BUTTON, Qt::LeftButton);
    });
}

// A failure reported while a question is open gets a box of its own over the question;
// both are answered, in turn, and the question's text is untouched.
TEST(TipsDialog, AMessageDuringAQuestionIsNotLost) {
    TForm_Tips tips(QStringLiteral(QUAVIX_BIN_DIR) + "/");
    int messageResult = -1;
    QString messageText;
    QString questionTextAfter;
    QTimer::singleShot(0, &tips, [&] {
        QTest::qWaitFor([&] { return tips.isVisible(); }, 2000);
        // The engine reports a failure while the question waits.
        QTimer::singleShot(0, &tips, [&] {
            TForm_Tips* own = nullptr;
            QTest::qWaitFor(
                [&] {
                    for (TForm_Tips* t : tips.findChildren<TForm_Tips*>())
                        if (t->isVisible())
                            own = t;
                    return own != nullptr;
                },
                2000);
            ASSERT_NE(own, nullptr);
            messageText = own->Memo1->toPlainText();
            EXPECT_EQ(own->pos(), tips.pos() + QPoint(28, 28)); // both boxes can be seen
            SaveShot(*own, "tips_message_over_question.png");
            questionTextAfter = tips.Memo1->toPlainText();
            QTest::mouseClick(own->OK_BUTTON, Qt::LeftButton);
        });
        messageResult = tips.ShowText("変換に失敗しました: a.mp4", 0);
        QTest::mouseClick(tips.CANCEL_BUTTON, Qt::LeftButton);
    });
    EXPECT_EQ(tips.ShowText("削除しますか?", 1), TForm_Tips::kDeclined);
    EXPECT_EQ(messageResult, TForm_Tips::kConfirmed);
    EXPECT_EQ(messageText, "変換に失敗しました: a.mp4");
    EXPECT_EQ(questionTextAfter, "削除しますか?");
}

// The box is dragged by any point of its background, not only the top strip.
TEST(TipsDialog, DraggedByItsWholeBackground) {
    TForm_Tips tips(QStringLiteral(QUAVIX_BIN_DIR) + "/");
    ShowAndAct(tips, "x", 0, [&] {
        const QPoint before = tips.pos();
        const QPoint at(10, tips.height() - 10); // far below the top 20 pixels
        QTest::mousePress(&tips, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(30, 20)),
                         tips.mapToGlobal(QPointF(at + QPoint(30, 20))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&tips, &move);
        QTest::mouseRelease(&tips, Qt::LeftButton, {}, at + QPoint(30, 20));
        EXPECT_EQ(tips.pos(), before + QPoint(30, 20));
        QTest::mouseClick(tips.OK_BUTTON, Qt::LeftButton);
    });
}

// The finish window of a run does not open over a message still waiting for its answer
// (it would block the message's OK): it waits, then opens, and both are answered.
TEST(TipsDialog, TheFinishWindowWaitsForAnOpenMessage) {
    quavix::core::AppPaths paths;
    paths.AppDir = QStringLiteral(QUAVIX_BIN_DIR) + "/";
    paths.WorkDir = QString::fromStdString(::fixtures::ScratchDir("tips_finish")) + "/";
    QWidget owner;
    TForm_Tips tips(paths.AppDir, &owner);
    TForm_end_tip_hd finish(paths, &owner);
    bool finishShownOverMessage = true;
    int finishResult = -1;
    QTimer::singleShot(0, &tips, [&] {
        QTest::qWaitFor([&] { return tips.isVisible(); }, 2000);
        // The run ends while the failure message is open.
        QTimer::singleShot(0, &tips, [&] {
            QTimer::singleShot(200, &tips, [&] {
                finishShownOverMessage = finish.isVisible();
                QTest::mouseClick(tips.OK_BUTTON, Qt::LeftButton);
            });
            // Closes the finish window once it shows, without blocking anything.
            QTimer closer;
            closer.setInterval(20);
            QObject::connect(&closer, &QTimer::timeout, &finish, [&] {
                if (finish.isVisible()) {
                    closer.stop();
                    QTest::keyClick(&finish, Qt::Key_Escape);
                }
            });
            closer.start();
            finishResult = finish.ShowText("変換完了");
        });
    });
    EXPECT_EQ(tips.ShowText("変換に失敗しました: a.mp4", 0), TForm_Tips::kConfirmed);
    QTest::qWaitFor([&] { return finishResult != -1; }, 4000);
    EXPECT_FALSE(finishShownOverMessage);
    EXPECT_EQ(finishResult, 1);
}
