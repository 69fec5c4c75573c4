#pragma once
// The item lists of the output settings window for a profile, and the entry each list shows
// for a task's value. The lists live in OutputSettingsState, which the option
// builder reads as live settings; the fill only writes into it.
#include "core/TDVDItem.h"
#include "profiles/OutputSettingsState.h"
#include "profiles/ProfileState.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace quavix::profiles {

inline const QString kSmartFit = QStringLiteral("スマートフィット");
inline const QString kKeepOriginal = QStringLiteral("キープオリジナル");

// A catalogue item list: the comma is the only delimiter, blanks belong to the items, and
// an empty field gives no items at all.
QStringList SplitItems(const QString& list);

// The entry a task value is sought as in each list.
QString ResolutionEntry(int width, int height);   // "1280*720"
QString VideoBitrateEntry(int64_t bitsPerSecond); // "2000 kbps" (integer division)
QString FrameRateEntry(double framesPerSecond);   // "29.97 fps"
QString AudioBitrateEntry(int64_t bitsPerSecond); // "128 kbps", "7.95 kbps"
QString SampleRateEntry(int64_t hertz);           // "44100 Hz"
QString ChannelsEntry(int channels);              // "2 チャンネルステレオ"

// How a list item reads on screen: the automatic encoder "-1" reads "スマートフィット".
QString SettingsItemCaption(const QString& item);

// Replaces every profile-driven list of `settings` by profile p's items and shows t's
// values; sets the norm to the profile's. An empty encoder list of the profile is first
// stored as "-1" (video) or "Default" (audio) in the catalogue, and an empty encoder of the
// task as "-1". `filling` is held set for the duration, so change handlers leave the tasks
// alone. A profile index outside the array changes nothing (false).
bool FillSettingsLists(ProfileState& profiles, int p, core::TDVDItem& t,
                       OutputSettingsState& settings, bool& filling);

} // namespace quavix::profiles
