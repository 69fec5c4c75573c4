// The console encoder: the engine behind an ffmpeg-style command line,
//   OrvaneEncodingEngine -y -i "input" [input options] [output options] "output"
// It prints progress lines holding "time=hh:mm:ss.xx" on standard error, exits 0 when the
// output is complete and 1 with a one-line reason when not; SIGTERM and SIGINT stop it
// cleanly (the unfinished output is removed).
#include "engine/ConsoleCommandLine.h"
#include "engine/ConsoleProgress.h"
#include "engine/QueueDispatcher.h"
#include "engine/TFFEncoder.h"
#include "engine/TFFLogger.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace quavix::engine;

namespace {

// Holds the number of the last signal caught, or 0 until one arrives. It is written only by
// OnSignal and read by the wait loop in main; the sig_atomic_t type lets the handler store it
// safely.
volatile std::sig_atomic_t g_signal = 0;

// The handler only records the signal number. The wait loop below notices it and calls
// encoder.Stop() outside the handler.
void OnSignal(int number) {
    g_signal = number;
}

// Prints one "Error: <reason>" line on standard error and returns exit code 1, so every failure
// path can simply be written as return FailWith(...).
int FailWith(const std::string& reason) {
    std::fprintf(stderr, "Error: %s\n", reason.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Drops argv[0], so the parser sees only the options and file names.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "usage: OrvaneEncodingEngine [-y] [input options] -i input "
                             "[output options] output\n");
        return 1;
    }
    ConsoleJob job;
    std::string error;
    if (!ConsoleCommandLine::Parse(args, job, error))
        return FailWith(error);

    // The handlers go in only after parsing succeeds. A signal that arrives earlier still ends the
    // process in the default way. sa_flags stays zero through the value-initialisation.
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    // The libraries' own chatter stays out of the progress lines; errors come back as values.
    TFFLogger logger;
    logger.SetLevel(AV_LOG_QUIET);

    // Passing ec keeps exists() from throwing. If the check itself fails, it returns false, and
    // the output is treated as absent.
    std::error_code ec;
    if (std::filesystem::exists(job.outputFile, ec) && !job.overwrite)
        return FailWith("File '" + job.outputFile + "' already exists (use -y to overwrite)");

    // The encoder is given this dispatcher, and this thread drains it in the wait loop below,
    // where OnProgress and OnTerminate are called.
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    encoder.ProgressInterval = 500;
    encoder.SetPreviewBitmap(false);

    // The first input creates the task. A negative index means failure, and LastErrMsg then holds
    // the reason.
    const int task =
        encoder.AddTask(job.inputs[0].file, ConsoleCommandLine::Join(job.inputs[0].options));
    if (task < 0)
        return FailWith(job.inputs[0].file + ": " + encoder.LastErrMsg());
    // Every further input is attached to that same task, in command-line order.
    for (size_t i = 1; i < job.inputs.size(); ++i) {
        if (encoder.AddInput(task, job.inputs[i].file,
                             ConsoleCommandLine::Join(job.inputs[i].options)) < 0)
            return FailWith(job.inputs[i].file + ": " + encoder.LastErrMsg());
    }
    TOutputOptions output;
    output.FileName = job.outputFile;
    output.Options = ConsoleCommandLine::Join(job.outputOptions);
    if (encoder.SetOutput(task, output) < 0)
        return FailWith(encoder.LastErrMsg());

    // Measured from just before Start, so the elapsed time in each progress line covers only the
    // conversion.
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    TProgressInfo last;
    bool ended = false;
    bool finished = false;
    std::string reason;
    // Keeps the latest report in last and writes one progress line per call, flushed at once so a
    // reader of the pipe sees it as it comes.
    encoder.OnProgress = [&](const TProgressInfo& info) {
        last = info;
        std::fprintf(stderr, "%s\n",
                     ConsoleProgress::Line(info.FrameCount, info.FPS, info.OutputBytes,
                                           info.CurrentDuration, elapsed())
                         .c_str());
        std::fflush(stderr);
    };
    // A negative TaskIndex marks the end of the whole run and ends the wait loop. Any other call
    // records that task's outcome and message for the exit code.
    encoder.OnTerminate = [&](const TTerminateInfo& info) {
        if (info.TaskIndex < 0) {
            ended = true;
            return;
        }
        finished = info.Finished;
        reason = info.ErrorMessage;
    };
    if (!encoder.Start(1))
        return FailWith(encoder.LastErrMsg());
    bool stopped = false;
    // Wakes at least every 100 ms to look at g_signal. The stopped flag makes Stop run only once,
    // however many signals arrive. The loop then keeps going until the encoder reports the end.
    while (!ended) {
        dispatcher.WaitAndDrain(std::chrono::milliseconds(100));
        if (g_signal && !stopped) {
            stopped = true;
            encoder.Stop();
        }
    }
    // Runs any callbacks still queued after the end notice.
    dispatcher.Drain();
    // A signal decides the result first, so a stopped run exits 1 even if the task reported
    // Finished.
    if (stopped)
        return FailWith("stopped by signal " + std::to_string(static_cast<int>(g_signal)));
    // An empty reason falls back to a generic message, so the error line never ends blank.
    if (!finished)
        return FailWith(reason.empty() ? "conversion failed" : reason);
    return 0;
}
