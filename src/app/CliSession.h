#pragma once
// What every quavix-cli command shares: the parsed command line, the headless stand-ins for
// the main window's prompts and views, and the session (the main window's state without the
// window) that probes files, applies --set values and builds engine options.
#include "app/AppState.h"
#include "app/CliCommands.h"
#include "app/CliCommandsFields.h"
#include "conversion/FileManager.h"
#include "conversion/IProbeView.h"
#include "conversion/MediaProbe.h"
#include "conversion/OptionBuilder.h"
#include "conversion/RunSettings.h"
#include "conversion/RunnerControls.h"
#include "conversion/SoundPlayer.h"
#include "core/ITaskListHost.h"
#include "core/IUserPrompt.h"
#include "profiles/AvOutputCodecLookup.h"
#include "profiles/OutputSettingsState.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>

namespace quavix::app::cli {

using conversion::ProbeReport;
using core::TDVDItem;

struct CliArgs {
    QString workdir;
    bool help = false;
    bool version = false;
    QString command;
    int profile = -1;
    bool json = false;
    QList<QPair<QString, QString>> sets;
    QString out;
    int batch = -1;
    int64_t at = -1; // microseconds (frame)
    QString subtitle; // a subtitle file burnt into every task
    QString dvd;     // convert: a DVD (mount point, VIDEO_TS folder or image) instead of files
    int title = -1;  // convert --dvd: the title's number in the all-titles list
    int dvdAll = -1; // dvd: 1 --all, 0 --main, -1 the stored load mode
    int choose = -1;  // download: the version to fetch
    QString linkService;
    QStringList files;
    // merge: where a further pack starts in files (each --pack).
    QList<int> packStarts;
};

// "\r" stands for a line break in the program's messages.
QString Readable(QString text);

class CliPrompt final : public core::IUserPrompt {
public:
    explicit CliPrompt(QTextStream& err) : m_err(err) {}
    void ShowMessage(const QString& text) override {
        Messages << text;
        m_err << Readable(text) << "\n";
        m_err.flush();
    }
    // Nobody is there to answer: the questions a headless run meets are answered OK.
    bool Confirm(const QString& text) override {
        m_err << Readable(text) << " -> OK\n";
        m_err.flush();
        return true;
    }
    QStringList Messages;

private:
    QTextStream& m_err;
};

class CliListHost final : public core::ITaskListHost {
public:
    bool IsConverting() const override { return false; }
    bool Confirm(const QString&) override { return true; }
    void ShowEmptyListPicture(bool) override {}
    void SetClearEnabled(bool) override {}
    void SetRunEnabled(bool) override {}
    void Repaint() override {}
    void RemoveMergeBar(int) override {}
    void RemoveMergeCandidate(const QString&) override {}
    void StopDownload(TDVDItem&) override {}
    void StopPreview() override {}
    void ClearSprites() override {}
    void ResetOutputControls() override {}
};

class CliProbeView final : public conversion::IProbeView {
public:
    void BeginWait() override {}
    void EndWait() override {}
    void DisableControls() override {}
    void RestoreControls() override {}
    void ProcessEvents() override {}
    void EnableJoinCheck() override {}
    void ShowSelectedTask(const TDVDItem&) override {}
};

// A headless run neither opens folders nor plays sounds.
class NoFileManager final : public conversion::IFileManager {
public:
    bool ShowFile(const QString&) override { return false; }
    bool OpenFolder(const QString&) override { return false; }
};

class NoSound final : public conversion::ISoundPlayer {
public:
    bool PlayAsync(const QString&, QString*) override { return true; }
};

bool ParseInt(const QString& text, int& value);
bool ParseArgs(const QStringList& args, CliArgs& parsed, QString& error);

class Session {
public:
    Session(const CliEnvironment& env, QTextStream& err) : Prompt(err), m_env(env), m_err(err) {}

    int Processors() const { return std::max(m_env.Processors, 1); }

    bool Setup(const QString& workdir);

    bool SelectProfile(int index);

    // stills: single pictures are taken too (one frame of a picture is rendered).
    ProbeReport Probe(const QStringList& files, bool stills = false);

    // The option builder over the session's settings, writing into outputFolder.
    conversion::OptionBuilder MakeBuilder(const QString& outputFolder) const;

    // Task fields by name, or the live settings by their control's name.
    bool ApplySets(const QList<QPair<QString, QString>>& sets);

    AppState State;
    profiles::AvOutputCodecLookup Codecs;
    profiles::OutputSettingsState Settings;
    conversion::RunSettings Run;
    conversion::RunnerControls Controls;
    CliListHost ListHost;
    CliProbeView ProbeView;
    CliPrompt Prompt;

private:
    FieldSet ApplyLive(const QString& name, const QString& value);

    const CliEnvironment& m_env;
    QTextStream& m_err;
};

} // namespace quavix::app::cli
