#pragma once
// The automatic update-check schedule: counts the days the program was started on and
// asks for a check once the count reaches the chosen interval.
#include "core/IniFile.h"

#include <QDate>

namespace quavix::core {

// Days between checks for the interval list's index: 0 every day, 1 every week,
// 2 every month; an unknown index counts as every day.
int UpdateIntervalDays(int intervalIndex);

// Runs once at the first showing of the main window. Advances "Date"/"Date_count" of
// section "Setup" for today and answers whether the update check should run now
// (only when checks are switched on).
bool AdvanceUpdateSchedule(IniFile& settings, const QDate& today, int intervalDays,
                           bool checksEnabled);

} // namespace quavix::core
