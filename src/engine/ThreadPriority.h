#pragma once
// The encoder's thread priority as the calling thread's scheduling priority (its nice value;
// Linux keeps one per thread, and threads the codecs start inherit it). Lowering always
// works; raising may be refused to a user without the right, and the thread then stays at
// normal priority.
#include "engine/EncoderEvents.h"

namespace quavix::engine {

class ThreadPriority {
public:
    static int NiceValue(TThreadPriority priority);
    // True when the calling thread now runs at that priority.
    static bool ApplyToCurrentThread(TThreadPriority priority);
};

} // namespace quavix::engine
