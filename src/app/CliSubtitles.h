#pragma once
// quavix-cli's subtitle parts: the `subtitles` command (the cues a file gives) and the
// `--subtitle FILE` choice for the tasks of a conversion.
#include "core/TaskList.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace quavix::app {

// quavix-cli subtitles [--json] FILE: the cues as read for burning in; 1 when the file
// cannot be read (the reason on err), 2 without exactly one file.
int CliSubtitles(const QStringList& files, bool json, QTextStream& out, QTextStream& err);

// Adds the file to every task as the pick list's "サブタイトルの追加" does; false (with
// the reason on err) when it cannot be read.
bool AddSubtitleToTasks(core::TaskList& tasks, const QString& file, QTextStream& err);

} // namespace quavix::app
