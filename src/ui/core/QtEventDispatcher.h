#pragma once
// Hands the encoder's events to the GUI thread: each call is queued into the event loop and
// runs there in posting order. Calls still queued when the dispatcher goes are dropped, so
// nothing runs against a window that is already gone.
#include "engine/IEventDispatcher.h"

#include <QObject>

namespace quavix::ui {

class QtEventDispatcher final : public engine::IEventDispatcher {
public:
    void Post(std::function<void()> call) override;

private:
    // Receiver of the queued calls; its end discards those not yet run.
    QObject m_receiver;
};

} // namespace quavix::ui
