#pragma once
// Opening a source for the player: the input (given up after a few seconds when it does not
// answer), the streams chosen, their decoders and the sound device.
#include "engine/PlayerSession.h"

#include <string>

namespace quavix::engine {

class AdapterRegistry;

struct StreamChoice {
    int audioStreamIndex = -1; // -1 or not an audio stream: the best audio stream
    bool audioDisable = false;
    bool videoDisable = false;
    bool waves = false; // draw the sound instead of decoding pictures, when there is sound
};

// False with a reason; on success the session is ready for its threads.
bool OpenSession(PlayerSession& s, const std::string& fileName, const AdapterRegistry* registry,
                 const StreamChoice& choice, TPlayerFileInfo& info, std::string& error);

// Microseconds from the start of what is heard (or shown), within the duration.
int64_t CurrentPtsOf(const PlayerSession& s);

} // namespace quavix::engine
