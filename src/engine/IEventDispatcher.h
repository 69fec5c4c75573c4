#pragma once
// How the encoder hands its progress, end and preview events to the program's main thread.
// The GUI posts the call into its event loop; the console program and the tests use
// QueueDispatcher and drain it themselves.
#include <functional>

namespace quavix::engine {

class IEventDispatcher {
public:
    virtual ~IEventDispatcher() = default;
    // Called on any thread; the call must run later on the program's main thread.
    virtual void Post(std::function<void()> call) = 0;
};

} // namespace quavix::engine
