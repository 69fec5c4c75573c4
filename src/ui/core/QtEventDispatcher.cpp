/*
 * Queues each call into the receiver's thread as a queued call, so the calls run later from the
 * event loop.
 */
#include "ui/core/QtEventDispatcher.h"

#include <QMetaObject>

namespace quavix::ui {

void QtEventDispatcher::Post(std::function<void()> call) {
    QMetaObject::invokeMethod(&m_receiver, std::move(call), Qt::QueuedConnection);
}

} // namespace quavix::ui
