#pragma once
// What the download tests share: the fixture web site and the link service, each a local
// process on 127.0.0.1 that the test starts and stops, and the media the site serves.
#include "common/Fixtures.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace dltest {

// A helper program that prints its port on its first line and ends when its standard
// input closes.
class LocalServer {
public:
    LocalServer(const QString& program, const QStringList& args) {
        m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{program} + args);
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(20000))
            m_port = QString::fromUtf8(m_process.readLine()).trimmed().toInt();
    }
    ~LocalServer() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    int Port() const { return m_port; }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

// The media the site serves, made once by the ffmpeg tool in the fixtures folder.
inline bool MakeMedia() {
    using fixtures::Make;
    const bool ok =
        !Make("dl_video.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2",
                               "-c:v", "libx264", "-pix_fmt", "yuv420p", "-an"})
             .empty() &&
        !Make("dl_audio.m4a", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t",
                               "2", "-c:a", "aac"})
             .empty() &&
        !Make("dl_clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi",
                              "-i", "sine=frequency=440", "-t", "2", "-c:v", "libx264", "-pix_fmt",
                              "yuv420p", "-c:a", "aac", "-shortest"})
             .empty() &&
        !Make("dl_onepic.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-frames:v",
                                "1", "-c:v", "libx264", "-pix_fmt", "yuv420p"})
             .empty() &&
        !Make("dl_thumb.png", {"-f", "lavfi", "-i", "testsrc=size=160x120", "-frames:v", "1"})
             .empty() &&
        !Make("dl_random.bin", {"-f", "lavfi", "-i", "anoisesrc=d=20:r=44100", "-f", "s16le"})
             .empty();
    return ok;
}

inline QString FixtureDir() {
    return QString::fromStdString(fixtures::Dir());
}

inline QString SiteScript() {
    return QStringLiteral(QUAVIX_SOURCE_DIR "/tests/download/fixture_site.py");
}

inline QString LinkdScript() {
    return QStringLiteral(QUAVIX_SOURCE_DIR "/tools/linkd/quavix-linkd");
}

inline std::unique_ptr<LocalServer> StartSite() {
    return std::make_unique<LocalServer>(SiteScript(), QStringList{FixtureDir()});
}

inline std::unique_ptr<LocalServer> StartLinkd() {
    return std::make_unique<LocalServer>(
        LinkdScript(), QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                   QStringLiteral("--stdin-lifeline")});
}

} // namespace dltest
