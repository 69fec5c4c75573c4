// The main window around a run: closing while it converts (the close button and the window
// manager alike), Cancel leaving the run as it was, and files dropped while a probe is
// still reading earlier ones.
#include "conversion/CompletionActions.h"
#include "conversion/SystemActionsFake.h"
#include "app/Startup.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/dialogs/TForm_end_tip_hd.h"
#include "ui/dialogs/TForm_wait.h"
#include "conversion/RunnerRules.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace quavix;

namespace {

std::string LongClip() {
    return fixtures::Make("outcomes_640x480_20s.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=640x480:r=25:d=20", "-f", "lavfi",
                           "-i", "sine=r=44100:d=20", "-ac", "2", "-c:v", "libx264", "-preset",
                           "ultrafast", "-c:a", "aac", "-shortest"});
}

std::string ShortClip(const std::string& name) {
    return fixtures::Make(name, {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=1", "-f",
                                 "lavfi", "-i", "sine=r=44100:d=1", "-ac", "2", "-c:v", "libx264",
                                 "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
}

void DropFiles(QWidget& target, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPointF at(300, 300);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &drop);
}

struct Window {
    app::AppState state;
    conversion::FakeSystemActions system;
    QString out;
    std::unique_ptr<ui::TDvdVideoConverter> w;

    explicit Window(const std::string& name) {
        qputenv("SDL_AUDIODRIVER", "dummy");
        const QString docs = QString::fromStdString(fixtures::ScratchDir(name));
        app::StartupOptions options;
        options.documentsDir = docs;
        options.appDir = QStringLiteral(QUAVIX_BIN_DIR) + "/";
        options.processorCount = 2;
        const app::StartupResult started = app::RunStartup(state, options);
        out = docs + "/out/";
        QDir().mkpath(out);
        w = std::make_unique<ui::TDvdVideoConverter>(state, started.outputDir, &system);
        w->Edit1->setText(out);
        w->Controls.ComboBox1 =
            static_cast<int>(conversion::CompletionAction::OpenDestinationFolder1);
        w->Controls.Sound_complete = false;
        w->show();
    }
};

// Keeps a look at what a person would see.
void SaveShot(QWidget& w, const QString& name) {
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

// Answers the tips dialog's question with OK or Cancel once it shows.
class TipsAnswer {
public:
    TipsAnswer(ui::TForm_Tips& tips, bool ok) {
        QObject::connect(&m_timer, &QTimer::timeout, [&tips, ok, this] {
            if (!tips.isVisible())
                return;
            ++asked;
            QTest::mouseClick(ok ? tips.OK_BUTTON : tips.CANCEL_BUTTON, Qt::LeftButton);
        });
        m_timer.start(20);
    }
    int asked = 0;

private:
    QTimer m_timer;
};

} // namespace

// Cancel to "変換中です。終了を確定します?" leaves the run exactly as it was: it converts to
// the end and its completion action (here the finish window) still comes.
TEST(RunOutcomesUi, CloseButtonAnsweredCancelLeavesTheRunGoing) {
    Window f("outcomes_close_cancel");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.w.get()));
    DropFiles(*f.w, {QString::fromStdString(LongClip())});
    ASSERT_EQ(f.state.Tasks.Count(), 1);
    f.state.Tasks[0]->Width = 320; // an encode, not a copy
    f.state.Tasks[0]->Height = 240;
    QString finishText;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (f.w->Form_end_tip_hd->isVisible()) {
            finishText = f.w->Form_end_tip_hd->windowTitle();
            f.w->Form_end_tip_hd->done(1);
        }
    });
    closer.start(20);
    f.w->Encoder().ProgressInterval = 50;
    QTest::mouseClick(f.w->run_button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state.Tasks[0]->Progress > 0; }, 60000));
    {
        TipsAnswer cancel(*f.w->Form_Tips, false);
        QTest::mouseClick(f.w->zvxsys_max, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(cancel.asked, 1);
    }
    EXPECT_TRUE(f.w->isVisible());
    EXPECT_FALSE(f.state.StopRequested);
    EXPECT_TRUE(f.w->TheRunner().Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.w->TheRunner().Running(); }, 180000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !finishText.isEmpty(); }, 5000));
    EXPECT_EQ(finishText, conversion::FinishWindowText(conversion::DoneText(false, 1)));
    EXPECT_TRUE(f.state.Tasks[0]->done);
    EXPECT_EQ(QDir(f.out).entryList(QDir::Files).size(), 1);
}

// Closing through the window manager while converting asks the same question; OK stops
// the conversion before the window goes, and no completion action follows.
TEST(RunOutcomesUi, WindowManagerCloseStopsTheRunFirst) {
    Window f("outcomes_close_wm");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.w.get()));
    DropFiles(*f.w, {QString::fromStdString(LongClip())});
    ASSERT_EQ(f.state.Tasks.Count(), 1);
    f.state.Tasks[0]->Width = 320;
    f.state.Tasks[0]->Height = 240;
    f.w->Encoder().ProgressInterval = 50;
    QTest::mouseClick(f.w->run_button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state.Tasks[0]->Progress > 0; }, 60000));
    {
        TipsAnswer ok(*f.w->Form_Tips, true);
        EXPECT_TRUE(f.w->close()); // what the window manager's close button sends
        EXPECT_EQ(ok.asked, 1);
    }
    EXPECT_FALSE(f.w->isVisible());
    EXPECT_TRUE(f.state.StopRequested);
    // Stopped, not converting on without a window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.w->TheRunner().Running(); }, 10000));
    EXPECT_LT(f.state.Tasks[0]->Progress, 100);
    EXPECT_FALSE(f.w->Form_end_tip_hd->isVisible());
    EXPECT_TRUE(QDir(f.out).entryList(QDir::Files).isEmpty());
}

// Not converting: closing needs no question.
TEST(RunOutcomesUi, CloseWhileIdleAsksNothing) {
    Window f("outcomes_close_idle");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.w.get()));
    TipsAnswer never(*f.w->Form_Tips, false);
    EXPECT_TRUE(f.w->close());
    EXPECT_EQ(never.asked, 0);
    EXPECT_FALSE(f.w->isVisible());
}

// A drop while the probe still reads the first one waits its turn: the wait window stays
// up for the whole outer batch and both files become tasks.
TEST(RunOutcomesUi, DropDuringAProbeWaitsItsTurn) {
    Window f("outcomes_drop_twice");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.w.get()));
    const QString a = QString::fromStdString(ShortClip("outcomes_drop_a.mp4"));
    const QString b = QString::fromStdString(ShortClip("outcomes_drop_b.mp4"));
    bool dropped = false;
    bool waitShownAfterInnerDrop = false;
    int tasksRightAfterInnerDrop = -1;
    QTimer::singleShot(0, [&] {
        // Runs inside the first probe's event processing.
        dropped = true;
        DropFiles(*f.w, {b});
        waitShownAfterInnerDrop = f.w->Form_wait->isVisible();
        tasksRightAfterInnerDrop = f.state.Tasks.Count();
    });
    DropFiles(*f.w, {a});
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(waitShownAfterInnerDrop);
    EXPECT_EQ(tasksRightAfterInnerDrop, 0); // queued, not probed inside the first batch
    ASSERT_EQ(f.state.Tasks.Count(), 2);
    EXPECT_EQ(f.state.Tasks[0]->S_file, a);
    EXPECT_EQ(f.state.Tasks[1]->S_file, b);
    EXPECT_FALSE(f.w->Form_wait->isVisible());
    EXPECT_TRUE(f.w->run_button->isEnabled());
}

// A new user's batch: first an output folder nothing can be written in, then a good one
// with a file that turns out broken among good ones. Rows and the finish window tell the
// truth; pictures of both are kept for review.
TEST(RunOutcomesUi, BatchWithAnUnwritableFolderAndABrokenFile) {
    Window f("outcomes_by_hand");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.w.get()));
    const QString dir = QString::fromStdString(fixtures::ScratchDir("outcomes_by_hand_src"));
    QStringList clips;
    for (int i = 0; i < 3; ++i) {
        clips << dir + QStringLiteral("/clip%1.mp4").arg(i);
        QFile::copy(QString::fromStdString(ShortClip("outcomes_hand.mp4")), clips.last());
    }
    DropFiles(*f.w, clips);
    ASSERT_EQ(f.state.Tasks.Count(), 3);
    for (const auto& task : f.state.Tasks) {
        task->Width = 128; // encoded, not copied
        task->Height = 96;
    }

    // Messages come one by one; each is answered, the first is kept as a picture.
    QStringList messages;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (f.w->Form_Tips->isVisible()) {
            if (messages.isEmpty())
                SaveShot(*f.w->Form_Tips, "outcomes_failure_message.png");
            messages << f.w->Form_Tips->windowTitle();
            QTest::mouseClick(f.w->Form_Tips->OK_BUTTON, Qt::LeftButton);
        }
        if (f.w->Form_end_tip_hd->isVisible()) {
            SaveShot(*f.w, "outcomes_rows_at_finish.png");
            SaveShot(*f.w->Form_end_tip_hd, "outcomes_finish_window.png");
            messages << f.w->Form_end_tip_hd->windowTitle();
            f.w->Form_end_tip_hd->done(1);
        }
    });
    answer.start(20);

    f.w->Edit1->setText("/proc/");
    QTest::mouseClick(f.w->run_button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.w->TheRunner().Running(); }, 60000));
    QTest::qWait(100);
    SaveShot(*f.w, "outcomes_rows_unwritable.png");
    EXPECT_EQ(messages.size(), 3) << messages.join(" | ").toStdString();
    for (const auto& task : f.state.Tasks) {
        EXPECT_FALSE(task->done);
        EXPECT_EQ(task->Progress, 0);
        EXPECT_EQ(task->TimeString, conversion::kTaskFailedRowText);
    }

    // Three more, one of which is broken by the time its turn comes.
    QStringList more;
    for (int i = 3; i < 6; ++i) {
        more << dir + QStringLiteral("/clip%1.mp4").arg(i);
        QFile::copy(QString::fromStdString(ShortClip("outcomes_hand.mp4")), more.last());
    }
    DropFiles(*f.w, more);
    ASSERT_EQ(f.state.Tasks.Count(), 6);
    for (const auto& task : f.state.Tasks) {
        task->Width = 128;
        task->Height = 96;
    }
    {
        QFile broken(more[1]);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(QByteArray(8192, '\x5a'));
    }
    messages.clear();
    f.w->Edit1->setText(f.out);
    QTest::mouseClick(f.w->run_button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.w->TheRunner().Running(); }, 120000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !messages.isEmpty() && messages.last().contains("タスクが終了しました"); },
        5000));
    answer.stop();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), conversion::FinishWindowText(conversion::DoneText(false, 5)));
    EXPECT_EQ(QDir(f.out).entryList(QDir::Files).size(), 5);
    EXPECT_EQ(f.state.Tasks[4]->TimeString, conversion::kTaskFailedRowText);
    EXPECT_FALSE(f.state.Tasks[4]->done);
}
