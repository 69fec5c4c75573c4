/*
 * Reveals a file in the desktop file manager through the FileManager1 D-Bus service, and falls
 * back to opening its folder with the default handler.
 */
#include "ui/core/FileManager.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace quavix::ui {

void ShowFileInFolder(const QString& file) {
    const QString url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface fm(QStringLiteral("org.freedesktop.FileManager1"),
                          QStringLiteral("/org/freedesktop/FileManager1"),
                          QStringLiteral("org.freedesktop.FileManager1"), bus);
        if (fm.isValid()) {
            const QDBusMessage reply =
                fm.call(QStringLiteral("ShowItems"), QStringList{url}, QString());
            // Any non-error reply counts as shown. A missing bus or service, or an error reply,
            // falls through to opening the folder.
            if (reply.type() != QDBusMessage::ErrorMessage)
                return;
        }
    }
    OpenFolder(QFileInfo(file).absolutePath());
}

void OpenFolder(const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace quavix::ui
