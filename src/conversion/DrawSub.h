#pragma once
// Burns the active subtitle cues of a task into a frame (engine input hook, preview).
#include "core/TDVDItem.h"
#include "engine/EncoderEvents.h"

#include <QImage>
#include <cstdint>

namespace quavix::conversion {

// Draws the cues active at time (µs of source time) onto the 32-bit frame in place, when
// the task has a subtitle chosen and cues. Moves the task's SubIndex as the search goes.
// Runs on engine worker threads: it touches nothing but the frame and the task.
void DrawSub(engine::TBitmap& frame32, int64_t time, core::TDVDItem& task);

// The same on a QImage of format RGB32 or ARGB32 (the preview's picture).
void DrawSub(QImage& frame, int64_t time, core::TDVDItem& task);

// Height in pixels of one text line of a cue on a frame of the given height.
int SubtitleTextHeight(const core::TMySub& cue, int frameHeight);

} // namespace quavix::conversion
