/*
 * Builds the save path and the download task for a chosen offer line, then starts that task's
 * worker. StartDownload checks, in order, the worker limit (after pruning ended workers), the
 * choice, the folder and duplicate links. It then appends the task through the task list and hands
 * the worker to the thread list. Every failing check except an invalid choice shows a message.
 */
#include "download/DownloadStart.h"

#include "core/AppPaths.h"
#include "download/SafeName.h"

#include <QDir>

namespace quavix::download {

QString SavePathFor(const QString& folder, const QString& title, int index) {
    // Only the file name part (title + index + ".mp4") passes through SafeFileName; the folder is
    // used as given, with a trailing slash.
    return core::WithSlash(folder) +
           SafeFileName(title + QString::number(index) + QStringLiteral(".mp4"));
}

namespace {

std::unique_ptr<core::TDVDItem> MakeTask(const DownloadChoice& c, bool merge, int64_t size) {
    auto task = std::make_unique<core::TDVDItem>();
    task->outname = c.VideoTitle + QString::number(c.Index);
    task->check = false;
    task->DVDMAIN = false;
    task->isDown = true;
    task->Progress = 0;
    task->URL = c.Versions->Links.value(c.Index);
    task->SourcePage = c.Page;
    task->S_EXT = QStringLiteral("mp4");
    task->Size_s = QString::number(size);
    task->download_progress = 0;
    // A null thumbnail leaves the icon null. Otherwise it is stretched, ignoring aspect ratio, to
    // exactly 130 x 100.
    task->ico = c.Thumbnail.isNull() ? QImage()
                                     : c.Thumbnail.scaled(130, 100, Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation);
    task->Down_tip = merge ? kTipMerge : kTipPlain;
    return task;
}

} // namespace

StartOutcome StartDownload(const DownloadChoice& c, StartContext& ctx, TDownloadThread** started) {
    // Pruning first lets ended workers free their slots before the count is compared with the
    // limit.
    if (ctx.Threads.Prune() >= kMaxDownloads) {
        ctx.Prompt.ShowMessage(kTooManyDownloads);
        return StartOutcome::TooMany;
    }
    if (!c.Versions || c.Index < 0 || c.Index >= c.Versions->Count())
        return StartOutcome::NoChoice;
    // A line containing "_m" marks a video-only version. The job then carries VideoOnly together
    // with the offer's audio link and size, and the task shows the merge tip.
    const bool merge = c.Versions->Lines[c.Index].contains(QLatin1String("_m"));
    const int64_t size = c.Versions->Sizes.value(c.Index).toLongLong();
    const QString link = c.Versions->Links[c.Index];
    const QString folder = core::WithSlash(c.Folder);
    if (c.Folder.trimmed().isEmpty() || !QDir().mkpath(folder)) {
        ctx.Prompt.ShowMessage(kFolderNotCreated);
        return StartOutcome::FolderFailed;
    }
    // Tasks without a link never match, so only an earlier task with the same link counts as a
    // duplicate.
    for (const auto& task : ctx.Tasks) {
        if (!task->URL.isEmpty() && task->URL == link) {
            ctx.Prompt.ShowMessage(kDuplicateDownload);
            return StartOutcome::Duplicate;
        }
    }
    DownloadJob job;
    job.Link = link;
    job.SavePath = SavePathFor(folder, c.VideoTitle, c.Index);
    job.Page = c.Page;
    job.FileSize = size;
    job.AudioLink = c.Versions->AudioLink;
    job.AudioSize = c.Versions->AudioSize;
    job.VideoOnly = merge;
    // The task is appended before its worker starts, because the worker is given a reference to
    // the task as it sits in the list.
    core::TDVDItem* task = ctx.Tasks.AddDownload(MakeTask(c, merge, size), ctx.ListHost);
    auto worker = TDownloadThread::Start(*task, std::move(job), ctx.Host, ctx.MainThread);
    if (started)
        *started = worker.get();
    ctx.Threads.Add(std::move(worker));
    return StartOutcome::Started;
}

} // namespace quavix::download
