/*
 * Connects the main window's state to the download workers, the link service and the site table.
 * The constructor starts a one-second timer that drives the workers. MayClose and StopAll are the
 * close-time steps, and RepaintList and ConvertTask hand work from the workers back to the main
 * window.
 */
#include "ui/download/DownloadCenter.h"

#include "core/SetupKeys.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/list/TaskListView.h"

namespace quavix::ui {

DownloadCenter::DownloadCenter(TDvdVideoConverter& main, engine::IEventDispatcher& dispatcher)
    : m_main(main), m_dispatcher(dispatcher) {
    m_timer.setInterval(1000);
    // Each second, Prune runs before TimerTick.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_threads.Prune();
        m_threads.TimerTick();
    });
    m_timer.start();
}

// Stops the timer, the workers and any started service before the members are destroyed.
DownloadCenter::~DownloadCenter() {
    StopAll();
}

// A fresh table is built on every call. The program folder's file is added before the working
// folder's.
download::SiteTable DownloadCenter::Sites() const {
    download::SiteTable sites;
    const core::AppPaths& paths = m_main.State().Paths;
    sites.AddFile(paths.AppDir + download::kSitesFileName);
    sites.AddFile(paths.WorkDir + download::kSitesFileName);
    return sites;
}

// The LinkService setting is read on every call, but the service is built only on the first one. A
// later change to the setting does not reach a service that already exists.
QString DownloadCenter::ServiceAddress(QString* error) {
    const core::SetupSettings setup(m_main.State().Paths, 1);
    const QString configured = setup.ReadString(download::kLinkServiceKey);
    if (!m_service)
        m_service = std::make_unique<download::LinkService>(configured, m_main.State().Paths.AppDir);
    return m_service->Address(error);
}

// A task counts as running only when isDown is set, it has a DownloadThread, and that thread has
// not ended. With none running, the answer is true and no question is asked.
bool DownloadCenter::MayClose() {
    for (const auto& task : m_main.State().Tasks) {
        if (!task->isDown || !task->DownloadThread || task->DownloadThread->Ended())
            continue;
        // One answer decides for every running download.
        return m_main.Confirm(kConfirmCloseWhileDownloading);
    }
    return true;
}

void DownloadCenter::StopAll() {
    // The timer stops first, so no tick reaches the workers while they are being stopped.
    m_timer.stop();
    m_threads.StopAll();
    if (m_service)
        m_service->StopService();
}

// The workers' repaint requests go straight to the main window.
void DownloadCenter::RepaintList() {
    m_main.Repaint();
}

bool DownloadCenter::ConvertTask(core::TDVDItem& task, const QString& path, QString* reason) {
    return m_main.ConvertDownloadedTask(task, path, reason);
}

} // namespace quavix::ui
