#pragma once
// Task thumbnails: 130×99 pictures for the task list.
#include <QImage>
#include <QSize>

namespace quavix::conversion {

inline constexpr int kThumbnailWidth = 130;
inline constexpr int kThumbnailHeight = 99;

// Size a picture of w × h takes in the thumbnail: shrunk to fit, never enlarged, at least
// 1×1 (0×0 for an empty picture).
QSize ThumbnailFitSize(int width, int height);

// A picture already at its fit size (or smaller), centred on black.
QImage PlaceOnBlack(const QImage& picture);

// The frame shrunk to fit (never enlarged), centred on black.
QImage FitThumbnail(const QImage& frame);

// The picture shown for sources without video: a note on a dark tile.
QImage MusicPicture();

} // namespace quavix::conversion
