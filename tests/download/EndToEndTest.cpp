// One whole run through quavix-cli and its own link service: analyse the fixture's watch
// page, download the video-only version, join it with the audio version, see the task it
// becomes, and convert that task's file.
#include "DownloadTestSupport.h"
#include "engine/TFFDecoder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Wraps the text in single quotes so that spaces and the "?" and "&" of page addresses reach
// quavix-cli as one shell argument, unexpanded.
std::string Quote(const QString& s) {
    return "'" + s.toStdString() + "'";
}

// Runs the built quavix-cli through the shell with standard error thrown away, so `out` holds only
// standard output, which is the JSON or text the tests parse; the result is compared with the exit
// status the tests expect.
int Cli(const QString& args, std::string* out) {
    return fixtures::Run(QUAVIX_BIN_DIR "/quavix-cli " + args.toStdString() + " 2>/dev/null", out);
}

} // namespace

class EndToEndTest : public ::testing::Test {
protected:
    // The media must exist before the site starts because the site serves the fixture folder; a
    // port of 0 means the helper never printed one within its timeouts.
    void SetUp() override {
        ASSERT_TRUE(dltest::MakeMedia());
        m_site = dltest::StartSite();
        ASSERT_GT(m_site->Port(), 0);
        // Each test gets a scratch folder named after itself, so the two tests never see each
        // other's downloads.
        m_dir = QString::fromStdString(fixtures::ScratchDir(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        const QString b = m_site->Base();
        // Sites.txt in the work folder pairs the site's watch and plain address prefixes with a
        // number each; quavix-cli reads it from there, which is why every call passes the same
        // work folder.
        fixtures::WriteFile((m_dir + "/work/Sites.txt").toStdString(),
                            (b + "/watch? 1\n" + b + "/plain 2\n").toStdString());
    }
    QString Common() const { return "--workdir " + QString::fromStdString(Quote(m_dir + "/work")); }
    std::unique_ptr<dltest::LocalServer> m_site;
    QString m_dir;
};

TEST_F(EndToEndTest, AnalyseDownloadJoinAndConvert) {
    const QString page = m_site->Base() + "/watch?v=e2e";
    std::string listing;
    // Without --choose the command only lists what the page offers; one version is expected, and
    // its line names the video-only "mp4_m" entry.
    ASSERT_EQ(Cli(Common() + " download --json " + QString::fromStdString(Quote(page)), &listing), 0);
    const QJsonObject offer = QJsonDocument::fromJson(QByteArray::fromStdString(listing)).object();
    const QJsonArray versions = offer.value("versions").toArray();
    ASSERT_EQ(versions.size(), 1) << listing;
    EXPECT_TRUE(versions[0].toObject().value("line").toString().contains("mp4_m"));

    std::string taskJson;
    const QString out = m_dir + "/down";
    // With --choose 0 the first version is downloaded and joined, and standard output carries the
    // resulting task as JSON.
    ASSERT_EQ(Cli(Common() + " download --json --choose 0 --out " +
                      QString::fromStdString(Quote(out)) + " " + QString::fromStdString(Quote(page)),
                  &taskJson),
              0)
        << taskJson;
    // The name is the page title with underscores for spaces and the choice's 0 appended.
    const QString saved = out + "/Test_clip_e2e0.mp4";
    ASSERT_TRUE(QFile::exists(saved));
    // The parts are gone; the page is recorded.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"Download.ini", "Test_clip_e2e0.mp4"}));
    QFile ini(out + "/Download.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Download.ini records the saved file name as a key with the source page as its value.
    EXPECT_TRUE(ini.readAll().contains(("Test_clip_e2e0.mp4=" + page).toUtf8()));

    // The joined file: the picture re-encoded at the source size, the sound at 44.1 kHz.
    quavix::engine::TFFDecoder decoder;
    // The same decoder is reused for the converted file below, so it is closed here first.
    ASSERT_TRUE(decoder.LoadFile(saved.toStdString()));
    ASSERT_GE(decoder.FirstVideoStream(), 0);
    ASSERT_GE(decoder.FirstAudioStream(), 0);
    quavix::engine::VideoStreamInfo v;
    ASSERT_TRUE(decoder.GetVideoStreamInfo(decoder.FirstVideoStream(), v));
    EXPECT_EQ(v.CodecName, "h264");
    EXPECT_EQ(v.Width, 320);
    EXPECT_EQ(v.Height, 240);
    quavix::engine::AudioStreamInfo a;
    ASSERT_TRUE(decoder.GetAudioStreamInfo(decoder.FirstAudioStream(), a));
    EXPECT_EQ(a.SampleRate, 44100);
    decoder.CloseFile();

    // The download task became an ordinary task.
    const QJsonObject task = QJsonDocument::fromJson(QByteArray::fromStdString(taskJson)).object();
    // These fields show the hand-over: the task points at the saved file, is no longer a download,
    // is checked and keeps its source page.
    EXPECT_EQ(task.value("S_file").toString(), saved);
    EXPECT_EQ(task.value("State").toString(), "Ready");
    EXPECT_FALSE(task.value("isDown").toBool());
    EXPECT_TRUE(task.value("check").toBool());
    EXPECT_EQ(task.value("SourcePage").toString(), page);

    // And it converts like any file.
    std::string log;
    const QString converted = m_dir + "/converted";
    ASSERT_EQ(Cli(Common() + " convert --out " + QString::fromStdString(Quote(converted)) + " " +
                      QString::fromStdString(Quote(saved)),
                  &log),
              0)
        << log;
    // One conversion of one source is expected to write exactly one file; its name is taken from
    // the listing rather than assumed.
    const QStringList outputs = QDir(converted).entryList(QDir::Files);
    ASSERT_EQ(outputs.size(), 1);
    ASSERT_TRUE(decoder.LoadFile((converted + "/" + outputs[0]).toStdString()));
    EXPECT_GE(decoder.FirstVideoStream(), 0);
    EXPECT_GE(decoder.FirstAudioStream(), 0);
}

TEST_F(EndToEndTest, OneFrameFileStaysAFailedDownload) {
    const QString page = m_site->Base() + "/plain?src=/media/dl_onepic.mp4";
    std::string text;
    const QString out = m_dir + "/down";
    // Exit status 1 marks the failed hand-over even though the transfer itself finished.
    EXPECT_EQ(Cli(Common() + " download --choose 0 --out " + QString::fromStdString(Quote(out)) +
                      " " + QString::fromStdString(Quote(page)),
                  &text),
              1);
    // The file stays (it arrived whole) but no task was made of it.
    EXPECT_TRUE(QFile::exists(out + "/Plain_clip0.mp4"));
    // The absence of a "downloaded:" line confirms that no task was reported.
    EXPECT_EQ(text.find("downloaded:"), std::string::npos);
}
