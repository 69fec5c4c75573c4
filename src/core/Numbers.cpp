#include "core/Numbers.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace quavix::core {

int64_t RoundHalfEven(double value) {
    // Values beyond the 64-bit range (a time of 10^70 hours in a subtitle file) saturate;
    // converting them would be undefined.
    constexpr double kLimit = 9223372036854775807.0; // 2^63, the first value out of range
    if (std::isnan(value))
        return 0;
    if (value >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (value <= -kLimit)
        return std::numeric_limits<int64_t>::min();
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default;
    // computing it by hand keeps the result independent of anyone changing that mode.
    double floorValue = std::floor(value);
    double diff = value - floorValue;
    int64_t base = static_cast<int64_t>(floorValue);
    if (diff > 0.5)
        return base + 1;
    if (diff < 0.5)
        return base;
    return (base % 2 == 0) ? base : base + 1;
}

int MakeEven(int value) {
    return value - value % 2;
}

QString FormatNumber(double value, int decimals) {
    return QLocale::c().toString(value, 'f', decimals);
}

QString FormatReal(double value) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<int>(result.ptr - buf));
}

double ParseReal(const QString& text, bool* ok) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    double v = QLocale::c().toDouble(t, &good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

} // namespace quavix::core
