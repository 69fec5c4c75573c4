/*
 * Converts between "hh:mm:ss" texts and microseconds. The three fields are read with C-locale
 * numbers, so a decimal point always works whatever the user's locale.
 */
#include "core/TimeText.h"

#include "core/Numbers.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace quavix::core {

int64_t TimeTextToMicroseconds(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(':'));
    if (fields.size() != 3 || text.size() < 8)
        return -1;
    const QLocale c = QLocale::c();
    bool okH = false, okM = false, okS = false;
    double h = c.toDouble(fields[0].trimmed(), &okH);
    double m = c.toDouble(fields[1].trimmed(), &okM);
    double s = c.toDouble(fields[2].trimmed(), &okS);
    if (!okH || !okM || !okS || !std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s))
        return -1;
    // A time whose parts do not fit the 64-bit microseconds together is unreadable.
    const double parts[] = {h * 3600000000.0, m * 60000000.0, s * 1000000.0};
    for (double part : parts) {
        if (std::fabs(part) >= 3e18)
            return -1;
    }
    return RoundHalfEven(parts[0]) + RoundHalfEven(parts[1]) + RoundHalfEven(parts[2]);
}

QString MicrosecondsToTimeText(int64_t microseconds) {
    const int64_t minutesTotal = microseconds / 60000000;
    const int64_t hours = minutesTotal / 60;
    const int64_t minutes = minutesTotal % 60;
    const int64_t seconds = (microseconds / 1000000) % 60;
    // A precision of 2 pads each field to at least two digits. For example, 3725000000 µs gives 62
    // minutes in all, which is 1 hour and 2 minutes, plus 5 seconds: "01:02:05".
    return QString::asprintf("%.2lld:%.2lld:%.2lld", static_cast<long long>(hours),
                             static_cast<long long>(minutes), static_cast<long long>(seconds));
}

} // namespace quavix::core
