// quavix-cli upload and convert --upload against a loopback FTP server: the password's
// ways in, the resume and replace rules, retries and the exit codes.
#include "common/Fixtures.h"
#include "extras/ExtrasTestSupport.h"
#include "extras/LoopbackServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using testsupport::LoopbackServer;
using testsupport::Sha256Of;
using testsupport::WritePattern;

namespace {

// Result of one quavix-cli run. The code stays -1 when the process did not start or did not exit
// normally, so a test expecting 0, 1 or 2 fails visibly.
struct CliRun {
    int code = -1;
    QString out, err;
};

// Runs quavix-cli and passes the password either in QUAVIX_FTP_PASSWORD or as one line on stdin,
// then returns the exit code and both output streams. Stdin is closed in both cases, so a child
// that reads the password gets end of input rather than waiting.
CliRun Cli(const QStringList& args, const QString& password, bool passwordOnStdin = false) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The inherited variable is removed first so that a value from the surrounding shell cannot
    // reach the stdin case.
    env.remove("QUAVIX_FTP_PASSWORD");
    if (!passwordOnStdin)
        env.insert("QUAVIX_FTP_PASSWORD", password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUAVIX_BIN_DIR "/quavix-cli"), args);
    // A process that never starts yields a default CliRun, whose code is -1.
    if (!p.waitForStarted(10000))
        return {};
    if (passwordOnStdin)
        p.write((password + "\n").toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(180000);
    // A crash is reported as -1 instead of whatever exitCode would return.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class CliUpload : public ::testing::Test {
protected:
    // Each test gets its own scratch directory named after the test. remote/in is the folder that
    // Account's --dir /in points at, and local holds the files to send.
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_dir = QString::fromStdString(fixtures::ScratchDir("cli_upload_" + name));
        m_remote = m_dir + "/remote";
        QDir().mkpath(m_remote + "/in");
        QDir().mkpath(m_dir + "/local");
    }
    void Start(const QStringList& extra = {}) {
        m_server = std::make_unique<LoopbackServer>("ftp_server.py",
                                                    QStringList{"--root", m_remote} + extra);
        ASSERT_GT(m_server->Port(), 0);
    }
    // Valid only after Start, because it reads the running server's port. The password is never
    // put on the command line and always goes through Cli.
    QStringList Account() const {
        return {"--host", "127.0.0.1", "--port", m_server->PortText(),
                "--user", "user",      "--dir",  "/in"};
    }
    QString Local(const QString& name, qint64 size, quint32 seed) {
        return WritePattern(m_dir + "/local/" + name, size, seed);
    }

    QString m_dir, m_remote;
    std::unique_ptr<LoopbackServer> m_server;
};

TEST_F(CliUpload, UploadsAndResumesWithThePasswordFromTheEnvironmentOrStdin) {
    // a is 3 MiB and its first 1 MiB is already on the server, so the upload must resume. It sends
    // 3 MiB - 1 MiB = 2097152 bytes, which the pattern below checks.
    const QString a = Local("a clip.mp4", 3 << 20, 1);
    const QString b = Local("b.mkv", 1000, 2);
    QFile part(m_remote + "/in/a clip.mp4");
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    QFile whole(a);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    part.write(whole.read(1 << 20));
    part.close();
    Start();
    const CliRun run = Cli(QStringList{"upload"} + Account() + QStringList{a, b}, "secret");
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("uploaded: " + a)) << run.out.toStdString();
    // Each line tells what went over the data connection and how long that took: the resumed
    // file only its missing 2 MiB.
    const QRegularExpression sentA(QRegularExpression::escape("uploaded: " + a) +
                                   R"( \(2097152 bytes sent in \d+\.\d{3} s\))");
    EXPECT_TRUE(sentA.match(run.out).hasMatch()) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("uploaded: " + b + " (1000 bytes sent in "));
    EXPECT_EQ(Sha256Of(m_remote + "/in/a clip.mp4"), Sha256Of(a));
    EXPECT_EQ(Sha256Of(m_remote + "/in/b.mkv"), Sha256Of(b));

    // b is already on the server at full size, so without --replace it would be reported as kept.
    // --replace forces a real upload, this time with the password read from stdin.
    const CliRun stdinRun =
        Cli(QStringList{"upload", "--replace"} + Account() + QStringList{b}, "secret", true);
    EXPECT_EQ(stdinRun.code, 0) << stdinRun.err.toStdString();
    EXPECT_TRUE(stdinRun.out.contains("uploaded: " + b));
    // A wrong password on stdin must end with exit code 1 and the connection failure text on
    // stderr.
    const CliRun wrong = Cli(QStringList{"upload"} + Account() + QStringList{b}, "wrong", true);
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains("FTPサービスの接続が失敗しました。"));
}

TEST_F(CliUpload, ARemoteFileAsLargeIsKeptUnlessReplaceIsGiven) {
    const QString a = Local("same.bin", 5000, 1);
    // The remote copy has the same 5000-byte size but another seed. The hashes therefore differ
    // until the file is overwritten.
    WritePattern(m_remote + "/in/same.bin", 5000, 7);
    Start();
    const CliRun kept = Cli(QStringList{"upload"} + Account() + QStringList{a}, "secret");
    EXPECT_EQ(kept.code, 0);
    EXPECT_TRUE(kept.out.contains("kept")) << kept.out.toStdString();
    EXPECT_NE(Sha256Of(m_remote + "/in/same.bin"), Sha256Of(a));
    const CliRun replaced =
        Cli(QStringList{"upload", "--replace"} + Account() + QStringList{a}, "secret");
    EXPECT_EQ(replaced.code, 0);
    EXPECT_EQ(Sha256Of(m_remote + "/in/same.bin"), Sha256Of(a));
}

TEST_F(CliUpload, ADroppedTransferIsRetriedAndAMissingFileFailsTheRun) {
    const QString big = Local("big.bin", 12 << 20, 3);
    // The server cuts the data connection after 5 MiB of the 12 MiB file. Exit 0 and a matching
    // hash show that the CLI retried and completed the file.
    Start({"--drop-after", QString::number(5 << 20)});
    const CliRun run = Cli(QStringList{"upload"} + Account() + QStringList{big}, "secret");
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(Sha256Of(m_remote + "/in/big.bin"), Sha256Of(big));
    // With --retries 0 the missing local file fails at once. The run must exit 1 and name the file
    // after "failed: ".
    const CliRun missing =
        Cli(QStringList{"upload", "--retries", "0"} + Account() + QStringList{m_dir + "/nope.mp4"},
            "secret");
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("ファイルオープン失敗しました。"));
    EXPECT_TRUE(missing.err.contains("failed: " + m_dir + "/nope.mp4"));
}

TEST_F(CliUpload, BadCommandLinesAreUsageErrors) {
    Start();
    // Each case must exit 2 with text on stderr: a --password option, no --host, no file, --host
    // without its value, and a non-numeric --retries.
    const QList<QStringList> cases = {
        {"upload", "--host", "127.0.0.1", "--password", "x", "a.mp4"},
        {"upload", "a.mp4"},
        {"upload", "--host", "127.0.0.1"},
        {"upload", "--host"},
        {"upload", "--host", "h", "--retries", "many", "a.mp4"},
    };
    for (const QStringList& args : cases) {
        const CliRun run = Cli(args, "secret");
        EXPECT_EQ(run.code, 2) << args.join(' ').toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
}

TEST_F(CliUpload, ConvertHandsTheFinishedOutputsToTheUpload) {
    // fixtures::Make builds a 2-second 320x240 clip with a 440 Hz tone from these encoder
    // arguments. An empty path means the clip could not be made.
    const std::string clip =
        fixtures::Make("cli_upload_320x240_2s.mp4",
                       {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=2", "-f", "lavfi", "-i",
                        "sine=f=440:r=44100:d=2", "-ac", "2", "-c:v", "libx264", "-preset",
                        "ultrafast", "-c:a", "aac", "-shortest"});
    ASSERT_FALSE(clip.empty());
    Start();
    const QString out = m_dir + "/out";
    QDir().mkpath(out);
    // The global --workdir comes before the subcommand. With --upload, convert sends each finished
    // output to the account given after it.
    const CliRun run = Cli(QStringList{"--workdir", m_dir + "/work", "convert", "--profile", "5",
                                       "--out", out, "--upload"} +
                               Account() + QStringList{QString::fromStdString(clip)},
                           "secret");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList outputs = QDir(out).entryList(QDir::Files);
    // One input clip must give exactly one output. Its remote copy must be larger than 1000 bytes
    // and hash-equal to the local file.
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_TRUE(run.out.contains("uploaded: " + out + "/" + outputs[0])) << run.out.toStdString();
    EXPECT_GT(QFileInfo(m_remote + "/in/" + outputs[0]).size(), 1000);
    EXPECT_EQ(Sha256Of(m_remote + "/in/" + outputs[0]), Sha256Of(out + "/" + outputs[0]));
}

} // namespace
