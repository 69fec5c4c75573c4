#pragma once
// The input record of an engine task: the source and the options that stand before it.
#include <QString>

namespace quavix::conversion {

struct TInputOptions {
    QString FileName;
    QString Options;
};

} // namespace quavix::conversion
