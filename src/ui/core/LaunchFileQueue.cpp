/*
 * Holds files handed to the main window from outside until the window can take them. Add appends
 * the files and starts a zero-delay single-shot timer if none is pending. Deliver then either
 * passes the whole batch to AddFiles as a drop, or re-arms the timer every kRetryMs while the
 * window is hidden, a modal window is open, or a run converts.
 */
#include "ui/core/LaunchFileQueue.h"

#include "conversion/MediaProbe.h"
#include "ui/core/TDvdVideoConverter.h"

#include <QApplication>
#include <utility>

namespace quavix::ui {

LaunchFileQueue::LaunchFileQueue(TDvdVideoConverter& window, QObject* parent)
    : QObject(parent), m_window(window) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LaunchFileQueue::Deliver);
}

void LaunchFileQueue::Add(const QStringList& files) {
    if (files.isEmpty())
        return;
    m_waiting += files;
    // Files added while the timer is pending join the same batch instead of starting a second
    // delivery.
    if (!m_timer.isActive())
        m_timer.start(0);
}

bool LaunchFileQueue::WindowReady() const {
    // All three conditions must hold together; a modal window anywhere in the application blocks
    // delivery, not only one owned by this window.
    return m_window.isVisible() && !QApplication::activeModalWidget() && !m_window.IsConverting();
}

void LaunchFileQueue::Deliver() {
    if (m_waiting.isEmpty())
        return;
    if (!WindowReady()) {
        m_timer.start(kRetryMs);
        return;
    }
    // The list is emptied before AddFiles runs, so files queued during the probe start a fresh
    // batch rather than being delivered twice.
    const QStringList files = std::exchange(m_waiting, {});
    m_window.AddFiles(files, conversion::ProbeSource::Drop);
}

} // namespace quavix::ui
