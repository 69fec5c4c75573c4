#pragma once
// The current ("Default") and the 16 most recently chosen profiles, kept as profile indexes
// in section "ProFiles" of Se001.ini, and the last click of the picker ("LastClick").
#include "core/IniFile.h"
#include "profiles/ProfileState.h"

#include <QList>
#include <QString>

namespace quavix::profiles {

inline constexpr int RecentCount = 16;

QString RecentKey(int n);

// Current profile from "Default" (5 when missing or outside the array).
void SelectDefaultProfile(ProfileState& state, const core::IniFile& settings);

// Stored recent places "Recent_1" to "Recent_16", -1 for an empty one.
QList<int> ReadRecentPlaces(const core::IniFile& settings);

// The profiles of picker page 1: stored places that name a profile of the array, in order.
QList<int> RecentPageIndexes(const ProfileState& state, const core::IniFile& settings);

// A profile chosen in the picker on the page with caption `pageCaption`. A profile other
// than the current one becomes current and "Default", and moves to "Recent_1" (an earlier
// place of it is emptied, not closed up). "LastClick" is written in every case. Answers
// false when a write failed.
bool RecordProfileChoice(ProfileState& state, core::IniFile& settings, int chosen,
                         const QString& pageCaption);

} // namespace quavix::profiles
