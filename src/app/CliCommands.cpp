/*
 * Runs the command-line program. RunCli takes the upload options out of the arguments, parses the
 * rest, answers help and version itself, then checks the command name and dispatches. Subtitles
 * and upload run without a working folder; every other command first silences the libav log and
 * sets up a Session, and a failed setup ends with kCliSetupFailed. Profiles, probe and options
 * print the profile array, the probed task records or the engine's option records, as text or
 * JSON. Convert builds the task list from files or a DVD title, drives the main window's Runner on
 * a headless view until it stops, reports each job and can hand the outputs to Upload.
 */
#include "app/CliCommands.h"

#include "app/CliDownload.h"
#include "app/CliDvd.h"
#include "app/CliFrame.h"
#include "app/CliMerge.h"
#include "app/CliSession.h"
#include "app/CliSubtitles.h"
#include "app/CliUpload.h"
#include "conversion/FileManager.h"
#include "conversion/IProbeView.h"
#include "conversion/MakeSub.h"
#include "conversion/MediaProbe.h"
#include "conversion/OptionBuilder.h"
#include "conversion/Runner.h"
#include "conversion/RunnerHeadlessView.h"
#include "conversion/SilentAudio.h"
#include "conversion/SoundPlayer.h"
#include "conversion/SystemActionsFake.h"
#include "conversion/effects/FrameEffects.h"
#include "core/ITaskListHost.h"
#include "core/IUserPrompt.h"
#include "core/Numbers.h"
#include "core/SetupKeys.h"
#include "dvd/DvdStream.h"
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

using namespace cli;

// Writes the document as indented JSON, converted from UTF-8 into the text stream.
void PrintJson(QTextStream& out, const QJsonDocument& doc) {
    out << QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}

int Profiles(const CliArgs& args, Session& s, QTextStream& out) {
    const profiles::ProfileState& p = s.State.Profiles;
    // Each entry carries its array index, which is the number --profile takes.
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
        // A negative width pads on the right, so index and page are right-aligned in 3 and 2
        // columns while FourCC and Format are left-aligned in 8 and 6; index 7 prints as "  7".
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
    // An unknown profile is a command-line error (status 2), and it is checked before any file is
    // probed.
    if (!s.SelectProfile(args.profile))
        return kCliUsage;
    // The records below come from the session's task list, not from the report; the report
    // supplies only the error lines and the exit status.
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
    // A single failed file makes the exit status 1, even when the records of the other files were
    // printed.
    return report.Failed > 0 ? kCliFailed : kCliOk;
}

// An --out folder is made absolute and gets a trailing slash; without --out, the stored output
// folder in Controls.Edit1 is used.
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
    // Exactly one task must have been added, which is what makes the Tasks[0] below valid.
    if (report.Added != 1 || s.State.Tasks.IsEmpty()) {
        for (const QString& reason : report.Errors)
            err << reason << "\n";
        return kCliFailed;
    }
    // The sets run after the probe, so they override what the profile put into the task; a set
    // that does not parse is a usage error.
    if (!s.ApplySets(args.sets))
        return kCliUsage;
    TDVDItem& task = *s.State.Tasks[0];
    // Only the option records are computed: no engine is started and nothing is written.
    const OptionBuilder builder = s.MakeBuilder(OutputFolder(args, s));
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
        // A QJsonObject keeps its keys sorted, so the text lines come out alphabetically rather
        // than in the order the record lists them; booleans are written as true or false because
        // toString gives nothing for them.
        for (auto it = record.begin(); it != record.end(); ++it) {
            out << it.key() << ": "
                << (it.value().isBool() ? (it.value().toBool() ? "true" : "false")
                                        : it.value().toString())
                << "\n";
        }
    }
    return kCliOk;
}

// The task list of a convert command: the files probed, or the DVD title loaded, with the
// sets, the subtitle, the output folder and the batch size applied. kCliOk or the exit status.
int PrepareConvert(const CliArgs& args, Session& s, ProbeReport& report, QTextStream& err) {
    const bool fromDvd = !args.dvd.isEmpty();
    // Exactly one source is allowed. No files and no --dvd, or files and --dvd together, both make
    // the comparison true; with --dvd the title must also be at least 1.
    if (args.files.isEmpty() == !fromDvd || (fromDvd && args.title < 1)) {
        err << "convert: files, or --dvd PATH with --title N, expected\n";
        return kCliUsage;
    }
    if (!s.SelectProfile(args.profile))
        return kCliUsage;
    // Either a DVD step that fails ends with status 1; on this path the report stays empty, since
    // nothing is probed.
    if (fromDvd && !(LoadDvdTitles(s, args.dvd, true, err) && PickDvdTitle(s, args.title, err)))
        return kCliFailed;
    if (!fromDvd)
        report = s.Probe(args.files);
    // The sets are applied before the emptiness check, so a bad set is still a usage error even
    // when no file could be read.
    if (!s.ApplySets(args.sets))
        return kCliUsage;
    // All probe errors are printed before the summary line, so each unreadable file keeps its own
    // reason.
    if (s.State.Tasks.IsEmpty()) {
        for (const QString& reason : report.Errors)
            err << reason << "\n";
        err << "convert: no file could be read\n";
        return kCliFailed;
    }
    if (!args.subtitle.isEmpty() && !AddSubtitleToTasks(s.State.Tasks, args.subtitle, err))
        return kCliFailed;
    // The folder and batch size go into Controls, which RunTasks hands to the runner's context; a
    // negative --batch leaves the stored batch value as it is.
    s.Controls.Edit1 = OutputFolder(args, s);
    if (args.batch >= 0)
        s.Controls.ComboBox2 = args.batch;
    return kCliOk;
}

// What a run of the task list leaves: the runner's jobs and the files it handed over for
// uploading (when the upload window would have opened).
struct RunOutcome {
    // A copy of the runner's job list taken after the run has stopped, so it outlives the runner.
    std::vector<TJobEntry> Jobs;
    bool UploadShown = false;
    QStringList UploadList;
};

// One progress line per task on every runner tick.
void PrintProgress(const Runner& runner, const core::TaskList& tasks, QTextStream& out) {
    // Only jobs whose list index still maps to a task are printed, and segment jobs are skipped. A
    // task at progress 42 with an empty _converter prints " 42.0 %".
    for (const TJobEntry& job : runner.JobList()) {
        const TDVDItem* task = tasks.At(job.ListIndex);
        if (!task || job.IsSegment)
            continue;
        out << QStringLiteral("[%1/%2] %3  %4.%5 %  %6\n")
                   .arg(job.ListIndex + 1)
                   .arg(tasks.Count())
                   .arg(QFileInfo(task->S_file).fileName())
                   .arg(task->Progress, 3)
                   .arg(task->_converter.isEmpty() ? QStringLiteral("0") : task->_converter)
                   .arg(task->TimeString);
    }
    // Flushing on every tick makes each line appear while the run goes on instead of at exit.
    out.flush();
}

// Converts the task list with the runner the main window uses, on a headless view.
RunOutcome RunTasks(Session& s, bool autoUpload, QTextStream& out) {
    // Everything here is local and the runner is declared last, so it is destroyed before the
    // encoder, the view and the helpers that the context holds by address.
    engine::QueueDispatcher dispatcher;
    engine::AdapterRegistry registry;
    engine::TFFEncoder encoder(&registry, &dispatcher);
    encoder.SetPreviewBitmap(false);
    RunnerHeadlessView view(dispatcher);
    view.AutoUpload = autoUpload; // the runner hands the finished outputs over
    FakeSystemActions system;
    NoFileManager files;
    NoSound sound;
    SilentAudio silence(registry, dispatcher, s.State.DownloadMerging);
    effects::FrameEffects effects;
    effects.OpenOldFilm((s.State.Paths.AppDir + QStringLiteral("data/oldfilm.dat")).toStdString());
    dvd::DvdStream dvdStream(registry, s.State.Paths.WorkDir);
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
                          &dvdStream,
                          {},
                          {}};
    context.Effects = &effects;
    // Cue files that the runner meets are read through MakeSub into the task.
    context.ReadCueFile = [](core::TDVDItem& task, const QString& file) {
        return MakeSub(file, task, true);
    };
    Runner runner(context);
    // The headless view's tick takes the place of a timer: each tick runs the runner's Timer1Timer
    // step and then prints the progress lines.
    view.OnTick = [&] {
        runner.Timer1Timer();
        PrintProgress(runner, s.State.Tasks, out);
    };
    runner.run_buttonClick();
    // The view's ProcessEvents delivers the ticks and other events until the runner stops.
    while (runner.Running())
        view.ProcessEvents();
    // Delivers callbacks still queued after the run, before the dispatcher is destroyed at return.
    dispatcher.Drain();
    // UploadShown is set when the view counted at least one opening of the upload window.
    return {runner.JobList(), view.UploadWindowShown > 0, view.UploadList};
}

// The converted and failed files; the number converted.
int ReportJobs(const std::vector<TJobEntry>& jobs, const core::TaskList& tasks, QTextStream& out,
               QTextStream& err) {
    int converted = 0;
    for (const TJobEntry& job : jobs) {
        const TDVDItem* task = tasks.At(job.ListIndex);
        const QString name = task ? QFileInfo(task->S_file).fileName() : QString();
        // A job counts only when it finished, did not fail and left a non-empty output; QFileInfo
        // gives size 0 for a missing file. A job without a task is reported with an empty name.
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
    return converted;
}

int Convert(const CliArgs& args, const UploadArgs& upload, Session& s, QTextStream& out,
            QTextStream& err) {
    // The clock starts before preparation, so the summary's seconds include probing or loading the
    // DVD.
    const auto started = std::chrono::steady_clock::now();
    ProbeReport report;
    if (const int status = PrepareConvert(args, s, report, err); status != kCliOk)
        return status;
    const RunOutcome run = RunTasks(s, upload.Upload, out);
    const int converted = ReportJobs(run.Jobs, s.State.Tasks, out, err);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // With a DVD title one file is asked for. For example, 3 files of which 2 converted print "2
    // of 3 files converted" and then "1 of 3 files not converted", with status 1.
    const int asked = args.dvd.isEmpty() ? static_cast<int>(args.files.size()) : 1;
    out << converted << " of " << asked << " files converted in " << core::FormatNumber(seconds, 1)
        << " s\n";
    out.flush();
    for (const QString& reason : report.Errors)
        err << reason << "\n";
    // Upload runs even when some conversions failed, with the list the view collected; its status
    // becomes the exit status only when every file converted.
    const int uploaded = run.UploadShown ? Upload(upload, run.UploadList, out, err) : 0;
    if (converted != asked) {
        err << "convert: " << asked - converted << " of " << asked << " files not converted\n";
        return kCliFailed;
    }
    // Upload's status, or 0 when the run handed nothing over.
    return uploaded;
}

} // namespace

QString CliVersionText() {
    // The version comes from the QUAVIX_VERSION macro given at build time.
    return QStringLiteral("quavix-cli %1\n").arg(QStringLiteral(QUAVIX_VERSION));
}

QString CliHelpText() {
    QString text = QStringLiteral(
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
        "             [--batch N] [--subtitle FILE] FILE...\n"
        "      Converts like the run button: one progress line per task and second, then a\n"
        "      summary. Exit status 0 when every file converted.\n"
        "  quavix-cli [--workdir DIR] frame [--profile N] [--set NAME=VALUE]...\n"
        "             [--subtitle FILE] --at MICROSECONDS --out FILE.png SOURCE\n"
        "      One picture of the source as the conversion hands it to the encoder (size,\n"
        "      crop, subtitle, effects, flips and turns), written as PNG. --at is the time\n"
        "      in the output. A single picture is taken as a source too.\n"
        "  quavix-cli subtitles [--json] FILE\n"
        "      The cues an .srt or .ass file gives for burning in (JSON: Style, Start, Ends\n"
        "      in microseconds, Font, Alignment, scale, Text). Exit status 1 when the file\n"
        "      cannot be read.\n"
        "  quavix-cli [--workdir DIR] dvd [--profile N] [--json] [--all|--main] PATH\n"
        "      The titles of a DVD as task records, every probe finished. PATH: a mount\n"
        "      point, a VIDEO_TS folder or an .iso image; --all every title, --main the\n"
        "      main movie only (default: the stored load mode).\n"
        "  quavix-cli [--workdir DIR] convert --dvd PATH --title N [--profile N]\n"
        "             [--set NAME=VALUE]... [--out DIR]\n"
        "      Converts title N of the DVD (its number in the all-titles list).\n"
        "  quavix-cli [--workdir DIR] merge [--profile N] [--set NAME=VALUE]... [--out DIR]\n"
        "             FILE1 FILE2 [FILE...] [--pack FILE FILE...]...\n"
        "      Joins the files into one \"Merge Item N\" file per pack (--pack starts the\n"
        "      next pack): the parts are converted with common settings, then joined\n"
        "      without re-encoding. Exit status 0 when every pack was merged.\n"
        "  quavix-cli [--workdir DIR] download [--link-service URL] [--json] URL\n"
        "      The versions the link service offers for a video page (index, line, link).\n"
        "  quavix-cli [--workdir DIR] download --choose N [--out DIR] [--json] URL\n"
        "      Downloads version N into DIR (default: the stored download folder), joins a\n"
        "      video-only version with the audio version and prints the task it becomes.\n"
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
        "  --subtitle FILE an .srt or .ass file burnt into every task (as the list's\n"
        "                  \"サブタイトルの追加\"); a file that cannot be read fails the run\n"
        "  --batch N       tasks converted at once, 1-10, 0 automatic (same as\n"
        "                  --set ComboBox2=N)\n"
        "  --choose N      download: the version to fetch\n"
        "  --link-service URL\n"
        "                  download: the link service's address (default: setting\n"
        "                  LinkService, else our own service started on loopback)\n"
        "  --json          JSON output\n"
        "  --version       the program's name and version\n"
        "  --help          this text\n"
        "\n"
        "exit status: 0 success, 1 a file or task failed, 2 bad command line or setting,\n"
        "3 working folder or profile catalogue unusable; reasons go to standard error.\n");
    // The upload section is inserted just before the "\noptions:" line, so it ends the usage list
    // and comes before the options.
    return text.insert(text.indexOf(QLatin1String("\noptions:")), UploadHelpText());
}

// Parses exactly as RunCli does. Any parse error answers true, and so does any command other than
// upload unless --help or --version was given.
bool CliNeedsGui(const QStringList& arguments) {
    CliArgs args;
    UploadArgs upload;
    QStringList rest = arguments;
    QString error;
    if (!ExtractUploadArgs(rest, upload, error) || !ParseArgs(rest, args, error))
        return true;
    // Texts about the program itself draw nothing either.
    return !args.help && !args.version && args.command != QLatin1String("upload");
}

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           const CliEnvironment& env) {
    CliArgs args;
    UploadArgs upload;
    QStringList rest = arguments;
    QString error;
    // ExtractUploadArgs gets rest first and ParseArgs then gets the same list, so a bad upload
    // option and a bad general argument both end here with status 2.
    if (!ExtractUploadArgs(rest, upload, error) || !ParseArgs(rest, args, error)) {
        err << error << "\n"
            << "try quavix-cli --help\n";
        return kCliUsage;
    }
    // --version on its own prints the version; together with --help, the help text wins.
    if (args.version && !args.help) {
        out << CliVersionText();
        return kCliOk;
    }
    // With no command the help goes to the error stream and the status is 2; only an explicit
    // --help prints it to the output with status 0.
    if (args.help || args.command.isEmpty()) {
        (args.help ? out : err) << CliHelpText();
        return args.help ? kCliOk : kCliUsage;
    }
    static const QStringList commands{QStringLiteral("profiles"), QStringLiteral("probe"),
                                      QStringLiteral("options"),  QStringLiteral("convert"),
                                      QStringLiteral("frame"),    QStringLiteral("subtitles"),
                                      QStringLiteral("dvd"),      QStringLiteral("upload"),
                                      QStringLiteral("merge"),    QStringLiteral("download")};
    if (!commands.contains(args.command)) {
        err << "unknown command " << args.command << "\ntry quavix-cli --help\n";
        return kCliUsage;
    }
    // profiles with a file is refused before the working folder is touched.
    if (args.command == QLatin1String("profiles") && !args.files.isEmpty()) {
        err << "profiles takes no file\n";
        return kCliUsage;
    }
    // subtitles and upload return before the Session setup, so they work without a usable working
    // folder.
    if (args.command == QLatin1String("subtitles"))
        return CliSubtitles(args.files, args.json, out, err);
    if (args.command == QLatin1String("upload"))
        return Upload(upload, args.files, out, err);
    // The libraries' own chatter stays out of the output; errors come back as values.
    engine::TFFLogger logger;
    logger.SetLevel(AV_LOG_QUIET);
    Session session(env, err);
    // An unusable working folder or profile catalogue ends here with kCliSetupFailed, before any
    // command runs.
    if (!session.Setup(args.workdir))
        return kCliSetupFailed;
    int code = kCliOk;
    // The command was checked against the list above, so the final else can only be convert.
    if (args.command == QLatin1String("profiles"))
        code = Profiles(args, session, out);
    else if (args.command == QLatin1String("probe"))
        code = Probe(args, session, out, err);
    else if (args.command == QLatin1String("options"))
        code = Options(args, session, out, err);
    else if (args.command == QLatin1String("dvd"))
        code = Dvd(args, session, out, err);
    else if (args.command == QLatin1String("frame"))
        code = Frame(args, session, out, err);
    else if (args.command == QLatin1String("merge"))
        code = Merge(args, session, out, err);
    else if (args.command == QLatin1String("download"))
        code = Download(args, session, out, err);
    else
        code = Convert(args, upload, session, out, err);
    // Both streams are flushed before returning, so everything buffered reaches its destination
    // even if the caller exits right away.
    out.flush();
    err.flush();
    return code;
}

} // namespace quavix::app
