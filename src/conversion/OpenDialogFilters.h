#pragma once
// The filter list of the open dialog for sources, as data: the window turns it into its
// own filter texts; the entry points choose the entry to preselect.
#include <QList>
#include <QString>
#include <QStringList>

namespace quavix::conversion {

struct OpenDialogFilter {
    QString Text;         // shown text
    QStringList Patterns; // "*.mp4", ...; "*.*" for all files
};

// Entries selected by the entry points (0-based positions in OpenDialogFilters()).
inline constexpr int kFilterAllSupported = 0; // ADD_VIDEO
inline constexpr int kFilterVideos = 1;       // "Add Videos"
inline constexpr int kFilterAudios = 2;       // "Add Audios"

// The twelve entries in order.
QList<OpenDialogFilter> OpenDialogFilters();

// The entry's name without the pattern list its text ends with ("Quick Time files").
QString FilterName(const OpenDialogFilter& filter);

// "Name (*.a *.b)" as a Qt file dialog takes it; the dialog hides the patterns, so each
// entry shows its name once and the drop-down stays narrow.
QString QtFilterLine(const OpenDialogFilter& filter);

} // namespace quavix::conversion
