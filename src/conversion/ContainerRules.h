#pragma once
// What each output container asks of the options: a format or other option, the encoders
// it takes unless a stream is copied, the output file's ending, and rules of its own
// (flash sample rates, pocket player frames, disc targets). One row per container; the
// first row that matches the draft applies.
#include "conversion/OutputDraft.h"

namespace quavix::conversion {

struct ContainerRule {
    const char* Extensions = nullptr;              // blank-separated; null: Matches decides
    bool (*Matches)(const OutputDraft&) = nullptr; // null: the extension list decides
    const char* Option = nullptr;                  // appended first
    const char* Video = nullptr;                   // video encoder unless copied
    const char* Audio = nullptr;  // audio encoder unless copied; "aac": the one the engine has
    const char* OutExt = nullptr; // the output file's ending instead of the extension
    void (*Extra)(OutputDraft&) = nullptr; // the container's own rules
};

// The row for the draft's container, or null when no rule applies.
const ContainerRule* FindContainerRule(const OutputDraft& draft);

// Applies the draft's container row.
void ApplyContainerRule(OutputDraft& draft);

} // namespace quavix::conversion
