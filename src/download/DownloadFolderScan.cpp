/*
 * Lists the plain files of a download folder in name order and skips hidden, settings, partial and
 * already-listed files. Each remaining file is probed; those with a video stream become checked,
 * non-download, non-merge items. The rest are counted, with their names kept for the text
 * UnrecognisedText builds.
 */
#include "download/DownloadFolderScan.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace quavix::download {

namespace {

// Files a running download is still writing: listing them would show half a video.
bool InProgress(const QString& name) {
    return name.endsWith(QLatin1String(".part")) || name.endsWith(QLatin1String("Temp_V.dat")) ||
           name.endsWith(QLatin1String("Temp_A.dat"));
}

} // namespace

FolderScan ScanDownloadFolder(const QString& folder, const QSet<QString>& known,
                              const conversion::MediaProbe& probe) {
    FolderScan scan;
    const QString dir = core::WithSlash(folder);
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    int number = 0;
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // The ".ini" test matches anywhere in the name, so a name such as "a.ini.bak" is skipped
        // too.
        if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String(".ini")) ||
            InProgress(name))
            continue;
        const QString path = dir + name;
        if (known.contains(path))
            continue;
        QString error;
        std::unique_ptr<core::TDVDItem> item;
        try {
            // number rises for every probed file, recognised or not, so the task numbers passed to
            // the probe have no gaps for skipped names.
            item = probe.ProbeFile(path, conversion::ProbeSource::Drop, ++number, &error);
        } catch (...) {
            item.reset(); // a probe that throws counts as unreadable
        }
        // A probe result without a video stream counts as unrecognised, just like a probe that
        // failed or threw.
        if (item && item->VideoStreamCount > 0) {
            item->check = true;
            item->isDown = false;
            item->Merge = false;
            scan.Added.push_back(std::move(item));
            continue;
        }
        ++scan.Unrecognised;
        // With 12 unrecognised files, Names holds the first nine, each ending in "\r", then a
        // single "......", while the count still reaches 12.
        if (scan.Unrecognised <= 9)
            scan.Names += name + QLatin1Char('\r');
        else if (scan.Unrecognised == 10)
            scan.Names += QStringLiteral("......");
    }
    return scan;
}

QString UnrecognisedText(const FolderScan& scan) {
    if (scan.Unrecognised == 0)
        return {};
    // The single and plural messages differ only in how the count is written: after a colon, or in
    // parentheses.
    if (scan.Unrecognised == 1)
        return QStringLiteral("認識ファイル: ") + QString::number(scan.Unrecognised) +
               QStringLiteral("\r\r") + scan.Names;
    return QStringLiteral("認識ファイル (") + QString::number(scan.Unrecognised) +
           QStringLiteral("):\r\r") + scan.Names;
}

} // namespace quavix::download
