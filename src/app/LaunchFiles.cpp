#include "app/LaunchFiles.h"

#include "app/Startup.h"

#include <QDir>
#include <QUrl>

namespace quavix::app {

namespace {

// The local path an argument names, or an empty text when it names none.
QString LocalPath(const QString& argument, const QString& currentDir) {
    if (argument.isEmpty())
        return {};
    QString path = argument;
    // "C:" or "a:b.mp4" is a file name here; only a scheme of two letters or more with
    // "//" after it, or "file:", reads as an address.
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        path = url.toLocalFile();
    } else if (argument.contains(QLatin1String("://"))) {
        const QUrl url(argument);
        if (url.isValid() && url.scheme().size() > 1)
            return {};
    }
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QDir(currentDir).absoluteFilePath(path));
}

} // namespace

QStringList LaunchFiles(const QStringList& arguments, const QString& currentDir) {
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i == 0 && a == kFirstRunArgument)
            return {};
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && a.startsWith(QLatin1Char('-')))
            continue;
        const QString path = LocalPath(a, currentDir);
        if (!path.isEmpty())
            files << path;
    }
    return files;
}

} // namespace quavix::app
