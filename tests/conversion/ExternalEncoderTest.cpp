// The external encoder path: command-log lines, the "-vf" removal, the "-t " total, the
// "time=" progress, and whole runs through the runner with a scripted stand-in for the
// console encoder and with the real one.
#include "conversion/ExternalEncoder.h"
#include "RunnerTestSupport.h"
#include "conversion/CommandWords.h"
#include "conversion/ConsoleCommand.h"

#include <gtest/gtest.h>

#include <QFile>

namespace quavix::runtest {
namespace {

// MakeCommandLogLine keeps the option strings as given, so their leading spaces leave double
// spaces. A line that does not start with a number splits with ListIndex 0, OutputFileOf takes the
// last quoted word or gives empty text, and ExternalCommandLine quotes the program and puts "-y
// -i" before the arguments.
TEST(ExternalEncoderTest, CommandLogLines) {
    const QString line =
        MakeCommandLogLine(3, "/in/a b.mp4", " -ss 1", " -c:v libx264 -t 2", "/out/a.mp4");
    EXPECT_EQ(line, R"(3 "/in/a b.mp4"  -ss 1  -c:v libx264 -t 2 "/out/a.mp4")");
    const CommandLogLine split = SplitCommandLogLine(line);
    EXPECT_EQ(split.ListIndex, 3);
    EXPECT_EQ(split.Arguments, R"("/in/a b.mp4"  -ss 1  -c:v libx264 -t 2 "/out/a.mp4")");
    EXPECT_EQ(SplitCommandLogLine(R"(x "/a.mp4")").ListIndex, 0);
    EXPECT_EQ(SplitCommandLogLine("").Arguments, "");
    EXPECT_EQ(OutputFileOf(split.Arguments), "/out/a.mp4");
    EXPECT_EQ(OutputFileOf("no quotes"), "");
    EXPECT_EQ(ExternalCommandLine("/app/Data1/OrvaneEncodingEngine", R"("/a.mp4" "/b.mp4")"),
              R"("/app/Data1/OrvaneEncodingEngine" -y -i "/a.mp4" "/b.mp4")");
}

// Only libx264 at 3840x2160, libx265 and libvpx-vp9 go external; plain libvpx, libx264 at 1080p
// and an empty line stay on the engine.
TEST(ExternalEncoderTest, HeavyJobsChooseTheExternalEncoder) {
    const struct {
        const char* line;
        bool external;
    } cases[] = {
        {R"(0 "/a.mp4"  -c:v libx264 -s 3840x2160 "/o.mp4")", true},
        {R"(0 "/a.mp4"  -c:v libx265 "/o.mp4")", true},
        {R"(0 "/a.mp4"  -c:v libvpx-vp9 "/o.webm")", true},
        {R"(0 "/a.mp4"  -c:v libvpx "/o.webm")", false},
        {R"(0 "/a.mp4"  -c:v libx264 -s 1920x1080 "/o.mp4")", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeedsExternalEncoder(c.line), c.external) << c.line;
}

// The "-vf" option and its quoted value go, and the spaces around them stay; an unclosed quote
// takes the rest of the line with it.
TEST(ExternalEncoderTest, VideoFilterListIsRemoved) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"("/a.mp4" -s 640x480 -vf "crop=100:80:8:0,pad=120:80:10:0:black" -threads 2 "/o.mp4")",
         R"("/a.mp4" -s 640x480  -threads 2 "/o.mp4")"},
        {R"("/a.mp4" -t 2 "/o.mp4")", R"("/a.mp4" -t 2 "/o.mp4")"},
        {R"("/a.mp4" -vf "crop=1:1:0:0)", R"("/a.mp4" )"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveVideoFilters(c.in), c.out) << c.in;
}

// The number after "-t " is read in seconds and given in microseconds: 125 gives 125,000,000 and
// 0.04 gives 40,000. A value that does not parse gives ten seconds, and no "-t " gives no value.
TEST(ExternalEncoderTest, TotalDurationFromTheLengthOption) {
    const struct {
        const char* args;
        int64_t total; // -1: no "-t "
    } cases[] = {
        {R"("/a.mp4" -t 125 -sn "/o.mp4")", 125000000},
        {R"("/a.mp4" -t 2.5 "/o.mp4")", 2500000},
        {R"("/a.mp4" -t 0.04)", 40000},
        {R"("/a.mp4" -t abc "/o.mp4")", 10000000},
        {R"("/a.mp4" -sn "/o.mp4")", -1},
    };
    for (const auto& c : cases) {
        const std::optional<int64_t> total = ReadTotalDuration(c.args);
        EXPECT_EQ(total.value_or(-1), c.total) << c.args;
    }
}

// Only the last non-empty line is read. "01:00:00.07" is 3600.07 s, or 3,600,070,000 µs; an
// unreadable fraction such as ".xx" is dropped, leaving the whole seconds.
TEST(ExternalEncoderTest, TimeProgressLines) {
    const struct {
        QStringList lines;
        int64_t current; // -1: nothing read
    } cases[] = {
        {{"frame= 10 fps=0.0 q=-1.0 size= 1kB time=00:01:02.50 bitrate=1.0kbits/s"}, 62500000},
        {{"time=00:01:02.50 bitrate=1", ""}, 62500000},
        {{"time=00:00:01.00", "time=01:00:00.07"}, 3600070000LL},
        {{"time=00:00:05.xx"}, 5000000},
        {{"Press [q] to stop"}, -1},
        {{"time=00:01:02.50", "no time here"}, -1},
        {{"time=garbage!"}, -1},
        {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressTimeOf(c.lines).value_or(-1), c.current)
            << c.lines.join('|').toStdString();

    // 62.5 s of a 125 s total gives 50 percent; a task with no total keeps its progress and
    // current time at zero.
    TDVDItem task;
    task.TotalDuration = 125000000;
    ApplyExternalProgress(task, 62500000);
    EXPECT_EQ(task.Progress, 50);
    EXPECT_EQ(task._converter, "0");
    EXPECT_EQ(task.CurrentDuration, 62500000);
    TDVDItem unknown;
    ApplyExternalProgress(unknown, 62500000);
    EXPECT_EQ(unknown.Progress, 0);
    EXPECT_EQ(unknown.CurrentDuration, 0);
}

// A stand-in console encoder: writes its arguments beside the output, prints two progress
// lines, holds for FAKE_HOLD seconds and writes the output.
QString FakeEncoderFolder(const std::string& name) {
    // The script takes its last argument as the output and writes every argument, one per line, to
    // "<output>.args". Its second progress line says 62.5 s, half of the heavy task's 125 s.
    // FAKE_FAIL makes it print that text to stderr and exit 1, and FAKE_NO_OUTPUT makes it exit 0
    // without writing the output.
    const QString app = Q(fixtures::ScratchDir(name)) + "/app/";
    QDir().mkpath(app + "Data1");
    QFile f(app + kExternalEncoderProgram);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n"
            "for a; do out=\"$a\"; done\n"
            "printf '%s\\n' \"$@\" > \"$out.args\"\n"
            "echo 'frame=    1 fps=0.0 q=-1.0 size=       0kB time=00:00:00.00 bitrate=N/A'\n"
            "sleep 0.3\n"
            "echo 'frame=   10 fps=0.0 q=-1.0 size=       1kB time=00:01:02.50 bitrate=N/A'\n"
            "sleep \"${FAKE_HOLD:-1}\"\n"
            "if [ -n \"$FAKE_FAIL\" ]; then echo \"$FAKE_FAIL\" >&2; exit 1; fi\n"
            "[ -n \"$FAKE_NO_OUTPUT\" ] && exit 0\n"
            "echo converted > \"$out\"\n");
    f.close();
    // Without the owner's execute bit the runner could not start the script.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return app;
}

// Sets a variable for the scope and removes it on destruction; the name pointer must outlive the
// object.
class EnvSetting {
public:
    EnvSetting(const char* name, const char* value) : m_name(name) { qputenv(name, value); }
    ~EnvSetting() { qunsetenv(m_name); }

private:
    const char* m_name;
};

class HoldTime {
public:
    explicit HoldTime(const char* seconds) { qputenv("FAKE_HOLD", seconds); }
    ~HoldTime() { qunsetenv("FAKE_HOLD"); }
};

// A missing args file gives an empty list, which the tests read as a job that never started. Empty
// arguments are dropped by the split.
QStringList ArgsOf(const QString& output) {
    QFile f(output + ".args");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A 4K first task (pillar-boxed, 125 s long on paper) and a light, cropped second one.
void QueueFourKAndLight(RunRig& rig) {
    // The heavy task's EndTime of 125,000,000 µs becomes its 125 s total; the light one is cropped
    // by edges.
    rig.Add({Q(Clip(2)), Q(Clip(1))}, kProfileMp4);
    TDVDItem& heavy = rig.Task(0);
    heavy.Width = 3840;
    heavy.Height = 2160;
    heavy.EndTime = 125000000;
    TDVDItem& light = rig.Task(1);
    light.Width = 128;
    light.Height = 96;
    light.Crop = true;
    light.left = 8;
    light.right = 152;
    light.top = 0;
    light.bottom = 120;
}

TEST(ExternalEncoderTest, FourKRunGoesToTheExternalEncoderWithItsTimeProgress) {
    // A one-second hold keeps the 62.5 s progress line visible to the event callback before the
    // job ends.
    HoldTime hold("1");
    RunRig rig("external_fake", FakeEncoderFolder("external_fake_app"));
    ASSERT_TRUE(rig.loaded);
    QueueFourKAndLight(rig);
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    bool sawExternal = false;
    int64_t seenCurrent = 0;
    int seenProgress = 0;
    QString seenTenths;
    // Records the progress, percent and tenths each time task 0's current time grows, so the last
    // values seen are those of the furthest progress line.
    rig.view.OnProcessEvents = [&] {
        sawExternal = sawExternal || rig.runner->ExternalRunning();
        if (rig.Task(0).CurrentDuration > seenCurrent) {
            seenCurrent = rig.Task(0).CurrentDuration;
            seenProgress = rig.Task(0).Progress;
            seenTenths = rig.Task(0)._converter;
        }
    };
    rig.RunToEnd();

    EXPECT_TRUE(sawExternal);
    // A thread count of zero shows the engine did not run the last job.
    EXPECT_EQ(rig.runner->LastThreadCount(), 0);
    ASSERT_EQ(rig.runner->CommandLog().size(), 2);
    EXPECT_TRUE(rig.runner->CommandLog()[0].contains("3840x2160"));
    // The command log still holds each job's filters; the args checks below show they are removed
    // before the external encoder gets the command.
    EXPECT_TRUE(rig.runner->CommandLog()[0].contains("-vf \"pad="));
    EXPECT_TRUE(rig.runner->CommandLog()[1].contains("crop="));
    EXPECT_EQ(rig.Task(0).TotalDuration, 125000000);
    // 62,500,000 of 125,000,000 µs gives the 50 percent seen.
    EXPECT_EQ(seenCurrent, 62500000);
    EXPECT_EQ(seenProgress, 50);
    EXPECT_EQ(seenTenths, "0");
    EXPECT_TRUE(rig.timeTexts.filter("残り時間: ").size() > 0)
        << rig.timeTexts.join('|').toStdString();

    // Each task ends done, at 100 and unticked, with its row time text cleared.
    for (int i = 0; i < 2; ++i) {
        const TDVDItem& t = rig.Task(i);
        EXPECT_TRUE(t.done) << i;
        EXPECT_EQ(t.Progress, 100) << i;
        EXPECT_FALSE(t.check) << i; // converted this way: unticked
        EXPECT_TRUE(t.TimeString.isEmpty()) << i;
    }
    // Both tasks, the light one too, went to the external encoder, in queue order.
    const QString first = rig.runner->JobList()[0].OutputFile;
    const QString second = rig.runner->JobList()[1].OutputFile;
    const QStringList args = ArgsOf(first);
    ASSERT_GE(args.size(), 4);
    // The external command starts with "-y -i" and the source, and ends with the output.
    EXPECT_EQ(args.mid(0, 3), QStringList({"-y", "-i", rig.Task(0).S_file}));
    EXPECT_EQ(args.last(), first);
    EXPECT_FALSE(args.join(' ').contains("-vf"));
    EXPECT_FALSE(args.join(' ').contains("crop"));
    EXPECT_TRUE(args.contains("3840x2160"));
    const QStringList lightArgs = ArgsOf(second);
    EXPECT_FALSE(lightArgs.isEmpty());
    EXPECT_FALSE(lightArgs.join(' ').contains("crop")); // converted without its crop filter
    EXPECT_EQ(rig.runner->LastOutput(), second);

    // End of queue as after an engine run: buttons back, completion once.
    EXPECT_TRUE(rig.view.RunVisible);
    // The end of the queue restores the buttons and stops the timer, and completion text is given
    // once.
    EXPECT_FALSE(rig.view.CancelVisible);
    EXPECT_FALSE(rig.view.Timer1On);
    EXPECT_EQ(rig.view.FinishTexts.size(), 1);
    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();

    // Unticked: the next run converts nothing.
    rig.prompt.messages.clear();
    // Both tasks are unticked now, so the run only asks for a task to be selected.
    rig.RunToEnd();
    EXPECT_EQ(rig.prompt.messages, QStringList({kSelectOneTask}));
}

// With a 30 s hold, a run that finishes within 20 s after cancel shows the process was killed, not
// waited for.
TEST(ExternalEncoderTest, CancelKillsTheExternalEncoder) {
    HoldTime hold("30");
    RunRig rig("external_cancel", FakeEncoderFolder("external_cancel_app"));
    ASSERT_TRUE(rig.loaded);
    QueueFourKAndLight(rig);
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    rig.view.OnProcessEvents = [&] {
        // Cancel is clicked once task 0 shows the 50 percent line and the button is enabled.
        if (rig.Task(0).Progress == 50 && rig.view.CancelEnabled)
            rig.runner->cancel_buttonClick();
    };
    const auto started = std::chrono::steady_clock::now();
    rig.RunToEnd();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(rig.prompt.questions, QStringList({kCancelQuestion}));
    EXPECT_TRUE(rig.state.StopRequested);
    // The cancelled task is left undone, reset to zero and still ticked, with no output file.
    EXPECT_FALSE(rig.Task(0).done);
    EXPECT_EQ(rig.Task(0).Progress, 0);
    EXPECT_TRUE(rig.Task(0).check);
    EXPECT_FALSE(QFileInfo::exists(rig.runner->JobList()[0].OutputFile));
    // No args file for the second job shows its encoder was never started.
    EXPECT_TRUE(ArgsOf(rig.runner->JobList()[1].OutputFile).isEmpty()); // never started
    EXPECT_TRUE(rig.view.FinishTexts.isEmpty());
    EXPECT_TRUE(rig.view.RunVisible);
    EXPECT_TRUE(rig.view.RunEnabled);
    EXPECT_FALSE(rig.view.CancelVisible);
}

// The app folder is never filled, so starting the external program fails; the run stops with one
// message and neither task is done.
TEST(ExternalEncoderTest, MissingProgramStopsTheRunWithItsMessage) {
    const QString app = Q(fixtures::ScratchDir("external_missing")) + "/app/";
    RunRig rig("external_missing_run", app);
    ASSERT_TRUE(rig.loaded);
    QueueFourKAndLight(rig);
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    rig.RunToEnd();
    EXPECT_EQ(rig.prompt.messages, QStringList({kConsoleCommandFailed}));
    EXPECT_FALSE(rig.Task(0).done);
    EXPECT_FALSE(rig.Task(1).done);
    EXPECT_EQ(rig.Task(0).Progress, 0);
    EXPECT_TRUE(rig.view.FinishTexts.isEmpty());
    EXPECT_TRUE(rig.view.RunVisible);
}

// With no app folder given, the rig uses the real console encoder.
TEST(ExternalEncoderTest, RealConsoleEncoderWritesTheFourKFile) {
    RunRig rig("external_real");
    ASSERT_TRUE(rig.loaded);
    rig.Add({Q(Clip(1))}, kProfileMp4);
    TDVDItem& task = rig.Task(0);
    task.Width = 3840;
    task.Height = 2160;
    // 120,000 µs is 0.12 s, which the probe checks below within 0.05 s.
    task.EndTime = 120000; // three frames are enough to see the size
    int maxProgress = 0;
    rig.view.OnProcessEvents = [&] { maxProgress = std::max(maxProgress, task.Progress); };
    // The real encoder gets up to 300 s.
    rig.RunToEnd(std::chrono::seconds(300));
    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    EXPECT_TRUE(task.done);
    EXPECT_FALSE(task.check);
    const QString output = rig.runner->LastOutput();
    const ProbedFile probed = ProbeWithTool(output);
    EXPECT_EQ(probed.Video(), "h264,3840,2160");
    EXPECT_EQ(probed.AudioStreams(), 1);
    EXPECT_NEAR(probed.duration, 0.12, 0.05);
}

// File names are words of their own: options inside them are not options, and every
// character survives the way to the console encoder.
TEST(ExternalEncoderTest, FileNamesAreNeverReadAsOptions) {
    // Each name holds text that looks like an option: "-vfr", a "-t 99" folder, "-vf" with quotes,
    // a backslash, and codec names or a 4K size.
    const struct {
        const char* input;
        const char* output;
    } names[] = {
        {"/in/clip-vfr.mp4", "/out/clip-vfr_Output_1.mp4"},
        {"/in/dir -t 99/a.mp4", "/out -vf \"x\"/a.mp4"},
        {"/in/say \"hi\".mp4", "/out/back\\slash \"q\".mp4"},
        {"/in/holiday_3840x2160 libx265.mp4", "/out/libvpx-vp9.webm"},
    };
    for (const auto& n : names) {
        const QString line = MakeCommandLogLine(4, n.input, " -ss 1", " -c:v libx264 -t 2.5",
                                                n.output);
        const CommandLogLine split = SplitCommandLogLine(line);
        EXPECT_EQ(split.ListIndex, 4) << n.input;
        EXPECT_EQ(OutputFileOf(split.Arguments), n.output) << n.input;
        // Only the real "-t 2.5" counts; "-t 99" in the folder is ignored.
        EXPECT_EQ(ReadTotalDuration(split.Arguments).value_or(-1), 2500000) << n.input;
        EXPECT_EQ(RemoveVideoFilters(split.Arguments), split.Arguments) << n.input;
        // "3840x2160 libx265" in the name does not choose the external encoder.
        EXPECT_FALSE(NeedsExternalEncoder(line)) << n.input;
        // The options come back joined by single spaces, with both file names removed.
        EXPECT_EQ(CommandLogOptions(line), "-ss 1 -c:v libx264 -t 2.5") << n.input;
        // Each file name comes through as one word, with its quotes and backslash intact.
        const QStringList words = CommandWordTexts(ExternalCommandLine("/app/enc", split.Arguments));
        EXPECT_EQ(words, QStringList({"/app/enc", "-y", "-i", n.input, "-ss", "1", "-c:v",
                                      "libx264", "-t", "2.5", n.output}))
            << words.join('|').toStdString();
    }
    // The filter list goes as one option with its value, whatever its quotes hold.
    const QString line = MakeCommandLogLine(0, "/in/a-vf.mp4", "",
                                            " -vf \"crop=10:10:0:0,pad=20:20:5:5:black\" -t 3",
                                            "/out/b.mp4");
    // A "-vf" inside the input name stays, and the real filter option goes with its whole quoted
    // value.
    const QString args = SplitCommandLogLine(line).Arguments;
    EXPECT_EQ(CommandWordTexts(RemoveVideoFilters(args)),
              QStringList({"/in/a-vf.mp4", "-t", "3", "/out/b.mp4"}));
}

// A name with quotes, a "-t " folder and "-vf" in it goes through the console encoder.
TEST(ExternalEncoderTest, OddNamesReachTheExternalEncoderWhole) {
    HoldTime hold("0");
    RunRig rig("external_names", FakeEncoderFolder("external_names_app"));
    ASSERT_TRUE(rig.loaded);
    const QString folder = rig.dir + "in -t 7/";
    QDir().mkpath(folder);
    const QString source = folder + "clip-vfr \"take 2\".mp4";
    ASSERT_TRUE(QFile::copy(Q(Clip(1)), source));
    rig.Add({source}, kProfileMp4);
    rig.Task(0).Width = 3840;
    rig.Task(0).Height = 2160;
    rig.RunToEnd();
    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    ASSERT_EQ(rig.runner->JobList().size(), 1u);
    const QString output = rig.runner->JobList()[0].OutputFile;
    const QStringList args = ArgsOf(output);
    ASSERT_GE(args.size(), 4);
    EXPECT_EQ(args[2], source);
    EXPECT_EQ(args.last(), output);
    EXPECT_TRUE(rig.Task(0).done);
    // The total comes from the clip, not from the "-t 7" in the folder name.
    EXPECT_EQ(rig.Task(0).TotalDuration, 1000000);
}

// A 720p job from a file whose name holds "3840x2160" stays on the engine.
TEST(ExternalEncoderTest, FourKInTheNameOnlyStaysOnTheEngine) {
    // The fake program is present, but a 128x96 job must not reach it.
    RunRig rig("external_name_4k", FakeEncoderFolder("external_name_4k_app"));
    const QString source = rig.dir + "holiday_3840x2160.mp4";
    ASSERT_TRUE(QFile::copy(Q(Clip(0.4)), source));
    rig.Add({source}, kProfileMp4);
    rig.Task(0).Width = 128;
    rig.Task(0).Height = 96;
    rig.RunToEnd();
    EXPECT_GT(rig.runner->LastThreadCount(), 0); // the engine ran it
    EXPECT_TRUE(rig.Task(0).done);
    EXPECT_EQ(ProbeWithTool(rig.runner->JobList()[0].OutputFile).Video(), "h264,128,96");
}

// A console encoder that fails (non-zero status, or no output) fails its task, with its
// one-line reason for quavix-cli; the other task still converts.
TEST(ExternalEncoderTest, FailingConsoleEncoderFailsTheTask) {
    const struct {
        const char* variable;
        const char* value;
        const char* reason;
    } cases[] = {
        {"FAKE_FAIL", "Error opening output file: Permission denied",
         "Error opening output file: Permission denied"},
        {"FAKE_NO_OUTPUT", "1", "frame=   10 fps=0.0 q=-1.0 size=       1kB time=00:01:02.50 bitrate=N/A"},
    };
    for (const auto& c : cases) {
        HoldTime hold("0");
        // EnvSetting removes the variable at the end of each pass, so the next case sees only its
        // own.
        EnvSetting setting(c.variable, c.value);
        RunRig rig(std::string("external_failing_") + c.variable,
                   FakeEncoderFolder(std::string("external_failing_app_") + c.variable));
        ASSERT_TRUE(rig.loaded);
        QueueFourKAndLight(rig);
        rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
        rig.RunToEnd();
        // Both jobs fail: each job stays undone, at zero and ticked, with the failed row text.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(rig.runner->JobList()[i].Failed) << c.variable << i;
            EXPECT_FALSE(rig.Task(i).done) << c.variable << i;
            EXPECT_EQ(rig.Task(i).Progress, 0) << c.variable << i;
            EXPECT_EQ(rig.Task(i).TimeString, kTaskFailedRowText) << c.variable << i;
            EXPECT_TRUE(rig.Task(i).check) << c.variable << i; // still to be converted
        }
        // A non-zero exit keeps the stderr line as the error; a missing output only needs some
        // error text.
        if (std::string(c.variable) == "FAKE_FAIL")
            EXPECT_EQ(rig.runner->JobList()[0].Error, c.reason);
        else
            EXPECT_FALSE(rig.runner->JobList()[0].Error.isEmpty());
        // Exactly two prompt messages are shown, and no completion text.
        EXPECT_EQ(rig.prompt.messages.size(), 2) << c.variable;
        EXPECT_TRUE(rig.view.FinishTexts.isEmpty()) << c.variable;
    }
}

} // namespace
} // namespace quavix::runtest
