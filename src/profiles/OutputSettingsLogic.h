#pragma once
// The output settings window without the window: every change of a list is applied at once
// to every task that is not being downloaded, estimates follow, and the quick controls of
// the main window (quality slider, compression) are kept in step. The live lists are the
// OutputSettingsState the option builder reads; the lists that only write task
// fields (aspect ratio, volume) and the window's own flags live here.
#include "core/IUserPrompt.h"
#include "core/IniFile.h"
#include "core/TaskList.h"
#include "profiles/CompressionControl.h"
#include "profiles/IOutputCodecLookup.h"
#include "profiles/ISettingsView.h"
#include "profiles/OutputSettingsState.h"
#include "profiles/ProfileState.h"
#include "profiles/QualityPresets.h"
#include "profiles/SettingsFieldUpdates.h"
#include "profiles/SettingsSnapshot.h"

#include <QString>

namespace quavix::profiles {

inline const QString kAskSaveChanges = QStringLiteral("変更を保存しますか?");
inline const QString kDialogMergeTip =
    QStringLiteral("1.「全ビデオのマージ」をアクティベーションした後、全ての選択したアイテムを\r"
                   "  一つのビデオファイルにマージされます。\r"
                   "2.ビデオトリミングを使用した場合、この機能は無効です。");

// The lists as they stand hand the video to the external encoder: "h265" or "vp9" chosen,
// or the size "3840*2160". Whoever filled the lists (a change, the picker, the probe).
bool ExternalEngineChosen(const OutputSettingsState& settings);

struct OutputSettingsContext {
    core::TaskList& Tasks;
    ProfileState& Profiles;
    const IOutputCodecLookup& Codecs;
    CompressionControl& Compression;
    QualitySlider& Quality;
    OutputSettingsState& Settings;
    core::IniFile& SetupIni; // Se001.ini: the merge tip, "Default", recent list, "LastClick"
    core::IniFile& UserIni;  // User.ini: saved user profiles
    core::IUserPrompt& Prompt;
    ISettingsView& View;
};

class OutputSettingsLogic {
public:
    explicit OutputSettingsLogic(const OutputSettingsContext& context);

    const OutputSettingsContext& Context() const { return m_ctx; }

    // Fixed lists that only write task fields.
    SettingsList AspectRatio;
    SettingsList Audio_Volume;
    bool Join_check = false;

    // Set while lists are being filled: handlers then leave the tasks alone. The main window
    // sets it too while it loads the lists from a task.
    bool Filling = false;
    // Set by every change handler, cleared when the window opens.
    bool Changed = false;
    // The task's video goes to the external encoder (h265, vp9 or 4K); the task list then
    // keeps its crop and effect badges still.
    bool ExternalEngine = false;
    // "0*0" marks an audio-only profile: the video controls are then disabled.
    bool VideoControlsEnabled = true;

    SettingsList& List(SettingsControl control);
    const SettingsList& List(SettingsControl control) const;

    // The current texts of the lists that write task fields.
    SettingsTexts Texts() const;

    // The task the defaults and save buttons work on (the one selected in the list).
    core::TDVDItem* CurrentTask() const { return m_ctx.Tasks.Selected(); }

    // Fills the lists for profile p and task t (the filling flag is held meanwhile).
    bool FillSettingsLists(int p, core::TDVDItem& t);

    // A list was set to `index` (by the user or by Cancel): runs that list's handler.
    void SelectItem(SettingsControl control, int index);

    // Applies the window to every task not being downloaded.
    void Video_size1Change();
    void VBR_CHECKClick(bool ticked);
    void Deinterlace_checkClick(bool ticked);
    void Join_checkClick(bool down);
    // DVD stream choices for the current task.
    void Subtitle_itemChange(int index);
    void audiochannels_itemChange(int index);

    // The quality knob moved to a stop: the resolution list shows the stop's entry when it
    // has one, which applies it to every task.
    void SelectQualityStop(int stop);

    // The profile's own values again for every task (the current task names the profile).
    bool DEFAULT_BUTTONClick();
    // Stores the current task's settings as a new user profile; false without a task or
    // when User.ini could not be written.
    bool SaveAsUserProfile(const QString& name);
    // The name the save dialog proposes: the current task's profile name.
    QString ProposedProfileName() const;

    // A profile chosen in the picker on the page with caption `pageCaption`: applied to
    // every task, lists filled and the quality slider placed for the task updated last, and
    // the choice recorded. False for an index outside the array.
    bool ChooseProfile(int index, const QString& pageCaption);

    // Opening takes the snapshot once; closing re-arms it.
    void Activate();
    void Close() { m_armed = true; }
    // Cancel: with changes, asks whether to keep them; a "no" puts every snapshot control
    // back through its handler. Answers whether the settings were put back.
    bool Cancel();

    const SettingsSnapshot& Snapshot() const { return m_snapshot; }
    SettingsSnapshot TakeSnapshot() const;
    void Restore(const SettingsSnapshot& snapshot);

private:
    // The last task ApplyProfile reached (tasks being downloaded are skipped).
    core::TDVDItem* LastUpdatedTask() const;
    void PlaceQualityByResolution();

    OutputSettingsContext m_ctx;
    SettingsSnapshot m_snapshot;
    bool m_armed = true;
};

} // namespace quavix::profiles
