/*
 * Runs heavy conversion jobs through a console encoder process, one command-log line at a time.
 * Free functions take the log lines apart: each line is split into a list index and argument text,
 * the "-vf" option is dropped, the "-t" value becomes the task's total, and the output file is the
 * last quoted word. Run hands each line to RunLine, which starts the process and polls it while
 * window events run. Each new "time=" line in the memo becomes task progress through m_current,
 * and at the end the task is marked done or failed.
 */
#include "conversion/ExternalEncoder.h"

#include "conversion/CommandWords.h"
#include "conversion/ConsoleCommand.h"
#include "core/Numbers.h"
#include "core/TimeText.h"
#include "conversion/RunnerRules.h"

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <thread>

namespace quavix::conversion {

QString MakeCommandLogLine(int listIndex, const QString& inputFile, const QString& inputOptions,
                           const QString& outputOptions, const QString& outputFile) {
    return QString::number(listIndex) + QStringLiteral(" ") + QuoteCommandWord(inputFile) +
           QStringLiteral(" ") + inputOptions + QStringLiteral(" ") + outputOptions +
           QStringLiteral(" ") + QuoteCommandWord(outputFile);
}

CommandLogLine SplitCommandLogLine(const QString& line) {
    CommandLogLine result;
    // Only the first blank splits the line, so "3 -i ..." gives index 3. A line with no blank is
    // all number and has no arguments, and a first word that is no number gives index 0.
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString number = blank < 0 ? line : line.left(blank);
    bool ok = false;
    const int index = number.toInt(&ok);
    result.ListIndex = ok ? index : 0;
    result.Arguments = blank < 0 ? QString() : line.mid(blank + 1);
    return result;
}

bool NeedsExternalEncoder(const QString& firstLogLine) {
    // Only the option words count: a file named "holiday_3840x2160.mp4" is no 4K job.
    const QString options = CommandLogOptions(firstLogLine);
    return options.contains(QStringLiteral("3840x2160")) ||
           options.contains(QStringLiteral("libx265")) ||
           options.contains(QStringLiteral("libvpx-vp9"));
}

QString CommandLogOptions(const QString& line) {
    if (line.isEmpty())
        return {};
    return ParseCommandArguments(SplitCommandLogLine(line).Arguments).Options().join(' ');
}

QString RemoveVideoFilters(const QString& arguments) {
    const CommandArguments parsed = ParseCommandArguments(arguments);
    for (int i = parsed.FirstOption; i < parsed.EndOption; ++i) {
        const CommandWord& word = parsed.Words[static_cast<size_t>(i)];
        if (word.Quoted || word.Text != QStringLiteral("-vf"))
            continue;
        // The removed span runs from the start of "-vf" to the end of the word after it, which is
        // the filter value. When "-vf" is the last option word, only that word goes. Only the
        // first unquoted "-vf" is removed, and the blanks around the span stay.
        const qsizetype end = i + 1 < parsed.EndOption
                                  ? parsed.Words[static_cast<size_t>(i + 1)].End
                                  : word.End;
        return arguments.left(word.Start) + arguments.mid(end);
    }
    return arguments;
}

std::optional<int64_t> ReadTotalDuration(const QString& arguments) {
    const CommandArguments parsed = ParseCommandArguments(arguments);
    bool present = false;
    const CommandWord* value = parsed.ValueOf(QStringLiteral("-t"), &present);
    if (!present)
        return std::nullopt;
    bool ok = false;
    // A "-t" with no value word, or with a value that does not parse, falls back to 10 s. For
    // example, "-t 5.5" gives 5500000.
    double seconds = value ? core::ParseReal(value->Text, &ok) : 0;
    if (!ok)
        seconds = 10;
    return core::RoundHalfEven(seconds * 1000000.0);
}

QString OutputFileOf(const QString& arguments) {
    const CommandArguments parsed = ParseCommandArguments(arguments);
    if (parsed.Output < 0)
        return {};
    return parsed.Words[static_cast<size_t>(parsed.Output)].Text;
}

QString ExternalCommandLine(const QString& program, const QString& arguments) {
    return QuoteCommandWord(program) + QStringLiteral(" -y -i ") + arguments;
}

std::optional<int64_t> ProgressTimeOf(const QStringList& lines) {
    if (lines.isEmpty())
        return std::nullopt;
    QString line = lines.last();
    // A trailing empty line, left by output that ends in a line break, would hide the progress, so
    // the line before it is used.
    if (line.isEmpty() && lines.size() >= 2)
        line = lines[lines.size() - 2];
    const qsizetype at = line.indexOf(QStringLiteral("time="));
    if (at < 0)
        return std::nullopt;
    const int64_t whole = core::TimeTextToMicroseconds(line.mid(at + 5, 8));
    if (whole < 0)
        return std::nullopt;
    bool ok = false;
    // The characters from the dot on, such as ".45" from "time=00:01:23.45", get a leading "0" and
    // parse as 0.45, which adds 450000 µs. A line without decimals adds nothing.
    const double fraction = core::ParseReal(QStringLiteral("0") + line.mid(at + 13, 3), &ok);
    return whole + (ok ? core::RoundHalfEven(fraction * 1000000.0) : 0);
}

void ApplyExternalProgress(core::TDVDItem& task, int64_t current) {
    // Without a known total the percentage would divide by zero, so nothing changes.
    if (task.TotalDuration <= 0)
        return;
    task.Progress = static_cast<int>(current * 100 / task.TotalDuration);
    task.CurrentDuration = current;
    // The permille's last digit is the tenths digit of the percentage. For example, current 1234
    // of total 10000 gives Progress 12 and _converter "3", which reads as 12.3 %.
    const int64_t permille = current * 1000 / task.TotalDuration;
    task._converter = QString::number(permille % 10);
}

void ExternalEncoder::Run(const QStringList& commandLog) {
    m_ctx.View.SetCancelButton(true, true);
    m_ctx.View.SetRunButton(false, false);
    m_ctx.View.SetProgressTimer(true);
    for (const QString& line : commandLog) {
        RunLine(line);
        if (m_ctx.StopRequested)
            break;
    }
    m_current = -1;
}

void ExternalEncoder::RunLine(const QString& line) {
    const CommandLogLine parsed = SplitCommandLogLine(line);
    // Filters are removed before the output and the duration are read, so both of them, and the
    // process, see the same argument text.
    const QString arguments = RemoveVideoFilters(parsed.Arguments);
    const QString output = OutputFileOf(arguments);
    m_current = parsed.ListIndex;
    core::TDVDItem* task = m_ctx.Tasks.At(parsed.ListIndex);
    if (const std::optional<int64_t> total = ReadTotalDuration(arguments); total && task)
        task->TotalDuration = *total;

    // The shared flag is cleared for each line. stop is this line's own flag that the worker sees,
    // and running turns false when the process has ended.
    m_ctx.StopRequested = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{true};
    // The memo is cleared for each line, so progress and the failure reason only see this
    // process's output. Revision lets the loop notice new output without comparing text.
    m_memo.Clear();
    uint64_t seen = m_memo.Revision();
    int exitCode = -1;
    {
        dos_command worker(ExternalCommandLine(m_ctx.Program, arguments), m_memo, stop, running);
        while (running.load()) {
            m_ctx.View.ProcessEvents();
            // The cancel button sets the run's flag on this thread; the worker reads its own.
            if (m_ctx.StopRequested)
                stop.store(true);
            if (m_memo.Revision() != seen) {
                seen = m_memo.Revision();
                OnMemoChange();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Output that arrived between the last poll and the end of the process still updates the
        // progress once.
        if (m_memo.Revision() != seen)
            OnMemoChange();
        // A process that could not start stops the whole run, so no further line is tried.
        if (worker.StartFailed()) {
            m_ctx.StopRequested = true;
            m_ctx.Prompt.ShowMessage(kConsoleCommandFailed);
        }
        exitCode = worker.ExitCode();
    }
    if (stop.load())
        m_ctx.StopRequested = true;
    // The task is fetched again because window events ran during the wait and may have changed the
    // list.
    task = m_ctx.Tasks.At(parsed.ListIndex);
    // A stopped line gets neither a done nor a failed mark, and its output is not remembered.
    if (!m_ctx.StopRequested && task)
        EndTask(*task, parsed.ListIndex, exitCode, output);
    if (!m_ctx.StopRequested && QFileInfo(output).size() > 0)
        m_ctx.LastOutput = output;
    m_ctx.View.Repaint();
}

QString ExternalFailureReason(int exitCode, const QString& output, const QStringList& lines) {
    // QFileInfo gives size 0 for a missing file, so a missing output counts the same as an empty
    // one.
    if (exitCode == 0 && QFileInfo(output).size() > 0)
        return {};
    // The encoder's last words other than progress say why.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString text = lines[i].trimmed();
        if (!text.isEmpty() && !text.contains(QStringLiteral("time=")))
            return text;
    }
    if (exitCode != 0)
        return QStringLiteral("the encoder ended with status %1").arg(exitCode);
    return QStringLiteral("the encoder wrote no output file");
}

void ExternalEncoder::EndTask(core::TDVDItem& task, int listIndex, int exitCode,
                              const QString& output) {
    const QString reason = ExternalFailureReason(exitCode, output, m_memo.Lines());
    if (reason.isEmpty()) {
        task.done = true;
        task.Progress = 100;
        task._converter = QStringLiteral("0");
        task.TimeString.clear();
        task.check = false; // converted here: the next run leaves it alone
        return;
    }
    // A non-zero status or a missing output is a failure, whatever the encoder printed.
    m_failures[listIndex] = reason;
    MarkTaskFailed(task);
    m_ctx.Prompt.ShowMessage(TaskFailedMessage(output));
}

void ExternalEncoder::OnMemoChange() {
    const std::optional<int64_t> current = ProgressTimeOf(m_memo.Lines());
    // Progress changes only when Tasks.At yields a task for m_current and the memo holds a
    // readable time.
    core::TDVDItem* task = m_ctx.Tasks.At(m_current);
    if (current && task)
        ApplyExternalProgress(*task, *current);
}

} // namespace quavix::conversion
