/*
 * Runs the output-settings panel. Each selection lands in a SettingsList: most lists live in the
 * shared OutputSettingsState, while aspect ratio and volume are held here. Most handlers then copy
 * the current texts into every task not marked isDown, re-estimate sizes and ask the view to
 * redraw. Choosing or resetting a profile goes through ApplyProfile and then refills the lists
 * from the last updated task. Activate snapshots list positions and check boxes while m_armed is
 * set, and Cancel can replay that snapshot through the same handlers before closing.
 */
#include "profiles/OutputSettingsLogic.h"

#include "profiles/ApplyProfile.h"
#include "profiles/EstimateOutput.h"
#include "profiles/RecentProfiles.h"
#include "profiles/SettingsLists.h"
#include "profiles/UserProfiles.h"

#include <algorithm>

namespace quavix::profiles {

namespace {
// A resolution entry of "0*0" marks audio-only output and disables the video lists.
const QString kAudioOnlySize = QStringLiteral("0*0");
const QString kReady = QStringLiteral("Ready");
} // namespace

// Aspect ratio and volume belong to this panel rather than the shared state, so they get fixed
// entries here and start on their first entry.
OutputSettingsLogic::OutputSettingsLogic(const OutputSettingsContext& context) : m_ctx(context) {
    AspectRatio.Items = {QStringLiteral("オート"), QStringLiteral("4:3"), QStringLiteral("16:9"),
                         QStringLiteral("37:20"), QStringLiteral("47:20")};
    AspectRatio.ItemIndex = 0;
    Audio_Volume.Items = {kKeepOriginal,         QStringLiteral("255"), QStringLiteral("225"),
                          QStringLiteral("200"), QStringLiteral("180"), QStringLiteral("150"),
                          QStringLiteral("100"), QStringLiteral("50"),  QStringLiteral("0")};
    Audio_Volume.ItemIndex = 0;
}

SettingsList& OutputSettingsLogic::List(SettingsControl control) {
    // Sharing the const switch keeps both overloads mapping controls in the same way.
    return const_cast<SettingsList&>(std::as_const(*this).List(control));
}

const SettingsList& OutputSettingsLogic::List(SettingsControl control) const {
    const OutputSettingsState& s = m_ctx.Settings;
    switch (control) {
    case SettingsControl::Video_size1:
        return s.Video_size1;
    case SettingsControl::video_quality1:
        return s.video_quality1;
    case SettingsControl::Vbr_value:
        return s.Vbr_value;
    case SettingsControl::AspectRatio:
        return AspectRatio;
    case SettingsControl::Video_Encoder:
        return s.Video_Encoder;
    case SettingsControl::Video_FrameRate:
        return s.Video_FrameRate;
    case SettingsControl::Channels:
        return s.Channels;
    case SettingsControl::audio_quality1:
        return s.audio_quality1;
    case SettingsControl::Audio_Volume:
        return Audio_Volume;
    case SettingsControl::Audio_Encoder:
        return s.Audio_Encoder;
    case SettingsControl::Audio_SampleRate:
        return s.Audio_SampleRate;
    case SettingsControl::Norm:
        return s.Norm;
    case SettingsControl::audiochannels_item:
        return s.audiochannels_item;
    case SettingsControl::Subtitle_item:
        return s.Subtitle_item;
    }
    // This is reached only for a value outside the enum, and it falls back to the resolution list.
    return s.Video_size1;
}

SettingsTexts OutputSettingsLogic::Texts() const {
    const OutputSettingsState& s = m_ctx.Settings;
    SettingsTexts t;
    t.Resolution = s.Video_size1.Text();
    t.VideoBitrate = s.video_quality1.Text();
    t.AudioBitrate = s.audio_quality1.Text();
    t.VideoEncoder = s.Video_Encoder.Text();
    t.AudioEncoder = s.Audio_Encoder.Text();
    t.FrameRate = s.Video_FrameRate.Text();
    t.AspectRatio = AspectRatio.Text();
    t.SampleRate = s.Audio_SampleRate.Text();
    t.Channels = s.Channels.Text();
    t.Volume = Audio_Volume.Text();
    return t;
}

// An h265 or vp9 encoder, or a 3840*2160 resolution, selects the external engine. The encoder is
// compared in lower case, the resolution exactly.
bool ExternalEngineChosen(const OutputSettingsState& s) {
    const QString encoder = s.Video_Encoder.Text().toLower();
    return encoder == QLatin1String("h265") || encoder == QLatin1String("vp9") ||
           s.Video_size1.Text() == QLatin1String("3840*2160");
}

bool OutputSettingsLogic::FillSettingsLists(int p, core::TDVDItem& t) {
    const bool filled = profiles::FillSettingsLists(m_ctx.Profiles, p, t, m_ctx.Settings, Filling);
    m_ctx.View.SettingsChanged();
    return filled;
}

void OutputSettingsLogic::SelectItem(SettingsControl control, int index) {
    SettingsList& list = List(control);
    // An out-of-range index clears the selection to -1, and the handler below still runs.
    list.ItemIndex = index >= 0 && index < list.Items.size() ? index : -1;
    // Vbr_value only marks the panel changed, and subtitles and audio tracks write to the current
    // task. Every other list re-applies all settings to the tasks through Video_size1Change.
    switch (control) {
    case SettingsControl::Vbr_value:
        Changed = true;
        m_ctx.View.SettingsChanged();
        break;
    case SettingsControl::Subtitle_item:
        Subtitle_itemChange(list.ItemIndex);
        break;
    case SettingsControl::audiochannels_item:
        audiochannels_itemChange(list.ItemIndex);
        break;
    default:
        Video_size1Change();
        break;
    }
}

void OutputSettingsLogic::Video_size1Change() {
    Changed = true;
    m_ctx.View.SetRunEnabled(true);
    OutputSettingsState& s = m_ctx.Settings;
    const QString resolution = s.Video_size1.Text();

    // Audio-only output disables every video list, including the resolution list itself.
    VideoControlsEnabled = resolution != kAudioOnlySize;
    for (SettingsList* list : {&s.Video_size1, &s.video_quality1, &s.Video_FrameRate,
                               &s.Video_Encoder, &AspectRatio, &s.Vbr_value, &s.Norm})
        list->Enabled = VideoControlsEnabled;

    ExternalEngine = ExternalEngineChosen(s);

    // While the lists are being refilled from a profile the tasks already hold those values, so
    // only the view is told.
    if (Filling) {
        m_ctx.View.SettingsChanged();
        return;
    }

    // The texts are read once so that every task receives the same values.
    const SettingsTexts texts = Texts();
    bool updated = false;
    for (const auto& task : m_ctx.Tasks) {
        if (task->isDown)
            continue;
        updated = true;
        if (task->Merge) {
            // For a merged task, each part is updated and estimated on its own. The whole then
            // takes its size text, and its frame size when the totals have one, from
            // ComputeMergeTotals before its own fields are updated.
            for (const auto& sub : task->MergeItem) {
                UpdateTaskFields(*sub, texts, true);
                EstimateOutput(*sub, m_ctx.Codecs, m_ctx.Compression);
                sub->State = kReady;
            }
            const MergeTotals totals = ComputeMergeTotals(*task);
            if (totals.HasSize) {
                task->Width = totals.Width;
                task->Height = totals.Height;
            }
            task->Size_t = totals.SizeText;
            UpdateTaskFields(*task, texts, true);
        } else {
            UpdateTaskFields(*task, texts, false);
            EstimateOutput(*task, m_ctx.Codecs, m_ctx.Compression);
            task->State = kReady;
        }
    }
    // The quality slider moves only when at least one task took the new settings.
    if (updated)
        PlaceQualityByResolution();
    m_ctx.View.RepaintTaskList();
    m_ctx.View.SettingsChanged();
}

void OutputSettingsLogic::VBR_CHECKClick(bool ticked) {
    m_ctx.Settings.VBR_CHECK = ticked;
    Video_size1Change();
}

void OutputSettingsLogic::Deinterlace_checkClick(bool ticked) {
    m_ctx.Settings.Deinterlace_check = ticked;
    Changed = true;
    m_ctx.View.SettingsChanged();
}

void OutputSettingsLogic::Join_checkClick(bool down) {
    Join_check = down;
    Changed = true;
    m_ctx.View.MergeFlagChanged(down);
    const QString setup = QStringLiteral("Setup");
    const QString key = QStringLiteral("Merge_Tip");
    // Shown once per working folder: a missing key counts as not shown yet.
    if (down && m_ctx.SetupIni.ReadString(setup, key, QStringLiteral("0")) == QLatin1String("0")) {
        m_ctx.Prompt.ShowMessage(kDialogMergeTip);
        m_ctx.SetupIni.WriteString(setup, key, QStringLiteral("1"));
    }
    m_ctx.View.SettingsChanged();
}

void OutputSettingsLogic::Subtitle_itemChange(int index) {
    Changed = true;
    core::TDVDItem* task = CurrentTask();
    // During a refill, with no current task, or with a negative index, the task is left as it is;
    // Changed is still set.
    if (Filling || !task || index < 0)
        return;
    task->Subtitle_index = index;
    // An index past the title's subtitles still sets Subtitle_index but keeps the previous
    // SubtitleID.
    if (index < static_cast<int>(task->Title.Subtitles.size()))
        task->Param.SubtitleID = task->Title.Subtitles[index].ID;
}

void OutputSettingsLogic::audiochannels_itemChange(int index) {
    Changed = true;
    core::TDVDItem* task = CurrentTask();
    // A DVD load puts "Disable" before the title's tracks: entry k is then track k - 1, and
    // "Disable" itself leaves the track chosen in the task list.
    const QStringList& items = m_ctx.Settings.audiochannels_item.Items;
    // For example, with entries "Disable", "Track A", "Track B", choosing 2 sets Audio_index 1,
    // while choosing 0 becomes -1 and returns early.
    if (!items.isEmpty() && items[0] == QLatin1String("Disable"))
        --index;
    if (Filling || !task || index < 0)
        return;
    task->Audio_index = index;
    if (index < static_cast<int>(task->Title.Audios.size())) {
        task->Param.AudioID = task->Title.Audios[index].ID;
        // The DVD reader mixes down to stereo at most.
        task->Param.AudioChannels = std::min<uint32_t>(task->Title.Audios[index].Channels, 2);
    }
}

void OutputSettingsLogic::SelectQualityStop(int stop) {
    // A stop whose entry is not in the resolution list changes nothing.
    const int index =
        static_cast<int>(m_ctx.Settings.Video_size1.Items.indexOf(QualityStopEntry(stop)));
    if (index < 0)
        return;
    m_ctx.Settings.Video_size1.ItemIndex = index;
    Video_size1Change();
}

// The last task in list order that is not marked isDown feeds the lists. The result is nullptr
// when the list is empty or every task is down.
core::TDVDItem* OutputSettingsLogic::LastUpdatedTask() const {
    core::TDVDItem* last = nullptr;
    for (const auto& task : m_ctx.Tasks) {
        if (!task->isDown)
            last = task.get();
    }
    return last;
}

void OutputSettingsLogic::PlaceQualityByResolution() {
    m_ctx.Quality.PlaceAt(QualityStopForResolution(m_ctx.Settings.Video_size1.Text()));
}

bool OutputSettingsLogic::DEFAULT_BUTTONClick() {
    core::TDVDItem* current = CurrentTask();
    if (!current)
        return false;
    const int index = current->Index;
    // A reset applies the current task's own profile again, found by its Index.
    if (!ApplyProfile(m_ctx.Tasks, m_ctx.Profiles, index, m_ctx.Codecs, m_ctx.Compression))
        return false;
    // Filling stays raised across the refill and the manual resets below.
    Filling = true;
    if (core::TDVDItem* last = LastUpdatedTask())
        profiles::FillSettingsLists(m_ctx.Profiles, index, *last, m_ctx.Settings, Filling);
    OutputSettingsState& s = m_ctx.Settings;
    s.VBR_CHECK = false;
    AspectRatio.ItemIndex = AspectRatio.Items.isEmpty() ? -1 : 0;
    Audio_Volume.ItemIndex = Audio_Volume.Items.isEmpty() ? -1 : 0;
    if (Join_check) {
        Join_check = false;
        m_ctx.View.MergeFlagChanged(false);
    }
    s.Deinterlace_check = false;
    if (!s.Subtitle_item.Items.isEmpty())
        s.Subtitle_item.ItemIndex = 0;
    // With more than two audio entries, entry 1 is selected; otherwise the selection stays where
    // it is.
    if (s.audiochannels_item.Items.size() > 2)
        s.audiochannels_item.ItemIndex = 1;
    Filling = false;
    m_ctx.View.RepaintTaskList();
    PlaceQualityByResolution();
    m_ctx.View.SettingsChanged();
    return true;
}

bool OutputSettingsLogic::SaveAsUserProfile(const QString& name) {
    core::TDVDItem* current = CurrentTask();
    if (!current)
        return false;
    return SaveUserProfile(m_ctx.Profiles, m_ctx.UserIni, *current, name);
}

QString OutputSettingsLogic::ProposedProfileName() const {
    const core::TDVDItem* current = CurrentTask();
    if (!current)
        return {};
    // The proposal is empty when the current task's Index has no profile.
    const TFormat* profile = m_ctx.Profiles.At(current->Index);
    return profile ? profile->Name : QString();
}

bool OutputSettingsLogic::ChooseProfile(int index, const QString& pageCaption) {
    // A failed ApplyProfile leaves the lists, the recorded choice and the view untouched.
    if (!ApplyProfile(m_ctx.Tasks, m_ctx.Profiles, index, m_ctx.Codecs, m_ctx.Compression))
        return false;
    if (!m_ctx.Tasks.IsEmpty()) {
        if (core::TDVDItem* last = LastUpdatedTask()) {
            profiles::FillSettingsLists(m_ctx.Profiles, index, *last, m_ctx.Settings, Filling);
            // SetQC receives the refilled resolution entries together with the last updated task.
            m_ctx.Quality.SetQC(m_ctx.Settings.Video_size1.Items, *last);
        }
    }
    RecordProfileChoice(m_ctx.Profiles, m_ctx.SetupIni, index, pageCaption);
    m_ctx.View.RepaintTaskList();
    m_ctx.View.SettingsChanged();
    return true;
}

SettingsSnapshot OutputSettingsLogic::TakeSnapshot() const {
    SettingsSnapshot snapshot;
    // The snapshot holds one index per control in enum order, read through List so that the
    // panel's own lists are included.
    for (int c = 0; c < SettingsControlCount; ++c)
        snapshot.ItemIndex[c] = List(static_cast<SettingsControl>(c)).ItemIndex;
    snapshot.VBR_CHECK = m_ctx.Settings.VBR_CHECK;
    snapshot.Join_check = Join_check;
    snapshot.Deinterlace_check = m_ctx.Settings.Deinterlace_check;
    return snapshot;
}

void OutputSettingsLogic::Activate() {
    // Only the first activation after arming takes a snapshot. Later ones keep it until m_armed is
    // set again, so Cancel goes back to that moment.
    if (!m_armed)
        return;
    m_armed = false;
    m_snapshot = TakeSnapshot();
    Changed = false;
}

void OutputSettingsLogic::Restore(const SettingsSnapshot& snapshot) {
    // Like a list given its old entry back, only a control whose value differs runs its
    // handler; the handlers re-apply every list, so the tasks end with the old values.
    for (int c = 0; c < SettingsControlCount; ++c) {
        const auto control = static_cast<SettingsControl>(c);
        if (List(control).ItemIndex != snapshot.ItemIndex[c])
            SelectItem(control, snapshot.ItemIndex[c]);
    }
    // The check boxes are replayed after the lists, each through the same click handler a user's
    // click would run.
    if (m_ctx.Settings.VBR_CHECK != snapshot.VBR_CHECK)
        VBR_CHECKClick(snapshot.VBR_CHECK);
    if (Join_check != snapshot.Join_check)
        Join_checkClick(snapshot.Join_check);
    if (m_ctx.Settings.Deinterlace_check != snapshot.Deinterlace_check)
        Deinterlace_checkClick(snapshot.Deinterlace_check);
}

bool OutputSettingsLogic::Cancel() {
    bool restored = false;
    // If anything changed and the save question is declined, the snapshot is restored; otherwise
    // the current settings stay. Close runs in both cases, and the result tells whether a restore
    // happened.
    if (Changed && !m_ctx.Prompt.Confirm(kAskSaveChanges)) {
        Restore(m_snapshot);
        restored = true;
    }
    Close();
    return restored;
}

} // namespace quavix::profiles
