#pragma once
// The preview window's picture: each frame the player delivers is fitted into the video
// area between the bars and composed into a black picture of the whole window, which the
// paint box shows in one piece.
#include "engine/EncoderEvents.h"

#include <QImage>
#include <QSize>

namespace quavix::editing {

// A frame of the player's bitmap (32 bits BGRA or 24 bits BGR) as a picture sharing its
// pixels; a null picture for an empty or unknown bitmap.
QImage WrapBitmap(const engine::TBitmap& bitmap);

// A black picture of window's size with the frame resized (bilinear, SmoothResize) into
// the area between the title bar and the bottom bar (window height - 72 pixels from the
// top), keeping its aspect; a null picture when the frame is empty.
QImage PaintPreviewFrame(const engine::TBitmap& bitmap, const QSize& window);

// The frame fitted into a black picture of size (pictures the engine would show itself:
// sound waves, DVD titles).
QImage FitIntoBlack(const engine::TBitmap& bitmap, const QSize& size);

} // namespace quavix::editing
