// Files from outside the window: a later start of the program hands its files to the
// running window, which adds them as dropped files, but only once no run, dialog or
// splash holds it.
#include "app/Startup.h"
#include "core/SingleInstance.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/LaunchFileQueue.h"
#include "ui/core/TDvdVideoConverter.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

using namespace quavix;

namespace {

std::string Joined(const QStringList& files) {
    return files.join(u'|').toStdString();
}

QString Clip(const std::string& name) {
    return QString::fromStdString(fixtures::Make(
        name, {"-f", "lavfi", "-i", "testsrc=s=160x120:r=25:d=1", "-f", "lavfi", "-i",
               "sine=f=440:r=44100:d=1", "-c:v", "mpeg4", "-c:a", "aac", "-shortest"}));
}

struct Window {
    app::AppState state;
    std::unique_ptr<ui::TDvdVideoConverter> w;
    explicit Window(const std::string& name) {
        app::StartupOptions options;
        options.documentsDir = QString::fromStdString(fixtures::ScratchDir(name));
        options.appDir = QStringLiteral(QUAVIX_BIN_DIR) + "/";
        options.processorCount = 2;
        const QString outputDir = app::RunStartup(state, options).outputDir;
        w = std::make_unique<ui::TDvdVideoConverter>(state, outputDir);
    }
    std::string Sources() const {
        QStringList files;
        for (const auto& task : state.Tasks)
            files << task->S_file;
        return Joined(files);
    }
};

// Runs the event loop for a while without expecting anything to happen.
void Idle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// The path main() wires: the first copy's instance feeds the queue, the queue the window.
TEST(LaunchFilesUi, ALaterStartsFilesJoinTheRunningWindowsList) {
    Window f("launch_second_start");
    f.w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.w.get()));
    const QString dir = QString::fromStdString(fixtures::ScratchDir("launch_second_start_rt"));
    core::SingleInstance first(app::kInstanceName, dir);
    ASSERT_TRUE(first.Claim());
    ui::LaunchFileQueue queue(*f.w);
    QObject::connect(&first, &core::SingleInstance::FilesRequested, &queue,
                     &ui::LaunchFileQueue::Add);

    const QStringList files{Clip("launch_a.mp4"), Clip("launch b.avi")};
    bool answered = false;
    QThread* later = QThread::create([&] {
        core::SingleInstance second(app::kInstanceName, dir);
        answered = !second.Claim() && second.ActivateRunning(5000, files);
    });
    later->start();
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 10000);
    later->wait();
    delete later;
    EXPECT_TRUE(answered);
    QTRY_COMPARE_WITH_TIMEOUT(f.state.Tasks.Count(), 2, 20000);
    EXPECT_EQ(f.Sources(), Joined(files));
    EXPECT_TRUE(queue.Waiting().isEmpty());
}

// Files that come while the window cannot take a drop wait for it: before it shows (the
// splash), under a modal window and during a run. None is lost or taken early.
TEST(LaunchFilesUi, FilesWaitUntilTheWindowCanTakeThem) {
    Window f("launch_waits");
    ui::LaunchFileQueue queue(*f.w);
    const QString a = Clip("launch_a.mp4");
    const QString b = Clip("launch b.avi");
    const QString c = Clip("launch_c.mkv");

    queue.Add({a}); // the command line of the first start, before the window shows
    Idle(3 * ui::LaunchFileQueue::kRetryMs);
    EXPECT_EQ(f.state.Tasks.Count(), 0);
    EXPECT_EQ(Joined(queue.Waiting()), Joined({a}));
    f.w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.w.get()));
    QTRY_COMPARE_WITH_TIMEOUT(f.state.Tasks.Count(), 1, 20000);

    {
        QDialog modal(f.w.get());
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);
        queue.Add({b});
        Idle(3 * ui::LaunchFileQueue::kRetryMs);
        EXPECT_EQ(f.state.Tasks.Count(), 1);
        modal.close();
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.state.Tasks.Count(), 2, 20000);

    // A run shows its cancel button; the list takes no file until the run ends.
    f.w->cancel_button->show();
    ASSERT_TRUE(f.w->IsConverting());
    queue.Add({c});
    Idle(3 * ui::LaunchFileQueue::kRetryMs);
    EXPECT_EQ(f.state.Tasks.Count(), 2);
    EXPECT_EQ(Joined(queue.Waiting()), Joined({c}));
    f.w->cancel_button->hide();
    QTRY_COMPARE_WITH_TIMEOUT(f.state.Tasks.Count(), 3, 20000);
    EXPECT_EQ(f.Sources(), Joined({a, b, c}));
    EXPECT_TRUE(queue.Waiting().isEmpty());
}
