/*
 * Builds a self-contained world for the output settings logic: a real task list holding tasks that
 * already have a profile applied, three catalogue profiles, two ini files in a scratch directory,
 * a view that counts its calls, and a prompt that records what it shows and replies with a preset
 * answer. SettingsWorld owns every part and hands references to OutputSettingsLogic, so the logic
 * must be declared and built last. AddTask applies a profile before the list takes the task.
 * Choose drives a list the way a click would, by finding the entry's index and passing it to
 * SelectItem.
 */
#pragma once
// A small world for the output settings logic: three profiles, tasks added through the real
// list, a recording view and a prompt that answers from a script.
#include "ProfileTestSupport.h"
#include "common/Fixtures.h"
#include "core/RecordingTaskHost.h"
#include "profiles/ApplyProfile.h"
#include "profiles/OutputSettingsLogic.h"

#include <gtest/gtest.h>

#include <QDir>
#include <memory>

namespace quavix::testing {

class RecordingSettingsView : public ISettingsView {
public:
    // Counts only the calls that enable the run button; calls that disable it are ignored, so
    // tests can only check that enabling happened.
    int runEnabled = 0;
    int repaints = 0;
    int changes = 0;
    // Every merge flag the logic reports, kept in call order.
    QList<bool> mergeFlags;
    void SetRunEnabled(bool enabled) override { runEnabled += enabled ? 1 : 0; }
    void RepaintTaskList() override { ++repaints; }
    void SettingsChanged() override { ++changes; }
    void MergeFlagChanged(bool on) override { mergeFlags << on; }
};

class ScriptedPrompt : public core::IUserPrompt {
public:
    // The reply every Confirm gives; tests set it before calling Cancel.
    bool answer = true;
    QStringList messages;
    QStringList questions;
    void ShowMessage(const QString& text) override { messages << text; }
    bool Confirm(const QString& text) override {
        questions << text;
        return answer;
    }
};

// Profile 0: an MP4 profile with the four preset sizes but no 4K; 1: audio only ("0*0",
// no encoder lists); 2: a 4K profile.
inline ProfileState SettingsProfiles() {
    // Profile 0 is built in full, and the other two copy it and change only what differs. So uhd
    // keeps the .mp4 format, category 2 and every list except resolution.
    ProfileState state;
    TFormat mp4;
    mp4.Format = QStringLiteral(".mp4");
    mp4.FourCC = QStringLiteral("MP4");
    mp4.Icon = QStringLiteral("MP4");
    mp4.categoryid = 2;
    mp4.Name = QStringLiteral("MP4 ビデオ");
    mp4.Resolution = QStringLiteral("キープオリジナル,720*480,1280*720,1920*1080");
    mp4.FrameRate = QStringLiteral("スマートフィット,23.976 fps,25 fps,29.97 fps,30");
    mp4.VideoBitrate = QStringLiteral("スマートフィット,1000 kbps,2000 kbps");
    mp4.AudioBitrate = QStringLiteral("スマートフィット,96 kbps,128 kbps,7.95 kbps");
    mp4.SampleRate = QStringLiteral("スマートフィット,44100 Hz,48000 Hz");
    mp4.Channel =
        QStringLiteral("スマートフィット,1 チャンネルモノラル,2 チャンネルステレオ,5.1 チャンネル");
    mp4.AudioEnclist = QStringLiteral("-1,aac");
    mp4.VideoEnclist = QStringLiteral("-1,libx264,h265");
    mp4.Width = -1;
    mp4.Height = -1;
    mp4.Video_Bitrate = -1;
    mp4.Frame_Rate = -1;
    mp4.Sample_Rate = 44100;
    mp4.Audio_Bitrate = 128000;
    mp4.Channels = 2;
    mp4.AudioEncoder = QStringLiteral("-1");
    mp4.VideoEncoder = QStringLiteral("-1");
    mp4.Norm = 2;

    TFormat mp3 = mp4;
    mp3.Format = QStringLiteral(".mp3");
    mp3.FourCC = QStringLiteral("MP3");
    mp3.Icon = QStringLiteral("MP3");
    mp3.categoryid = 3;
    mp3.Name = QStringLiteral("MP3 オーディオ");
    mp3.Resolution = QStringLiteral("0*0");
    // The audio profile has its encoder lists and encoders emptied, while its other lists stay as
    // profile 0's.
    mp3.AudioEnclist.clear();
    mp3.VideoEnclist.clear();
    mp3.Width = 0;
    mp3.Height = 0;
    mp3.AudioEncoder.clear();
    mp3.VideoEncoder.clear();
    mp3.Norm = 0;

    TFormat uhd = mp4;
    uhd.FourCC = QStringLiteral("4K");
    uhd.Icon = QStringLiteral("4K");
    uhd.Name = QStringLiteral("4K ビデオ");
    uhd.Resolution = QStringLiteral("3840*2160,1920*1080");
    uhd.Width = 3840;
    uhd.Height = 2160;

    state.Formats = {mp4, mp3, uhd};
    // The last of the three catalogue profiles; the save test finds a new user profile appended
    // after it, at index 3.
    state.LastCatalogueIndex = 2;
    state.SetCurrent(0);
    return state;
}

struct SettingsWorld {
    // dir is declared first because setup and user are built from it. Members are built in
    // declaration order, so reordering them would hand the logic unbuilt parts.
    QString dir;
    RecordingHost host;
    core::TaskList tasks;
    ProfileState profiles = SettingsProfiles();
    FakeCodecLookup codecs;
    CompressionControl compression;
    QualitySlider quality;
    profiles::OutputSettingsState settings;
    core::IniFile setup;
    core::IniFile user;
    ScriptedPrompt prompt;
    RecordingSettingsView view;
    // The logic keeps references to the members above it; declared last, it is built after them
    // and destroyed before them.
    OutputSettingsLogic logic;

    // otherView: the windows' signals instead of the recording view.
    explicit SettingsWorld(const std::string& name, ISettingsView* otherView = nullptr)
        : dir(QString::fromStdString(fixtures::ScratchDir(name))),
          setup(dir + QStringLiteral("/Se001.ini")), user(dir + QStringLiteral("/User.ini")),
          logic({tasks, profiles, codecs, compression, quality, settings, setup, user, prompt,
                 otherView ? *otherView : view}) {}

    // A one-minute 1920 x 1080 source with the profile applied.
    core::TDVDItem* AddTask(const QString& file, bool downloading = false, int profile = 0) {
        // The 128,000 audio bitrate and the EndTime below feed every size estimate the tests
        // check.
        auto task = std::make_unique<core::TDVDItem>();
        task->S_file = file;
        task->S_WIDTH = 1920;
        task->S_HEIGHT = 1080;
        task->s_Audio_Bitrate = 128000;
        task->EndTime = 60'000'000;
        task->Size_s = QStringLiteral("100 MB");
        task->isDown = downloading;
        // The profile is applied before the list takes ownership; the list returns a raw pointer
        // to the stored task.
        ApplyProfile(*task, profiles.Formats[profile], profile, codecs, compression);
        return tasks.Add(std::move(task), host);
    }

    // Shows the entry `text` of a list as a person choosing it would.
    void Choose(SettingsControl control, const QString& text) {
        // indexOf gives -1 for an entry the list lacks, and the cast narrows Qt's size type to
        // int.
        const int index = static_cast<int>(logic.List(control).Items.indexOf(text));
        // A fatal assertion in a void helper ends only this helper and records the failure; the
        // calling test carries on.
        ASSERT_GE(index, 0) << text.toStdString();
        logic.SelectItem(control, index);
    }
};

} // namespace quavix::testing
