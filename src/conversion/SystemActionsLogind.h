#pragma once
// ISystemActions through systemd-logind on the system bus (org.freedesktop.login1).
// Only the GUI program creates it.
#include "conversion/SystemActions.h"

namespace quavix::conversion {

class LogindSystemActions final : public ISystemActions {
public:
    bool Restart(QString* error = nullptr) override;
    bool ShutDown(QString* error = nullptr) override;

private:
    bool Call(const char* method, QString* error);
};

} // namespace quavix::conversion
