#pragma once
// ISystemActions that only counts what it was asked to do.
#include "conversion/SystemActions.h"

namespace quavix::conversion {

class FakeSystemActions final : public ISystemActions {
public:
    bool Restart(QString* error = nullptr) override {
        ++Restarts;
        return Answer(error);
    }
    bool ShutDown(QString* error = nullptr) override {
        ++ShutDowns;
        return Answer(error);
    }

    int Restarts = 0;
    int ShutDowns = 0;
    QString Refusal; // when set, every request fails with it

private:
    bool Answer(QString* error) const {
        if (Refusal.isEmpty())
            return true;
        if (error)
            *error = Refusal;
        return false;
    }
};

} // namespace quavix::conversion
