#pragma once
// The overlay clip of the old-film effect: a short grey film of grain, dust and flicker that
// is played on frame by frame and wraps at its end. The position carries over between
// frames and tasks. A clip that is missing or cannot be decoded is reported once and then
// left alone: the effect goes on without its overlay.
#include "conversion/effects/TFastBMP.h"
#include "engine/TFFDecoder.h"

#include <functional>
#include <string>

namespace quavix::conversion::effects {

class OldFilmClip {
public:
    using LogFunction = std::function<void(const std::string&)>;
    explicit OldFilmClip(LogFunction log) : m_log(std::move(log)) {}

    bool Open(const std::string& file);
    bool Usable() const { return m_usable; }
    // Skips one frame and copies the next (wrapping to the start at the end) into `frame`;
    // false when the clip gives no picture.
    bool Next(TFastBMP& frame);

private:
    bool DecodeWithRetries();
    void GiveUp(const std::string& reason);

    // Decode attempts per frame (a rewind counts as one), then frames in a row without a
    // picture, before the clip is given up.
    static constexpr int kDecodeAttempts = 4;
    static constexpr int kFailedFrames = 3;

    LogFunction m_log;
    engine::TFFDecoder m_decoder;
    std::string m_file;
    bool m_usable = false;
    bool m_reported = false;
    int m_failedFrames = 0;
};

} // namespace quavix::conversion::effects
