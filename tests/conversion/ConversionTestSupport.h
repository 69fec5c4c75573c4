#pragma once
// Shared pieces of the conversion tests: scripted windows and prompts, the delivered
// catalogue, and clips made by the ffmpeg tool.
#include "QtPrinters.h"
#include "common/Fixtures.h"
#include "conversion/IProbeView.h"
#include "conversion/MediaProbe.h"
#include "conversion/OptionBuilder.h"
#include "core/IUserPrompt.h"
#include "core/RecordingTaskHost.h"
#include "core/TaskSession.h"
#include "profiles/AvOutputCodecLookup.h"
#include "profiles/ProfileState.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

namespace quavix::testing {

using namespace quavix::conversion;

class ScriptedPrompt : public core::IUserPrompt {
public:
    // Confirm records every question and returns answer, which is true unless a test changes it;
    // messages only collect the shown text.
    bool answer = true;
    QStringList messages;
    QStringList questions;
    void ShowMessage(const QString& text) override { messages << text; }
    bool Confirm(const QString& text) override {
        questions << text;
        return answer;
    }
};

class RecordingProbeView : public IProbeView {
public:
    // log records the order of the calls; waitDepth rises and falls with BeginWait and EndWait, so
    // it is back at zero when they are paired.
    QStringList log;
    int waitDepth = 0;
    bool controlsDisabled = false;
    void BeginWait() override {
        ++waitDepth;
        log << "wait";
    }
    void EndWait() override {
        --waitDepth;
        log << "endwait";
    }
    void DisableControls() override {
        controlsDisabled = true;
        log << "disable";
    }
    void RestoreControls() override {
        controlsDisabled = false;
        log << "restore";
    }
    void ProcessEvents() override { log << "events"; }
    void EnableJoinCheck() override { log << "join"; }
    void ShowSelectedTask(const core::TDVDItem& task) override { log << "show:" + task.S_file; }
};

// The delivered catalogue, loaded once per test.
inline profiles::ProfileState DeliveredProfiles() {
    // Reads data/format.dat from the source tree on every call and returns the state by value, so
    // tests never share one catalogue.
    profiles::ProfileState profiles;
    profiles.LoadCatalogue(QStringLiteral(QUAVIX_SOURCE_DIR "/data/format.dat"));
    return profiles;
}

// Array index of the catalogue profile with this file ID; -1 when missing.
inline int ProfileIndexById(const profiles::ProfileState& profiles, int id) {
    // A linear search by the catalogue's ID, not by position; -1 goes straight to SetCurrent when
    // no entry has the ID.
    for (int i = 0; i < profiles.Count(); ++i) {
        if (profiles.Formats[i].ID == id)
            return i;
    }
    return -1;
}

// Everything a probe needs, owned in one place.
struct ProbeRig {
    core::TaskSession state;
    // The catalogue is loaded before the constructor body picks the current profile, which is ID 6
    // by default.
    profiles::ProfileState profiles = DeliveredProfiles();
    profiles::AvOutputCodecLookup codecs;
    profiles::CompressionControl compression;
    profiles::QualitySlider quality;
    profiles::OutputSettingsState settings;
    RecordingHost host;
    ScriptedPrompt prompt;
    RecordingProbeView view;

    explicit ProbeRig(int profileId = 6) {
        profiles.SetCurrent(ProfileIndexById(profiles, profileId));
    }
    MediaProbe Probe() {
        // Each call builds a new MediaProbe from the rig's members, so tasks it adds show up in
        // state.Tasks.
        return MediaProbe(ProbeContext{state, profiles, codecs, compression, quality, settings,
                                       host, prompt, view});
    }
};

// Clips: 25 fps test pattern and a sine tone.
inline std::string Clip(const std::string& name, const std::vector<std::string>& codecArgs,
                        const std::string& size = "320x240", int seconds = 2) {
    // The test pattern runs at 25 fps and the tone at 44100 Hz, both for the given seconds, so 2 s
    // gives 50 frames. codecArgs come after both inputs and act as output options.
    std::vector<std::string> args = {
        "-f", "lavfi", "-i", "testsrc2=s=" + size + ":r=25:d=" + std::to_string(seconds),
        "-f", "lavfi", "-i", "sine=f=440:r=44100:d=" + std::to_string(seconds)};
    args.insert(args.end(), codecArgs.begin(), codecArgs.end());
    return fixtures::Make("conv_" + name, args);
}

inline std::string H264Clip() {
    // Always the same fixture name: libx264 ultrafast in yuv420p with 128k AAC, at the default
    // 320x240 for 2 s.
    return Clip("h264_aac.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                 "-c:a", "aac", "-b:a", "128k"});
}

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace quavix::testing
