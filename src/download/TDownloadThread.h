#pragma once
// The download worker: fetches one chosen version into the save folder, joins a video-only
// version with its audio version, records the source page in "Download.ini" and has the
// main thread turn its download task into an ordinary conversion task. One thread per
// download; every change to the task is made on the main thread, and none after a stop
// (the task is being removed then).
#include "core/TDVDItem.h"
#include "engine/IEventDispatcher.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace quavix::download {

inline const QString kWaiting = QStringLiteral("待つ...");
inline const QString kMerging = QStringLiteral("Merging...");
inline const QString kRemainingFormat = QStringLiteral("残り時間: %1");
inline const QString kDownloadFailed = QStringLiteral("ダウンロード失敗しました!");
inline const QString kDecodeFailed = QStringLiteral("ビデオデコード失敗しました！");
inline const QString kDownloadIni = QStringLiteral("Download.ini");
inline const QString kDownloadSection = QStringLiteral("Download");

struct DownloadJob {
    QString Link;
    QString SavePath; // the final file
    QString Page;
    int64_t FileSize = 0; // expected bytes; <= 0 when unknown
    QString AudioLink;
    int64_t AudioSize = 0;
    bool VideoOnly = false;
};

// What the worker needs of the program, all called on the main thread.
class IDownloadHost {
public:
    virtual ~IDownloadHost() = default;
    virtual void RepaintList() = 0;
    // Probes the downloaded file into the task; false when the file is no usable video
    // (reason given). The task keeps its place in the list.
    virtual bool ConvertTask(core::TDVDItem& task, const QString& path, QString* reason) = 0;
};

// "#,#0.00 MB / #,#0.00 MB" of the transfer loop.
QString ProgressText(int64_t written, int64_t expected);
// Percent of the expected bytes (0 without a size), rounded.
int ProgressPercent(int64_t written, int64_t expected);

class TDownloadThread : public std::enable_shared_from_this<TDownloadThread> {
public:
    // Sets the task's "待つ..." and starts the worker at once.
    static std::shared_ptr<TDownloadThread> Start(core::TDVDItem& task, DownloadJob job,
                                                  IDownloadHost& host,
                                                  engine::IEventDispatcher& mainThread);
    ~TDownloadThread();

    // Main thread: the task is being removed; nothing touches it any more.
    void Stop() { m_stop = true; }
    bool Stopped() const { return m_stop.load(); }
    // True once the worker has finished (on the main thread's side).
    bool Ended() const { return m_ended.load(); }
    // Main thread, every 1000 ms: elapsed time, remaining-time text, repaint.
    void TimerTick();
    // Waits for the thread (after Ended or Stop).
    void Join();

    const DownloadJob& Job() const { return m_job; }
    // Why the download failed, for logs and the command line; empty while none.
    QString FailureReason() const;
    bool Succeeded() const { return m_succeeded.load(); }

private:
    TDownloadThread(core::TDVDItem& task, DownloadJob job, IDownloadHost& host,
                    engine::IEventDispatcher& mainThread);
    void Execute();
    bool TransferAll(QString& reason);
    void Progress(int64_t written, int64_t expected);
    void JoinProgress(int percent);
    void Finish(bool ok, const QString& reason);

    core::TDVDItem* m_task;
    DownloadJob m_job;
    IDownloadHost& m_host;
    engine::IEventDispatcher& m_main;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_succeeded{false};
    bool m_timerOn = true; // main thread only
    int64_t m_elapsed = 0;
    int64_t m_remaining = 0;
    QString m_failure; // main thread only
};

// Section "Download" of folder + "Download.ini": file name -> page address.
bool WriteSourcePage(const QString& folder, const QString& fileName, const QString& page);
QString ReadSourcePage(const QString& folder, const QString& fileName);
bool RemoveSourcePage(const QString& folder, const QString& fileName);

} // namespace quavix::download
