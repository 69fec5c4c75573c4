/*
 * Handles the subtitle part of the task's pick list. It turns a pipe-separated filter text into Qt
 * file-dialog filters and shortens an added file's name. It also applies the file dialog's answer
 * to both the task and the pick list. AddSubtitleFile reads the file through MakeSub; on success
 * it puts the new entry before the last entry of each list and selects it there, otherwise it
 * selects index 0.
 */
#include "conversion/SubtitlePickList.h"

#include "conversion/MakeSub.h"

#include <QFileInfo>

namespace quavix::conversion {

namespace {

const QString kAddedMark = QStringLiteral("* ");
const QString kLoadFailed = QStringLiteral("サブタイトルロード失敗しました。");

void RemoveAdded(QStringList& entries) {
    entries.removeIf([](const QString& e) { return e.startsWith(kAddedMark); });
}

// Before the last entry ("サブタイトルの追加"); answers the new entry's index.
int InsertBeforeLast(QStringList& entries, const QString& entry) {
    // On an empty list this clamps to 0 and the entry becomes the only one; with three entries it
    // goes in at index 2, ahead of the last.
    const qsizetype at = std::max<qsizetype>(entries.size() - 1, 0);
    entries.insert(at, entry);
    return static_cast<int>(at);
}

} // namespace

QStringList QtNameFilters(const QString& filterText) {
    const QStringList parts = filterText.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, name then patterns, and an odd trailing part is ignored. For
    // example "Ass subtitle file.|*.ass" gives "Ass subtitle file. (*.ass)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

QString AddedSubtitleName(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    // A 40-character name keeps its first 27 characters plus "...", 30 in all; a name of exactly
    // 30 stays whole.
    return name.size() > 30 ? name.left(27) + QStringLiteral("...") : name;
}

SubtitleFileOutcome AddSubtitleFile(core::TDVDItem& task, PickListEntries& pick,
                                    const QString& file) {
    SubtitleFileOutcome outcome;
    // An empty file is the dialog's cancel: index 0 is chosen and both lists are left untouched.
    if (file.isEmpty()) {
        task.Subtitle_index = 0;
        return outcome;
    }
    if (MakeSub(file, task, false, &outcome.Reason)) {
        outcome.Read = true;
        RemoveAdded(pick.Items);
        RemoveAdded(task.Subtitle_list);
        const QString name = AddedSubtitleName(file);
        pick.ItemIndex = InsertBeforeLast(pick.Items, QStringLiteral("Add") + name);
        task.Subtitle_index = InsertBeforeLast(task.Subtitle_list, kAddedMark + name);
    } else {
        task.Subtitle_index = 0;
        outcome.Message = kLoadFailed;
    }
    // This is reached after a read or a failure, but not after a cancel.
    task.SubIndex = 0;
    return outcome;
}

} // namespace quavix::conversion
