#pragma once
// Fills the output settings lists from a profile's item lists and shows the entries that
// match a task's values; used when sources are added.
#include "conversion/OutputSettingsState.h"
#include "core/TDVDItem.h"
#include "profiles/TFormat.h"

namespace quavix::conversion {

// The entry a channel count is shown as ("2 チャンネルステレオ").
QString ChannelEntry(int channels);

// Replaces every list of `settings` from `profile`, selects `task`'s values (the first entry
// when a value is not offered), sets the norm, resets the subtitle and audio track lists and
// enables the controls.
void FillSettingsFromTask(OutputSettingsState& settings, const profiles::TFormat& profile,
                          const core::TDVDItem& task);

} // namespace quavix::conversion
