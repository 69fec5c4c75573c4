// The FTP client and the network window's logic against a real FTP server on loopback
// (pyftpdlib, plain and with explicit TLS): connecting, browsing, uploading, the replace,
// resume and retry decisions, and servers and files that misbehave.
#include "common/Fixtures.h"
#include "extras/ExtrasTestSupport.h"
#include "extras/FtpClient.h"
#include "extras/LoopbackServer.h"
#include "extras/NetworkUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quavix::extras;
using testsupport::LoopbackServer;
using testsupport::ScriptedNetworkView;
using testsupport::Sha256Of;
using testsupport::WritePattern;

namespace {

// Per-test scratch folder: remote is the FTP server's root and local holds the files to upload.
// m_upload is declared after m_ftp and m_view because it is built on both, and members are
// initialised in declaration order.
class FtpServer : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_dir = QString::fromStdString(fixtures::ScratchDir("ftp_" + name));
        m_root = m_dir + QStringLiteral("/remote");
        m_local = m_dir + QStringLiteral("/local");
        QDir().mkpath(m_root);
        QDir().mkpath(m_local);
    }
    void Start(const QStringList& extra = {}) {
        m_server = std::make_unique<LoopbackServer>(
            QStringLiteral("ftp_server.py"), QStringList{QStringLiteral("--root"), m_root} + extra);
        ASSERT_GT(m_server->Port(), 0) << m_server->ErrorOutput().toStdString();
        // Account is filled in only once the server reports its port. Tests may change Password
        // afterwards to try logins.
        m_upload.Account = {QStringLiteral("127.0.0.1"), m_server->PortText(),
                            QStringLiteral("user"), QStringLiteral("secret")};
    }
    QString Local(const QString& name, qint64 size, quint32 seed = 1) {
        return WritePattern(m_local + QLatin1Char('/') + name, size, seed);
    }
    QString Remote(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }

    QString m_dir, m_root, m_local;
    std::unique_ptr<LoopbackServer> m_server;
    FtpClient m_ftp{FtpOptions{false, {}, 3, 5}};
    ScriptedNetworkView m_view;
    NetworkUpload m_upload{m_ftp, m_view};
};

TEST_F(FtpServer, ConnectsWithTheRightPasswordOnlyAndListsFoldersFirst) {
    QDir().mkpath(Remote(QStringLiteral("b folder")));
    QDir().mkpath(Remote(QStringLiteral("a")));
    Local(QStringLiteral("x"), 10);
    // A 10-byte file copied into the root gives one file row next to the two folders.
    QFile::copy(m_local + QStringLiteral("/x"), Remote(QStringLiteral("0 first.bin")));
    Start();
    m_upload.Account.Password = QStringLiteral("wrong");
    // A wrong password gives exactly one message with the connect-failure text and caption, no
    // rows, and Up disabled.
    EXPECT_FALSE(m_upload.Connect());
    EXPECT_EQ(m_view.Messages, QStringList{NetworkUpload::kConnectFailed});
    EXPECT_EQ(m_view.Captions, QStringList{NetworkUpload::kCaption});
    EXPECT_TRUE(m_view.Rows.isEmpty());
    EXPECT_FALSE(m_view.UpEnabled);

    m_upload.Account.Password = QStringLiteral("secret");
    ASSERT_TRUE(m_upload.Connect());
    EXPECT_EQ(m_view.Folder, QStringLiteral("/"));
    EXPECT_TRUE(m_view.UpEnabled);
    // Folders come first, in angle brackets, and the file comes last as its name followed by
    // "size: 10".
    ASSERT_EQ(m_view.Rows.size(), 3);
    EXPECT_TRUE(m_view.Rows.contains(QStringLiteral("<a>")));
    EXPECT_TRUE(m_view.Rows.contains(QStringLiteral("<b folder>")));
    EXPECT_EQ(m_view.Rows[2], QStringLiteral("0 first.bin size: 10"));
}

TEST_F(FtpServer, BrowsesDownAndUpThroughNamesWithBlanksQuotesAndJapanese) {
    const QString deep = QStringLiteral("動画 \"new\" 'x' #1");
    QDir().mkpath(Remote(deep + QStringLiteral("/inner")));
    Local(QStringLiteral("f"), 3);
    QFile::copy(m_local + QStringLiteral("/f"), Remote(deep + QStringLiteral("/ファイル 1.mp4")));
    Start();
    ASSERT_TRUE(m_upload.Connect());
    // A folder row is opened by its bracketed text. The name mixes blanks, both quote kinds, a
    // hash sign and Japanese, so the path handling must pass all of them through.
    ASSERT_TRUE(m_upload.OpenRow(QLatin1Char('<') + deep + QLatin1Char('>')));
    EXPECT_EQ(m_view.Folder, QLatin1Char('/') + deep);
    EXPECT_EQ(m_view.Rows,
              (QStringList{QStringLiteral("<inner>"), QStringLiteral("ファイル 1.mp4 size: 3")}));
    ASSERT_TRUE(m_upload.OpenRow(QStringLiteral("<inner>")));
    EXPECT_EQ(m_view.Folder, QLatin1Char('/') + deep + QStringLiteral("/inner"));
    // The first Up leaves inner and the second returns to the root, whose only row is the deep
    // folder.
    m_upload.Up();
    m_upload.Up();
    EXPECT_EQ(m_view.Folder, QStringLiteral("/"));
    EXPECT_EQ(m_view.Rows, QStringList{QLatin1Char('<') + deep + QLatin1Char('>')});
    // A folder that went away in the meantime cannot be entered: the folder stays.
    QDir(Remote(deep)).removeRecursively();
    EXPECT_FALSE(m_upload.OpenRow(QLatin1Char('<') + deep + QLatin1Char('>')));
    EXPECT_EQ(m_view.Folder, QStringLiteral("/"));
}

TEST_F(FtpServer, UploadsOneAndAllIntoTheChosenFolderAndListsThem) {
    QDir().mkpath(Remote(QStringLiteral("target")));
    const QString a = Local(QStringLiteral("a clip.mp4"), 300000, 1);
    const QString b = Local(QStringLiteral("b.mkv"), 5, 2);
    const QString empty = Local(QStringLiteral("empty.ts"), 0, 3);
    Start();
    ASSERT_TRUE(m_upload.Connect());
    ASSERT_TRUE(m_upload.OpenRow(QStringLiteral("<target>")));
    // Add returns false for a path already in the list, so the list holds a, b and the empty file.
    EXPECT_TRUE(m_upload.List.Add(a));
    EXPECT_FALSE(m_upload.List.Add(a)); // a second time: still one entry
    EXPECT_TRUE(m_upload.List.Add(b));
    EXPECT_TRUE(m_upload.List.Add(empty));
    ASSERT_EQ(m_upload.List.Count(), 3);
    // All three files reach target without a question, including the 0-byte one. Afterwards the
    // rows show the new files, the upload controls are enabled again, UploadBusy is cleared and
    // LocalSize is back to 0.
    m_upload.UploadAll();
    EXPECT_EQ(m_view.Messages, QStringList{QStringLiteral(
                                   "おめでとう、すべてのファイルが正常にアップロードされます!")});
    EXPECT_TRUE(m_view.Questions.isEmpty());
    for (const QString& path : {a, b, empty}) {
        const QString remote = Remote(QStringLiteral("target/") + QFileInfo(path).fileName());
        EXPECT_EQ(Sha256Of(remote), Sha256Of(path)) << path.toStdString();
    }
    for (UploadStatus s : m_upload.List.Status)
        EXPECT_EQ(s, UploadStatus::Done);
    EXPECT_TRUE(m_view.Rows.contains(QStringLiteral("a clip.mp4 size: 300000")));
    EXPECT_TRUE(m_view.UploadEnabled);
    EXPECT_FALSE(m_upload.UploadBusy);
    EXPECT_EQ(m_upload.LocalSize, 0);
}

TEST_F(FtpServer, UploadAllAgainAsksToReplaceAndNoKeepsTheRemoteFile) {
    const QString a = Local(QStringLiteral("a.bin"), 1000, 1);
    Start();
    ASSERT_TRUE(m_upload.Connect());
    m_upload.List.Add(a);
    m_upload.UploadAll();
    ASSERT_EQ(Sha256Of(Remote(QStringLiteral("a.bin"))), Sha256Of(a));
    // The same name, other contents of the same size: Yes replaces it.
    WritePattern(a, 1000, 9);
    // An equal size means there is nothing to resume, so UploadAll asks before overwriting. The
    // one queued yes answers that question.
    m_view.Answers = {true};
    m_upload.UploadAll();
    ASSERT_EQ(m_view.Questions.size(), 1);
    EXPECT_TRUE(m_view.Questions[0].startsWith(
        a + QStringLiteral("\r\r同じ名前のファイルが既に存在します。 \r\r")));
    EXPECT_EQ(Sha256Of(Remote(QStringLiteral("a.bin"))), Sha256Of(a));
    // No leaves it and counts as done.
    WritePattern(a, 1000, 5);
    m_view.Answers = {false};
    // The second run adds exactly one question. A no answer leaves the seed-9 contents on the
    // server, and the entry still counts as Done.
    m_upload.UploadAll();
    EXPECT_EQ(m_view.Questions.size(), 2);
    EXPECT_NE(Sha256Of(Remote(QStringLiteral("a.bin"))), Sha256Of(a));
    EXPECT_EQ(m_upload.List.Status[0], UploadStatus::Done);
}

TEST_F(FtpServer, AShorterRemoteFileIsResumedFromItsSizeWithoutAsking) {
    // The local file is 4 MiB and its first 3 MiB are already on the server. The upload must
    // continue from 3 MiB without asking.
    const QString a = Local(QStringLiteral("resume.bin"), 4 << 20, 4);
    QFile in(a);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile part(Remote(QStringLiteral("resume.bin")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(in.read(3 << 20));
    part.close();
    Start();
    ASSERT_TRUE(m_upload.Connect());
    m_upload.List.Add(a);
    int firstPercent = -1;
    // The events processed just before the transfer starts: the progress already counts the
    // remote part.
    m_view.OnEvents = [&] {
        m_upload.ProgressTick();
        // The second space-separated word of the first progress text is read as the percent. With
        // 3 of 4 MiB already present, that must be at least 75.
        if (firstPercent < 0 && !m_view.ProgressTexts.isEmpty())
            firstPercent = m_view.ProgressTexts.first().section(QLatin1Char(' '), 1, 1).toInt();
    };
    m_upload.UploadAll();
    EXPECT_TRUE(m_view.Questions.isEmpty());
    EXPECT_EQ(Sha256Of(Remote(QStringLiteral("resume.bin"))), Sha256Of(a));
    EXPECT_GE(firstPercent, 75);
}

TEST_F(FtpServer, ADroppedConnectionFailsTheFileAndTheRetryResumesIt) {
    const QString big = Local(QStringLiteral("fifty.bin"), 50 << 20, 6);
    Start({QStringLiteral("--drop-after"), QString::number(20 << 20)});
    ASSERT_TRUE(m_upload.Connect());
    m_upload.List.Add(big);
    qint64 remoteAfterFirstRun = -1;
    // The first question, the retry, is answered yes. Any later question gets no, so there is at
    // most one retry run.
    m_view.DefaultAnswer = false;
    m_view.Answers = {true};
    // The retry question comes after the first run: the partial remote file is there.
    m_view.OnEvents = [&] {
        // Updated on every event until the retry question is asked. It therefore ends as the
        // remote size left by the dropped first run, which must lie between 0 and 50 MiB.
        if (m_view.Questions.size() == 0)
            remoteAfterFirstRun = QFileInfo(Remote(QStringLiteral("fifty.bin"))).size();
    };
    m_upload.UploadAll();
    ASSERT_EQ(m_view.Questions.size(), 1);
    EXPECT_EQ(m_view.Questions[0],
              QStringLiteral(
                  "一部のファイルのアップロードは失敗しました。もう一度アップロードしますか?"));
    EXPECT_GT(remoteAfterFirstRun, 0);
    EXPECT_LT(remoteAfterFirstRun, 50 << 20);
    EXPECT_EQ(Sha256Of(Remote(QStringLiteral("fifty.bin"))), Sha256Of(big));
    EXPECT_EQ(m_upload.List.Status[0], UploadStatus::Done);
}

TEST_F(FtpServer, AFullDiskAndAVanishedFileAreFailedNeverUploaded) {
    const QString big = Local(QStringLiteral("big.bin"), 3 << 20, 1);
    const QString gone = Local(QStringLiteral("gone.bin"), 10, 2);
    const QString small = Local(QStringLiteral("small.bin"), 1000, 3);
    // The server's quota is 1 MiB, so the 3 MiB big.bin fails partway. gone.bin is deleted after
    // being listed so it cannot be opened, and small.bin still fits.
    Start({QStringLiteral("--quota"), QString::number(1 << 20)});
    ASSERT_TRUE(m_upload.Connect());
    for (const QString& p : {big, gone, small})
        m_upload.List.Add(p);
    QFile::remove(gone);
    // The one retry question is answered no, so both failures remain.
    m_view.DefaultAnswer = false;
    m_upload.UploadAll();
    EXPECT_EQ(m_upload.List.Status[0], UploadStatus::Failed);
    EXPECT_EQ(m_upload.List.Status[1], UploadStatus::Failed);
    EXPECT_EQ(m_upload.List.Status[2], UploadStatus::Done);
    EXPECT_TRUE(
        m_view.Messages.contains(gone + QStringLiteral("\rファイルオープン失敗しました。")));
    EXPECT_EQ(m_view.Questions.size(), 1); // the retry question, answered No
    EXPECT_EQ(Sha256Of(Remote(QStringLiteral("small.bin"))), Sha256Of(small));
    EXPECT_LT(QFileInfo(Remote(QStringLiteral("big.bin"))).size(), 3 << 20);
}

TEST_F(FtpServer, ClosingDuringAnUploadAsksAndNoKeepsItRunning) {
    const QString big = Local(QStringLiteral("close.bin"), 20 << 20, 8);
    Start();
    ASSERT_TRUE(m_upload.Connect());
    m_upload.List.Add(big);
    int asked = 0;
    bool mayClose = true;
    // Pump is called during the transfer. The first time GetJD is above 0, it asks MayClose once
    // with no as the answer.
    m_ftp.Pump = [&] {
        if (asked == 0 && m_ftp.GetJD() > 0) {
            ++asked;
            m_view.Answers = {false};
            mayClose = m_upload.MayClose();
        }
    };
    m_upload.UploadAll();
    EXPECT_EQ(asked, 1);
    // No keeps the transfer running until the file is complete and Done.
    EXPECT_FALSE(mayClose);
    EXPECT_EQ(m_view.Questions.value(0), QStringLiteral("アップロード中です。終了を確認しますか?"));
    EXPECT_EQ(Sha256Of(Remote(QStringLiteral("close.bin"))), Sha256Of(big));
    EXPECT_EQ(m_upload.List.Status[0], UploadStatus::Done);
}

TEST_F(FtpServer, ClosingWithYesStopsTheTransferAndTheFileIsNotDone) {
    const QString big = Local(QStringLiteral("stop.bin"), 40 << 20, 8);
    const QString next = Local(QStringLiteral("next.bin"), 10, 8);
    Start();
    ASSERT_TRUE(m_upload.Connect());
    m_upload.List.Add(big);
    m_upload.List.Add(next);
    // Once GetJD is above 0, the close question is answered yes. When MayClose agrees, the
    // connection is freed as a closing window would; UploadStop then keeps this from running
    // again.
    m_ftp.Pump = [&] {
        if (!m_upload.UploadStop && m_ftp.GetJD() > 0) {
            m_view.Answers = {true};
            if (m_upload.MayClose())
                m_ftp.FreeFTP(); // the window closes
        }
    };
    m_upload.UploadAll();
    EXPECT_TRUE(m_upload.UploadStop);
    // The interrupted file is Failed. The next file is never started and stays Queued, and no
    // summary message is shown.
    EXPECT_EQ(m_upload.List.Status[0], UploadStatus::Failed);
    EXPECT_EQ(m_upload.List.Status[1], UploadStatus::Queued);
    EXPECT_FALSE(QFileInfo::exists(Remote(QStringLiteral("next.bin"))));
    EXPECT_FALSE(m_ftp.Connected());
    EXPECT_EQ(m_view.Messages.size(), 0); // no summary for a closed window
}

TEST_F(FtpServer, WorksWithoutMlsdFromTheListFormat) {
    QDir().mkpath(Remote(QStringLiteral("dir with blanks")));
    Local(QStringLiteral("f"), 7);
    QFile::copy(m_local + QStringLiteral("/f"), Remote(QStringLiteral("名前 'q'.mp4")));
    // With --no-mlsd the rows must come from the LIST format, and names with blanks and quotes
    // must come through intact.
    Start({QStringLiteral("--no-mlsd")});
    ASSERT_TRUE(m_upload.Connect());
    EXPECT_EQ(m_view.Rows, (QStringList{QStringLiteral("<dir with blanks>"),
                                        QStringLiteral("名前 'q'.mp4 size: 7")}));
}

TEST_F(FtpServer, DeletesTheChosenFileRow) {
    Local(QStringLiteral("f"), 7);
    QFile::copy(m_local + QStringLiteral("/f"), Remote(QStringLiteral("old file.mp4")));
    Start();
    ASSERT_TRUE(m_upload.Connect());
    // DeleteRow takes the full row text, including the size suffix.
    m_upload.DeleteRow(QStringLiteral("old file.mp4 size: 7"));
    EXPECT_FALSE(QFileInfo::exists(Remote(QStringLiteral("old file.mp4"))));
    EXPECT_TRUE(m_view.Rows.isEmpty());
}

TEST_F(FtpServer, UnreachableRefusedAndSilentServersFailWithinTheTimeouts) {
    Start();
    const QString port = m_server->PortText();
    m_server->Stop();
    LoopbackServer silent(QStringLiteral("ftp_server.py"),
                          {QStringLiteral("--root"), m_root, QStringLiteral("--silent")});
    ASSERT_GT(silent.Port(), 0);
    // Four ways to fail: the port of a stopped server, a server that never answers, a port out of
    // range and an empty port. Each must fail Connect with one message, and the UploadAll that
    // follows must leave the entry Queued and the controls enabled.
    const QStringList ports{port, silent.PortText(), QStringLiteral("99999"), QString()};
    for (const QString& p : ports) {
        ScriptedNetworkView view;
        // A fresh view and NetworkUpload for each port keep messages from piling up, while m_ftp
        // is shared.
        NetworkUpload upload(m_ftp, view);
        upload.Account = {QStringLiteral("127.0.0.1"), p, QStringLiteral("user"),
                          QStringLiteral("secret")};
        EXPECT_FALSE(upload.Connect()) << p.toStdString();
        EXPECT_EQ(view.Messages, QStringList{NetworkUpload::kConnectFailed});
        upload.List.Add(m_dir + QStringLiteral("/whatever"));
        upload.UploadAll();
        EXPECT_EQ(upload.List.Status[0], UploadStatus::Queued);
        EXPECT_TRUE(view.UploadEnabled);
    }
}

// A server that confirms a transfer it kept only part of: the file is not counted as
// uploaded, and the retry continues it from what the server has.
TEST_F(FtpServer, AConfirmedButShortRemoteFileIsNotCountedAsUploaded) {
    const QString a = Local(QStringLiteral("short.bin"), 3 << 20, 2);
    // The server keeps only the first MiB but still confirms the transfer. The size check must
    // catch the short file.
    Start({QStringLiteral("--lose-after"), QString::number(1 << 20)});
    ASSERT_TRUE(m_upload.Connect());
    m_upload.List.Add(a);
    m_view.DefaultAnswer = false;
    m_upload.UploadAll();
    EXPECT_EQ(m_upload.List.Status[0], UploadStatus::Failed);
    EXPECT_EQ(m_view.Questions, QStringList{NetworkUpload::kRetryQuestion});
    // The retry was answered no, so the remote file stays at the 1 MiB the server kept.
    EXPECT_EQ(QFileInfo(Remote(QStringLiteral("short.bin"))).size(), 1 << 20);
}

// The same fixture under its own name for the TLS case.
class FtpTlsServer : public FtpServer {};

TEST_F(FtpTlsServer, UploadsOverExplicitTlsAndRefusesPlainWhereTlsIsRequired) {
    // The same certificate path is passed to the server with --tls and to the TLS client's
    // options.
    const QString cert = m_dir + QStringLiteral("/server.pem");
    const QString a = Local(QStringLiteral("secure clip.mp4"), 2 << 20, 3);
    Start({QStringLiteral("--tls"), cert, QStringLiteral("--tls-required")});
    m_ftp.Options = FtpOptions{false, {}, 3, 5};
    FtpClient plain(FtpOptions{false, {}, 3, 5});
    // A client without TLS must be refused, because the server requires TLS.
    EXPECT_FALSE(plain.InitFTP(QStringLiteral("127.0.0.1"), m_server->PortText(),
                               QStringLiteral("user"), QStringLiteral("secret")));
    // These options differ from the plain client's only in their first two fields: true and the
    // certificate path.
    FtpClient tls(FtpOptions{true, cert, 3, 5});
    ScriptedNetworkView view;
    NetworkUpload upload(tls, view);
    upload.Account = m_upload.Account;
    ASSERT_TRUE(upload.Connect()) << tls.LastError().toStdString();
    upload.List.Add(a);
    upload.UploadAll();
    // No question means neither a replace nor a retry prompt came up.
    EXPECT_TRUE(view.Questions.isEmpty()) << view.Questions.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(upload.List.Status[0], UploadStatus::Done) << tls.LastError().toStdString();
    EXPECT_EQ(Sha256Of(Remote(QStringLiteral("secure clip.mp4"))), Sha256Of(a));
    EXPECT_TRUE(view.Rows.contains(QStringLiteral("secure clip.mp4 size: 2097152")));
    // The last message shown must be the all-uploaded summary.
    EXPECT_EQ(view.Messages.value(view.Messages.size() - 1),
              QStringLiteral("おめでとう、すべてのファイルが正常にアップロードされます!"));
}

} // namespace
