/*
 * Replaces a finished download task with a fresh probe of its downloaded file. The task keeps its
 * link and page, and its conversion state is reset to Ready, so the item stays in the same list
 * slot as an ordinary conversion task.
 */
#include "download/DownloadTaskConversion.h"

#include <exception>

namespace quavix::download {

bool ConvertDownloadedTask(core::TDVDItem& task, const QString& path,
                           const conversion::MediaProbe& probe, int taskNumber, QString* reason) {
    try {
        QString error;
        auto fresh = probe.ProbeFile(path, conversion::ProbeSource::Dialog, taskNumber, &error);
        if (!fresh) {
            if (reason)
                *reason = error;
            return false;
        }
        fresh->URL = task.URL;
        fresh->SourcePage = task.SourcePage;
        fresh->isDown = false;
        fresh->check = true;
        fresh->DownloadThread = nullptr;
        fresh->State = QStringLiteral("Ready");
        fresh->Progress = 0;
        fresh->TimeString.clear();
        fresh->CurrentDuration = 0;
        fresh->TotalDuration = 0;
        // Move-assigns into the existing item, so the list entry itself is reused. On any failure,
        // earlier returns and the catch leave the task untouched.
        task = std::move(*fresh);
        return true;
    } catch (const std::exception& e) {
        if (reason)
            *reason = QStringLiteral("decode: ") + QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace quavix::download
