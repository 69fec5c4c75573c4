// The console encoder program: an ffmpeg-style command line with quoted names and doubled
// blanks, "time=" progress lines, exit codes with a one-line reason, and SIGTERM.
#include "common/Fixtures.h"
#include "engine/ConsoleCommandLine.h"
#include "engine/ConsoleProgress.h"
#include "engine/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

using namespace quavix::engine;

namespace {

// Path of the console encoder program, built from the QUAVIX_BIN_DIR macro; each shell command
// below wraps it in single quotes.
const std::string kProgram = std::string(QUAVIX_BIN_DIR) + "/Data1/OrvaneEncodingEngine";

// Drops empty lines, so a trailing newline or a blank line never counts as an extra progress line
// or as a second line of an error reason.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

TEST(ConsoleProgressText, TimesAreWrittenAndReadBack) {
    // Microseconds paired with their text: 62500000 us is 62.5 s, so 00:01:02.50; 90061230000 us
    // is 90061.23 s, so 25:01:01.23, and hours do not wrap at 24.
    const std::pair<int64_t, const char*> cases[] = {{0, "00:00:00.00"},
                                                     {62500000, "00:01:02.50"},
                                                     {3599990000, "00:59:59.99"},
                                                     {90061230000, "25:01:01.23"}};
    for (auto [us, text] : cases) {
        EXPECT_EQ(ConsoleProgress::TimeText(us), text);
        std::string line = ConsoleProgress::Line(10, 25.4, 2048, us, 1.5);
        EXPECT_NE(line.find(std::string("time=") + text), std::string::npos) << line;
        // The text keeps only hundredths, so reading it back gives the time cut down to a multiple
        // of 10000 us; every case here is already such a multiple.
        EXPECT_EQ(ConsoleProgress::ParseTime(line), us / 10000 * 10000);
    }
    // A line without a "time=" field reads back as -1.
    EXPECT_EQ(ConsoleProgress::ParseTime("frame= 1 fps=0"), -1);
}

TEST(ConsoleCommandLineParse, InputsOptionsAndOutputAreSplitAsTheToolDoes) {
    ConsoleJob job;
    std::string error;
    // Options before an -i belong to that input, options after the last input go to the output,
    // and the final bare argument is the output file; -y only sets overwrite.
    ASSERT_TRUE(ConsoleCommandLine::Parse({"-y", "-f", "mpeg", "-i", "a b.mpg", "-i", "c.wav",
                                           "-b:v", "800k", "-vf", "crop=1:2:3:4", "out.mp4"},
                                          job, error))
        << error;
    EXPECT_TRUE(job.overwrite);
    ASSERT_EQ(job.inputs.size(), 2u);
    EXPECT_EQ(job.inputs[0].file, "a b.mpg");
    EXPECT_EQ(job.inputs[0].options, (std::vector<std::string>{"-f", "mpeg"}));
    EXPECT_TRUE(job.inputs[1].options.empty());
    EXPECT_EQ(job.outputFile, "out.mp4");
    EXPECT_EQ(ConsoleCommandLine::Join(job.outputOptions), "-b:v 800k -vf crop=1:2:3:4");
    // An argument containing a blank is joined inside double quotes.
    EXPECT_EQ(ConsoleCommandLine::Join({"-vf", "a b"}), "-vf \"a b\"");
    // In order: -i with no file, no input, no output file, an unknown option, and two output
    // files.
    const std::vector<std::vector<std::string>> bad = {{"-i"},
                                                       {"-y", "out.mp4"},
                                                       {"-i", "a.mp4"},
                                                       {"-i", "a.mp4", "-wat", "o.mp4"},
                                                       {"-i", "a.mp4", "o.mp4", "p.mp4"}};
    for (const auto& args : bad)
        EXPECT_FALSE(ConsoleCommandLine::Parse(args, job, error)) << args.back();
}

// The runner's command line: quoted names with blanks, doubled blanks between the parts.
TEST(ConsoleEncoder, ConvertsAndPrintsTimeLinesThatReachTheEnd) {
    const std::string dir = fixtures::ScratchDir("console");
    const std::string input = dir + "/in clip.mp4";
    std::filesystem::copy_file(encodertest::Clip(), input);
    const std::string out = dir + "/out file.mp4";
    std::string text;
    // The 2>&1 merges stderr into the captured text, so progress lines and any error are read
    // together.
    int rc = fixtures::Run("'" + kProgram + "' -y -i \"" + input +
                               "\"  -ss 0.2  -b:v 300k -t 1.5  \"" + out + "\" 2>&1",
                           &text);
    ASSERT_EQ(rc, 0) << text;
    int64_t last = -1;
    int timeLines = 0;
    for (const std::string& line : Lines(text)) {
        int64_t t = ConsoleProgress::ParseTime(line);
        // Every non-empty line of a successful run must be a time line, and the times may never go
        // backwards.
        ASSERT_GE(t, 0) << line;
        EXPECT_GE(t, last) << line;
        last = t;
        ++timeLines;
    }
    EXPECT_GE(timeLines, 1);
    // The last time line must reach the 1.5 s that -t asks for, within 0.05 s.
    EXPECT_NEAR(last / 1e6, 1.5, 0.05);
    auto facts = encodertest::Probe(out);
    EXPECT_NEAR(facts.duration, 1.5, 0.1);
}

TEST(ConsoleEncoder, FailuresExitNonZeroWithOneLineReason) {
    const std::string dir = fixtures::ScratchDir("consolebad");
    struct Case {
        std::string args;
        const char* mention;
    };
    // In order: an unknown option, a missing input, a codec the flv container cannot hold, and an
    // existing output with no -y (the input clip itself).
    const Case cases[] = {
        {"-y -i '" + encodertest::Clip() + "' -frobnicate 1 '" + dir + "/a.mp4'", "-frobnicate"},
        {"-y -i '" + dir + "/missing.mp4' '" + dir + "/b.mp4'", "missing.mp4"},
        {"-y -i '" + encodertest::Clip() + "' -c:v mpeg2video '" + dir + "/c.flv'", "flv"},
        {"-i '" + encodertest::Clip() + "' '" + encodertest::Clip() + "'", "exists"},
    };
    for (const Case& c : cases) {
        std::string text;
        int rc = fixtures::Run("'" + kProgram + "' " + c.args + " 2>&1", &text);
        EXPECT_NE(rc, 0) << c.args;
        auto lines = Lines(text);
        ASSERT_EQ(lines.size(), 1u) << text;
        // rfind at position 0 tests that the line starts with "Error: ".
        EXPECT_EQ(lines[0].rfind("Error: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.mention), std::string::npos) << lines[0];
    }
}

TEST(ConsoleEncoder, SigtermStopsCleanly) {
    const std::string dir = fixtures::ScratchDir("consoleterm");
    const std::string out = dir + "/slow.mp4";
    const std::string input = encodertest::LongClip();
    std::string text;
    // The shell waits up to 300 times 0.1 s for the output to appear, then waits one more second,
    // sends SIGTERM, and echoes the program's exit status as rc=.
    auto start = std::chrono::steady_clock::now();
    // The signal goes once the output exists (the handler is set up before that, however
    // slowly a loaded machine starts the program), after a second of encoding.
    fixtures::Run("'" + kProgram + "' -y -i '" + input +
                      "' -c:v libx264 -preset veryslow -s 1280x720 '" + out +
                      "' 2>/dev/null & p=$!; for i in $(seq 300); do [ -e '" + out +
                      "' ] && break; sleep 0.1; done; sleep 1; kill -TERM $p; wait $p; "
                      "echo rc=$?",
                  &text);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(40)); // stopped, not run to the end
    EXPECT_NE(text.find("rc="), std::string::npos);
    // A zero status would mean the signal was ignored or the run finished normally.
    EXPECT_EQ(text.find("rc=0"), std::string::npos) << text;
    // A stopped run must remove its partial output.
    EXPECT_FALSE(encodertest::Exists(out));
}

} // namespace
