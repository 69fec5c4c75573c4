#pragma once
// Conversions between "hh:mm:ss" texts and microseconds.
#include <QString>
#include <cstdint>

namespace quavix::core {

// "hh:mm:ss" (seconds may carry decimals) to microseconds; -1 when the text is shorter
// than 8 characters, has not exactly three fields, or a field is not a number.
int64_t TimeTextToMicroseconds(const QString& text);

// Microseconds to "hh:mm:ss"; hours are not limited to 24.
QString MicrosecondsToTimeText(int64_t microseconds);

} // namespace quavix::core
