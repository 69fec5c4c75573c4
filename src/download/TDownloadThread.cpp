/*
 * Runs one download on its own thread and leaves every change to its task to closures posted to
 * the main thread. Start sets the waiting text and launches Execute. Execute runs TransferAll,
 * which fetches one file or fetches a video and an audio version and joins them, records the page
 * on success and posts Finish. Progress and JoinProgress post bar updates, while TimerTick runs on
 * the main thread. After Stop each posted closure drops its change; the shared pointers they hold
 * keep the object alive until they have run.
 */
#include "download/TDownloadThread.h"

#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "core/Numbers.h"
#include "core/TimeText.h"
#include "download/DownloadJoin.h"
#include "download/Transfer.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace quavix::download {

namespace {

// "#,#0.00": thousands grouped with ",", two decimals with "." whatever the locale.
QString Megabytes(int64_t bytes) {
    const QString plain = core::FormatNumber(static_cast<double>(bytes) / (1024.0 * 1024.0), 2);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    // Commas go in every three digits back from the dot: 1234567 gets one at 4, then at 1, giving
    // 1,234,567.
    QString whole = plain.left(dot);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return whole + plain.mid(dot);
}

} // namespace

QString ProgressText(int64_t written, int64_t expected) {
    return Megabytes(written) + QStringLiteral(" MB / ") + Megabytes(std::max<int64_t>(0, expected)) +
           QStringLiteral(" MB");
}

int ProgressPercent(int64_t written, int64_t expected) {
    if (expected <= 0)
        return 0;
    // Example: 1,000,000 of 3,000,000 bytes is 33.33 percent, giving 33.
    return static_cast<int>(core::RoundHalfEven(static_cast<double>(written) /
                                                static_cast<double>(expected) * 100.0));
}

std::shared_ptr<TDownloadThread> TDownloadThread::Start(core::TDVDItem& task, DownloadJob job,
                                                        IDownloadHost& host,
                                                        engine::IEventDispatcher& mainThread) {
    task.TimeString = kWaiting;
    task.Merge_down = false;
    // The constructor is private, hence no make_shared. The task gets its raw pointer before the
    // thread starts. The thread's lambda holds its own shared pointer, so the worker lives until
    // Execute returns even if the caller drops its copy.
    std::shared_ptr<TDownloadThread> t(new TDownloadThread(task, std::move(job), host, mainThread));
    task.DownloadThread = t.get();
    t->m_thread = std::thread([self = t] { self->Execute(); });
    return t;
}

TDownloadThread::TDownloadThread(core::TDVDItem& task, DownloadJob job, IDownloadHost& host,
                                 engine::IEventDispatcher& mainThread)
    : m_task(&task), m_job(std::move(job)), m_host(host), m_main(mainThread) {}

TDownloadThread::~TDownloadThread() {
    m_stop = true;
    if (m_thread.joinable()) {
        // The last shared pointer may be released on the worker itself as Execute returns; joining
        // a thread from itself throws, so it is detached.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void TDownloadThread::Join() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

QString TDownloadThread::FailureReason() const {
    return m_failure;
}

void TDownloadThread::TimerTick() {
    if (!m_timerOn || m_stop.load() || m_ended.load())
        return;
    // One tick adds 1,000,000 microseconds. Remaining time scales elapsed time by percent left
    // over percent done: 20 s at 25 % gives 20,000,000 / 25 * 75 = 60,000,000 µs. Until progress
    // appears, m_remaining stays 0 and the waiting or merging text shows.
    m_elapsed += 1000000;
    core::TDVDItem& task = *m_task;
    if (task.download_progress > 0) {
        const double p = task.download_progress;
        m_remaining = core::RoundHalfEven(static_cast<double>(m_elapsed) / p * (100.0 - p));
    }
    if (m_remaining != 0)
        task.TimeString = kRemainingFormat.arg(core::MicrosecondsToTimeText(m_remaining));
    else
        task.TimeString = task.Merge_down ? kMerging : kWaiting;
    m_host.RepaintList();
}

void TDownloadThread::Progress(int64_t written, int64_t expected) {
    const int percent = ProgressPercent(written, expected);
    const QString text = ProgressText(written, expected);
    // The numbers and text are built on the worker; the task changes only on the main thread, and
    // not once stopped or ended.
    m_main.Post([self = shared_from_this(), percent, text] {
        if (self->m_stop.load() || self->m_ended.load())
            return;
        self->m_task->download_progress = percent;
        self->m_task->download_string = text;
        self->m_host.RepaintList();
    });
}

void TDownloadThread::JoinProgress(int percent) {
    m_main.Post([self = shared_from_this(), percent] {
        if (self->m_stop.load() || self->m_ended.load())
            return;
        // The list shows the join's progress on the download bar.
        self->m_task->download_progress = percent;
        self->m_host.RepaintList();
    });
}

bool TDownloadThread::TransferAll(QString& reason) {
    const QString video = m_job.VideoOnly ? m_job.SavePath + QStringLiteral("Temp_V.dat")
                                          : m_job.SavePath + QStringLiteral(".part");
    auto onVideo = [this](int64_t w) { Progress(w, m_job.FileSize); };
    const TransferOutcome v = TransferFile(m_job.Link, video, m_job.FileSize, m_stop, onVideo);
    if (!v.Complete) {
        QFile::remove(video);
        // A short transfer without a curl error reports its counts, e.g. "fewer bytes arrived (900
        // of 1000)".
        reason = v.Error.isEmpty() ? QStringLiteral("fewer bytes arrived (%1 of %2)")
                                         .arg(v.Written)
                                         .arg(m_job.FileSize)
                                   : v.Error;
        return false;
    }
    if (!m_job.VideoOnly) {
        // QFile::rename does not replace an existing file, so the old one is removed first.
        QFile::remove(m_job.SavePath);
        if (!QFile::rename(video, m_job.SavePath)) {
            QFile::remove(video);
            reason = QStringLiteral("the finished file could not be named ") + m_job.SavePath;
            return false;
        }
        return true;
    }
    const QString audio = video + QStringLiteral("Temp_A.dat");
    auto onAudio = [this](int64_t w) { Progress(w, m_job.AudioSize); };
    const TransferOutcome a = TransferFile(m_job.AudioLink, audio, m_job.AudioSize, m_stop, onAudio);
    JoinOutcome joined;
    if (a.Complete && !m_stop.load()) {
        // Merge_down is set on the main thread before the join so TimerTick shows merging, and is
        // cleared after it unless stopped. Both temporary files are removed whatever the outcome.
        m_main.Post([self = shared_from_this()] {
            if (self->m_stop.load())
                return;
            self->m_task->Merge_down = true;
            self->m_task->TimeString = kMerging;
            self->m_host.RepaintList();
        });
        joined = JoinVideoAudio(video, audio, m_job.SavePath, m_stop,
                                [this](int p) { JoinProgress(p); });
    } else {
        joined.Error = QStringLiteral("the audio version did not arrive: ") + a.Error;
    }
    QFile::remove(video);
    QFile::remove(audio);
    m_main.Post([self = shared_from_this()] {
        if (!self->m_stop.load())
            self->m_task->Merge_down = false;
    });
    reason = joined.Error;
    return joined.Ok;
}

void TDownloadThread::Execute() {
    QString reason;
    bool ok = TransferAll(reason);
    // After a stop Finish is never posted, so the task is left alone; only m_ended is set, on the
    // main thread.
    if (m_stop.load()) {
        m_main.Post([self = shared_from_this()] { self->m_ended = true; });
        return;
    }
    if (ok) {
        const QFileInfo saved(m_job.SavePath);
        WriteSourcePage(saved.absolutePath(), saved.fileName(), m_job.Page);
    }
    m_main.Post([self = shared_from_this(), ok, reason] { self->Finish(ok, reason); });
}

void TDownloadThread::Finish(bool ok, const QString& reason) {
    // Cleared first, so later ticks no longer change the time text.
    m_timerOn = false;
    if (m_stop.load()) {
        m_ended = true;
        return;
    }
    core::TDVDItem& task = *m_task;
    QString why = reason;
    // ConvertTask runs only after a complete transfer and may replace the reason through why. A
    // "decode:" prefix then selects the decode-failed text; every other failure shows the
    // download-failed one.
    if (ok && m_host.ConvertTask(task, m_job.SavePath, &why)) {
        m_succeeded = true;
    } else {
        m_failure = why;
        // A file that is no usable video stays where it is; the task says it failed.
        task.download_string = ok && why.startsWith(QLatin1String("decode:")) ? kDecodeFailed
                                                                             : kDownloadFailed;
        task.TimeString.clear();
    }
    // Set only once the task holds its final state, so a caller seeing Ended can rely on Succeeded
    // and FailureReason.
    m_ended = true;
    m_host.RepaintList();
}

bool WriteSourcePage(const QString& folder, const QString& fileName, const QString& page) {
    // Each helper opens the folder's ini file afresh; the key is the bare file name.
    core::IniFile ini(core::WithSlash(folder) + kDownloadIni);
    return ini.WriteString(kDownloadSection, fileName, page);
}

QString ReadSourcePage(const QString& folder, const QString& fileName) {
    core::IniFile ini(core::WithSlash(folder) + kDownloadIni);
    return ini.ReadString(kDownloadSection, fileName, QString());
}

bool RemoveSourcePage(const QString& folder, const QString& fileName) {
    core::IniFile ini(core::WithSlash(folder) + kDownloadIni);
    return ini.DeleteKey(kDownloadSection, fileName);
}

} // namespace quavix::download
