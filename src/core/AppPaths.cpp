#include "core/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace quavix::core {

QStringList WorkSubfolders() {
    return {QStringLiteral("Download_Video/"), QStringLiteral("MergeVideo/"),
            QStringLiteral("Subtitle/"), QStringLiteral("OutputVideo/"),
            QStringLiteral("OutputPicture/")};
}

QString WithSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString DocumentsDir() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return WithSlash(docs);
}

static void CreateSubfolders(const QString& base) {
    for (const QString& sub : WorkSubfolders())
        QDir().mkpath(base + sub);
}

QString PrepareWorkDir(const QString& documentsDir) {
    const QString docs = WithSlash(documentsDir);
    const QString work = docs + QStringLiteral("Orvane Soft/Quavix/");
    if (QDir(work).exists())
        return work;
    if (QDir().mkpath(work)) {
        CreateSubfolders(work);
        return work;
    }
    CreateSubfolders(docs);
    return docs;
}

} // namespace quavix::core
