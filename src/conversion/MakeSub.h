#pragma once
// Reads a subtitle file (SubRip for ".srt", Advanced SubStation otherwise) into a task's
// cues.
#include "core/TDVDItem.h"

#include <QString>

namespace quavix::conversion {

// Files beyond this size are no subtitles; they are refused before reading.
inline constexpr qint64 kSubtitleFileLimit = 64LL * 1024 * 1024;

// Replaces the task's cues with those of the file. True when at least one SubRip cue was
// read, or the script was read to its events; otherwise the task has no cues and error
// (when given) says why. utf8: text without a byte-order mark is UTF-8.
bool MakeSub(const QString& fileName, core::TDVDItem& task, bool utf8, QString* error = nullptr);

} // namespace quavix::conversion
