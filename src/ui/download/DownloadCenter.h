#pragma once
// The main window's side of online downloads: the running workers, the link service, the
// accepted sites, the one-second timer of the workers and the hand-over of a finished file
// into the task list.
#include "download/DownloadThreads.h"
#include "download/LinkService.h"
#include "download/SiteTable.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace quavix::engine {
class IEventDispatcher;
}

namespace quavix::ui {

class TDvdVideoConverter;

inline const QString kConfirmCloseWhileDownloading = QStringLiteral(
    "あるタスクをダウンロードしています。すべてのタスクを削除しますか？"
    "未完のタスクが正しく保存されません。");

class DownloadCenter : public QObject, public download::IDownloadHost {
    Q_OBJECT
public:
    DownloadCenter(TDvdVideoConverter& main, engine::IEventDispatcher& dispatcher);
    ~DownloadCenter() override;

    download::DownloadThreads& Threads() { return m_threads; }
    engine::IEventDispatcher& MainThread() { return m_dispatcher; }
    // Sites.txt of the program folder, then of the working folder (read on every call, so
    // an edited file counts at the next analysis).
    download::SiteTable Sites() const;
    // The service address ("LinkService", else our own service started now).
    QString ServiceAddress(QString* error);
    // The close query: false when a running download's question was declined.
    bool MayClose();
    // Program end: every worker stops before the tasks are freed.
    void StopAll();

    void RepaintList() override;
    bool ConvertTask(core::TDVDItem& task, const QString& path, QString* reason) override;

private:
    TDvdVideoConverter& m_main;
    engine::IEventDispatcher& m_dispatcher;
    download::DownloadThreads m_threads;
    std::unique_ptr<download::LinkService> m_service;
    QTimer m_timer;
};

} // namespace quavix::ui
