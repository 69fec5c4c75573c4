/*
 * Resets and tears down the main window's state. ClearTasks empties the list through the host and
 * returns the DVD flag, the quality slider and the compression settings to their starting values.
 * Shutdown clears the merge intermediates and frees the tasks.
 */
#include "core/AppState.h"

#include <QDir>
#include <QFileInfo>

namespace quavix::core {

void ClearFolder(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                           QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

void AppState::ClearTasks(ITaskListHost& host) {
    Tasks.Clear(host);
    DVDMode = false;
    Quality.Reset();
    Compression.Reset();
    CompressPercent = 100;
}

void AppState::Shutdown() {
    // With an empty WorkDir the path would be a bare "MergeVideo/", relative to the current
    // directory, so nothing is cleared.
    if (FirstRun || Paths.WorkDir.isEmpty())
        return;
    ClearFolder(Paths.WorkDir + QStringLiteral("MergeVideo/"));
    Tasks.FreeAll();
    // No task remains to be selected.
    Tasks.SelectedIndex = -1;
}

} // namespace quavix::core
