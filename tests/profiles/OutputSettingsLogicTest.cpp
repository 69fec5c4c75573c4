// The output settings logic over a real task list: every change applied to the tasks not
// being downloaded, merges, the quick controls kept in step, defaults, save, Cancel and the
// profile choice of the picker.
#include "OutputSettingsTestSupport.h"
#include "profiles/RecentProfiles.h"
#include "profiles/SettingsLists.h"
#include "profiles/UserProfiles.h"

#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

using core::TDVDItem;
using C = SettingsControl;

// Two ordinary tasks, one being downloaded; lists filled for the first.
struct Filled : SettingsWorld {
    // These point into the task list, which owns the tasks. a is at position 0, down at 1 and b at
    // 2, so the task being downloaded sits between the two that change.
    TDVDItem* a;
    TDVDItem* b;
    TDVDItem* down;
    explicit Filled(const std::string& name) : SettingsWorld(name) {
        a = AddTask("a.mp4");
        down = AddTask("down.mp4", true);
        b = AddTask("b.mp4");
        // A size no test chooses, so any change that reaches the download shows up.
        down->Width = 320;
        down->Height = 240;
        tasks.SelectedIndex = 0;
        // Fills the lists from profile 0 for task a, then places the quality knob from the
        // resolution list so the knob starts at a's stop.
        logic.FillSettingsLists(0, *a);
        quality.SetQC(settings.Video_size1.Items, *a);
    }
};

TEST(OutputSettingsChange, ResolutionReachesEveryTaskButTheDownloadAndMovesTheKnob) {
    Filled w("settings_resolution");
    // Knob stops go by size across these tests: 0 for キープオリジナル, 1 for 720*480, 2 for 1280*720, 3
    // for 1920*1080 and 4 for 3840*2160.
    w.Choose(C::Video_size1, "1280*720");
    for (TDVDItem* t : {w.a, w.b}) {
        EXPECT_EQ(t->Width, 1280);
        EXPECT_EQ(t->Height, 720);
        EXPECT_EQ(t->State, "Ready");
    }
    EXPECT_EQ(w.down->Width, 320);
    EXPECT_EQ(w.down->Height, 240);
    EXPECT_EQ(w.quality.Stop, 2);
    EXPECT_EQ(w.quality.KnobLeft, QualitySlider::KnobLeftForStop(w.quality.ImageLeft, 2));
    EXPECT_TRUE(w.logic.Changed);
    // runEnabled counts only enabling calls, so this requires at least one of them, not that the
    // button is enabled now.
    EXPECT_GE(w.view.runEnabled, 1);
    EXPECT_GE(w.view.repaints, 1);

    // Choosing キープオリジナル writes the source's 1920 x 1080 into the task rather than the -1 the
    // profile leaves, and sends the knob back to stop 0.
    w.Choose(C::Video_size1, "キープオリジナル");
    EXPECT_EQ(w.a->Width, 1920);
    EXPECT_EQ(w.a->Height, 1080);
    EXPECT_EQ(w.quality.Stop, 0);
}

// One list entry to choose plus a check to run on each changed task. The lambdas in the table
// capture nothing, so they convert to the plain function pointer.
struct FieldCase {
    C control;
    const char* entry;
    void (*check)(const TDVDItem&);
};

class OutputSettingsField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(OutputSettingsField, ChangesTheFieldOfEveryTaskButTheDownload) {
    Filled w("settings_field");
    // Copied before the choice so the download's fields can be compared afterwards.
    const TDVDItem before = *w.down;
    // Entries are UTF-8 literals and are converted here, because several carry Japanese text.
    w.Choose(GetParam().control, QString::fromUtf8(GetParam().entry));
    GetParam().check(*w.a);
    GetParam().check(*w.b);
    // Only these four fields are compared for the download, whichever control the case changes.
    EXPECT_EQ(w.down->Frame_Rate, before.Frame_Rate);
    EXPECT_EQ(w.down->Channels, before.Channels);
    EXPECT_EQ(w.down->Video_Bitrate, before.Video_Bitrate);
    EXPECT_EQ(w.down->Audio_Volume, before.Audio_Volume);
}

// The cases pin the entry parsing. "29.97 fps" and a bare "30" both give frame rates. "2000 kbps"
// gives 2,000,000 and "7.95 kbps" gives 7950, so kbps is multiplied by 1000. "5.1 チャンネル" gives 6
// channels, and キープオリジナル for volume gives -1.
INSTANTIATE_TEST_SUITE_P(
    Lists, OutputSettingsField,
    ::testing::Values(FieldCase{C::Video_FrameRate, "29.97 fps",
                                [](const TDVDItem& t) { EXPECT_DOUBLE_EQ(t.Frame_Rate, 29.97); }},
                      FieldCase{C::Video_FrameRate, "30",
                                [](const TDVDItem& t) { EXPECT_EQ(t.Frame_Rate, 30); }},
                      FieldCase{C::video_quality1, "2000 kbps",
                                [](const TDVDItem& t) { EXPECT_EQ(t.Video_Bitrate, 2'000'000); }},
                      FieldCase{C::Channels, "5.1 チャンネル",
                                [](const TDVDItem& t) { EXPECT_EQ(t.Channels, 6); }},
                      FieldCase{C::audio_quality1, "7.95 kbps",
                                [](const TDVDItem& t) { EXPECT_EQ(t.Audio_Bitrate, 7950); }},
                      FieldCase{C::Audio_SampleRate, "48000 Hz",
                                [](const TDVDItem& t) { EXPECT_EQ(t.Sample_Rate, 48000); }},
                      FieldCase{C::Video_Encoder, "h265",
                                [](const TDVDItem& t) { EXPECT_EQ(t.VideoEncoder, "h265"); }},
                      FieldCase{C::Audio_Encoder, "aac",
                                [](const TDVDItem& t) { EXPECT_EQ(t.AudioEncoder, "aac"); }},
                      FieldCase{C::AspectRatio, "16:9",
                                [](const TDVDItem& t) { EXPECT_EQ(t.AspectRatio, "16:9"); }},
                      FieldCase{C::Audio_Volume, "150",
                                [](const TDVDItem& t) { EXPECT_EQ(t.Audio_Volume, 150); }},
                      FieldCase{C::Audio_Volume, "キープオリジナル",
                                [](const TDVDItem& t) { EXPECT_EQ(t.Audio_Volume, -1); }}));

TEST(OutputSettingsChange, AutomaticBitrateEstimatesByCodecAndCompression) {
    Filled w("settings_estimate");
    w.Choose(C::video_quality1, "2000 kbps");
    // (128 + 2000) kbit/s for 60 s: 15.96 MB.
    EXPECT_EQ(w.a->Size_t, "16 MB");
    // While the video bitrate is fixed, the compression switch is disabled.
    EXPECT_FALSE(w.compression.SwitchEnabled);

    w.Choose(C::video_quality1, "スマートフィット");
    // スマートフィット stores -1, the same value the profile uses for an automatic bitrate.
    EXPECT_EQ(w.a->Video_Bitrate, -1);
    // 1920 x 1080 / 288 for libx264 = 7200 kbit/s, with the audio 55 MB a minute.
    EXPECT_EQ(w.a->Size_t, "55 MB");
    EXPECT_TRUE(w.compression.SwitchEnabled);

    // The switch down and the knob at the far right leave no automatic video.
    w.compression.SwitchDown = true;
    // Pressing at 0 and moving to KnobMaxLeft drags the knob across its whole track.
    w.compression.Press(0);
    w.compression.Move(CompressionControl::KnobMaxLeft);
    EXPECT_EQ(w.compression.CompressPercent, 0);
    // Moving the knob does not recompute the tasks here; running the resolution handler again
    // redoes the estimate with the new percent.
    w.logic.Video_size1Change();
    // 128 kbit/s over 60 s is 960 kB, which is shown as 1 MB.
    EXPECT_EQ(w.a->Size_t, "1 MB"); // 128 kbit/s of audio only
}

TEST(OutputSettingsChange, FillingFlagKeepsTheTasks) {
    Filled w("settings_filling");
    // While Filling is set, a choice leaves both the tasks and the knob alone, so a keeps the -1
    // width the profile gave it.
    w.logic.Filling = true;
    w.Choose(C::Video_size1, "720*480");
    EXPECT_EQ(w.a->Width, -1);
    EXPECT_EQ(w.quality.Stop, 0);
    w.logic.Filling = false;
    // The list still shows 720*480. Calling the handler directly once Filling is clear applies it,
    // giving width 720 and knob stop 1.
    w.logic.Video_size1Change();
    EXPECT_EQ(w.a->Width, 720);
    EXPECT_EQ(w.quality.Stop, 1);
}

TEST(OutputSettingsChange, AudioOnlyProfileDisablesTheVideoControls) {
    Filled w("settings_audio_only");
    // Profile 0 is given a "0*0" entry and the lists are refilled so that Choose can find it.
    w.profiles.Formats[0].Resolution = QStringLiteral("0*0,1280*720");
    w.logic.FillSettingsLists(0, *w.a);
    // Choosing "0*0" disables each video control listed below, keeps the audio list enabled and
    // sets the task width to 0.
    w.Choose(C::Video_size1, "0*0");
    EXPECT_FALSE(w.logic.VideoControlsEnabled);
    // int(c) in the failure message names the control that stayed enabled.
    for (C c : {C::Video_size1, C::video_quality1, C::Video_FrameRate, C::Video_Encoder,
                C::AspectRatio, C::Vbr_value, C::Norm})
        EXPECT_FALSE(w.logic.List(c).Enabled) << int(c);
    EXPECT_TRUE(w.settings.audio_quality1.Enabled);
    EXPECT_EQ(w.a->Width, 0);
    // Choosing a real size turns the video controls back on, Norm included.
    w.Choose(C::Video_size1, "1280*720");
    EXPECT_TRUE(w.logic.VideoControlsEnabled);
    EXPECT_TRUE(w.settings.Norm.Enabled);
}

// A resolution and an encoder to choose, and the ExternalEngine value expected after both.
struct EngineCase {
    const char* resolution;
    const char* encoder;
    bool external;
};

class ExternalEngineFlag : public ::testing::TestWithParam<EngineCase> {};

TEST_P(ExternalEngineFlag, FollowsEncoderAndSize) {
    Filled w("settings_external");
    // The 4K size and the four encoders are put into profile 0 and the lists refilled, so Choose
    // can find every case's entries.
    w.profiles.Formats[0].Resolution = QStringLiteral("1280*720,3840*2160");
    w.profiles.Formats[0].VideoEnclist = QStringLiteral("libx264,H265,vp9,libvpx-vp9");
    w.logic.FillSettingsLists(0, *w.a);
    // The encoder is chosen first and the resolution second, so the flag is read after the size
    // handler has run.
    w.Choose(C::Video_Encoder, GetParam().encoder);
    w.Choose(C::Video_size1, GetParam().resolution);
    EXPECT_EQ(w.logic.ExternalEngine, GetParam().external);
}

// At 1280*720 only H265 and vp9 set the flag, while libx264 and libvpx-vp9 do not; at 3840*2160,
// libx264 sets it too.
INSTANTIATE_TEST_SUITE_P(Cases, ExternalEngineFlag,
                         ::testing::Values(EngineCase{"1280*720", "libx264", false},
                                           EngineCase{"1280*720", "H265", true},
                                           EngineCase{"1280*720", "vp9", true},
                                           EngineCase{"1280*720", "libvpx-vp9", false},
                                           EngineCase{"3840*2160", "libx264", true}));

TEST(OutputSettingsChange, MergeTaskTakesPartsTotalsThenItsOwnFields) {
    // There is no Filled here, so the merge task is the only task.
    SettingsWorld w("settings_merge");
    auto merge = std::make_unique<TDVDItem>();
    merge->Merge = true;
    merge->Size_s = QStringLiteral("300 MB");
    for (int h : {1080, 720}) {
        auto part = std::make_unique<TDVDItem>();
        // h * 16 / 9 gives parts of 1920 x 1080 and 1280 x 720.
        part->S_WIDTH = h * 16 / 9;
        part->S_HEIGHT = h;
        // 111 x 222 marks each part's own output size, so the test can see whether a choice
        // reaches it.
        part->Width = 111;
        part->Height = 222;
        part->s_Audio_Bitrate = 128000;
        part->EndTime = 60'000'000;
        part->EXT = QStringLiteral(".mp4");
        merge->MergeItem.Add(std::move(part));
    }
    // The list owns the merge task; it sits at position 0 and is selected below.
    TDVDItem* m = w.tasks.Add(std::move(merge), w.host);
    w.tasks.SelectedIndex = 0;
    w.logic.FillSettingsLists(0, *m);
    // The bitrate choice reaches each part as well as the merge task.
    w.Choose(C::video_quality1, "1000 kbps");
    for (const auto& part : m->MergeItem) {
        EXPECT_EQ(part->Video_Bitrate, 1'000'000);
        // The source-size entry does not reach the parts of a merge.
        EXPECT_EQ(part->Width, 111);
        // (128 + 1000) kbit/s over 60 s is 8460 kB, which is shown as 8 MB.
        EXPECT_EQ(part->Size_t, "8 MB");
        EXPECT_EQ(part->State, "Ready");
    }
    // Height between 1080 and 720, width by the widest part: 1600 x 900.
    EXPECT_EQ(m->Width, 1600);
    EXPECT_EQ(m->Height, 900);
    // The merge's 16 MB matches its two 8 MB parts added together.
    EXPECT_EQ(m->Size_t, "16 MB");
    EXPECT_EQ(m->Video_Bitrate, 1'000'000);

    // Unlike the bitrate, a size choice reaches the parts as well: the first part becomes 1280
    // wide.
    w.Choose(C::Video_size1, "1280*720");
    EXPECT_EQ(m->Width, 1280);
    EXPECT_EQ(m->Height, 720);
    EXPECT_EQ(m->MergeItem[0]->Width, 1280);
}

TEST(OutputSettingsQuality, KnobStopSelectsTheEntryWhenOffered) {
    Filled w("settings_quality_stop");
    // Stop 3 is the 1920*1080 entry of profile 0; the stop selects that list entry and applies it
    // to the task.
    w.logic.SelectQualityStop(3);
    EXPECT_EQ(w.settings.Video_size1.Text(), "1920*1080");
    EXPECT_EQ(w.a->Width, 1920);
    EXPECT_EQ(w.quality.Stop, 3);
    w.logic.SelectQualityStop(4); // no 4K entry: nothing changes
    EXPECT_EQ(w.settings.Video_size1.Text(), "1920*1080");
    EXPECT_EQ(w.quality.Stop, 3);
}

TEST(OutputSettingsVbr, TickRunsTheChangeHandler) {
    Filled w("settings_vbr");
    // Activate opens a session, and the VBR tick both sets the flag and runs the change handler,
    // marking the tasks Ready.
    w.logic.Activate();
    w.logic.VBR_CHECKClick(true);
    EXPECT_TRUE(w.settings.VBR_CHECK);
    EXPECT_TRUE(w.logic.Changed);
    EXPECT_EQ(w.a->State, "Ready");
    w.logic.Activate(); // already open: the flag stays
    EXPECT_TRUE(w.logic.Changed);
    // Close followed by Activate starts a new session, which clears Changed.
    w.logic.Close();
    w.logic.Activate();
    EXPECT_FALSE(w.logic.Changed);
    // Entry 2 of the VBR value list; any list choice marks the session as changed.
    w.logic.SelectItem(C::Vbr_value, 2);
    EXPECT_EQ(w.settings.Vbr_value.Text(), "最低");
    EXPECT_TRUE(w.logic.Changed);
}

TEST(OutputSettingsCancel, WithoutChangesAsksNothing) {
    Filled w("settings_cancel_quiet");
    // With nothing changed, Cancel returns false without asking anything.
    w.logic.Activate();
    EXPECT_FALSE(w.logic.Cancel());
    EXPECT_TRUE(w.prompt.questions.isEmpty());
}

TEST(OutputSettingsCancel, NoPutsEveryTaskBackThroughTheHandlers) {
    Filled w("settings_cancel_no");
    // This size is applied first and then becomes the baseline, because Close and Activate start a
    // new session from it.
    w.Choose(C::Video_size1, "1920*1080");
    w.logic.Close();
    w.logic.Activate();
    const TDVDItem before = *w.a;
    w.Choose(C::Video_size1, "1280*720");
    w.Choose(C::Video_FrameRate, "25 fps");
    w.Choose(C::Channels, "1 チャンネルモノラル");
    w.logic.VBR_CHECKClick(true);
    w.logic.Deinterlace_checkClick(true);
    // Answering no to the save question makes Cancel return true and undo the session's changes on
    // each task.
    w.prompt.answer = false;
    EXPECT_TRUE(w.logic.Cancel());
    EXPECT_EQ(w.prompt.questions, QStringList({"変更を保存しますか?"}));
    for (TDVDItem* t : {w.a, w.b}) {
        EXPECT_EQ(t->Width, before.Width);
        EXPECT_EQ(t->Height, before.Height);
        EXPECT_EQ(t->Frame_Rate, before.Frame_Rate);
        EXPECT_EQ(t->Channels, before.Channels);
    }
    // The list and the knob also go back to the baseline, 1920*1080 at stop 3, and both ticks
    // clear.
    EXPECT_EQ(w.settings.Video_size1.Text(), "1920*1080");
    EXPECT_FALSE(w.settings.VBR_CHECK);
    EXPECT_FALSE(w.settings.Deinterlace_check);
    EXPECT_EQ(w.quality.Stop, 3);
}

TEST(OutputSettingsCancel, YesKeepsTheChanges) {
    Filled w("settings_cancel_yes");
    w.logic.Activate();
    w.Choose(C::Video_size1, "720*480");
    // Answering yes keeps the change and Cancel returns false; the question is still asked exactly
    // once.
    w.prompt.answer = true;
    EXPECT_FALSE(w.logic.Cancel());
    EXPECT_EQ(w.prompt.questions.size(), 1);
    EXPECT_EQ(w.a->Width, 720);
}

TEST(OutputSettingsDefaults, ProfileValuesAgainButNotForTheDownload) {
    Filled w("settings_defaults");
    w.Choose(C::Video_size1, "1280*720");
    w.Choose(C::Audio_Volume, "50");
    w.Choose(C::AspectRatio, "4:3");
    w.logic.VBR_CHECKClick(true);
    w.logic.Deinterlace_checkClick(true);
    w.logic.Join_checkClick(true);
    // The subtitle and audio lists are filled by hand so that the reset of their indexes can be
    // seen.
    w.settings.Subtitle_item.Items = {"キープオリジナル", "Disable"};
    w.settings.Subtitle_item.ItemIndex = 1;
    w.settings.audiochannels_item.Items = {"Disable", "en", "fr"};
    w.settings.audiochannels_item.ItemIndex = 2;
    const TDVDItem down = *w.down;
    w.down->Index = 0;

    // Returns true because there is a current task; NothingWithoutACurrentTask shows false
    // otherwise.
    ASSERT_TRUE(w.logic.DEFAULT_BUTTONClick());
    EXPECT_EQ(w.a->Width, -1); // the profile keeps the source size
    EXPECT_EQ(w.b->Width, -1);
    EXPECT_EQ(w.down->Width, down.Width);
    EXPECT_EQ(w.settings.Video_size1.ItemIndex, 0);
    EXPECT_EQ(w.quality.Stop, 0);
    EXPECT_FALSE(w.settings.VBR_CHECK);
    EXPECT_FALSE(w.settings.Deinterlace_check);
    EXPECT_FALSE(w.logic.Join_check);
    // The merge switch is turned off through the view, so the last recorded merge flag is false.
    EXPECT_EQ(w.view.mergeFlags.back(), false);
    EXPECT_EQ(w.logic.AspectRatio.ItemIndex, 0);
    EXPECT_EQ(w.logic.Audio_Volume.ItemIndex, 0);
    EXPECT_EQ(w.settings.Subtitle_item.ItemIndex, 0);
    // The audio list goes to 1, the first entry after "Disable", while the subtitle list goes to
    // 0.
    EXPECT_EQ(w.settings.audiochannels_item.ItemIndex, 1);
    EXPECT_FALSE(w.logic.Filling);
}

TEST(OutputSettingsDefaults, NothingWithoutACurrentTask) {
    // No task is added, so there is no current task and all three calls come back empty.
    SettingsWorld w("settings_defaults_empty");
    EXPECT_FALSE(w.logic.DEFAULT_BUTTONClick());
    EXPECT_FALSE(w.logic.SaveAsUserProfile("x"));
    EXPECT_TRUE(w.logic.ProposedProfileName().isEmpty());
}

TEST(OutputSettingsSave, StoresTheCurrentTaskAsTheNewestUserProfile) {
    Filled w("settings_save");
    w.Choose(C::Video_size1, "1280*720");
    // The proposed name is the current profile's name.
    EXPECT_EQ(w.logic.ProposedProfileName(), "MP4 ビデオ");
    ASSERT_TRUE(w.logic.SaveAsUserProfile("私の設定"));
    // The new profile is appended after the three catalogue profiles with category 0, and the user
    // ini file gets it as section Save_1.
    ASSERT_EQ(w.profiles.Count(), 4);
    EXPECT_EQ(w.profiles.Formats[3].Name, "私の設定");
    EXPECT_EQ(w.profiles.Formats[3].Width, 1280);
    EXPECT_EQ(w.profiles.Formats[3].categoryid, 0);
    EXPECT_EQ(w.user.ReadString("Save_1", "Name", ""), "私の設定");
    EXPECT_EQ(w.user.ReadInteger("Save_1", "Height", 0), 720);
}

TEST(OutputSettingsStreams, DvdChoicesReachTheCurrentTaskOnly) {
    Filled w("settings_streams");
    // Only task a, the current task, gets DVD streams, and b keeps index 0 throughout.
    w.a->Title.AudioCount = 2;
    w.a->Title.Audios[1].ID = 0x81;
    w.a->Title.Audios[1].Channels = 6;
    w.a->Title.Subtitles[2].ID = 0x22;
    w.logic.audiochannels_itemChange(1);
    EXPECT_EQ(w.a->Audio_index, 1);
    EXPECT_EQ(w.a->Param.AudioID, 0x81u);
    // The chosen six-channel track is recorded with 2 channels.
    EXPECT_EQ(w.a->Param.AudioChannels, 2u);
    w.logic.Subtitle_itemChange(2);
    EXPECT_EQ(w.a->Subtitle_index, 2);
    EXPECT_EQ(w.a->Param.SubtitleID, 0x22u);
    EXPECT_EQ(w.b->Subtitle_index, 0);

    w.logic.Filling = true;
    // Filling blocks the stream change just as it blocks list changes.
    w.logic.Subtitle_itemChange(0);
    EXPECT_EQ(w.a->Subtitle_index, 2);
    w.logic.Filling = false;
    w.logic.Subtitle_itemChange(-1); // an empty list chooses nothing
    EXPECT_EQ(w.a->Subtitle_index, 2);
    w.logic.Subtitle_itemChange(40); // beyond the title's table: the index only
    EXPECT_EQ(w.a->Subtitle_index, 40);
    EXPECT_EQ(w.a->Param.SubtitleID, 0x22u);
}

// After a DVD load the chooser starts with "Disable": its entry k is the title's track k - 1,
// and "Disable" leaves the task's track as it is.
TEST(OutputSettingsStreams, DvdAudioChooserEntriesBehindDisable) {
    Filled w("settings_streams_disable");
    w.a->Title.AudioCount = 2;
    w.a->Title.Audios[0].ID = 0x80;
    w.a->Title.Audios[0].Channels = 6;
    w.a->Title.Audios[1].ID = 0xc1;
    w.a->Title.Audios[1].Channels = 1;
    w.a->Audio_list = QStringList{"English,AC3 2", "Japanese,MP2 3"};
    // The chooser lists "Disable" followed by the task's two tracks.
    w.settings.audiochannels_item.Items = QStringList{"Disable"} + w.a->Audio_list;
    const struct {
        int entry;
        int audioIndex;
        uint32_t id;
        uint32_t channels;
    } cases[] = {{2, 1, 0xc1, 1}, {1, 0, 0x80, 2}, {0, 0, 0x80, 2}};
    for (const auto& c : cases) {
        w.logic.audiochannels_itemChange(c.entry);
        EXPECT_EQ(w.a->Audio_index, c.audioIndex) << c.entry;
        EXPECT_EQ(w.a->Param.AudioID, c.id) << c.entry;
        EXPECT_EQ(w.a->Param.AudioChannels, c.channels) << c.entry;
    }
    EXPECT_EQ(w.b->Audio_index, 0);
}

TEST(OutputSettingsMerge, SwitchSharesTheFlagAndShowsTheTipOnce) {
    SettingsWorld w("settings_merge_tip");
    // Every click reaches the view, but the tip is shown on the first click only.
    w.logic.Join_checkClick(true);
    w.logic.Join_checkClick(false);
    w.logic.Join_checkClick(true);
    EXPECT_EQ(w.view.mergeFlags, QList<bool>({true, false, true}));
    ASSERT_EQ(w.prompt.messages.size(), 1);
    EXPECT_EQ(w.prompt.messages[0], kDialogMergeTip);
    // The tip's text keeps a carriage return followed by two spaces.
    EXPECT_TRUE(w.prompt.messages[0].contains(QStringLiteral("を\r  一つ")));
    // The tip is shown once, and afterwards Merge_Tip in the setup file reads "1".
    EXPECT_EQ(w.setup.ReadString("Setup", "Merge_Tip", ""), "1");
}

TEST(OutputSettingsChoice, EmptyListStillRecordsTheChoice) {
    SettingsWorld w("settings_choice_empty");
    // With no tasks, profile 2 is still stored as current, default and most recent, along with the
    // page caption and index.
    ASSERT_TRUE(w.logic.ChooseProfile(2, "ビデオ"));
    EXPECT_EQ(w.profiles.CurrentIndex, 2);
    EXPECT_EQ(w.setup.ReadInteger("ProFiles", "Default", -1), 2);
    EXPECT_EQ(w.setup.ReadInteger("ProFiles", "Recent_1", -1), 2);
    EXPECT_EQ(w.setup.ReadString("LastClick", "Root", ""), "ビデオ");
    EXPECT_EQ(w.setup.ReadInteger("LastClick", "Subitem", -1), 2);
    EXPECT_TRUE(w.settings.Video_size1.Items.isEmpty());
    // Index 9 is beyond the three profiles, so the choice is refused.
    EXPECT_FALSE(w.logic.ChooseProfile(9, "ビデオ"));
}

TEST(OutputSettingsChoice, AppliesFillsAndPlacesTheKnobForTheLastTask) {
    Filled w("settings_choice");
    // The profile goes to each task but the download, which keeps index 0.
    ASSERT_TRUE(w.logic.ChooseProfile(2, "ビデオ"));
    for (TDVDItem* t : {w.a, w.b}) {
        EXPECT_EQ(t->Index, 2);
        EXPECT_EQ(t->Width, 3840);
    }
    EXPECT_EQ(w.down->Index, 0);
    // The lists are refilled from profile 2, and its first size is selected.
    EXPECT_EQ(w.settings.Video_size1.Items, QStringList({"3840*2160", "1920*1080"}));
    EXPECT_EQ(w.settings.Video_size1.Text(), "3840*2160");
    // Only the stops of sizes profile 2 offers are enabled, so 4 and 3 are and 0 is not.
    EXPECT_EQ(w.quality.Stop, 4);
    EXPECT_TRUE(w.quality.StopEnabled[4]);
    EXPECT_TRUE(w.quality.StopEnabled[3]);
    EXPECT_FALSE(w.quality.StopEnabled[0]);
    EXPECT_FALSE(w.logic.Filling);
    // The choice is recorded as the single recent entry.
    EXPECT_EQ(RecentPageIndexes(w.profiles, w.setup), QList<int>({2}));
}

} // namespace
} // namespace quavix::testing
