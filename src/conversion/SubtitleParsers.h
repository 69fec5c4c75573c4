#pragma once
// The SubRip and Advanced SubStation readers: pure functions over decoded text.
#include "core/TMySub.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quavix::conversion {

// Longest line the reader keeps; the rest of a longer line is dropped.
inline constexpr int kSubtitleLineLimit = 65535;

struct SubtitleRead {
    bool Ok = false;
    std::vector<core::TMySub> Cues; // ordered by Start
    QString Error;                  // why not Ok
};

// Splits at LF, CR LF or CR; a final line end gives no extra empty line; lines are cut
// at kSubtitleLineLimit characters.
QStringList SplitSubtitleLines(const QString& text);

// Ok when at least one cue was read.
SubtitleRead ReadSubRip(const QStringList& lines);

// Ok when the script was read up to its events.
SubtitleRead ReadAdvancedSubStation(const QStringList& lines);

// A dialogue text as drawn: "{\p0}" at the end empties it, override blocks go, "\N" and
// "\n" become line breaks.
QString CleanDialogueText(const QString& text);

// The override-block passes alone (at most 6000, see the .cpp).
QString RemoveOverrideBlocks(QString text);

// The colour of an ASS colour field "&HAABBGGRR": its last six hex digits, blue first.
QColor ParseAssColour(const QString& field);

// Stable by Start, as the reader's adjacent exchanges leave them.
void SortCues(std::vector<core::TMySub>& cues);

} // namespace quavix::conversion
