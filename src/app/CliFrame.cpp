// quavix-cli frame: one picture of a source as the conversion would hand it to the encoder.
#include "app/CliFrame.h"

#include "app/CliSubtitles.h"
#include "conversion/CommandWords.h"
#include "conversion/DrawSub.h"
#include "conversion/OptionBuilder.h"
#include "conversion/effects/FrameEffects.h"
#include "core/Numbers.h"
#include "engine/AdapterRegistry.h"
#include "engine/QueueDispatcher.h"
#include "engine/TFFEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <chrono>
#include <thread>

namespace quavix::app::cli {

using namespace conversion;

namespace {

// Output options that shape the picture (size, crop, pad, deinterlace, stream choice); the
// rest (codecs, rates, container, length) concerns the file, not one frame.
struct PictureOption {
    // The option word exactly as the builder writes it.
    const char* Name;
    // Whether the following word is the option's value and travels with it.
    bool TakesValue;
};
// Lookups compare whole words, so variants such as -s:v do not match and are dropped.
constexpr PictureOption kPictureOptions[] = {
    {"-s", true}, {"-vf", true}, {"-filter_complex", true}, {"-map", true}, {"-deinterlace", false},
};

const PictureOption* PictureOptionOf(const QString& word) {
    for (const PictureOption& o : kPictureOptions) {
        if (word == QLatin1String(o.Name))
            return &o;
    }
    return nullptr;
}

// Every "-map" but the one of the video (the first) would add streams a picture cannot take.
QString PictureOptions(const QString& outputOptions) {
    // Keeps only listed options and steps over every other word. Example: -c:v libx264 -s 640x480
    // -map 0:0 -map 0:1 yields -s 640x480 -map 0:0, each value passed through QuoteCommandWord.
    const QStringList words = CommandWordTexts(outputOptions);
    QStringList kept;
    bool videoMapped = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const PictureOption* o = PictureOptionOf(words[i]);
        if (!o)
            continue;
        // words.value gives an empty string when the option is the last word, and ++i consumes the
        // value so it is not read as an option.
        const QString value = o->TakesValue ? words.value(++i) : QString();
        if (QLatin1String(o->Name) == QLatin1String("-map")) {
            if (videoMapped)
                continue;
            videoMapped = true;
        }
        kept << QLatin1String(o->Name);
        if (o->TakesValue)
            kept << QuoteCommandWord(value);
    }
    return kept.join(u' ');
}

// The builder's input options without its start, which the frame's own time replaces.
QString InputOptionsWithout(const QString& options, const QString& name) {
    const QStringList words = CommandWordTexts(options);
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The named option and the word after it are skipped together: dropping -ss from -ss 12.5
        // -threads 2 leaves -threads 2.
        if (words[i] == name) {
            ++i;
            continue;
        }
        kept << QuoteCommandWord(words[i]);
    }
    return kept.join(u' ');
}

// Microseconds to seconds for -ss: 2500000 becomes 2.5 before FormatNumber formats it.
QString Seconds(int64_t microseconds) {
    return core::FormatNumber(double(microseconds) / 1000000.0, 6);
}

// One encoder task for RunFrameJob: input and output files with their options, and whether the
// output asks for the input and output picture hooks.
struct FrameJob {
    QString Input;
    QString InputOptions;
    QString Output;
    QString OutputOptions;
    bool InputHook = false;
    bool OutputHook = false;
};

FrameJob MakeFrameJob(const CliArgs& args, Session& s, TDVDItem& task, const QString& target) {
    // The builder is given the folder of the target as its output folder.
    const OptionBuilder builder = s.MakeBuilder(QFileInfo(target).absolutePath());
    const TInputOptions input = OptionBuilder::GetInputOptions(task);
    const OutputBuild output = builder.GetOutputOptions(task);
    FrameJob job;
    job.Input = input.FileName;
    job.InputOptions = InputOptionsWithout(input.Options, QStringLiteral("-ss"));
    // The seek is the task's start plus --at. A start of 2000000 µs with --at 500000 seeks to 2.5
    // s; when the sum is 0, no -ss is added.
    const int64_t start = task.StartTime + args.at;
    if (start > 0)
        job.InputOptions += QStringLiteral(" -ss ") + Seconds(start);
    job.Output = target;
    // PNG keeps the 8-bit picture as it is; the hooks see BGRA, which rgb24 holds exactly.
    job.OutputOptions = PictureOptions(output.Options) +
                        QStringLiteral(" -an -sn -frames:v 1 -c:v png -pix_fmt rgb24 -f image2");
    // The hook flags come from the build of the full conversion, so the frame gets the same
    // drawing as the converted file would.
    job.InputHook = output.VideoInputHook;
    job.OutputHook = output.VideoOutputHook;
    return job;
}

// The frame hooks of one task, as the runner installs them for a conversion. The hooks' own
// times start at 0 where the frame run starts, `at` in the output.
struct FrameHooks {
    std::function<void(engine::THookInfo&)> Input;
    std::function<void(engine::THookInfo&)> Output;
    std::function<engine::THookArea(const engine::THookInfo&)> InputArea;
};

FrameHooks MakeFrameHooks(TDVDItem& task, int64_t at, effects::FrameEffects& fx) {
    FrameHooks hooks;
    // The lambdas hold task and fx by reference, so both must outlive the encoder run; Frame keeps
    // them alive until RunFrameJob returns.
    hooks.Input = [&task, at](engine::THookInfo& info) { DrawSubInHook(info, task, at); };
    hooks.InputArea = [&task, at](const engine::THookInfo& info) {
        return SubtitleHookArea(&task, info, at);
    };
    // The effects state is reloaded from the task before each picture, and drawing happens only
    // when an effect needs it.
    hooks.Output = [&task, &fx](engine::THookInfo& info) {
        fx.LoadState(task);
        if (fx.NeedsDraw())
            fx.Draw(info.Bitmap, true);
    };
    return hooks;
}

struct FrameRun {
    // Ended is set when the run as a whole ends and stops the wait loop; Finished and Error come
    // from the task's own end.
    bool Ended = false;
    bool Finished = false;
    QString Error;
};

FrameRun RunFrameJob(const FrameJob& job, const FrameHooks& hooks) {
    engine::QueueDispatcher dispatcher;
    engine::AdapterRegistry registry;
    engine::TFFEncoder encoder(&registry, &dispatcher);
    encoder.SetPreviewBitmap(false);
    FrameRun run;
    // AddTask answers the task's index, negative on failure with the reason in LastErrMsg.
    const int t =
        encoder.AddTask(QFile::encodeName(job.Input).toStdString(), job.InputOptions.toStdString());
    if (t < 0) {
        run.Error = QString::fromStdString(encoder.LastErrMsg());
        return run;
    }
    engine::TOutputOptions output;
    output.FileName = QFile::encodeName(job.Output).toStdString();
    output.Options = job.OutputOptions.toStdString();
    // A hook is asked for only when the build wants it and a handler exists; an empty
    // std::function tests false.
    output.VideoInputHook = job.InputHook && hooks.Input;
    output.VideoOutputHook = job.OutputHook && hooks.Output;
    if (encoder.SetOutput(t, output) < 0) {
        run.Error = QString::fromStdString(encoder.LastErrMsg());
        return run;
    }
    // The handlers are installed after the output is set and before Start.
    encoder.OnVideoInputHook = hooks.Input;
    encoder.OnVideoInputArea = hooks.InputArea;
    encoder.OnVideoOutputHook = hooks.Output;
    encoder.OnTerminate = [&run](const engine::TTerminateInfo& info) {
        // A negative task index marks the end of the whole run; any other index carries the result
        // of one task.
        if (info.TaskIndex < 0) {
            run.Ended = true;
            return;
        }
        run.Finished = info.Finished;
        run.Error = QString::fromStdString(info.ErrorMessage);
    };
    if (!encoder.Start(1)) {
        run.Error = QString::fromStdString(encoder.LastErrMsg());
        return run;
    }
    // Drains the dispatcher the encoder was given every 5 ms until OnTerminate reports the end of
    // the run.
    while (!run.Ended) {
        dispatcher.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return run;
}

} // namespace

int Frame(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err) {
    // --at is in microseconds and must be 0 or more, --out names the picture file, and exactly one
    // source is taken.
    if (args.files.size() != 1 || args.at < 0 || args.out.isEmpty()) {
        err << "frame: --at MICROSECONDS, --out FILE.png and one source expected\n";
        return kCliUsage;
    }
    if (!s.SelectProfile(args.profile))
        return kCliUsage;
    // Still pictures are accepted, so an image file can be the source too.
    const ProbeReport report = s.Probe(args.files, true);
    if (s.State.Tasks.IsEmpty()) {
        for (const QString& reason : report.Errors)
            err << reason << "\n";
        err << "frame: the source could not be read\n";
        return kCliFailed;
    }
    if (!s.ApplySets(args.sets))
        return kCliUsage;
    if (!args.subtitle.isEmpty() && !AddSubtitleToTasks(s.State.Tasks, args.subtitle, err))
        return kCliFailed;
    // Only the first task is rendered.
    TDVDItem& task = *s.State.Tasks[0];
    if (task.VideoStreamCount < 1) {
        err << "frame: the source has no picture\n";
        return kCliFailed;
    }
    // A length of 0 or less is treated as unknown and skips this check; only the run then shows
    // whether a picture exists there.
    if (task.FDuration > 0 && args.at >= task.FDuration) {
        err << "frame: --at lies after the end of the source (" << task.FDuration << " µs)\n";
        return kCliFailed;
    }
    // The picture goes to a scratch name first: a failed run leaves an earlier file alone.
    const QString target = QFileInfo(args.out).absoluteFilePath();
    const QString scratch = target + QStringLiteral(".part.png");
    // A leftover scratch file is removed first, so the size check below cannot pass on an old
    // picture.
    QFile::remove(scratch);
    const FrameJob job = MakeFrameJob(args, s, task, scratch);
    effects::FrameEffects fx;
    // The old-film data is read from data/oldfilm.dat in the application folder.
    fx.OpenOldFilm(
        QFile::encodeName(s.State.Paths.AppDir + QStringLiteral("data/oldfilm.dat")).toStdString());
    const FrameRun run = RunFrameJob(job, MakeFrameHooks(task, args.at, fx));
    // Success needs both a finished task and a non-empty file.
    if (!run.Finished || QFileInfo(scratch).size() <= 0) {
        QFile::remove(scratch);
        err << "frame: no picture at " << args.at << " µs"
            << (run.Error.isEmpty() ? QString() : QStringLiteral(": ") + run.Error) << "\n";
        return kCliFailed;
    }
    // The old target is removed first, since QFile::rename does not replace an existing file.
    QFile::remove(target);
    if (!QFile::rename(scratch, target)) {
        QFile::remove(scratch);
        err << "frame: cannot write " << target << "\n";
        return kCliFailed;
    }
    out << "frame: " << target << "\n";
    return kCliOk;
}

} // namespace quavix::app::cli
