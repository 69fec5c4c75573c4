#pragma once
// Plays a wave file without waiting for it (the sound after a finished task).
#include <QString>

namespace quavix::conversion {

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts playing and returns at once; false (with the reason) when the file cannot be
    // played. A sound still playing is cut off by the next one.
    virtual bool PlayAsync(const QString& wavFile, QString* error = nullptr) = 0;
};

} // namespace quavix::conversion
