/*
 * Maps the interval choice to a day count and keeps a persisted counter of distinct start days in
 * the Setup section. Once that counter reaches the interval, it resets the counter and asks for a
 * check.
 */
#include "core/UpdateSchedule.h"

#include "core/SetupKeys.h"

namespace quavix::core {

int UpdateIntervalDays(int intervalIndex) {
    switch (intervalIndex) {
    case 1:
        return 7;
    case 2:
        return 30;
    default:
        return 1;
    }
}

bool AdvanceUpdateSchedule(IniFile& settings, const QDate& today, int intervalDays,
                           bool checksEnabled) {
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString last = settings.ReadString(kSetupSection, QStringLiteral("Date"),
                                             QStringLiteral("2010-02-02"));
    int count = settings.ReadInteger(kSetupSection, QStringLiteral("Date_count"), 0);
    if (last != todayText) {
        ++count;
        settings.WriteValues(kSetupSection, {{QStringLiteral("Date_count"), QString::number(count)},
                                             {QStringLiteral("Date"), todayText}});
    }
    // Only the first start on a new date raises the count. For example, with interval 7 and count
    // 6, a new date makes it 7, so it resets to 0 and the check runs if enabled. The reset also
    // happens when checks are off, so switching them on later waits a full interval.
    if (count >= intervalDays) {
        settings.WriteInteger(kSetupSection, QStringLiteral("Date_count"), 0);
        return checksEnabled;
    }
    return false;
}

} // namespace quavix::core
