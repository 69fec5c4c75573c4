/*
 * Finds and prepares the folders the program works in. PrepareWorkDir picks the per-user working
 * folder under the documents folder and creates its subfolders. WithSlash keeps folder texts
 * ending in "/", so subpaths are built by plain concatenation. ClearFolder empties a folder.
 */
#include "core/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quavix::core {

QStringList WorkSubfolders() {
    return {QStringLiteral("Download_Video/"), QStringLiteral("MergeVideo/"),
            QStringLiteral("Subtitle/"), QStringLiteral("OutputVideo/"),
            QStringLiteral("OutputPicture/")};
}

QString WithSlash(const QString& folder) {
    // An empty text stays empty rather than becoming "/", which would turn every concatenated
    // subpath into a path from the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString DocumentsDir() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt gives an empty text when it cannot determine a documents folder; the home folder takes
    // its place.
    if (docs.isEmpty())
        docs = QDir::homePath();
    return WithSlash(docs);
}

void ClearFolder(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                           QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A symbolic link to a folder is removed as a file, so the recursive delete never reaches
        // into the folder it points to.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

static void CreateSubfolders(const QString& base) {
    for (const QString& sub : WorkSubfolders())
        QDir().mkpath(base + sub);
}

QString PrepareWorkDir(const QString& documentsDir) {
    const QString docs = WithSlash(documentsDir);
    const QString work = docs + QStringLiteral("Orvane Soft/Quavix/");
    // An existing working folder is returned as it is; subfolders missing from it are not created
    // here.
    if (QDir(work).exists())
        return work;
    if (QDir().mkpath(work)) {
        CreateSubfolders(work);
        return work;
    }
    // Fallback when the working folder cannot be made: the documents folder itself receives the
    // subfolders.
    CreateSubfolders(docs);
    return docs;
}

} // namespace quavix::core
