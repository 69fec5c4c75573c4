#pragma once
// Messages and questions from logic to the user. The GUI answers with the tips dialog;
// the command-line program and the tests answer from a script.
#include <QString>

namespace quavix::core {

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    // One OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // OK and Cancel; true = OK.
    virtual bool Confirm(const QString& text) = 0;
};

} // namespace quavix::core
