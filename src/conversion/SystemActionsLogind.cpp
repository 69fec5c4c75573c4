/*
 * Both actions make one synchronous D-Bus call on logind's Manager interface, Reboot or PowerOff.
 * A missing system bus or an error reply turns into false with a message.
 */
#include "conversion/SystemActionsLogind.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace quavix::conversion {

bool LogindSystemActions::Restart(QString* error) {
    return Call("Reboot", error);
}

bool LogindSystemActions::ShutDown(QString* error) {
    return Call("PowerOff", error);
}

bool LogindSystemActions::Call(const char* method, QString* error) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        // error may be null; the reason is then dropped.
        if (error)
            *error = QStringLiteral("no system bus: ") + bus.lastError().message();
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QString::fromLatin1(method));
    // Not interactive: the batch ran unattended, nobody is there to answer a question.
    call << false;
    // bus.call blocks until logind answers or the call times out; a timeout comes back as an error
    // message and so gives false.
    const QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (error)
            *error = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace quavix::conversion
