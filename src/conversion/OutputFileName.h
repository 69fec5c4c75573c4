#pragma once
// Output file names: the base of a task's output name, and the first free name in a
// folder, "_(new_" n ")" added before the extension when the plain name is taken.
#include <QString>
#include <functional>

namespace quavix::conversion {

// The file-name part of `output` ("a/b/meeting.2024.final" -> "meeting.2024.final"). The
// name is written as the task list shows it, output name then extension, so a dot in a
// renamed name is part of the name, not an extension to drop.
QString OutputBaseName(const QString& output);

// Why a name entered for a task's output cannot be used: empty (blanks only) or path-like
// (a folder separator, or "." / ".."). Empty when the name is fine.
inline const QString kOutputNameEmpty = QStringLiteral("新しい名前を入力してください。");
inline const QString kOutputNamePathLike =
    QStringLiteral("名前に「/」「\\」は使えません。別の名前を入力してください。");
QString OutputNameProblem(const QString& name);

// Longest name a folder entry may have on the platform's file systems, in bytes.
inline constexpr int kMaxFileNameBytes = 255;

// folder + base + extension, or folder + base + "_(new_" m ")" + extension for the first
// m = 1, 2, ... that does not exist. A base so long that the name (with room for the
// collision suffix) would not fit in a folder entry is shortened.
QString UniqueOutputName(const QString& folder, QString base, const QString& extension,
                         const std::function<bool(const QString&)>& exists);

} // namespace quavix::conversion
