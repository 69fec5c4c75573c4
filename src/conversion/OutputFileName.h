#pragma once
// Output file names: the base of a task's output name, and the first free name in a
// folder, "_(new_" n ")" added before the extension when the plain name is taken.
#include <QString>
#include <functional>

namespace quavix::conversion {

// The file-name part of `output` without its last extension ("a/b/clip.x" -> "clip").
QString OutputBaseName(const QString& output);

// Longest name a folder entry may have on the platform's file systems, in bytes.
inline constexpr int kMaxFileNameBytes = 255;

// folder + base + extension, or folder + base + "_(new_" m ")" + extension for the first
// m = 1, 2, ... that does not exist. A base so long that the name (with room for the
// collision suffix) would not fit in a folder entry is shortened.
QString UniqueOutputName(const QString& folder, QString base, const QString& extension,
                         const std::function<bool(const QString&)>& exists);

} // namespace quavix::conversion
