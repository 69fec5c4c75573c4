/*
 * Puts the source-dependent output settings back to their start after sources are added: two fixed
 * subtitle entries with the first chosen, no audio tracks, and the controls enabled.
 */
#include "conversion/SettingsFill.h"

namespace quavix::conversion {

void ResetSourceLists(profiles::OutputSettingsState& settings) {
    settings.Subtitle_item.Items = {QStringLiteral("キープオリジナル"), QStringLiteral("Disable")};
    settings.Subtitle_item.ItemIndex = 0;
    settings.Subtitle_item.Enabled = true;
    settings.audiochannels_item.Items.clear();
    settings.audiochannels_item.ItemIndex = -1;
    settings.audiochannels_item.Enabled = false;
    settings.ControlsEnabled = true;
}

} // namespace quavix::conversion
