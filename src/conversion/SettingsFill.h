#pragma once
// What adding sources does to the output settings beyond the profile's lists: the subtitle
// and audio-track lists start over and the controls are enabled.
#include "profiles/OutputSettingsState.h"

namespace quavix::conversion {

// The subtitle list back to its two fixed entries (the first chosen), the audio-track list
// emptied and disabled, the settings controls enabled.
void ResetSourceLists(profiles::OutputSettingsState& settings);

} // namespace quavix::conversion
