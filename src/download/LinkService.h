#pragma once
// The video-link service: the address in setting "LinkService" when it names one, else our
// own quavix-linkd started from the program folder on the loopback interface on first use
// and ended with this object.
#include <QString>
#include <memory>

class QProcess;

namespace quavix::download {

inline const QString kLinkServiceKey = QStringLiteral("LinkService");
inline const QString kLinkServiceProgram = QStringLiteral("quavix-linkd");

class LinkService {
public:
    // configured: the setting's value (empty = our own service); appDir holds quavix-linkd.
    LinkService(QString configured, QString appDir);
    ~LinkService();
    LinkService(const LinkService&) = delete;
    LinkService& operator=(const LinkService&) = delete;

    // The service's base address ("http://127.0.0.1:PORT/"), starting it when needed;
    // empty with the reason when it cannot be started.
    QString Address(QString* error = nullptr);
    void StopService();

private:
    QString m_configured;
    QString m_appDir;
    QString m_started;
    std::unique_ptr<QProcess> m_process;
};

} // namespace quavix::download
