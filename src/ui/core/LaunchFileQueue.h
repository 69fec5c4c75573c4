#pragma once
// Files that reach the main window from outside: the command line of the first start and
// the files a later start hands over. They are added as dropped files are, once the window
// can take a drop (shown, no modal window over it, no conversion running), so none is lost
// to a splash, a dialog or a run.
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace quavix::ui {

class TDvdVideoConverter;

class LaunchFileQueue : public QObject {
    Q_OBJECT
public:
    explicit LaunchFileQueue(TDvdVideoConverter& window, QObject* parent = nullptr);

    // Queues the files; they are added from the event loop when the window is ready.
    void Add(const QStringList& files);
    const QStringList& Waiting() const { return m_waiting; }

    // How often a busy window is asked again.
    static constexpr int kRetryMs = 300;

private:
    bool WindowReady() const;
    void Deliver();

    TDvdVideoConverter& m_window;
    QStringList m_waiting;
    QTimer m_timer;
};

} // namespace quavix::ui
