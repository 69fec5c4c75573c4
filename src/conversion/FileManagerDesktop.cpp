/*
 * Shows a file to the user through the freedesktop file-manager interface on the session bus, and
 * falls back to opening the file's folder with xdg-open.
 */
#include "conversion/FileManagerDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace quavix::conversion {

bool DesktopFileManager::ShowFile(const QString& file) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // The item list holds the single file as a file URL, and an empty string goes as the
        // second argument.
        call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
        // The call blocks for at most 5 seconds. An error reply, which includes a timeout, leads
        // to the folder fallback.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ErrorMessage)
            return true;
    }
    // No file manager on the bus: at least the folder.
    return OpenFolder(QFileInfo(file).absolutePath());
}

bool DesktopFileManager::OpenFolder(const QString& folder) {
    // True only means that xdg-open was started.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {folder});
}

} // namespace quavix::conversion
