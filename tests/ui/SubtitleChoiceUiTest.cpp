// The pick list's "サブタイトルの追加" in the main window: the subtitle dialog, the added
// entry, the failure tip and cancelling.
#include "app/Startup.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/list/TaskListLayout.h"
#include "ui/list/TaskListView.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace quavix;

namespace {

// Fixture for the main window with one task whose subtitle list ends in the add entry; the
// answerer in ChooseFile fills tips with each tip's text and dialogFilters with the file dialog's
// name filters.
struct SubtitleUi {
    app::AppState state;
    std::unique_ptr<ui::TDvdVideoConverter> w;
    // Members are initialised before the constructor body runs, so dir is already set when docs is
    // built from it, even though it is declared after w.
    std::string dir = fixtures::ScratchDir("subtitle_ui");
    QStringList tips;
    QStringList dialogFilters;

    SubtitleUi() {
        const QString docs = QString::fromStdString(dir) + "/docs";
        const QString outputDir =
            app::RunStartup(state, {QString(), docs, QStringLiteral(QUAVIX_BIN_DIR) + "/", 2})
                .outputDir;
        w = std::make_unique<ui::TDvdVideoConverter>(state, outputDir);
        auto t = std::make_unique<core::TDVDItem>();
        t->outname = "clip";
        t->EXT = ".mp4";
        t->S_WIDTH = 320;
        t->S_HEIGHT = 240;
        t->Audio_list = {"aac,1"};
        t->Subtitle_list = {"なし", "English,2", "サブタイトルの追加"};
        // The window is passed to Add as the task list's host.
        state.Tasks.Add(std::move(t), *w);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    core::TDVDItem& Task() { return *state.Tasks[0]; }

    // Opens the subtitle pick list of row 0, clicks its last entry and answers the file
    // dialog with file (empty: cancel) and any tip with OK.
    void ChooseFile(const QString& file) {
        // Row 0's top plus 90 at x 350 lies in the Subtitle part (x 297..423, t + 81..98 in the
        // PartAt cases), so this click opens the subtitle pick list.
        ui::TaskListView& view = *w->PaintBox1;
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(350, ui::RowTop(0, 0) + 90));
        // An ASSERT here returns from ChooseFile only; the test goes on with whatever state is
        // left.
        ASSERT_FALSE(view.ListBox_item->isHidden());
        // The timer is started before the list click, so the file dialog and any tip it leads to
        // are answered while that click is still being handled; ChooseFile checks the results only
        // after the click returns.
        QTimer answerer;
        answerer.setInterval(30);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            // The offscreen platform activates no window: look for the visible one.
            QWidget* modal = nullptr;
            // Every visible modal top level is looked at and the last one found wins.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->isModal())
                    modal = top;
            }
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                // Filters are recorded before answering, so a cancelled dialog records them too.
                dialogFilters = dialog->nameFilters();
                if (file.isEmpty()) {
                    dialog->reject();
                } else {
                    // Typed as a person would: the dialog's list fills in the background.
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(name, nullptr);
                    name->setText(file);
                    // Called through QDialog, where accept is public; it is virtual, so the file
                    // dialog's own accept still runs and reads the typed name.
                    static_cast<QDialog*>(dialog)->accept();
                }
            } else if (auto* tip = qobject_cast<ui::TForm_Tips*>(modal)) {
                tips << tip->Memo1->toPlainText();
                QTest::mouseClick(tip->OK_BUTTON, Qt::LeftButton);
            }
        });
        answerer.start();
        QListWidget& list = *view.ListBox_item;
        // The last entry is "サブタイトルの追加", so every call asks for a file.
        const QRect last = list.visualItemRect(list.item(list.count() - 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, last.center());
        EXPECT_TRUE(list.isHidden());
    }

    QString Write(const std::string& name, const std::string& bytes) {
        return QString::fromStdString(fixtures::WriteFile(dir + "/" + name, bytes));
    }
};

TEST(SubtitleChoiceUi, AddReplaceFailAndCancel) {
    SubtitleUi f;
    f.ChooseFile(f.Write("first.srt", "1\n00:00:01,000 --> 00:00:02,000\nfirst\n"));
    EXPECT_EQ(f.dialogFilters,
              QStringList({"All subtitle file. (*.ass *.srt)", "Ass subtitle file. (*.ass)",
                           "Srt subtitle file. (*.srt)"}));
    EXPECT_TRUE(f.tips.isEmpty());
    EXPECT_EQ(f.Task().Subtitle_list,
              QStringList({"なし", "English,2", "* first.srt", "サブタイトルの追加"}));
    EXPECT_EQ(f.Task().Subtitle_index, 2);
    ASSERT_EQ(f.Task().SubText.size(), 1u);

    // Choosing again replaces the "* first.srt" entry instead of adding another; Start 3000000 for
    // 00:00:03,000 is 3 s counted in millionths.
    f.ChooseFile(f.Write("second.srt", "1\n00:00:03,000 --> 00:00:04,000\nsecond\n"));
    EXPECT_EQ(f.Task().Subtitle_list,
              QStringList({"なし", "English,2", "* second.srt", "サブタイトルの追加"}));
    EXPECT_EQ(f.Task().Subtitle_index, 2);
    ASSERT_EQ(f.Task().SubText.size(), 1u);
    EXPECT_EQ(f.Task().SubText[0].Start, 3000000);

    // A file that cannot be read leaves one tip and sets the choice back to index 0, "なし".
    f.ChooseFile(f.Write("broken.ass", "nothing to read\n"));
    EXPECT_EQ(f.tips, QStringList({"サブタイトルロード失敗しました。"}));
    EXPECT_EQ(f.Task().Subtitle_index, 0);

    f.ChooseFile(f.Write("third.srt", "1\n00:00:05,000 --> 00:00:06,000\nthird\n"));
    EXPECT_EQ(f.Task().Subtitle_index, 2);
    // Cancelling the dialog also drops the choice back to index 0, but adds no tip.
    f.ChooseFile(QString());
    EXPECT_EQ(f.Task().Subtitle_index, 0);
    EXPECT_EQ(f.tips.size(), 1);
}

} // namespace
