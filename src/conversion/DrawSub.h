#pragma once
// Burns the active subtitle cues of a task into a frame (engine input hook, preview).
#include "core/TDVDItem.h"
#include "engine/EncoderEvents.h"

#include <QImage>
#include <QRect>
#include <cstdint>

namespace quavix::conversion {

// Draws the cues active at time (µs of source time) onto the 32-bit frame in place, when
// the task has a subtitle chosen and cues. Moves the task's SubIndex as the search goes.
// Runs on engine worker threads: it touches nothing but the frame and the task.
void DrawSub(engine::TBitmap& frame32, int64_t time, core::TDVDItem& task);

// DrawSub on a part of a frame of frameWidth x frameHeight: `part` holds the frame's pixels
// from (left, top) on. The cues land exactly where they land on the whole frame.
void DrawSub(engine::TBitmap& part, int left, int top, int frameWidth, int frameHeight,
             int64_t time, core::TDVDItem& task);

// The part of a frame of that size DrawSub changes at time (the box around the active cues'
// pictures), empty when no cue shows. Moves SubIndex as DrawSub does; the pictures it draws
// are kept for the DrawSub that follows.
QRect SubtitleArea(int frameWidth, int frameHeight, int64_t time, core::TDVDItem& task);

// The engine's input hook: the area question and the drawing, at source time (StartTime +
// the hook's PTS, plus `offset` for a run that starts later in the output).
engine::THookArea SubtitleHookArea(core::TDVDItem* task, const engine::THookInfo& info,
                                   int64_t offset = 0);
void DrawSubInHook(engine::THookInfo& info, core::TDVDItem& task, int64_t offset = 0);

// The same on a QImage of format RGB32 or ARGB32 (the preview's picture).
void DrawSub(QImage& frame, int64_t time, core::TDVDItem& task);

// Height in pixels of one text line of a cue on a frame of the given height.
int SubtitleTextHeight(const core::TMySub& cue, int frameHeight);

} // namespace quavix::conversion
