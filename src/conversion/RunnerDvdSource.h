#pragma once
// The DVD reader as the runner sees it: a title is converted from the reader's memory
// stream, which must be pointed at the title before its task is added.
#include "core/TDVDItem.h"

#include <QString>

namespace quavix::conversion {

class IRunnerDvdSource {
public:
    virtual ~IRunnerDvdSource() = default;
    // Prepares the reader for the title and answers the name the engine opens; empty with
    // the reason when the title cannot be read.
    virtual QString OpenTitle(core::TDVDItem& title, QString* error) = 0;
};

} // namespace quavix::conversion
