#pragma once
// The task's pick list (ListBox_item) in subtitle mode: choosing an entry, and adding a
// subtitle file through the last entry "サブタイトルの追加".
#include "core/TDVDItem.h"

#include <QString>
#include <QStringList>

namespace quavix::conversion {

inline const QString kAddSubtitleEntry = QStringLiteral("サブタイトルの追加");

// The entries the pick list shows and its selection.
struct PickListEntries {
    QStringList Items;
    int ItemIndex = -1;
};

struct SubtitleFileOutcome {
    bool Read = false;
    QString Message; // for the one-button tip; empty when nothing is to be shown
    QString Reason;  // why the file could not be read
};

inline const QString kSubtitleDialogFilter = QStringLiteral(
    "All subtitle file.|*.ass;*.srt|Ass subtitle file.|*.ass|Srt subtitle file.|*.srt");

// A "Name|*.a;*.b|Name|*.c" filter text as Qt's file dialog takes it: "Name (*.a *.b)".
QStringList QtNameFilters(const QString& filterText);

// The pick list entry name of an added file: the file name without folder, its first 27
// characters + "..." when longer than 30.
QString AddedSubtitleName(const QString& file);

// The file dialog's answer after "サブタイトルの追加" (file empty: cancelled). A file
// read replaces any earlier added entry ("* " + name in Subtitle_list, "Add" + name in
// the pick list) and becomes the choice; a failure or a cancel chooses "なし".
SubtitleFileOutcome AddSubtitleFile(core::TDVDItem& task, PickListEntries& pick,
                                    const QString& file);

} // namespace quavix::conversion
