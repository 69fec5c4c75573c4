#pragma once
// Clips, a queue runner and an ffprobe reader shared by the encoder, transcoding, join and
// console tests.
#include "engine/QueueDispatcher.h"
#include "engine/TFFEncoder.h"

#include <map>
#include <string>
#include <vector>

namespace encodertest {

// 2 s, 320×240 at 25 fps H.264 + AAC stereo 44.1 kHz.
std::string Clip();
// 1 s parts for joins: same parameters; `size` other than 320x240 makes a mismatching part.
std::string Part(int number, const std::string& size = "320x240");
// 20 s, 640×480 H.264 + AAC: long enough to stop in the middle of a slow encode.
std::string LongClip();

struct StreamFacts {
    std::string type;
    std::string codec;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    int sampleRate = 0;
    int channels = 0;
    int frames = 0; // counted by decoding
};

struct FileFacts {
    bool ok = false;
    double duration = 0;
    std::vector<StreamFacts> streams;
    const StreamFacts* First(const std::string& type) const;
};

// ffprobe's view of a file, frames counted by decoding.
FileFacts Probe(const std::string& path);

struct QueueResult {
    std::vector<quavix::engine::TTerminateInfo> ends;
    std::vector<quavix::engine::TProgressInfo> progress;
    int previews = 0;
    bool timedOut = false;
    const quavix::engine::TTerminateInfo* Of(int task) const;
};

// Installs the event handlers, starts the queue with `threads` and drains the dispatcher until
// the end of the queue (or the time-out in seconds).
QueueResult RunQueue(quavix::engine::TFFEncoder& encoder,
                     quavix::engine::QueueDispatcher& dispatcher, int threads,
                     int timeoutSeconds = 120);

// One task: input (with options) to output (with options); answers the queue's result.
QueueResult ConvertOne(const std::string& input, const std::string& inputOptions,
                       const std::string& output, const std::string& outputOptions);

bool Exists(const std::string& path);
// A whole file as bytes (empty when it cannot be read).
std::string ReadAll(const std::string& path);

} // namespace encodertest
