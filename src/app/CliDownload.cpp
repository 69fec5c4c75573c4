/*
 * Implements the download command. Download reads the site tables and the link service address,
 * then analyses the one given address. It prints the offered versions as text or as JSON through
 * OfferToJson, or hands over to Fetch when --choose is given. Fetch starts the chosen version and
 * drives it from this thread by draining a QueueDispatcher and ticking the threads once a second,
 * while CliDownloadHost prints progress and turns the finished file into a task through a media
 * probe. Bad input answers kCliUsage, failures kCliFailed, and success kCliOk.
 */
#include "app/CliDownload.h"

#include "core/SetupKeys.h"
#include "download/DownloadStart.h"
#include "download/DownloadTaskConversion.h"
#include "download/LinkService.h"
#include "download/PageAnalysis.h"
#include "engine/QueueDispatcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quavix::app::cli {

namespace {

using namespace download;

// Downloads on the command line: progress lines instead of a list, the session's probe for
// the finished file.
class CliDownloadHost final : public IDownloadHost {
public:
    CliDownloadHost(Session& s, QTextStream& out) : m_s(s), m_out(out) { m_clock.start(); }
    void RepaintList() override {
        // Only the last task of the list is reported; an empty list prints nothing.
        const TDVDItem* task = m_s.State.Tasks.Count() ? m_s.State.Tasks[m_s.State.Tasks.Count() - 1]
                                                       : nullptr;
        // Prints at most one line a second, and only while the task is downloading; the clock
        // restarts on each printed line, so calls in between return at once.
        if (!task || !task->isDown || m_clock.elapsed() < 1000)
            return;
        m_clock.restart();
        m_out << task->download_progress << " %  " << task->download_string << "  "
              << task->TimeString << "\n";
        m_out.flush();
    }
    bool ConvertTask(TDVDItem& task, const QString& path, QString* reason) override {
        // The same probe setup as Session::Probe, with the session's lists, settings and hosts and
        // a 130x99 picture filled black below, so the finished file is read as a file given on the
        // command line would be.
        conversion::ProbeContext context{
            m_s.State,    m_s.State.Profiles, m_s.Codecs,    m_s.State.Compression,
            m_s.State.Quality, m_s.Settings,  m_s.ListHost,  m_s.Prompt,
            m_s.ProbeView, QImage(130, 99, QImage::Format_RGB32), nullptr};
        context.MusicImage.fill(Qt::black);
        conversion::MediaProbe probe(context);
        // The current count of the list goes along with the task to the conversion.
        return ConvertDownloadedTask(task, path, probe, m_s.State.Tasks.Count(), reason);
    }

private:
    Session& m_s;
    QTextStream& m_out;
    QElapsedTimer m_clock;
};

// Each version becomes an object whose index is its position in the list, the number --choose
// takes; sizes are written as 64-bit integers.
QJsonObject OfferToJson(const AnalysisResult& r) {
    QJsonArray versions;
    for (int i = 0; i < r.Versions.Count(); ++i) {
        versions.append(QJsonObject{{QStringLiteral("index"), i},
                                    {QStringLiteral("line"), r.Versions.Lines[i]},
                                    {QStringLiteral("link"), r.Versions.Links[i]},
                                    {QStringLiteral("size"), r.Versions.Sizes[i].toLongLong()}});
    }
    return QJsonObject{{QStringLiteral("mode"), r.Mode},
                       {QStringLiteral("VideoTitle"), r.VideoTitle},
                       {QStringLiteral("HasThumbnail"), r.HasThumbnail},
                       {QStringLiteral("AudioLink"), r.Versions.AudioLink},
                       {QStringLiteral("AudioSize"), static_cast<qint64>(r.Versions.AudioSize)},
                       {QStringLiteral("versions"), versions}};
}

int Fetch(const CliArgs& args, Session& s, const AnalysisResult& r, QTextStream& out,
          QTextStream& err) {
    // --choose counts from 0: with three versions offered, 0 to 2 are accepted and 3 is a usage
    // error.
    if (args.choose >= r.Versions.Count()) {
        err << "download: --choose " << args.choose << ": only " << r.Versions.Count()
            << " versions offered\n";
        return kCliUsage;
    }
    const core::SetupSettings setup(s.State.Paths, s.Processors());
    DownloadChoice choice;
    choice.Versions = &r.Versions;
    choice.Index = args.choose;
    choice.VideoTitle = r.VideoTitle;
    choice.Page = args.files.first().trimmed();
    // --out is made absolute against the current folder; without it the folder comes from the
    // DownFilePath setting.
    choice.Folder = args.out.isEmpty() ? setup.ReadString(QStringLiteral("DownFilePath"))
                                       : QDir(args.out).absolutePath();
    choice.Thumbnail = QImage::fromData(r.Thumbnail);
    // The dispatcher stands in for the main thread: calls queued to it run only when the loop
    // below drains it.
    engine::QueueDispatcher mainThread;
    CliDownloadHost host(s, out);
    DownloadThreads threads;
    StartContext ctx{s.State.Tasks, s.ListHost, s.Prompt, threads, host, mainThread};
    TDownloadThread* worker = nullptr;
    if (StartDownload(choice, ctx, &worker) != StartOutcome::Started)
        return kCliFailed;
    QElapsedTimer tick;
    tick.start();
    // Each round waits up to 100 ms for queued calls, and once a second of wall time the threads
    // get one timer tick, as from a one-second timer.
    while (!worker->Ended()) {
        mainThread.WaitAndDrain(std::chrono::milliseconds(100));
        if (tick.elapsed() >= 1000) {
            tick.restart();
            threads.TimerTick();
        }
    }
    // A last drain applies calls queued just before the end, so the task read below carries the
    // final state.
    mainThread.Drain();
    // The last task of the list is read as the download's task.
    const TDVDItem& task = *s.State.Tasks[s.State.Tasks.Count() - 1];
    if (!worker->Succeeded()) {
        err << "download failed: " << Readable(task.download_string) << " ("
            << worker->FailureReason() << ")\n";
        return kCliFailed;
    }
    if (args.json) {
        out << QString::fromUtf8(QJsonDocument(TaskToJson(task)).toJson(QJsonDocument::Indented));
    } else {
        out << "downloaded: " << task.S_file << "\n"
            << "  task " << task.outname << ", " << task.length << ", " << task.S_WIDTH << "x"
            << task.S_HEIGHT << ", " << task.State << "\n";
    }
    return kCliOk;
}

} // namespace

int Download(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err) {
    if (args.files.size() != 1) {
        err << "download: exactly one address expected\n";
        return kCliUsage;
    }
    // Sites are read from the application folder first, then from the working folder.
    SiteTable sites;
    sites.AddFile(s.State.Paths.AppDir + kSitesFileName);
    sites.AddFile(s.State.Paths.WorkDir + kSitesFileName);
    const core::SetupSettings setup(s.State.Paths, s.Processors());
    // A --link-service value wins over the configured one.
    const QString configured =
        args.linkService.isEmpty() ? setup.ReadString(kLinkServiceKey) : args.linkService;
    LinkService service(configured, s.State.Paths.AppDir);
    QString why;
    const QString base = service.Address(&why);
    if (base.isEmpty()) {
        err << "download: " << why << "\n";
        return kCliFailed;
    }
    AnalysisSetup analysis{&sites, base, s.State.Paths.WorkDir, AnalysisPace::None(), nullptr,
                           nullptr};
    const AnalysisResult r = PageAnalysis(analysis).Run(args.files.first());
    // An invalid address is a usage error, while a network error or a cancelled analysis is a
    // failure reported with the analysis's reason.
    if (r.End == AnalysisEnd::Invalid) {
        err << Readable(kInvalidUrl) << "\n";
        return kCliUsage;
    }
    if (r.End == AnalysisEnd::Error || r.End == AnalysisEnd::Cancelled) {
        err << Readable(kNetworkError) << " (" << r.Reason << ")\n";
        return kCliFailed;
    }
    // The parser stores only values of 0 or more for --choose, so a negative value means no choice
    // was made and the versions are listed instead.
    if (args.choose >= 0)
        return Fetch(args, s, r, out, err);
    if (args.json) {
        out << QString::fromUtf8(QJsonDocument(OfferToJson(r)).toJson(QJsonDocument::Indented));
        return kCliOk;
    }
    out << "title: " << r.VideoTitle << "\n";
    for (int i = 0; i < r.Versions.Count(); ++i)
        out << i << "  " << r.Versions.Lines[i] << "  " << r.Versions.Links[i] << "\n";
    return kCliOk;
}

} // namespace quavix::app::cli
