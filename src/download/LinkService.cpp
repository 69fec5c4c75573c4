#include "download/LinkService.h"

#include "core/AppPaths.h"

#include <QFileInfo>
#include <QProcess>

namespace quavix::download {

LinkService::LinkService(QString configured, QString appDir)
    : m_configured(std::move(configured)), m_appDir(std::move(appDir)) {}

LinkService::~LinkService() {
    StopService();
}

QString LinkService::Address(QString* error) {
    if (!m_configured.trimmed().isEmpty())
        return core::WithSlash(m_configured.trimmed());
    // Reuse only while the child still runs and a port was read; a child that has ended is stopped
    // and started again below.
    if (m_process && m_process->state() == QProcess::Running && !m_started.isEmpty())
        return m_started;
    StopService();
    const QString program = core::WithSlash(m_appDir) + kLinkServiceProgram;
    if (!QFileInfo(program).isFile()) {
        if (error)
            *error = QStringLiteral("the link service is missing: ") + program;
        return {};
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Port 0 lets the service choose a free port, which is why the port has to be read back from
    // its output.
    m_process->start(QStringLiteral("/usr/bin/python3"),
                     {program, QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--stdin-lifeline")});
    // The service prints its port as its first line once it listens.
    if (!m_process->waitForStarted(5000) || !m_process->waitForReadyRead(10000)) {
        if (error)
            *error = QStringLiteral("the link service did not start: ") +
                     QString::fromUtf8(m_process->readAllStandardError()).trimmed();
        StopService();
        return {};
    }
    bool ok = false;
    const int port = QString::fromUtf8(m_process->readLine()).trimmed().toInt(&ok);
    if (!ok || port <= 0) {
        if (error)
            *error = QStringLiteral("the link service gave no port");
        StopService();
        return {};
    }
    m_started = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    return m_started;
}

void LinkService::StopService() {
    m_started.clear();
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();
        // Closing stdin first lets the service, started with --stdin-lifeline, end on its own;
        // after 2 s it is terminated, and after 2 s more it is killed.
        if (!m_process->waitForFinished(2000)) {
            m_process->terminate();
            if (!m_process->waitForFinished(2000))
                m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
    m_process.reset();
}

} // namespace quavix::download
