// The download list's folder scan: new videos become records, everything else is counted
// and named (nine names, then "......").
#include "DownloadTestSupport.h"
#include "app/CliSession.h"
#include "download/DownloadFolderScan.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace quavix;

namespace {

// Builds a real CLI session so that MediaProbe gets the state, profiles, codecs and hosts a scan
// needs. `err` is declared first so that it outlives the session that writes to it.
struct ProbeRig {
    QTextStream err{stderr};
    app::CliEnvironment env;
    std::unique_ptr<app::cli::Session> s;
    std::unique_ptr<conversion::MediaProbe> probe;
    explicit ProbeRig(const QString& work) {
        env.AppDir = QStringLiteral(QUAVIX_BIN_DIR);
        env.DocumentsDir = work;
        env.Processors = 1;
        s = std::make_unique<app::cli::Session>(env, err);
        // Setup must run before the context is built, because the context takes references into
        // the session's state.
        s->Setup(work + "/work");
        conversion::ProbeContext ctx{s->State, s->State.Profiles, s->Codecs, s->State.Compression,
                                     s->State.Quality, s->Settings, s->ListHost, s->Prompt,
                                     s->ProbeView, QImage(130, 99, QImage::Format_RGB32), nullptr};
        // `probe` is declared after `s`, so it is destroyed before the session it refers to.
        probe = std::make_unique<conversion::MediaProbe>(ctx);
    }
};

} // namespace

TEST(FolderScanTest, VideosListedOthersCountedAndNamed) {
    ASSERT_TRUE(dltest::MakeMedia());
    const QString dir = QString::fromStdString(fixtures::ScratchDir("folderscan"));
    const QString folder = dir + "/down/";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(dltest::FixtureDir() + "/dl_clip.mp4", folder + "clip.mp4"));
    // Eleven unreadable files, bad00 to bad10; the two-digit padding makes sorted order match
    // number order, so the first nine named are bad00 to bad08.
    for (int i = 0; i < 11; ++i)
        fixtures::WriteFile((folder + QStringLiteral("bad%1.mp4").arg(i, 2, 10, QChar('0'))).toStdString(),
                            "no video here");
    fixtures::WriteFile((folder + "notes.txt").toStdString(), "text");
    // Download.ini, the .part file and the sub folder are not videos, yet the count below shows
    // they are not counted among the unrecognised.
    fixtures::WriteFile((folder + "Download.ini").toStdString(), "[Download]\nclip.mp4=x\n");
    fixtures::WriteFile((folder + "running.mp4.part").toStdString(), "half");
    QDir().mkpath(folder + "sub");
    ProbeRig rig(dir);
    const download::FolderScan scan = download::ScanDownloadFolder(folder, {}, *rig.probe);
    ASSERT_EQ(scan.Added.size(), 1u);
    EXPECT_EQ(scan.Added[0]->S_file, folder + "clip.mp4");
    EXPECT_EQ(scan.Added[0]->S_WIDTH, 320);
    EXPECT_TRUE(scan.Added[0]->check);
    // The count of 12 is the eleven bad files plus notes.txt. Only nine names are listed, each
    // ending in \r, and "......" follows in place of the other three.
    EXPECT_EQ(scan.Unrecognised, 12);
    EXPECT_EQ(scan.Names.count('\r'), 9);
    EXPECT_TRUE(scan.Names.startsWith("bad00.mp4\rbad01.mp4\r"));
    EXPECT_TRUE(scan.Names.endsWith("bad08.mp4\r......"));
    // Several unrecognised files give the header with the count in parentheses and a blank line
    // before the names.
    EXPECT_EQ(download::UnrecognisedText(scan),
              QStringLiteral("認識ファイル (12):\r\r") + scan.Names);

    // Scanning again with the listed file known adds nothing new; a new download is added.
    ASSERT_TRUE(QFile::copy(dltest::FixtureDir() + "/dl_clip.mp4", folder + "new.mp4"));
    const download::FolderScan again =
        download::ScanDownloadFolder(folder, {folder + "clip.mp4"}, *rig.probe);
    ASSERT_EQ(again.Added.size(), 1u);
    EXPECT_EQ(again.Added[0]->S_file, folder + "new.mp4");
}

TEST(FolderScanTest, OneFrameFileIsNotAVideo) {
    ASSERT_TRUE(dltest::MakeMedia());
    const QString dir = QString::fromStdString(fixtures::ScratchDir("folderscan1"));
    QDir().mkpath(dir + "/down");
    ASSERT_TRUE(QFile::copy(dltest::FixtureDir() + "/dl_onepic.mp4", dir + "/down/one.mp4"));
    ProbeRig rig(dir);
    const download::FolderScan scan = download::ScanDownloadFolder(dir + "/down", {}, *rig.probe);
    EXPECT_TRUE(scan.Added.empty());
    // With a single file the header takes the ": 1" form instead, and the lone name keeps its
    // trailing \r.
    EXPECT_EQ(download::UnrecognisedText(scan), QStringLiteral("認識ファイル: 1\r\rone.mp4\r"));
}
