#pragma once
// Disables the controls of a window for the length of some work and puts back exactly the
// enabled states they had before, leaving the listed exceptions alone.
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

namespace quavix::ui {

class ControlsLock {
public:
    // The window's direct child controls, except labels, windows of their own and `keep`.
    void Disable(QWidget& window, const QList<const QWidget*>& keep);
    void Restore();
    bool Locked() const { return m_locked; }

private:
    QList<QPair<QPointer<QWidget>, bool>> m_saved;
    bool m_locked = false;
};

} // namespace quavix::ui
