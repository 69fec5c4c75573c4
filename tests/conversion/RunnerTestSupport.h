#pragma once
// The runner without windows for the tests: the main window's state, an encoder whose
// events are drained by the headless view, scripted prompts and recording fakes for the
// sound, the file manager and the system actions (never the real ones), and clips made by
// the ffmpeg tool.
#include "QtPrinters.h"
#include "app/AppState.h"
#include "common/Fixtures.h"
#include "conversion/FileManager.h"
#include "conversion/IProbeView.h"
#include "conversion/MediaProbe.h"
#include "conversion/Runner.h"
#include "conversion/RunnerDvdSource.h"
#include "conversion/RunnerHeadlessView.h"
#include "conversion/SilentAudio.h"
#include "conversion/SoundPlayer.h"
#include "conversion/SystemActionsFake.h"
#include "core/IUserPrompt.h"
#include "core/RecordingTaskHost.h"
#include "engine/AdapterRegistry.h"
#include "engine/QueueDispatcher.h"
#include "engine/TFFEncoder.h"
#include "profiles/AvOutputCodecLookup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace quavix::runtest {

using namespace quavix::conversion;
using core::TDVDItem;

class PromptScript : public core::IUserPrompt {
public:
    bool answer = true;
    QStringList messages;
    QStringList questions;
    void ShowMessage(const QString& text) override { messages << text; }
    bool Confirm(const QString& text) override {
        questions << text;
        return answer;
    }
};

class RecordingSound : public ISoundPlayer {
public:
    QStringList played;
    bool PlayAsync(const QString& file, QString*) override {
        played << file;
        return true;
    }
};

class RecordingFiles : public IFileManager {
public:
    QStringList shown;
    QStringList opened;
    bool ShowFile(const QString& file) override {
        shown << file;
        return true;
    }
    bool OpenFolder(const QString& folder) override {
        opened << folder;
        return true;
    }
};

class SilentProbeView : public IProbeView {
public:
    void BeginWait() override {}
    void EndWait() override {}
    void DisableControls() override {}
    void RestoreControls() override {}
    void ProcessEvents() override {}
    void EnableJoinCheck() override {}
    void ShowSelectedTask(const TDVDItem&) override {}
};

// A headless view whose controls' disabling (the last step before the engine starts) can
// be scripted, to change the world between queueing and converting.
class ScriptedRunView : public RunnerHeadlessView {
public:
    using RunnerHeadlessView::RunnerHeadlessView;
    std::function<void()> OnDisable;
    void DisableControls() override {
        RunnerHeadlessView::DisableControls();
        if (OnDisable)
            OnDisable();
    }
};

// DVD titles read straight from their files.
class FakeDvd : public IRunnerDvdSource {
public:
    QList<int> opened;
    QString failFor; // a title whose S_file this is cannot be read
    QString OpenTitle(TDVDItem& title, QString* error) override {
        opened << title.DVDindex;
        if (title.S_file == failFor) {
            *error = QStringLiteral("no disc in the drive");
            return {};
        }
        return title.S_file;
    }
};

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Catalogue positions used by the runner tests (checked against the names in RunRig).
inline constexpr int kProfileMp4 = 5;    // MP4 H.264/AAC, source size
inline constexpr int kProfileMpeg1 = 18; // MPEG-1, no x26* encoder
inline constexpr int kProfileM4r = 35;   // iPhone ringtone

// 160x120, 25 fps, H.264 + AAC stereo.
inline std::string Clip(double seconds, const std::string& size = "160x120") {
    // Written with "." whatever the locale (the suite also runs under a decimal comma).
    const std::string d = QString::number(seconds, 'f', 3).toStdString();
    return fixtures::Make("run_" + size + "_" + std::to_string(int(seconds * 10)) + ".mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=" + size + ":r=25:d=" + d, "-f",
                           "lavfi", "-i", "sine=f=440:r=44100:d=" + d, "-ac", "2", "-c:v",
                           "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
}

struct RunRig {
    explicit RunRig(const std::string& name, const QString& appDir = Q(QUAVIX_BIN_DIR) + "/")
        : dir(Q(fixtures::ScratchDir(name)) + "/") {
        state.Paths.AppDir = appDir;
        state.Paths.WorkDir = dir + "work/";
        for (const QString& sub : core::WorkSubfolders())
            QDir().mkpath(state.Paths.WorkDir + sub);
        state.CompressPercent = 100;
        QString error;
        loaded = state.Profiles.LoadCatalogue(Q(QUAVIX_BIN_DIR) + "/format.dat", &error) ==
                 profiles::CatalogueLoad::Loaded;
        controls.Edit1 = dir + "out/";
        controls.ComboBox1 = static_cast<int>(CompletionAction::NoAction1);
        controls.Sound_complete = true;
        controls.Edit3 = Q(QUAVIX_BIN_DIR) + "/Complete.wav";
        run.CoreCount = 1;
        encoder.SetPreviewBitmap(false);
        RunnerContext context{
            state,  state.Compression, encoder, view,     prompt, sound,    files, system,
            codecs, settings,          run,     controls, 2,      &silence, &dvd,  {},
            {}};
        context.ReadCueFile = [this](TDVDItem&, const QString& file) {
            cueReads << file;
            return true;
        };
        runner = std::make_unique<Runner>(context);
        view.TickInterval = std::chrono::milliseconds(200);
        view.OnMergeTimer = [this] {
            if (OnJoinPhase)
                OnJoinPhase();
            runner->Timer_mergeTimer();
        };
        view.OnTick = [this] {
            runner->Timer1Timer();
            for (const auto& task : state.Tasks)
                timeTexts << task->TimeString;
        };
    }

    // Probes clips into ticked tasks with a profile.
    void Add(const QStringList& clips, int profile) {
        state.Profiles.SetCurrent(profile);
        ProbeContext context{state,         state.Profiles,
                             codecs,        state.Compression,
                             state.Quality, settings,
                             host,          prompt,
                             probeView,     QImage(130, 99, QImage::Format_RGB32),
                             nullptr};
        MediaProbe probe(context);
        const ProbeReport report = probe.AddFiles(clips, ProbeSource::Dialog);
        ASSERT_EQ(report.Failed, 0) << report.Errors.join("; ").toStdString();
    }

    TDVDItem& Task(int i) { return *state.Tasks[i]; }

    // Clicks run and lets events and ticks happen until the run is over.
    void RunToEnd(std::chrono::seconds limit = std::chrono::seconds(120)) {
        runner->run_buttonClick();
        WaitIdle(limit);
    }
    void WaitIdle(std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (runner->Running() && std::chrono::steady_clock::now() < until)
            view.ProcessEvents();
        dispatcher.Drain();
        ASSERT_FALSE(runner->Running()) << "the run did not end in time";
    }

    QStringList OutputFiles() const {
        return QDir(dir + "out/").entryList(QDir::Files, QDir::Name);
    }

    QString dir;
    bool loaded = false;
    app::AppState state;
    profiles::AvOutputCodecLookup codecs;
    profiles::OutputSettingsState settings;
    RunSettings run;
    RunnerControls controls;
    engine::QueueDispatcher dispatcher;
    engine::AdapterRegistry registry;
    engine::TFFEncoder encoder{&registry, &dispatcher};
    ScriptedRunView view{dispatcher};
    PromptScript prompt;
    RecordingSound sound;
    RecordingFiles files;
    FakeSystemActions system;
    SilentAudio silence{registry, dispatcher, state.DownloadMerging};
    quavix::testing::RecordingHost host;
    SilentProbeView probeView;
    FakeDvd dvd;
    std::unique_ptr<Runner> runner;
    QStringList timeTexts;
    QStringList cueReads;
    // Called as Timer_merge fires, before the join phase takes over.
    std::function<void()> OnJoinPhase;
};

// Runs a command through the shell; answers its exit status, with stdout and stderr.
int RunCommand(const std::string& command, std::string* out, std::string* err = nullptr);

// ffprobe's streams of a file as "codec_type,codec_name,width,height" lines and its duration.
struct ProbedFile {
    QStringList streams;
    double duration = 0;
    int VideoStreams() const;
    int AudioStreams() const;
    QString Video() const; // "codec,width,height" of the first video stream
};
ProbedFile ProbeWithTool(const QString& file);

} // namespace quavix::runtest
