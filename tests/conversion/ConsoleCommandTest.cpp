// The console-command worker: output lines into the memo, exit status, stop by killing,
// a program that cannot start, quoted words.
#include "conversion/ConsoleCommand.h"
#include "RunnerTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <atomic>
#include <thread>

namespace quavix::runtest {
namespace {

// Waits until the worker is done, up to a limit; answers whether it ended.
bool WaitDone(const std::atomic<bool>& work, std::chrono::milliseconds limit) {
    // Polls every 10 ms until work reads false or the limit passes, and returns at once if work is
    // already false.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (work.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !work.load();
}

TEST(ConsoleCommandTest, MemoSplitsPiecesAtLineBreaks) {
    const struct {
        QStringList pieces;
        QStringList lines;
    } cases[] = {
        {{"a"}, {"a"}},
        {{"a\n"}, {"a", ""}},
        {{"x\r\ny\rz\n"}, {"x", "y", "z", ""}},
        {{"frame=1 time=00:00:01.00", "frame=2 time=00:00:02.00\n"},
         {"frame=1 time=00:00:01.00", "frame=2 time=00:00:02.00", ""}},
    };
    // \r\n, a lone \r and \n each end a line, and a trailing break leaves an empty last line. Two
    // pieces with no break between them still come out as two lines, and each Append raises the
    // revision.
    for (const auto& c : cases) {
        ConsoleCommandMemo memo;
        const uint64_t before = memo.Revision();
        for (const QString& p : c.pieces)
            memo.Append(p);
        EXPECT_EQ(memo.Lines(), c.lines);
        EXPECT_GT(memo.Revision(), before);
        memo.Clear();
        EXPECT_TRUE(memo.Lines().isEmpty());
    }
}

TEST(ConsoleCommandTest, OutputAndErrorReachTheMemoAndTheExitStatusIsKept) {
    ConsoleCommandMemo memo;
    std::atomic<bool> stop{false};
    std::atomic<bool> work{false};
    {
        // The worker lives in its own block, so it is destroyed before the memo is read. stdout
        // and stderr both reach the memo, and the exit status 3 is kept.
        dos_command worker(R"(sh -c "printf 'one\ntwo\n'; printf 'three' >&2; exit 3")", memo, stop,
                           work);
        ASSERT_TRUE(WaitDone(work, std::chrono::seconds(10)));
        EXPECT_FALSE(worker.StartFailed());
        EXPECT_EQ(worker.ExitCode(), 3);
    }
    const QString all = memo.Lines().join('|');
    EXPECT_TRUE(all.contains("one|two")) << all.toStdString();
    EXPECT_TRUE(all.contains("three")) << all.toStdString();
    // An ordinary non-zero exit must not raise the stop flag; only a start failure does that.
    EXPECT_FALSE(stop.load());
}

TEST(ConsoleCommandTest, StopKillsTheProcessAndWhatItStarted) {
    ConsoleCommandMemo memo;
    std::atomic<bool> stop{false};
    std::atomic<bool> work{false};
    const auto started = std::chrono::steady_clock::now();
    dos_command worker(R"(sh -c "echo started; sleep 30; echo never")", memo, stop, work);
    const auto until = started + std::chrono::seconds(10);
    // Stop is raised only once "started" is in the memo, so the kill hits a running shell that is
    // blocked in sleep.
    while (!memo.Lines().join('|').contains("started") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop.store(true);
    ASSERT_TRUE(WaitDone(work, std::chrono::seconds(10)));
    // sleep 30 would outlast the 10 s bound, so this shows that the process was killed rather than
    // waited for. A killed run reports -1, and "never" must not be printed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(worker.ExitCode(), -1);
    EXPECT_FALSE(memo.Lines().join('|').contains("never"));
}

TEST(ConsoleCommandTest, ProgramThatCannotStartSetsTheStopFlag) {
    ConsoleCommandMemo memo;
    std::atomic<bool> stop{false};
    std::atomic<bool> work{false};
    // The program path does not exist, so the process cannot start; the worker then sets stop
    // itself and gives a non-empty reason.
    dos_command worker("/nonexistent/OrvaneEncodingEngine -y -i \"a.mp4\"", memo, stop, work);
    ASSERT_TRUE(WaitDone(work, std::chrono::seconds(10)));
    EXPECT_TRUE(worker.StartFailed());
    EXPECT_TRUE(stop.load());
    EXPECT_FALSE(worker.FailureReason().isEmpty());
    EXPECT_TRUE(kConsoleCommandFailed.startsWith("Conversion failed!\r\r"));
}

TEST(ConsoleCommandTest, QuotedWordsKeepTheirBlanks) {
    const QString dir = Q(fixtures::ScratchDir("console_quotes")) + "/dir with blank/";
    QDir().mkpath(dir);
    const QString script = dir + "show args";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script prints its argument count, then each argument in brackets, so splitting errors
    // show up in the memo.
    f.write("#!/bin/sh\necho \"$#\"\nfor a; do echo \"[$a]\"; done\n");
    f.close();
    // The owner execute bit has to be added, or the script could not run.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    ConsoleCommandMemo memo;
    std::atomic<bool> stop{false};
    std::atomic<bool> work{false};
    {
        // The quoted script path and file paths each stay one word, and the double blank before -t
        // adds no empty word: -y, -i, "/in/a b.mp4", -t, 2 and "/out/c d.mp4" make 6.
        dos_command worker("\"" + script + "\" -y -i \"/in/a b.mp4\"  -t 2 \"/out/c d.mp4\"", memo,
                           stop, work);
        ASSERT_TRUE(WaitDone(work, std::chrono::seconds(10)));
        EXPECT_EQ(worker.ExitCode(), 0);
    }
    const QStringList lines = memo.Lines();
    EXPECT_TRUE(lines.contains("6"));
    EXPECT_TRUE(lines.contains("[/in/a b.mp4]"));
    EXPECT_TRUE(lines.contains("[/out/c d.mp4]"));
}

} // namespace
} // namespace quavix::runtest
