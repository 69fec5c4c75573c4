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
    // Set by a handler that wants no more frames of this task in this hook.
    bool StopHook = false;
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
