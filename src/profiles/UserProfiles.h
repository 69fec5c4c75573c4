#pragma once
// User-defined profiles: up to 18 slots "Save_1" (newest) to "Save_18" in User.ini, held in
// the profile array right behind the catalogue, newest first.
#include "core/IniFile.h"
#include "core/TDVDItem.h"
#include "profiles/ProfileState.h"

#include <QString>

namespace quavix::profiles {

// One stored slot with the values a missing key reads as.
struct UserProfileSlot {
    int Index = -1; // profile the slot was derived from; -1 marks an empty slot
    QString Name;
    int categoryid = -1;
    QString Icon;
    int Width = -1;
    int Height = -1;
    int64_t Video_Bitrate = -1;
    double Frame_Rate = -1.0;
    int64_t Sample_Rate = -1;
    int64_t Audio_Bitrate = -1;
    int Channels = -1;
    int Interpolation = -1;
    int ResizeStyle = -1;
    int Zoom = -1;
    QString AudioEncoder;
    QString VideoEncoder;
    int Norm = -1;
    int Formate = -1;
};

QString UserSlotSection(int slot);

// Slots 1 to 18 as stored; a missing file or missing keys give the defaults.
QList<UserProfileSlot> ReadUserSlots(const core::IniFile& userIni);

// Appends the stored user profiles behind the catalogue; answers how many were loaded.
int LoadUserProfiles(ProfileState& state, const core::IniFile& userIni);

// The catalogue profile a profile index goes back to: itself for a catalogue profile, a
// user profile's base, -1 when unknown.
int CatalogueBase(const ProfileState& state, int index);

// Stores the task's settings as the newest user profile under `name`, in the file (older
// slots move down, the oldest falls off) and in the array. Answers false when the file
// could not be written; the array is updated either way.
bool SaveUserProfile(ProfileState& state, core::IniFile& userIni, const core::TDVDItem& task,
                     const QString& name);

} // namespace quavix::profiles
