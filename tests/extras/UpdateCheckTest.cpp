// The update check against a real HTTP server on loopback: the announced cases, the
// version numbers under a decimal-comma locale, and servers that misbehave.
#include "extras/UpdateCheck.h"
#include "common/Fixtures.h"
#include "extras/ExtrasTestSupport.h"
#include "extras/LoopbackServer.h"
#include "extras/UpdateFetch.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QTimer>
#include <clocale>
#include <gtest/gtest.h>

using namespace quavix::extras;
using testsupport::LoopbackServer;
using testsupport::RecordingUpdateView;

namespace {

// Each test serves its own scratch folder through http_server.py on loopback. Files written by
// Serve are reached under /file/<name>.
class UpdateServer : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = QString::fromStdString(fixtures::ScratchDir("update_server"));
        m_server =
            std::make_unique<LoopbackServer>(QStringLiteral("http_server.py"), QStringList{m_root});
        // A port of 0 means the script never printed its "PORT " line, so its standard error is
        // shown with the failure.
        ASSERT_GT(m_server->Port(), 0) << m_server->ErrorOutput().toStdString();
    }
    QString Address(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->Port()).arg(path);
    }
    // The QFile closes when Serve returns, so the file is complete on disk before any check
    // requests it.
    QString Serve(const QString& name, const QByteArray& bytes) {
        QFile f(m_root + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Address(QStringLiteral("/file/") + name);
    }
    // Counts line feeds in the server's requests.log, and gives 0 while the log does not exist
    // yet.
    int Requests() const {
        QFile log(m_root + QStringLiteral("/requests.log"));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(log.readAll().count('\n'));
    }
    // One check the way the options window's button runs it; waits for its end.
    void RunCheck(UpdateCheck& check) {
        QEventLoop loop;
        bool ended = false;
        // The connection is made before the click so that a finished signal from the check is not
        // missed.
        QObject::connect(&check, &UpdateCheck::finished, &loop, [&] {
            ended = true;
            loop.quit();
        });
        // The 20-second timer ends the loop even if finished never comes. The ASSERT on ended then
        // tells a finished check from a timeout.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        ASSERT_TRUE(check.Button_nowClick());
        loop.exec();
        ASSERT_TRUE(ended);
    }

    QString m_root;
    std::unique_ptr<LoopbackServer> m_server;
};

struct FileCase {
    const char* Name;
    QByteArray Bytes;
    bool Newer;
    QString Announcement;
};

TEST_F(UpdateServer, TheFilesCasesDecideTheAnnouncement) {
    // The cases below set the expected results. The announcement is the text after the first line,
    // kept only when that text ends in a line feed. The first line is trimmed of blanks and CR. A
    // first line that is not a number, or that has no line feed after it, is never newer.
    const FileCase cases[] = {
        {"newer",
         QByteArray("9.7\n") + QStringLiteral("新しいバージョンがあります").toUtf8() + "\n", true,
         QStringLiteral("新しいバージョンがあります\n")},
        {"equal", "9.6\nsame version\n", false, QString()},
        {"no_feed_after_line_2", "9.7\nno line feed", true, QString()},
        {"no_feed_at_all", "9.7", false, QString()},
        {"crlf_and_blanks", " 10.1 \r\nwith carriage return\r\n", true,
         QStringLiteral("with carriage return\r\n")},
        {"not_a_number", "soon\nnever shown\n", false, QString()},
    };
    for (const FileCase& c : cases) {
        RecordingUpdateView view;
        view.Options = true;
        UpdateCheck check(view);
        check.Address = Serve(QString::fromLatin1(c.Name), c.Bytes);
        RunCheck(check);
        EXPECT_EQ(check.NewVersionFound, c.Newer) << c.Name;
        EXPECT_EQ(view.Announcement, c.Announcement) << c.Name;
        // The announcement is shown once for a newer version and never otherwise. Even
        // "no_feed_after_line_2" counts one showing, with empty text.
        EXPECT_EQ(view.Announced, c.Newer ? 1 : 0) << c.Name;
        EXPECT_TRUE(view.Tips.isEmpty()) << c.Name;
        EXPECT_TRUE(view.ButtonNow) << c.Name;
        // Every check here opens the wait window once and closes it once, whatever the file holds.
        EXPECT_EQ(view.WaitShown, 1) << c.Name;
        EXPECT_EQ(view.WaitClosed, 1) << c.Name;
    }
}

// Read in the locale's own format, "9.7" would not be a number under a decimal-comma
// locale and no newer version would ever be found.
TEST_F(UpdateServer, VersionNumbersReadTheSameUnderADecimalCommaLocale) {
    // Both the Qt default locale and the C library's LC_NUMERIC are switched, so that "9.7" would
    // fail under either one if it were read in the locale's format.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    RecordingUpdateView view;
    UpdateCheck check(view);
    check.Address = Serve(QStringLiteral("de"), "9.7\nneu\n");
    RunCheck(check);
    // Both locales are put back right after the check, so later tests run under the usual number
    // format.
    QLocale::setDefault(previous);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(check.NewVersionFound);
    EXPECT_EQ(view.Announcement, QStringLiteral("neu\n"));
    EXPECT_DOUBLE_EQ(ReadVersionNumber(QStringLiteral("9.7")), 9.7);
    // A comma is not taken as the decimal mark. The reader gives 1.0, the same value these tests
    // expect for any unusable first line.
    EXPECT_DOUBLE_EQ(ReadVersionNumber(QStringLiteral("9,7")), 1.0);
}

// The locale-free reader takes "nan" and "inf" as numbers; neither is a version, and a NaN
// first line used to announce a new version against any running one.
TEST(UpdateFile, NotANumberOrInfinityIsNoVersion) {
    // " nan\r" checks that trimming blanks and CR does not turn NaN into a usable version.
    for (const char* first : {"nan", "NaN", " nan\r", "inf", "-inf", "infinity"}) {
        EXPECT_DOUBLE_EQ(ReadVersionNumber(QString::fromLatin1(first)), 1.0) << first;
        const QByteArray file = QByteArray(first) + "\nannouncement\n";
        EXPECT_FALSE(ReadUpdateFile(file, kRunningVersion).Newer) << first;
    }
    // A usable number above kRunningVersion is still newer, so the rejections above come from the
    // value and not from the file's layout.
    EXPECT_TRUE(ReadUpdateFile("9.7\nannouncement\n", kRunningVersion).Newer);
}

TEST_F(UpdateServer, ANewerVersionFoundEarlierStaysFoundWhenTheServerFails) {
    RecordingUpdateView view;
    view.Options = true;
    UpdateCheck check(view);
    check.Address = Serve(QStringLiteral("first"), "9.9\nfirst\n");
    RunCheck(check);
    ASSERT_TRUE(check.NewVersionFound);
    // With the server stopped, the second check fails. It must keep the earlier result and give
    // exactly one kNoNetwork tip.
    m_server->Stop();
    RunCheck(check);
    EXPECT_TRUE(check.NewVersionFound);
    ASSERT_EQ(view.Tips.size(), 1);
    EXPECT_EQ(view.Tips[0], kNoNetwork);
}

TEST_F(UpdateServer, AServerThatIsDownTellsOnlyTheOptionsWindow) {
    const QString address = Serve(QStringLiteral("x"), "9.9\nx\n");
    m_server->Stop();
    for (const bool optionsShowing : {false, true}) {
        RecordingUpdateView view;
        view.Options = optionsShowing;
        UpdateCheck check(view);
        check.Address = address;
        RunCheck(check);
        EXPECT_FALSE(check.NewVersionFound);
        // A failed check gives a tip only when the options window is showing. Either way the Now
        // button comes back and the wait window closes.
        EXPECT_EQ(view.Tips.size(), optionsShowing ? 1 : 0);
        EXPECT_TRUE(view.ButtonNow);
        EXPECT_EQ(view.WaitClosed, 1);
    }
}

TEST_F(UpdateServer, NoWaitWindowDuringTheFirstShowing) {
    RecordingUpdateView view;
    view.First = true;
    UpdateCheck check(view);
    check.Address = Serve(QStringLiteral("first_show"), "9.8\nx\n");
    RunCheck(check);
    // During the first showing the wait window never opens, yet a newer version is still found.
    EXPECT_EQ(view.WaitShown, 0);
    EXPECT_TRUE(check.NewVersionFound);
}

TEST_F(UpdateServer, AnEmptyAddressAsksNobody) {
    RecordingUpdateView view;
    view.Options = true;
    UpdateCheck check(view);
    // No Address was set. The check must end without any request reaching the server, and the
    // options window gets kNoNetwork.
    RunCheck(check);
    EXPECT_FALSE(check.NewVersionFound);
    EXPECT_EQ(view.Tips, QStringList{kNoNetwork});
    EXPECT_EQ(Requests(), 0);
}

TEST_F(UpdateServer, ContentLengthIsReadFromTheAnswer) {
    Serve(QStringLiteral("len"), "9.7\nabc\n");
    // "9.7\nabc\n" is 8 bytes. A missing file and an answer with no length header both give -1,
    // and /huge reports 104857600.
    EXPECT_EQ(QueryContentLength(Address(QStringLiteral("/file/len"))), 8);
    EXPECT_EQ(QueryContentLength(Address(QStringLiteral("/file/missing"))), -1);
    EXPECT_EQ(QueryContentLength(Address(QStringLiteral("/nolength"))), -1);
    EXPECT_EQ(QueryContentLength(Address(QStringLiteral("/huge"))), 100 * 1024 * 1024);
}

TEST_F(UpdateServer, BadAnswersGiveNothingOrABoundedBody) {
    FetchLimits limits;
    // A 3-second limit bounds each fetch, including /silent, which is expected to give nothing.
    limits.TotalSeconds = 3;
    EXPECT_FALSE(FetchUpdateFile(Address(QStringLiteral("/nolength")), limits));
    EXPECT_FALSE(FetchUpdateFile(Address(QStringLiteral("/silent")), limits));
    EXPECT_FALSE(FetchUpdateFile(Serve(QStringLiteral("empty"), QByteArray()), limits));
    const auto huge = FetchUpdateFile(Address(QStringLiteral("/huge")), limits);
    ASSERT_TRUE(huge);
    // A body longer than MaxBytes is cut to exactly MaxBytes rather than refused.
    EXPECT_EQ(huge->size(), limits.MaxBytes);
    const auto shortBody = FetchUpdateFile(Address(QStringLiteral("/short")), limits);
    ASSERT_TRUE(shortBody);
    EXPECT_EQ(*shortBody, QByteArray("9.8\nshort body\n"));
}

TEST_F(UpdateServer, BinaryNoiseAndAHundredMegabytesAnnounceNothing) {
    // 200 KiB of noise from a fixed linear congruential generator seeded with 7, so every run
    // serves the same bytes. Each byte is the top 8 bits of the 32-bit state.
    QByteArray noise(200 * 1024, Qt::Uninitialized);
    quint32 x = 7;
    for (char& c : noise) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    for (const QString& address :
         {Serve(QStringLiteral("noise"), noise), Address(QStringLiteral("/huge"))}) {
        RecordingUpdateView view;
        view.Options = true;
        UpdateCheck check(view);
        check.Address = address;
        RunCheck(check);
        EXPECT_FALSE(check.NewVersionFound);
        // Neither the noise nor the 100 MiB body may lead to a tip or a message box, even with the
        // options window showing.
        EXPECT_TRUE(view.Tips.isEmpty());
        EXPECT_TRUE(view.Boxes.isEmpty());
    }
}

} // namespace
