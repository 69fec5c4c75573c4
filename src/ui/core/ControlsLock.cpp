/*
 * Saves and disables a window's direct child controls; Restore puts each saved enabled state back
 * and unlocks.
 */
#include "ui/core/ControlsLock.h"

#include <QLabel>

namespace quavix::ui {

void ControlsLock::Disable(QWidget& window, const QList<const QWidget*>& keep) {
    // A second lock without a restore keeps the states remembered first.
    if (m_locked)
        return;
    m_saved.clear();
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || qobject_cast<QLabel*>(child) || keep.contains(child))
            continue;
        // QPointer turns null if the control is deleted while locked, so Restore skips it.
        m_saved.append({QPointer<QWidget>(child), child->isEnabled()});
        child->setEnabled(false);
    }
    m_locked = true;
}

void ControlsLock::Restore() {
    for (const auto& [widget, enabled] : m_saved) {
        if (widget)
            widget->setEnabled(enabled);
    }
    m_saved.clear();
    m_locked = false;
}

} // namespace quavix::ui
