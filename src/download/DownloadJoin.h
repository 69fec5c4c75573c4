#pragma once
// Joining a video-only download with its audio version on the media engine: above
// 1920 x 1080 both streams are copied, smaller pictures are re-encoded (H.264 at 800 kbit/s,
// AAC at 128 kbit/s and 44.1 kHz) so the file plays everywhere.
#include <QString>
#include <atomic>
#include <functional>
#include <string>

namespace quavix::download {

struct JoinStreams {
    int VideoStream = -1;
    int AudioStream = -1;
    int Width = 0;
    int Height = 0;
};

// The output options for the join (the engine's option syntax); hasLibfaac chooses the
// audio encoder as the program always did.
std::string JoinOptions(const JoinStreams& s, bool hasLibfaac);

struct JoinOutcome {
    bool Ok = false;
    QString Error;
};

// Reads the streams of both files, joins them into `output` and reports the engine's
// progress in percent. Stops early (and fails) when stop is set.
JoinOutcome JoinVideoAudio(const QString& video, const QString& audio, const QString& output,
                           const std::atomic<bool>& stop,
                           const std::function<void(int percent)>& progress);

} // namespace quavix::download
