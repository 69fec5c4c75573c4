#pragma once
// A prompt that records what the windows say and answers every question the same way.
#include "core/IUserPrompt.h"

#include <QStringList>

namespace quavix::uitest {

struct ScriptedPrompt : core::IUserPrompt {
    explicit ScriptedPrompt(bool answerWith = true) : answer(answerWith) {}
    bool answer;
    QStringList messages;
    QStringList questions;
    void ShowMessage(const QString& text) override { messages << text; }
    bool Confirm(const QString& text) override {
        questions << text;
        return answer;
    }
};

} // namespace quavix::uitest
