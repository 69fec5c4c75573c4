// The transfer loop and the download worker against the fixture site: complete, short,
// dropped and refused transfers, removal while downloading, the one-frame file, the
// worker limit and "Download.ini".
#include "DownloadTestSupport.h"
#include "core/ITaskListHost.h"
#include "core/IUserPrompt.h"
#include "core/TaskList.h"
#include "download/DownloadStart.h"
#include "download/Transfer.h"
#include "engine/QueueDispatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::download;

namespace {

// Gives an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Confirms everything and does nothing else, except that StopDownload stops the task's worker;
// removing a task in these tests reaches the worker through it.
class ListHost final : public core::ITaskListHost {
public:
    bool IsConverting() const override { return false; }
    bool Confirm(const QString&) override { return true; }
    void ShowEmptyListPicture(bool) override {}
    void SetClearEnabled(bool) override {}
    void SetRunEnabled(bool) override {}
    void Repaint() override {}
    void RemoveMergeBar(int) override {}
    void RemoveMergeCandidate(const QString&) override {}
    void StopDownload(core::TDVDItem& task) override {
        if (task.DownloadThread)
            task.DownloadThread->Stop();
    }
    void StopPreview() override {}
    void ClearSprites() override {}
    void ResetOutputControls() override {}
};

class Prompt final : public core::IUserPrompt {
public:
    // Keeps every message so that the tests can check the last refusal text.
    void ShowMessage(const QString& text) override { Messages << text; }
    bool Confirm(const QString&) override { return true; }
    QStringList Messages;
};

// Turns the file into an ordinary task by a light check of its own: the real probe is
// covered by the end-to-end run; here the worker's side of the hand-over is what counts.
class Host final : public IDownloadHost {
public:
    void RepaintList() override { ++Repaints; }
    // Every path offered is recorded. A file under 100 bytes is refused with a reason; otherwise
    // the task stops being a download and points at the file.
    bool ConvertTask(core::TDVDItem& task, const QString& path, QString* reason) override {
        Converted << path;
        if (QFileInfo(path).size() < 100) {
            *reason = QStringLiteral("too small");
            return false;
        }
        task.isDown = false;
        task.S_file = path;
        return true;
    }
    int Repaints = 0;
    QStringList Converted;
};

} // namespace

class WorkerSiteTest : public ::testing::Test {
protected:
    // The site is started once for the whole suite; release() hands ownership to the raw pointer,
    // and TearDownTestSuite deletes it, which closes the helper's stdin and ends it.
    static void SetUpTestSuite() {
        ASSERT_TRUE(dltest::MakeMedia());
        s_site = dltest::StartSite().release();
        ASSERT_GT(s_site->Port(), 0);
    }
    static void TearDownTestSuite() {
        delete s_site;
        s_site = nullptr;
    }
    void SetUp() override {
        m_dir = QString::fromStdString(fixtures::ScratchDir(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    static QString Url(const QString& path) { return s_site->Base() + path; }
    QString m_dir;
    static dltest::LocalServer* s_site;
};
dltest::LocalServer* WorkerSiteTest::s_site = nullptr;

TEST_F(WorkerSiteTest, TransferOutcomes) {
    const QString random = dltest::FixtureDir() + QStringLiteral("/dl_random.bin");
    const int64_t randomSize = QFileInfo(random).size();
    std::atomic<bool> stop{false};
    struct Case {
        QString path;
        int64_t expected;
        bool complete;
        int64_t written; // -1: not checked
    } cases[] = {
        {"/more/200000", 200000, true, 200000},      // more bytes than announced
        {"/fewer/200000", 200000, false, -1},        // fewer: resumed, still short
        {"/len1000", 1000, true, 1000},
        {"/len1000", 50000000, false, 1000},         // the site-mode default size
        {"/404", 1000, false, 0},
        {"/htmlmedia", 1000, false, -1},             // a web page instead of media
        {"/nolength/dl_clip.mp4", -1, true, QFileInfo(dltest::FixtureDir() + "/dl_clip.mp4").size()},
        {"/drop/dl_random.bin", randomSize, true, randomSize}, // dropped half-way, resumed
    };
    // Each case overwrites the same target, so no case depends on what an earlier one left behind.
    for (const Case& c : cases) {
        const QString target = m_dir + QStringLiteral("/out.bin");
        int blocks = 0;
        const TransferOutcome out =
            TransferFile(Url(c.path), target, c.expected, stop, [&](int64_t) { ++blocks; });
        EXPECT_EQ(out.Complete, c.complete) << c.path.toStdString() << " " << out.Error.toStdString();
        if (c.written >= 0) {
            EXPECT_EQ(out.Written, c.written) << c.path.toStdString();
        }
        EXPECT_GE(blocks, 1) << c.path.toStdString();
    }
    // The resumed file is the served file byte for byte.
    const TransferOutcome again = TransferFile(Url("/drop/dl_random.bin"), m_dir + "/r.bin",
                                               randomSize, stop, nullptr);
    // The dropped transfer is resumed exactly once, and the result matches the served file byte
    // for byte.
    EXPECT_EQ(again.Resumes, 1);
    EXPECT_EQ(ReadAll(m_dir + "/r.bin"), ReadAll(random));
    const TransferOutcome fewer =
        TransferFile(Url("/fewer/200000"), m_dir + "/f.bin", 200000, stop, nullptr);
    // A server that always sends too little uses up every allowed resume, kMaxResumes, and still
    // ends incomplete.
    EXPECT_EQ(fewer.Resumes, kMaxResumes) << fewer.Error.toStdString();
    EXPECT_FALSE(fewer.Complete);
}

TEST_F(WorkerSiteTest, FullDiskFailsTheTransfer) {
    std::atomic<bool> stop{false};
    // Writes to /dev/full fail for lack of space, and the error text must say "disk full".
    const TransferOutcome out =
        TransferFile(Url("/media/dl_random.bin"), QStringLiteral("/dev/full"), 1000, stop, nullptr);
    EXPECT_FALSE(out.Complete);
    EXPECT_TRUE(out.Error.contains(QStringLiteral("disk full"))) << out.Error.toStdString();
}

namespace {

// Ctx is declared last because it holds references to the members above it, which are constructed
// before it.
struct Rig {
    core::TaskList Tasks;
    ListHost List;
    Prompt Ask;
    Host Worker;
    engine::QueueDispatcher Main;
    DownloadThreads Threads;
    StartContext Ctx{Tasks, List, Ask, Threads, Worker, Main};

    // Runs the main thread's side until the worker has ended.
    bool RunUntilEnded(TDownloadThread* w, int maxSeconds = 60) {
        // Polls in 100 ms rounds, running work the worker queued for the main thread, for up to
        // maxSeconds × 10 rounds (600 for the default of 60). The final Drain runs whatever was
        // queued as the worker ended.
        for (int i = 0; i < maxSeconds * 10 && !w->Ended(); ++i)
            Main.WaitAndDrain(std::chrono::milliseconds(100));
        Main.Drain();
        return w->Ended();
    }
};

// Builds an offer with a single version; its size is kept as text, as in the Offer's Sizes list.
Offer OneVersion(const QString& link, int64_t size, const QString& line = QStringLiteral("mp4")) {
    Offer o;
    o.Lines << line;
    o.Links << link;
    o.Sizes << QString::number(size);
    return o;
}

} // namespace

TEST_F(WorkerSiteTest, FinishedDownloadIsRecordedAndHandedOver) {
    Rig rig;
    const QString clip = dltest::FixtureDir() + "/dl_clip.mp4";
    const Offer offer = OneVersion(Url("/media/dl_clip.mp4"), QFileInfo(clip).size());
    DownloadChoice choice{&offer, 0, QStringLiteral("Title"), Url("/plain"), m_dir + "/sub/dir",
                          QImage()};
    TDownloadThread* w = nullptr;
    // The address-of `w` receives the started worker; the later calls pass none.
    ASSERT_EQ(StartDownload(choice, rig.Ctx, &w), StartOutcome::Started);
    ASSERT_EQ(rig.Tasks.Count(), 1);
    // The list was empty, so nothing is selected after the task is added.
    EXPECT_EQ(rig.Tasks.SelectedIndex, -1); // the list was empty before
    EXPECT_EQ(rig.Tasks[0]->TimeString, kWaiting);
    EXPECT_EQ(rig.Tasks[0]->Down_tip, kTipPlain);
    EXPECT_EQ(rig.Tasks[0]->outname, QStringLiteral("Title0"));
    ASSERT_TRUE(rig.RunUntilEnded(w));
    EXPECT_TRUE(w->Succeeded()) << w->FailureReason().toStdString();
    const QString saved = m_dir + "/sub/dir/Title0.mp4";
    EXPECT_EQ(ReadAll(saved), ReadAll(clip));
    EXPECT_FALSE(QFile::exists(saved + ".part"));
    // ReadSourcePage looks up the page recorded in the folder's Download.ini under the file name.
    EXPECT_EQ(ReadSourcePage(m_dir + "/sub/dir", "Title0.mp4"), Url("/plain"));
    EXPECT_EQ(rig.Worker.Converted, QStringList{saved});
    EXPECT_FALSE(rig.Tasks[0]->isDown);
    EXPECT_EQ(rig.Tasks[0]->download_progress, 100);
    // The same link again is refused while its task is in the list.
    EXPECT_EQ(StartDownload(choice, rig.Ctx), StartOutcome::Duplicate);
    EXPECT_EQ(rig.Ask.Messages.last(), kDuplicateDownload);
}

TEST_F(WorkerSiteTest, ShortDownloadFailsAndLeavesNothing) {
    Rig rig;
    // The site sends 1000 bytes against an announced 50000000, so the transfer stays short and the
    // download fails.
    const Offer offer = OneVersion(Url("/len1000"), 50000000);
    DownloadChoice choice{&offer, 0, QStringLiteral("T"), Url("/plain"), m_dir, QImage()};
    TDownloadThread* w = nullptr;
    ASSERT_EQ(StartDownload(choice, rig.Ctx, &w), StartOutcome::Started);
    ASSERT_TRUE(rig.RunUntilEnded(w));
    EXPECT_FALSE(w->Succeeded());
    EXPECT_EQ(rig.Tasks[0]->download_string, kDownloadFailed);
    EXPECT_TRUE(rig.Tasks[0]->TimeString.isEmpty());
    EXPECT_TRUE(rig.Tasks[0]->isDown);
    EXPECT_TRUE(rig.Worker.Converted.isEmpty());
    // An empty folder shows that the partial file was deleted.
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files), QStringList{});
}

TEST_F(WorkerSiteTest, RemovingTheTaskEndsItsWorkerQuietly) {
    Rig rig;
    const Offer offer = OneVersion(Url("/slow"), 100000000);
    DownloadChoice choice{&offer, 0, QStringLiteral("Slow"), Url("/plain"), m_dir, QImage()};
    TDownloadThread* w = nullptr;
    ASSERT_EQ(StartDownload(choice, rig.Ctx, &w), StartOutcome::Started);
    // A shared_ptr held here keeps the worker object alive after the task that owned it is
    // removed.
    std::shared_ptr<TDownloadThread> keep = rig.Threads.Workers().front();
    // Let some blocks arrive, then remove the task as the list's remove button does.
    for (int i = 0; i < 10; ++i)
        rig.Main.WaitAndDrain(std::chrono::milliseconds(100));
    rig.Tasks.SelectedIndex = 0;
    // RemoveSelected stops the worker through ListHost::StopDownload before the task goes.
    ASSERT_TRUE(rig.Tasks.RemoveSelected(rig.List));
    EXPECT_TRUE(keep->Stopped());
    ASSERT_TRUE(rig.RunUntilEnded(keep.get(), 10));
    keep->Join();
    EXPECT_FALSE(keep->Succeeded());
    // A worker that was stopped ends without a failure reason, so nothing is reported to the user.
    EXPECT_TRUE(keep->FailureReason().isEmpty());
    EXPECT_TRUE(rig.Worker.Converted.isEmpty());
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files), QStringList{});
}

TEST_F(WorkerSiteTest, AtMostAHundredWorkers) {
    Rig rig;
    std::vector<Offer> offers;
    for (int i = 0; i < kMaxDownloads + 1; ++i)
        offers.push_back(OneVersion(Url("/slow?n=%1").arg(i), 100000000));
    for (int i = 0; i < kMaxDownloads; ++i) {
        DownloadChoice c{&offers[i], 0, QStringLiteral("S%1_").arg(i), Url("/plain"), m_dir, QImage()};
        ASSERT_EQ(StartDownload(c, rig.Ctx), StartOutcome::Started) << i;
    }
    DownloadChoice extra{&offers[kMaxDownloads], 0, QStringLiteral("X"), Url("/plain"), m_dir,
                         QImage()};
    // Start number kMaxDownloads + 1 is refused and the list is unchanged.
    EXPECT_EQ(StartDownload(extra, rig.Ctx), StartOutcome::TooMany);
    EXPECT_EQ(rig.Ask.Messages.last(), kTooManyDownloads);
    EXPECT_EQ(rig.Tasks.Count(), kMaxDownloads);
    // Two of them are removed; once they have ended a new one is accepted.
    for (int k = 0; k < 2; ++k) {
        rig.Tasks.SelectedIndex = 0;
        // The copied pointer keeps each removed worker alive until RunUntilEnded sees it end.
        auto w = rig.Tasks[0]->DownloadThread;
        ASSERT_TRUE(rig.Tasks.RemoveSelected(rig.List));
        ASSERT_TRUE(rig.RunUntilEnded(w, 10));
    }
    // Space is freed only once the removed workers have ended, not at removal alone.
    EXPECT_EQ(StartDownload(extra, rig.Ctx), StartOutcome::Started);
    rig.Tasks.Clear(rig.List); // stops every worker before the tasks go
    rig.Threads.StopAll();
}

TEST_F(WorkerSiteTest, UncreatableFolderIsRefused) {
    Rig rig;
    const Offer offer = OneVersion(Url("/len1000"), 1000);
    fixtures::WriteFile((m_dir + "/file").toStdString(), "x");
    // The folder cannot be made because "file" is a regular file, so the start is refused before
    // any task is added.
    DownloadChoice choice{&offer, 0, QStringLiteral("T"), Url("/plain"), m_dir + "/file/sub",
                          QImage()};
    EXPECT_EQ(StartDownload(choice, rig.Ctx), StartOutcome::FolderFailed);
    EXPECT_EQ(rig.Ask.Messages.last(), kFolderNotCreated);
    EXPECT_EQ(rig.Tasks.Count(), 0);
}
