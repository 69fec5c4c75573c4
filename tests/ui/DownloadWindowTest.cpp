// The add-URL window on the real main window: analysis through the link service on
// loopback, the offer, a download whose row shows its progress, and the finished download
// becoming an ordinary task.
#include "app/Startup.h"
#include "core/IniFile.h"
#include "core/SetupKeys.h"
#include "download/DownloadStart.h"
#include "download/DownloadTestSupport.h"
#include "download/TDownloadThread.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/download/DownloadCenter.h"
#include "ui/download/TForm_download.h"
#include "ui/download/TForm_downloadfile.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quavix;

namespace {

// Saves a grab of the widget under the fixture directory's screenshots folder. The folder is
// created first, because saving into a missing folder would fail.
void Shot(QWidget& w, const QString& name) {
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

// Starts the page server and the link service on loopback, then runs startup into a scratch
// documents folder. The body uses both servers' base addresses, and the servers are declared first
// so they exist by then. The settings it writes make analysis ask the local link service and put
// downloads in docs/downloads/.
struct DownloadWindowFixture {
    std::unique_ptr<dltest::LocalServer> site = dltest::StartSite();
    std::unique_ptr<dltest::LocalServer> linkd = dltest::StartLinkd();
    app::AppState state;
    QString outputDir;
    QString downloads;
    DownloadWindowFixture() {
        const QString docs = QString::fromStdString(fixtures::ScratchDir("downloadwindow"));
        outputDir =
            app::RunStartup(state, {QString(), docs, QStringLiteral(QUAVIX_BIN_DIR) + "/", 2})
                .outputDir;
        const QString b = site->Base();
        // Both site-list entries are built from the local server's base, port included, so the
        // list names only loopback addresses.
        fixtures::WriteFile((state.Paths.WorkDir + "Sites.txt").toStdString(),
                            (b + "/watch? 1\n" + b + "/plain 2\n").toStdString());
        // The settings are written after RunStartup has made the work folder. The main window is
        // built later in each test, so the window sees these values.
        core::IniFile ini(state.Paths.WorkDir + core::kSettingsFileName);
        ini.WriteString("Setup", "LinkService", linkd->Base() + "/");
        downloads = docs + "/downloads/";
        // The trailing slash matters: the window's save-folder field is expected to show exactly
        // this text.
        ini.WriteString("Setup", "DownFilePath", downloads);
    }
};

// The spy is made before the click so it cannot miss the analysisEnded signal. It returns false if
// that signal has not come within 30 s.
bool Analyse(ui::TForm_download& f, const QString& address) {
    QSignalSpy ended(&f, &ui::TForm_download::analysisEnded);
    // The click has to come before setText, because the click empties the field and would
    // otherwise wipe the address.
    QTest::mouseClick(f.Edit1, Qt::LeftButton); // clears the placeholder
    f.Edit1->setText(address);
    f.GlyfButton1Click();
    return ended.wait(30000);
}

} // namespace

TEST(DownloadWindow, AnalysesOffersAndDownloads) {
    ASSERT_TRUE(dltest::MakeMedia());
    DownloadWindowFixture fx;
    ASSERT_GT(fx.site->Port(), 0);
    ASSERT_GT(fx.linkd->Port(), 0);
    ui::TDvdVideoConverter w(fx.state, fx.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ui::TForm_download& f = *w.Form_download;
    f.Pace = download::AnalysisPace::None();
    EXPECT_EQ(f.Edit3->text(), fx.downloads);
    EXPECT_EQ(f.Edit1->text(), ui::kUrlPlaceholder);
    // With no analysed offer yet, the download button stays disabled.
    EXPECT_FALSE(f.GlyfButton2->isEnabled());
    f.show();
    ASSERT_TRUE(Analyse(f, fx.site->Base() + "/watch?v=gui"));
    ASSERT_EQ(f.LastAnalysis().End, download::AnalysisEnd::Finished)
        << f.LastAnalysis().Reason.toStdString();
    EXPECT_TRUE(f.ComboBox1->isVisible());
    EXPECT_TRUE(f.Label2->isVisible());
    EXPECT_TRUE(f.GlyfButton2->isEnabled());
    // The loopback page yields exactly one offer, and its text carries "mp4_m".
    ASSERT_EQ(f.ComboBox1->count(), 1);
    EXPECT_TRUE(f.ComboBox1->itemText(0).contains("mp4_m"));
    EXPECT_EQ(f.PaintBox1->Percent(), 100);
    EXPECT_EQ(f.PaintBox1->Status(), download::kFinished);
    Shot(f, "download_add_url.png");

    // Starting the download adds one task right away, marked isDown, with the merge tip as its
    // status.
    f.GlyfButton2Click();
    ASSERT_EQ(w.State().Tasks.Count(), 1);
    core::TDVDItem* task = w.State().Tasks[0];
    EXPECT_TRUE(task->isDown);
    EXPECT_EQ(task->Down_tip, download::kTipMerge);
    // The worker downloads, joins and hands the file over: the row becomes a task.
    for (int i = 0; i < 300 && w.State().Tasks[0]->isDown; ++i)
        QTest::qWait(100);
    // The pointer is read again from the task list, the same way the loop condition reads it.
    task = w.State().Tasks[0];
    ASSERT_FALSE(task->isDown) << task->download_string.toStdString();
    EXPECT_EQ(task->S_file, fx.downloads + "Test_clip_gui0.mp4");
    EXPECT_EQ(task->State, "Ready");
    EXPECT_EQ(task->S_WIDTH, 320);
    EXPECT_FALSE(w.run_button->isHidden());

    // The download list finds the file with its page; the file is a task already.
    ui::TForm_downloadfile& list = *w.Form_downloadfile;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_EQ(list.DownloadItems.size(), 1u);
    EXPECT_EQ(list.DownloadItems[0]->S_file, task->S_file);
    EXPECT_EQ(list.DownloadItems[0]->length, "00:00:02");
    EXPECT_EQ(list.DownloadCurrent, 0);
    EXPECT_EQ(list.SourcePageOf(0), fx.site->Base() + "/watch?v=gui");
    // The finished download is already a task, so adding it to conversion again is refused.
    EXPECT_FALSE(list.AddToConversion(0));
    // Reopened after another file arrived: only the new file is appended.
    list.done(0);
    // The file is copied while the list is closed. On reopening, the scan appends only this new
    // file, and the current row moves to it (index 1).
    ASSERT_TRUE(QFile::copy(dltest::FixtureDir() + "/dl_clip.mp4", fx.downloads + "more.mp4"));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_EQ(list.DownloadItems.size(), 2u);
    EXPECT_EQ(list.DownloadItems[1]->S_file, fx.downloads + "more.mp4");
    EXPECT_EQ(list.DownloadCurrent, 1);
    // The mouse over the new row's thumbnail lights its play mark.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 130),
                     list.PaintBox1->mapToGlobal(QPointF(60, 130)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list.PaintBox1, &move);
    EXPECT_EQ(list.HoverRow(), 1);
    // Waits until the fade-in reaches full alpha, so the screenshot shows the lit play mark.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.OverlayAlpha() == 255; }, 3000));
    Shot(list, "download_list.png");
    EXPECT_TRUE(list.AddToConversion(1));
    EXPECT_EQ(w.State().Tasks.Count(), 2);
    // The first add returns true and makes two tasks. The same row added again is a duplicate and
    // returns false.
    EXPECT_FALSE(list.AddToConversion(1)); // the second time it is a duplicate
    list.done(0);
}

TEST(DownloadWindow, SlowDownloadShowsItsRowAndStopsOnRemoval) {
    ASSERT_TRUE(dltest::MakeMedia());
    DownloadWindowFixture fx;
    ui::TDvdVideoConverter w(fx.state, fx.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ui::TForm_download& f = *w.Form_download;
    f.Pace = download::AnalysisPace::None();
    ASSERT_TRUE(Analyse(f, fx.site->Base() + "/watch?v=slow&vsrc=/slow"));
    ASSERT_EQ(f.ComboBox1->count(), 1) << f.LastAnalysis().Reason.toStdString();
    f.GlyfButton2Click();
    ASSERT_EQ(w.State().Tasks.Count(), 1);
    core::TDVDItem* task = w.State().Tasks[0];
    // Waits at most 40 × 100 ms = 4 s for the row to leave the waiting text. The check below still
    // accepts kWaiting in case no progress has come yet.
    for (int i = 0; i < 40 && task->TimeString == download::kWaiting; ++i)
        QTest::qWait(100);
    EXPECT_TRUE(task->TimeString.startsWith("残り時間: ") || task->TimeString == download::kWaiting)
        << task->TimeString.toStdString();
    // The size text, like "x MB / y", shows that bytes have arrived while the slow download runs.
    EXPECT_TRUE(task->download_string.contains(" MB / ")) << task->download_string.toStdString();
    EXPECT_TRUE(w.Downloads().Threads().AnyRunning());
    Shot(w, "download_row.png");
    // Removing the row stops the worker; nothing is left in the folder.
    w.StopDownload(*task);
    w.State().Tasks.FreeAll();
    for (int i = 0; i < 50 && w.Downloads().Threads().Prune() > 0; ++i)
        QTest::qWait(100);
    EXPECT_EQ(w.Downloads().Threads().Count(), 0);
    // The stopped download leaves no file at all in the downloads folder, partial or finished.
    EXPECT_TRUE(QDir(fx.downloads).entryList(QDir::Files).isEmpty());
}

TEST(DownloadWindow, ClosingAsksWhileADownloadRuns) {
    ASSERT_TRUE(dltest::MakeMedia());
    DownloadWindowFixture fx;
    ui::TDvdVideoConverter w(fx.state, fx.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The close query's answers, recorded.
    QStringList asked;
    QTimer answer;
    bool agree = false;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!w.Form_Tips->isVisible())
            return;
        asked << w.Form_Tips->windowTitle();
        QTest::mouseClick(agree ? w.Form_Tips->OK_BUTTON : w.Form_Tips->CANCEL_BUTTON,
                          Qt::LeftButton);
    });
    answer.start();
    ui::TForm_download& f = *w.Form_download;
    f.Pace = download::AnalysisPace::None();
    ASSERT_TRUE(Analyse(f, fx.site->Base() + "/watch?v=slow&vsrc=/slow"));
    ASSERT_EQ(f.ComboBox1->count(), 1) << f.LastAnalysis().Reason.toStdString();
    f.GlyfButton2Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Downloads().Threads().AnyRunning(); }, 5000));

    // Cancel keeps the window and the download going.
    EXPECT_FALSE(w.close());
    ASSERT_EQ(asked, QStringList{ui::kConfirmCloseWhileDownloading});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Downloads().Threads().AnyRunning());
    EXPECT_TRUE(w.State().Tasks[0]->isDown);

    // OK lets it close.
    agree = true;
    // The download is still running, so the question is asked a second time, and this time it is
    // answered with OK.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(w.isVisible());
    answer.stop();
}
