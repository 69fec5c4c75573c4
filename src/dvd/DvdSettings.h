#pragma once
// What choosing a DVD title does to the output settings at the end of a load: the lists of
// its profile showing its values, the controls enabled, and the audio-track chooser holding
// the title's tracks after a "Disable" entry.
#include "core/TDVDItem.h"
#include "profiles/OutputSettingsState.h"
#include "profiles/ProfileState.h"
#include "profiles/QualityPresets.h"

#include <QStringList>

namespace quavix::dvd {

inline const QString kAudioChooserOff = QStringLiteral("Disable");
inline const QString kAudioChooserEmpty = QStringLiteral("N/A");

// The output settings a load fills; absent where there is no settings dialog (the command
// line).
struct DvdSettingsTargets {
    profiles::ProfileState& Profiles;
    profiles::OutputSettingsState& Settings;
    profiles::QualitySlider& Quality;
    bool& Filling; // shared with the settings dialog
};

// The title's audio tracks in the chooser: "Disable" first and the first track shown, or
// "N/A" alone when the title has none (a list of "なし" only holds no track).
void FillAudioChannelsItem(profiles::SettingsList& item, const QStringList& audioList);

// The settings lists loaded from the title and its profile (as adding a file loads them),
// the controls enabled, the quality slider placed, then the audio-track chooser filled.
void LoadTitleSettings(DvdSettingsTargets& targets, core::TDVDItem& title);

} // namespace quavix::dvd
