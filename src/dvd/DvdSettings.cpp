/*
 * Fills the output settings when a DVD title is chosen: the profile's lists are loaded for the
 * title, the source lists are reset, and the audio chooser is built from the title's track list.
 */
#include "dvd/DvdSettings.h"

#include "conversion/SettingsFill.h"
#include "profiles/SettingsLists.h"

namespace quavix::dvd {

void FillAudioChannelsItem(profiles::SettingsList& item, const QStringList& audioList) {
    const bool noTrack =
        audioList.isEmpty() || (audioList.size() == 1 && audioList[0] == QStringLiteral("なし"));
    if (noTrack) {
        // Nothing to choose: the one entry is shown (an index past it would show nothing).
        item.Items = {kAudioChooserEmpty};
        item.ItemIndex = 0;
        item.Enabled = false;
        return;
    }
    item.Items = audioList;
    item.Items.prepend(kAudioChooserOff);
    // Index 1 is the first track because index 0 is the prepended Disable entry; two tracks give
    // three items with the first track shown.
    item.ItemIndex = 1;
    item.Enabled = true;
}

void LoadTitleSettings(DvdSettingsTargets& t, core::TDVDItem& title) {
    // The quality slider is placed only when the lists were filled and a profile exists at the
    // title's index; the source lists and the audio chooser are reset either way.
    if (profiles::FillSettingsLists(t.Profiles, title.Index, title, t.Settings, t.Filling)) {
        if (const profiles::TFormat* profile = t.Profiles.At(title.Index))
            t.Quality.SetQC(profile->Resolution.split(u','), title);
    }
    conversion::ResetSourceLists(t.Settings);
    FillAudioChannelsItem(t.Settings.audiochannels_item, title.Audio_list);
}

} // namespace quavix::dvd
