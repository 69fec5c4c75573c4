#pragma once
// A test server on 127.0.0.1 run by one of the Python scripts beside this file: started by
// the test, its port read from its first line, stopped when the object goes.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class LoopbackServer {
public:
    // script: a file name in tests/extras/; args: its command line.
    LoopbackServer(const QString& script, const QStringList& args) {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(
            QStringList{QStringLiteral(QUAVIX_SOURCE_DIR "/tests/extras/") + script} + args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        while (m_port == 0 && m_process.waitForReadyRead(20000)) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(QLatin1String("PORT ")))
                    m_port = line.mid(5).toInt();
            }
        }
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    QString PortText() const { return QString::number(m_port); }
    QString ErrorOutput() { return QString::fromUtf8(m_process.readAllStandardError()); }

    void Stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel(); // the script ends when its input closes
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace testsupport
