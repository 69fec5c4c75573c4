#pragma once
// The records the encoder hands to its events, and the output record of a task.
#include <cstdint>
#include <string>
#include <vector>

namespace quavix::engine {

// A 32-bit BGRA picture, rows top first. For the hooks it points into the engine's frame and
// is drawn on in place; for the preview it owns a copy.
struct TBitmap {
    uint8_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    int Stride = 0; // bytes from one row to the next
    int BitsPixel = 32;
};

struct THookInfo {
    int TaskIndex = -1;
    TBitmap Bitmap;
    int64_t PTS = 0; // microseconds of output time
    // Where Bitmap lies in the whole picture: an input hook with an area question (see
    // TFFEncoder::OnVideoInputArea) gets only the part it asked for; otherwise 0, 0 and the
    // bitmap's own size.
    int Left = 0;
    int Top = 0;
    int FrameWidth = 0;
    int FrameHeight = 0;
    // Set by a handler that wants no more frames of this task in this hook.
    bool StopHook = false;
};

// A rectangle of a picture in pixels; empty when either side is below 1.
struct THookArea {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Empty() const { return Width < 1 || Height < 1; }
};

struct TPreviewInfo {
    int TaskIndex = -1;
    TBitmap Bitmap; // Bits point into Pixels
    std::vector<uint8_t> Pixels;
    int64_t PTS = 0;
};

struct TProgressInfo {
    int TaskIndex = -1;
    double FPS = 0;              // frames encoded per second of wall time
    int64_t CurrentDuration = 0; // microseconds of output written
    int64_t TotalDuration = 0;   // microseconds the output will have, 0 when unknown
    int64_t FrameCount = 0;
    int64_t OutputBytes = 0;
};

struct TTerminateInfo {
    int TaskIndex = -1; // -1: the queue has ended
    bool Finished = false;
    bool Exception = false;
    std::string ErrorMessage;
};

struct TOutputOptions {
    std::string FileName;
    std::string Options;
    bool VideoInputHook = false;
    bool VideoOutputHook = false;
    bool AudioInputHook = false;
    bool AudioOutputHook = false;
    int VideoHookBitsPixel = 32;
    // Concatenate the task's inputs in order into the output without re-encoding.
    bool Join = false;
};

enum class TThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

} // namespace quavix::engine
