#include "app/CliCommands.h"

#include "app/AppState.h"
#include "app/CliCommandsFields.h"
#include "conversion/FileManager.h"
#include "conversion/IProbeView.h"
#include "conversion/MediaProbe.h"
#include "conversion/OptionBuilder.h"
#include "conversion/Runner.h"
#include "conversion/RunnerHeadlessView.h"
#include "conversion/SilentAudio.h"
#include "conversion/SoundPlayer.h"
#include "conversion/SystemActionsFake.h"
#include "core/ITaskListHost.h"
#include "core/IUserPrompt.h"
#include "core/Numbers.h"
#include "core/SetupKeys.h"
#include "engine/AdapterRegistry.h"
#include "engine/LibAV.h"
#include "engine/QueueDispatcher.h"
#include "engine/TFFEncoder.h"
#include "engine/TFFLogger.h"
#include "profiles/AvOutputCodecLookup.h"
#include "profiles/RecentProfiles.h"
#include "profiles/UserProfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>

namespace quavix::app {

// The commands drive the conversion subsystem throughout.
using namespace conversion;

namespace {

using core::TDVDItem;

struct CliArgs {
    QString workdir;
    bool help = false;
    QString command;
    int profile = -1;
    bool json = false;
    QList<QPair<QString, QString>> sets;
    QString out;
    int batch = -1;
    QStringList files;
};

// "\r" stands for a line break in the program's messages.
QString Readable(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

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

class CliProbeView final : public IProbeView {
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
class NoFileManager final : public IFileManager {
public:
    bool ShowFile(const QString&) override { return false; }
    bool OpenFolder(const QString&) override { return false; }
};

class NoSound final : public ISoundPlayer {
public:
    bool PlayAsync(const QString&, QString*) override { return true; }
};

bool ParseInt(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

bool ParseArgs(const QStringList& args, CliArgs& parsed, QString& error) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& target) {
            if (i + 1 >= args.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            target = args[++i];
            return true;
        };
        QString text;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            parsed.help = true;
        } else if (a == QLatin1String("--workdir")) {
            if (!value(parsed.workdir))
                return false;
        } else if (a == QLatin1String("--json")) {
            parsed.json = true;
        } else if (a == QLatin1String("--profile")) {
            if (!value(text))
                return false;
            if (!ParseInt(text, parsed.profile) || parsed.profile < 0) {
                error = QStringLiteral("--profile: not a profile index: ") + text;
                return false;
            }
        } else if (a == QLatin1String("--batch")) {
            if (!value(text))
                return false;
            if (!ParseInt(text, parsed.batch) || parsed.batch < 0 || parsed.batch > 10) {
                error = QStringLiteral("--batch: 0 (automatic) to 10 expected, not ") + text;
                return false;
            }
        } else if (a == QLatin1String("--out")) {
            if (!value(parsed.out))
                return false;
        } else if (a == QLatin1String("--set")) {
            if (!value(text))
                return false;
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            if (eq <= 0) {
                error = QStringLiteral("--set: NAME=VALUE expected, not ") + text;
                return false;
            }
            parsed.sets.append({text.left(eq).trimmed(), text.mid(eq + 1)});
        } else if (a.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown option ") + a;
            return false;
        } else if (parsed.command.isEmpty()) {
            parsed.command = a;
        } else {
            parsed.files << a;
        }
    }
    return true;
}

// An index into a list, or one of its entries by text.
bool PickListEntry(profiles::SettingsList& list, const QString& value) {
    int index = -1;
    if (!ParseInt(value, index))
        index = static_cast<int>(list.Items.indexOf(value.trimmed()));
    if (index < 0 || index >= list.Items.size())
        return false;
    list.ItemIndex = index;
    return true;
}

// Everything one command works on: the main window's state without the window.
class Session {
public:
    Session(const CliEnvironment& env, QTextStream& err) : Prompt(err), m_env(env), m_err(err) {}

    int Processors() const { return std::max(m_env.Processors, 1); }

    bool Setup(const QString& workdir) {
        State.Paths.AppDir = core::WithSlash(QDir(m_env.AppDir).absolutePath());
        if (workdir.isEmpty()) {
            State.Paths.WorkDir = core::PrepareWorkDir(m_env.DocumentsDir);
        } else {
            const QString dir = core::WithSlash(QDir(workdir).absolutePath());
            if (!QDir().mkpath(dir)) {
                m_err << "cannot create the working folder " << dir << "\n";
                return false;
            }
            for (const QString& sub : core::WorkSubfolders())
                QDir().mkpath(dir + sub);
            State.Paths.WorkDir = dir;
        }
        State.CompressPercent = 100;
        QString error;
        const profiles::CatalogueLoad load =
            State.Profiles.LoadCatalogue(State.Paths.AppDir + QStringLiteral("format.dat"), &error);
        if (load == profiles::CatalogueLoad::Unreadable) {
            m_err << "profile catalogue unreadable: " << error << "\n";
            return false;
        }
        if (load == profiles::CatalogueLoad::Loaded) {
            const core::IniFile userIni(State.Paths.WorkDir + QStringLiteral("User.ini"));
            profiles::LoadUserProfiles(State.Profiles, userIni);
            const core::IniFile settings(State.Paths.WorkDir + core::kSettingsFileName);
            profiles::SelectDefaultProfile(State.Profiles, settings);
        } else {
            m_err << "profile catalogue read in part: " << error << "\n";
        }
        const core::SetupSettings setup(State.Paths, m_env.Processors);
        Run.CoreCount = setup.ReadInteger(QStringLiteral("CpuCore")) + 1;
        Controls = LoadRunnerControls(setup);
        Controls.ComboBox1 = static_cast<int>(CompletionAction::NoAction1);
        Controls.Sound_complete = false;
        return true;
    }

    bool SelectProfile(int index) {
        if (index < 0)
            return true;
        if (!State.Profiles.Contains(index)) {
            m_err << "no profile " << index << " (0 to " << State.Profiles.Count() - 1 << ")\n";
            return false;
        }
        State.Profiles.SetCurrent(index);
        return true;
    }

    ProbeReport Probe(const QStringList& files) {
        ProbeContext context{State,         State.Profiles,
                             Codecs,        State.Compression,
                             State.Quality, Settings,
                             ListHost,      Prompt,
                             ProbeView,     QImage(130, 99, QImage::Format_RGB32),
                             nullptr};
        context.MusicImage.fill(Qt::black);
        MediaProbe probe(context);
        QStringList paths;
        for (const QString& f : files)
            paths << QFileInfo(f).absoluteFilePath();
        return probe.AddFiles(paths, ProbeSource::Dialog);
    }

    // Task fields by name, or the live settings by their control's name.
    bool ApplySets(const QList<QPair<QString, QString>>& sets) {
        for (const auto& [name, value] : sets) {
            FieldSet result = ApplyLive(name, value);
            if (result == FieldSet::UnknownName) {
                for (const auto& task : State.Tasks) {
                    result = SetTaskField(*task, name, value);
                    if (result != FieldSet::Done)
                        break;
                }
                if (State.Tasks.IsEmpty())
                    result = IsTaskField(name) ? FieldSet::Done : FieldSet::UnknownName;
            }
            if (result == FieldSet::UnknownName) {
                m_err << "--set: unknown name '" << name << "'\n";
                return false;
            }
            if (result == FieldSet::BadValue) {
                m_err << "--set: bad value '" << value << "' for " << name << "\n";
                return false;
            }
        }
        return true;
    }

    AppState State;
    profiles::AvOutputCodecLookup Codecs;
    profiles::OutputSettingsState Settings;
    RunSettings Run;
    RunnerControls Controls;
    CliListHost ListHost;
    CliProbeView ProbeView;
    CliPrompt Prompt;

private:
    FieldSet ApplyLive(const QString& name, const QString& value) {
        bool flag = false;
        int number = 0;
        if (name == QLatin1String("VBR_CHECK") || name == QLatin1String("Deinterlace_check") ||
            name == QLatin1String("GlyfButton_trun1")) {
            if (!ParseFlag(value, flag))
                return FieldSet::BadValue;
            if (name == QLatin1String("VBR_CHECK"))
                Settings.VBR_CHECK = flag;
            else if (name == QLatin1String("Deinterlace_check"))
                Settings.Deinterlace_check = flag;
            else
                State.Compression.SwitchDown = flag;
            return FieldSet::Done;
        }
        if (name == QLatin1String("Vbr_value"))
            return PickListEntry(Settings.Vbr_value, value) ? FieldSet::Done : FieldSet::BadValue;
        if (name == QLatin1String("Audio_Encoder"))
            return PickListEntry(Settings.Audio_Encoder, value) ? FieldSet::Done
                                                                : FieldSet::BadValue;
        if (name == QLatin1String("Norm")) {
            // Both the task field and the list, as choosing a profile sets both.
            if (!PickListEntry(Settings.Norm, value))
                return FieldSet::BadValue;
            for (const auto& task : State.Tasks)
                task->Norm = Settings.Norm.ItemIndex;
            return FieldSet::Done;
        }
        if (name == QLatin1String("CompressPercent")) {
            if (!ParseInt(value, number) || number < 1 || number > 100)
                return FieldSet::BadValue;
            State.CompressPercent = number;
            return FieldSet::Done;
        }
        if (name == QLatin1String("ComboBox4")) {
            if (!ParseInt(value, number) || number < 0 || number >= std::max(m_env.Processors, 1))
                return FieldSet::BadValue;
            Run.CoreCount = number + 1;
            return FieldSet::Done;
        }
        if (name == QLatin1String("ComboBox2")) {
            if (!ParseInt(value, number) || number < 0 || number > 10)
                return FieldSet::BadValue;
            Controls.ComboBox2 = number;
            return FieldSet::Done;
        }
        return FieldSet::UnknownName;
    }

    const CliEnvironment& m_env;
    QTextStream& m_err;
};

void PrintJson(QTextStream& out, const QJsonDocument& doc) {
    out << QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}

int Profiles(const CliArgs& args, Session& s, QTextStream& out) {
    const profiles::ProfileState& p = s.State.Profiles;
    if (args.json) {
        QJsonArray list;
        for (int i = 0; i < p.Count(); ++i) {
            const profiles::TFormat& f = p.Formats[i];
            list.append(QJsonObject{{QStringLiteral("index"), i},
                                    {QStringLiteral("page"), f.categoryid},
                                    {QStringLiteral("FourCC"), f.FourCC},
                                    {QStringLiteral("Format"), f.Format},
                                    {QStringLiteral("Name"), f.Name}});
        }
        PrintJson(out, QJsonDocument(list));
        return kCliOk;
    }
    for (int i = 0; i < p.Count(); ++i) {
        const profiles::TFormat& f = p.Formats[i];
        out << QStringLiteral("%1  page %2  %3  %4  %5\n")
                   .arg(i, 3)
                   .arg(f.categoryid, 2)
                   .arg(f.FourCC, -8)
                   .arg(f.Format, -6)
                   .arg(f.Name);
    }
    return kCliOk;
}

int Probe(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err) {
    if (args.files.isEmpty()) {
        err << "probe: no file given\n";
        return kCliUsage;
    }
    if (!s.SelectProfile(args.profile))
        return kCliUsage;
    const ProbeReport report = s.Probe(args.files);
    if (args.json) {
        QJsonArray list;
        for (const auto& task : s.State.Tasks)
            list.append(TaskToJson(*task));
        PrintJson(out, QJsonDocument(list));
    } else {
        for (const auto& task : s.State.Tasks) {
            out << task->S_file << "\n"
                << "  length " << task->length << ", " << task->S_WIDTH << "x" << task->S_HEIGHT
                << ", video " << task->s_VideoEncoder << ", audio " << task->s_AudioEncoder << ", "
                << task->Size_s << "\n"
                << "  profile " << task->Index << " " << task->PROFILE << " -> " << task->OUTPUT
                << task->EXT << " (" << task->Size_t << ")\n";
        }
    }
    for (const QString& reason : report.Errors)
        err << reason << "\n";
    return report.Failed > 0 ? kCliFailed : kCliOk;
}

QString OutputFolder(const CliArgs& args, Session& s) {
    if (!args.out.isEmpty())
        return core::WithSlash(QDir(args.out).absolutePath());
    return s.Controls.Edit1;
}

int Options(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err) {
    if (args.files.size() != 1) {
        err << "options: exactly one file expected\n";
        return kCliUsage;
    }
    if (!s.SelectProfile(args.profile))
        return kCliUsage;
    const ProbeReport report = s.Probe(args.files);
    if (report.Added != 1 || s.State.Tasks.IsEmpty()) {
        for (const QString& reason : report.Errors)
            err << reason << "\n";
        return kCliFailed;
    }
    if (!s.ApplySets(args.sets))
        return kCliUsage;
    TDVDItem& task = *s.State.Tasks[0];
    BuildContext context{s.Codecs,
                         s.Settings,
                         s.Run,
                         s.State.Compression,
                         OutputFolder(args, s),
                         s.State.Paths.WorkDir,
                         false,
                         0,
                         nullptr,
                         {},
                         {}};
    const OptionBuilder builder(std::move(context));
    const TInputOptions input = OptionBuilder::GetInputOptions(task);
    const OutputBuild output = builder.GetOutputOptions(task);
    const QJsonObject record{{QStringLiteral("input_file"), input.FileName},
                             {QStringLiteral("input_options"), input.Options},
                             {QStringLiteral("output_file"), output.FileName},
                             {QStringLiteral("output_options"), output.Options},
                             {QStringLiteral("video_input_hook"), output.VideoInputHook},
                             {QStringLiteral("video_output_hook"), output.VideoOutputHook}};
    if (args.json) {
        PrintJson(out, QJsonDocument(record));
    } else {
        for (auto it = record.begin(); it != record.end(); ++it) {
            out << it.key() << ": "
                << (it.value().isBool() ? (it.value().toBool() ? "true" : "false")
                                        : it.value().toString())
                << "\n";
        }
    }
    return kCliOk;
}

int Convert(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err) {
    if (args.files.isEmpty()) {
        err << "convert: no file given\n";
        return kCliUsage;
    }
    if (!s.SelectProfile(args.profile))
        return kCliUsage;
    const auto started = std::chrono::steady_clock::now();
    const ProbeReport report = s.Probe(args.files);
    if (!s.ApplySets(args.sets))
        return kCliUsage;
    if (s.State.Tasks.IsEmpty()) {
        for (const QString& reason : report.Errors)
            err << reason << "\n";
        err << "convert: no file could be read\n";
        return kCliFailed;
    }
    s.Controls.Edit1 = OutputFolder(args, s);
    if (args.batch >= 0)
        s.Controls.ComboBox2 = args.batch;

    engine::QueueDispatcher dispatcher;
    engine::AdapterRegistry registry;
    engine::TFFEncoder encoder(&registry, &dispatcher);
    encoder.SetPreviewBitmap(false);
    RunnerHeadlessView view(dispatcher);
    FakeSystemActions system;
    NoFileManager files;
    NoSound sound;
    SilentAudio silence(registry, dispatcher, s.State.DownloadMerging);
    RunnerContext context{s.State,
                          s.State.Compression,
                          encoder,
                          view,
                          s.Prompt,
                          sound,
                          files,
                          system,
                          s.Codecs,
                          s.Settings,
                          s.Run,
                          s.Controls,
                          s.Processors(),
                          &silence,
                          nullptr,
                          {},
                          {}};
    Runner runner(context);
    const int total = s.State.Tasks.Count();
    view.OnTick = [&] {
        runner.Timer1Timer();
        for (const TJobEntry& job : runner.JobList()) {
            const TDVDItem* task = s.State.Tasks.At(job.ListIndex);
            if (!task || job.IsSegment)
                continue;
            out << QStringLiteral("[%1/%2] %3  %4.%5 %  %6\n")
                       .arg(job.ListIndex + 1)
                       .arg(total)
                       .arg(QFileInfo(task->S_file).fileName())
                       .arg(task->Progress, 3)
                       .arg(task->_converter.isEmpty() ? QStringLiteral("0") : task->_converter)
                       .arg(task->TimeString);
        }
        out.flush();
    };
    runner.run_buttonClick();
    while (runner.Running())
        view.ProcessEvents();
    dispatcher.Drain();

    int converted = 0;
    for (const TJobEntry& job : runner.JobList()) {
        const TDVDItem* task = s.State.Tasks.At(job.ListIndex);
        const QString name = task ? QFileInfo(task->S_file).fileName() : QString();
        const bool ok = job.Finished && !job.Failed && QFileInfo(job.OutputFile).size() > 0;
        if (ok) {
            ++converted;
            out << "converted: " << name << " -> " << job.OutputFile << "\n";
        } else {
            const QString reason =
                job.Error.isEmpty() ? QStringLiteral("not converted") : job.Error;
            err << "failed: " << name << ": " << reason << "\n";
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int asked = static_cast<int>(args.files.size());
    out << converted << " of " << asked << " files converted in " << core::FormatNumber(seconds, 1)
        << " s\n";
    out.flush();
    for (const QString& reason : report.Errors)
        err << reason << "\n";
    if (converted != asked) {
        err << "convert: " << asked - converted << " of " << asked << " files not converted\n";
        return kCliFailed;
    }
    return kCliOk;
}

} // namespace

QString CliHelpText() {
    return QStringLiteral(
        "quavix-cli: convert video and audio files with the Quavix profiles, without windows.\n"
        "\n"
        "usage:\n"
        "  quavix-cli [--workdir DIR] profiles [--json]\n"
        "      The profile array: index, page, FourCC, format and name.\n"
        "  quavix-cli [--workdir DIR] probe [--profile N] [--json] FILE...\n"
        "      The task records the probe makes (JSON keys are the task field names).\n"
        "  quavix-cli [--workdir DIR] options [--profile N] [--set NAME=VALUE]... [--out DIR]\n"
        "             [--json] FILE\n"
        "      The engine's input and output records for the file, without converting:\n"
        "      input_file, input_options, output_file, output_options, video_input_hook,\n"
        "      video_output_hook.\n"
        "  quavix-cli [--workdir DIR] convert [--profile N] [--set NAME=VALUE]... [--out DIR]\n"
        "             [--batch N] FILE...\n"
        "      Converts like the run button: one progress line per task and second, then a\n"
        "      summary. Exit status 0 when every file converted.\n"
        "\n"
        "options:\n"
        "  --workdir DIR   working folder (settings, user profiles, merge and subtitle\n"
        "                  folders) instead of the one in the documents folder; created\n"
        "                  when missing\n"
        "  --profile N     output profile by its index (see `profiles`); default: the last\n"
        "                  chosen one\n"
        "  --set NAME=VALUE\n"
        "                  after the profile is applied, a task field by its name (Width,\n"
        "                  Height, EXT, StartTime, EndTime, Crop, left, right, top, bottom,\n"
        "                  cw90, light, Video_Bitrate, Audio_Bitrate, ...; times in\n"
        "                  microseconds, flags 1 or 0) or a live setting by its control name:\n"
        "                  VBR_CHECK, Vbr_value (0-2), Deinterlace_check, Norm (0 automatic,\n"
        "                  1 PAL, 2 NTSC; task field and list), Audio_Encoder (list index or\n"
        "                  entry), GlyfButton_trun1 (compression on), CompressPercent (1-100),\n"
        "                  ComboBox4 (cores - 1), ComboBox2 (batch, 0 automatic)\n"
        "  --out DIR       output folder (default: the stored output folder)\n"
        "  --batch N       tasks converted at once, 1-10, 0 automatic (same as\n"
        "                  --set ComboBox2=N)\n"
        "  --json          JSON output\n"
        "  --help          this text\n"
        "\n"
        "exit status: 0 success, 1 a file or task failed, 2 bad command line or setting,\n"
        "3 working folder or profile catalogue unusable; reasons go to standard error.\n");
}

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           const CliEnvironment& env) {
    CliArgs args;
    QString error;
    if (!ParseArgs(arguments, args, error)) {
        err << error << "\n"
            << "try quavix-cli --help\n";
        return kCliUsage;
    }
    if (args.help || args.command.isEmpty()) {
        (args.help ? out : err) << CliHelpText();
        return args.help ? kCliOk : kCliUsage;
    }
    static const QStringList commands{QStringLiteral("profiles"), QStringLiteral("probe"),
                                      QStringLiteral("options"), QStringLiteral("convert")};
    if (!commands.contains(args.command)) {
        err << "unknown command " << args.command << "\ntry quavix-cli --help\n";
        return kCliUsage;
    }
    if (args.command == QLatin1String("profiles") && !args.files.isEmpty()) {
        err << "profiles takes no file\n";
        return kCliUsage;
    }
    // The libraries' own chatter stays out of the output; errors come back as values.
    engine::TFFLogger logger;
    logger.SetLevel(AV_LOG_QUIET);
    Session session(env, err);
    if (!session.Setup(args.workdir))
        return kCliSetupFailed;
    int code = kCliOk;
    if (args.command == QLatin1String("profiles"))
        code = Profiles(args, session, out);
    else if (args.command == QLatin1String("probe"))
        code = Probe(args, session, out, err);
    else if (args.command == QLatin1String("options"))
        code = Options(args, session, out, err);
    else
        code = Convert(args, session, out, err);
    out.flush();
    err.flush();
    return code;
}

} // namespace quavix::app
