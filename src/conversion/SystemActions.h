#pragma once
// Restarting and shutting down the computer after a batch. The program uses the logind
// implementation; quavix-cli and the tests use the recording fake, so nothing but the GUI
// can ever power the machine off.
#include <QString>

namespace quavix::conversion {

class ISystemActions {
public:
    virtual ~ISystemActions() = default;
    // Both ask at once, without a question to other sessions' users, and force programs to
    // close; false with the reason when the request was refused.
    virtual bool Restart(QString* error = nullptr) = 0;
    virtual bool ShutDown(QString* error = nullptr) = 0;
};

} // namespace quavix::conversion
