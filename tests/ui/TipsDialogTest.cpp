// The message and question box: layouts by tag, results, lines.
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TForm_Tips.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

using namespace quavix::ui;

namespace {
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
