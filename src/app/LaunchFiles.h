#pragma once
// The files a start of the window program names on its command line ("quavix a.mp4 b.mkv",
// or a desktop's "open with"): they become tasks as dropped files do.
#include <QString>
#include <QStringList>

namespace quavix::app {

// arguments: the command line without the program name (Qt's own options already taken
// out). Relative paths are made absolute against currentDir, so that a later start can
// hand them to the running copy, whose folder differs; "file:" addresses become paths.
// Skipped: the "FirstRun" start, other addresses, empty arguments and, before "--", words
// starting with "-".
QStringList LaunchFiles(const QStringList& arguments, const QString& currentDir);

} // namespace quavix::app
