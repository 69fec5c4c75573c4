#pragma once
// The effects editor's picture snapshot (GlyfButton8): the processed picture resampled to the
// source's display aspect when that is known, the proposed file name, and saving it as a
// bitmap or a JPEG of quality 100 with the extension of the chosen filter.
#include <QDateTime>
#include <QImage>
#include <QString>

namespace quavix::editing {

// The save dialog's filters; the bitmap one is preselected.
inline constexpr const char* kSnapshotJpegFilter = "JPEG Image File (*.jpg)";
inline constexpr const char* kSnapshotBitmapFilter = "Bitmaps (*.bmp)";

// "Title" + the task's position counted from 1 + "(yyyy-MM-dd hh.mm.ss)".
QString SnapshotName(int taskPosition, const QDateTime& now);

// The "w:h" ratio written in parentheses in an aspect text ("HDTV(16:9)"); 0 when the text
// holds none ("Unknown").
double AspectOfText(const QString& aspectText);

// The picture at the same height, its width set by the aspect and rounded down to even; the
// picture as it is when the aspect is 0 or the picture empty.
QImage SnapshotPicture(const QImage& processed, double aspect);

// Forces the filter's extension onto `path` and saves: JPEG quality 100 for the JPEG filter,
// else a bitmap. Answers the path written, empty when nothing was saved.
QString SaveSnapshot(const QImage& picture, const QString& path, const QString& filter);

} // namespace quavix::editing
